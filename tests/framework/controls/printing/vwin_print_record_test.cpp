/*
 * Exercises the Windows print record against virtual printers: its defaults, its stored byte form,
 * its dialogs and whole print jobs. The fixture swaps in a fake host and clears the queue of
 * dialog answers before and after each test, so a test queues an answer just before the dialog
 * that consumes it. Written and Read carry a record through a handle in big-endian order. PrintJob
 * drives a record through a three-page job with DrawPage, and the resulting file is then inspected
 * with external PDF tools, as text, or against a golden picture.
 */
#include "framework/controls/printing/vwin_print_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/io/vhandle_stream.h"
#include "framework/views/port/vport.h"
#include "platform/config/profiles.h"
#include "platform/gfx/png_io.h"
#include "platform/mem/handles.h"
#include "platform/print/print_dialogs.h"
#include "platform/print/print_jobs.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// Takes the length from the handle, not from a terminator, because the stored records contain zero
// bytes. A null handle gives an empty string.
std::string HandleBytes(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(); }

// A sandboxed Windows folder with the virtual printers, and a host on which
// another process holds the main role, so the driver opens.
class WinPrintRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gHostEntry;
    gHostEntry = &FakeHost::Entry;
    host_.answers[556] = [](EntryParamBlock* b) { b->long1 = 1; };
    host_.answers[557] = [](EntryParamBlock*) {};
    host_.answers[558] = [](EntryParamBlock* b) { b->long1 = 0; };
    host_.answers[91] = [](EntryParamBlock* b) { b->long1 = 2; };
    host_.answers[554] = [](EntryParamBlock*) {};
    // Queued answers outlive a test, so leftovers would be taken by the next dialog opened here.
    win::ClearPrintDialogAnswers();
  }
  void TearDown() override {
    win::ClearPrintDialogAnswers();
    gHostEntry = saved_;
  }

  // The caller owns the returned handle and frees it with FreeHandle.
  Handle Written(VPrintRecord& record) {
    Handle h = nullptr;
    VHandleStream out(&h);
    out.OpenForWrite();
    out.SetByteOrder(kOrderLittle, kOrderBig);
    EXPECT_EQ(record.WriteToStream(&out, 0), 0);
    out.CloseWrite(true);
    return h;
  }
  int32_t Read(VPrintRecord& record, Handle h) {
    VHandleStream in(&h);
    in.OpenForRead();
    in.SetByteOrder(kOrderBig, kOrderLittle);
    const int32_t code = record.ReadFromStream(&in, 0);
    in.CloseRead();
    return code;
  }

  Sandbox sandbox_;
  FrameworkMemory memory_;
  FakeHost host_;
  HostEntryProc saved_ = nullptr;
};

TEST_F(WinPrintRecordTest, DefaultPrinterGivesSettingsAndRoundedMargins) {
  VWinPrintRecord record;
  EXPECT_TRUE(record.IsValid());
  EXPECT_STREQ(record.DeviceName(), "QZ PDF");
  PrintSettings s;
  record.GetSettings(&s);
  EXPECT_EQ(s.paperCode, 9);
  EXPECT_EQ(s.paperWidth, 21000);
  EXPECT_EQ(s.paperHeight, 29700);
  EXPECT_EQ(s.resolutionX, 300);
  EXPECT_EQ(s.minLeft, 414);  // 49 dots at 300 dpi
  EXPECT_EQ(s.minBottom, 29700 - 414 - 3383 * 2540 / 300);
  EXPECT_EQ(s.marginLeft, 500);
  // The bottom minimum is 29700 - 414 - 28642 = 644, and the margin is the next multiple of 500
  // above it: (644 + 500) / 500 = 2 in integers, so 1000. The left one goes the same way, 414 to
  // 500.
  EXPECT_EQ(s.marginBottom, (s.minBottom + 500) / 500 * 500);
  char device[256], driver[256];
  VWinPrintRecord::ReadDefaultPrinterName(device, driver);
  EXPECT_STREQ(device, "QZ PDF");
  EXPECT_STREQ(driver, "winspool");
}

TEST_F(WinPrintRecordTest, StoredDevModeIsThePublicPartAndSurvives) {
  VWinPrintRecord record;
  record.SetLandscape(1);
  record.SetCopies(2);
  record.Sync();  // written into the printer's DEVMODE
  Handle h = Written(record);
  const std::string bytes = HandleBytes(h);
  // The chunk is found by its tag: four bytes of tag, four of big-endian length, then the data at
  // + 8. The size check below also proves that it is the last chunk.
  const size_t at = bytes.find("WPRI");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(bytes.substr(at + 4, 4), std::string("\0\0\0\x9C", 4));  // 156
  ASSERT_EQ(bytes.size(), at + 8 + 156);
  EXPECT_EQ(bytes.substr(at + 8, 7), std::string("QZ PDF\0", 7));
  // Only the chunk header follows the stream's big-endian order. The DEVMODE inside keeps its
  // little-endian fields, so the low byte comes first at offsets 44, 46 and 54.
  EXPECT_EQ(bytes.substr(at + 8 + 44, 4), std::string("\x02\0\x09\0", 4));  // landscape, A4
  EXPECT_EQ(bytes.substr(at + 8 + 54, 2), std::string("\x02\0", 2));      // copies

  VWinPrintRecord copy;
  EXPECT_EQ(Read(copy, h), 0);
  EXPECT_EQ(copy.IsLandscape(), 1);
  EXPECT_EQ(copy.Copies(), 2);
  int32_t w = 0, hgt = 0;
  copy.GetPaperSize(&w, &hgt);
  // Landscape swaps the sides of A4: 21000 x 29700 is reported as 29700 x 21000.
  EXPECT_EQ(w, 29700);
  EXPECT_EQ(hgt, 21000);
  // Stored settings that the printer no longer gives are reported.
  (*h)[13] = 1;  // the stored paper code: Letter
  // Byte 13 is the low byte of the big-endian paper code that follows the 12 bytes of header and
  // tag. The DEVMODE chunk still says A4, so the two disagree and the printer's answer wins.
  EXPECT_EQ(Read(copy, h), verr::kPrinterSettingsDiffer);
  EXPECT_EQ(copy.GetPaperCode(), 9);  // the printer's own
  FreeHandle(h);

  // A DEVMODE too short to be one: back to the default printer.
  Handle shortOne = AllocHandle(0);
  // The length field says 16 and 16 bytes do follow, so the chunk list itself is well formed and
  // only the DEVMODE is too short.
  std::string data = std::string("XPRI\0\0\0\3WPRI\0\0\0\x10", 16) + std::string(16, 'x');
  ResizeHandle(shortOne, int32_t(data.size()));
  std::memcpy(*shortOne, data.data(), data.size());
  EXPECT_EQ(Read(copy, shortOne), 0);
  EXPECT_EQ(copy.IsLandscape(), 0);
  EXPECT_EQ(copy.GetPaperCode(), 9);
  FreeHandle(shortOne);
}

// A stored DEVMODE of a wide sheet printed at 1%: the printer's area runs to
// millions of dots, which still convert to hundredths of a millimetre.
TEST_F(WinPrintRecordTest, AWideSheetAtOnePercentMeasuresWithoutOverflow) {
  VWinPrintRecord record;
  Handle h = Written(record);
  const std::string bytes = HandleBytes(h);
  const size_t at = bytes.find("WPRI");
  ASSERT_NE(at, std::string::npos);
  const size_t mode = at + 8;
  (*h)[mode + 50] = char(0x00), (*h)[mode + 51] = char(0x2C);  // dmPaperWidth 11264 tenths
  (*h)[mode + 52] = 1, (*h)[mode + 53] = 0;                    // dmScale 1%
  VWinPrintRecord wide;
  const int32_t code = Read(wide, h);
  // Both codes are fine, since the settings chunk still describes the unpatched A4 sheet.
  EXPECT_TRUE(code == 0 || code == verr::kPrinterSettingsDiffer) << code;
  EXPECT_EQ(wide.GetScale(), 1);
  int32_t left = -1, top = -1, right = -1, bottom = -1;
  wide.GetMinMargins(&left, &top, &right, &bottom);
  // 1126.4 mm at 300 dpi is about 13,300 dots, and at 1% about 1.33 million. Times 2540 that is
  // about 3.4 billion, beyond a signed 32-bit integer, so a wrapped product could show up here as
  // a negative margin.
  EXPECT_GE(left, 0);
  EXPECT_GE(top, 0);
  FreeHandle(h);
}

TEST_F(WinPrintRecordTest, CustomPaperIsWrittenInTenthsOfAMillimetre) {
  VWinPrintRecord record;
  PrintSettings s;
  record.GetSettings(&s);
  s.paperCode = 0, s.paperWidth = 20000, s.paperHeight = 30000;
  record.SetCopies(1);  // the next Sync writes
  record.SetSettings(s);
  // The record counts in hundredths of a millimetre and DEVMODE in tenths, so 20000 becomes 2000.
  // No separate Sync call is needed after SetSettings.
  EXPECT_EQ(record.DevMode()->dmPaperWidth, 2000);
  EXPECT_EQ(record.DevMode()->dmPaperLength, 3000);

  // The print dialog's preparation writes the same, cancelled or not; and
  // at 50% the sheet stays the sheet.
  record.SetCopies(1);
  // Halving the scale doubles the record's own paper measures, 20000 to 40000, so the preparation
  // has to apply the 50% again to arrive at 2000 tenths.
  record.SetScale(50);
  EXPECT_FALSE(record.PrintDialog(nullptr));  // nothing queued: cancelled
  EXPECT_EQ(record.DevMode()->dmPaperWidth, 2000);
  EXPECT_EQ(record.DevMode()->dmScale, 50);
  // A cancelled dialog must also give back any driver open it made.
  EXPECT_EQ(record.DriverOpenCount(), 0);
}

TEST_F(WinPrintRecordTest, DialogsTakeTheAnswersGiven) {
  VWinPrintRecord record;
  win::PrintDialogAnswer setup;
  // dmFields names the members of the answer that count; here orientation and paper size.
  setup.settings.dmFields = win::DM_ORIENTATION | win::DM_PAPERSIZE;
  setup.settings.dmOrientation = win::DMORIENT_LANDSCAPE;
  setup.settings.dmPaperSize = 1;  // Letter
  setup.setMargins = true;
  // RECT order is left, top, right, bottom, so 1000 is the left margin and 1300 the bottom one.
  setup.margins = win::RECT{1000, 1100, 1200, 1300};
  win::QueuePrintDialogAnswer(setup);
  EXPECT_TRUE(record.PageSetupDialog());
  EXPECT_EQ(record.GetPaperCode(), 1);
  EXPECT_EQ(record.IsLandscape(), 1);
  int32_t w = 0, h = 0, l = 0, t = 0, r = 0, b = 0;
  record.GetPaperSize(&w, &h);
  // Letter is 21590 x 27940, turned by the landscape answer.
  EXPECT_EQ(w, 27940);
  EXPECT_EQ(h, 21590);
  record.GetMargins(&l, &t, &r, &b);
  EXPECT_EQ(l, 1000);
  EXPECT_EQ(b, 1300);
  EXPECT_FALSE(record.PageSetupDialog());  // none queued

  record.SetPageCount(9);
  win::PrintDialogAnswer range;
  range.pageNums = true, range.fromPage = 2, range.toPage = 3;
  win::QueuePrintDialogAnswer(range);
  EXPECT_TRUE(record.PrintDialog(nullptr));
  EXPECT_EQ(record.FirstPage(), 2);
  EXPECT_EQ(record.LastPage(), 3);
  // An answer without page numbers means all pages: the last page must go back to -1, not stay at
  // the 3 chosen before.
  win::QueuePrintDialogAnswer(win::PrintDialogAnswer{});
  EXPECT_TRUE(record.PrintDialog(nullptr));
  EXPECT_EQ(record.LastPage(), -1);
  EXPECT_EQ(record.DriverOpenCount(), 0);
}

// Text, lines, a filled rectangle and a picture per page, drawn on the
// port's context at the printer's resolution.
void DrawPage(VPrinterPort* port, int32_t page) {
  win::HDC dc = port->GetDC();
  win::LOGFONTA lf{};
  // A negative height asks for the character height without internal leading: 50 dots at 300 dpi
  // is 12 points.
  lf.lfHeight = -50;
  lf.lfWeight = win::FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Arial");
  win::HFONT font = win::CreateFontIndirectA(&lf);
  win::HGDIOBJ old = win::SelectObject(dc, font);
  // The port draws text from the current position; here the point is given.
  const win::UINT align = win::SetTextAlign(dc, win::TA_LEFT | win::TA_TOP);
  const std::string text = "Invoice page " + std::to_string(page);
  win::TextOutA(dc, 200, 200, text.c_str(), int32_t(text.size()));
  win::SetTextAlign(dc, align);
  win::MoveToEx(dc, 200, 300, nullptr);
  win::LineTo(dc, 2000, 300);
  win::HBRUSH red = win::CreateSolidBrush(win::RGB(200, 0, 0));
  win::HGDIOBJ oldBrush = win::SelectObject(dc, red);
  win::Rectangle(dc, 200, 400, 1000, 900);
  win::HDC memory = win::CreateCompatibleDC(nullptr);
  // Made compatible with the printer's context, because a fresh memory context holds a monochrome
  // bitmap and would give a bitmap without colour.
  win::HBITMAP bits = win::CreateCompatibleBitmap(dc, 16, 16);
  win::SelectObject(memory, bits);
  win::RECT all{0, 0, 16, 16};
  win::FillRect(memory, &all, red);
  win::RECT inner{4, 4, 12, 12};
  win::FillRect(memory, &inner, static_cast<win::HBRUSH>(win::GetStockObject(win::BLACK_BRUSH)));
  win::StretchBlt(dc, 1200, 400, 480, 480, memory, 0, 0, 16, 16, win::SRCCOPY);
  // GDI objects must not be deleted while selected. The memory context goes before its bitmap, and
  // the old brush and font are selected back before red and font are deleted.
  win::DeleteDC(memory);
  win::DeleteObject(bits);
  win::SelectObject(dc, oldBrush);
  win::SelectObject(dc, old);
  win::DeleteObject(red);
  win::DeleteObject(font);
}

// StartDocument already opens the first page, so NextPage is called only between pages, twice for
// three, and EndDocument finishes the last. Returns the path of the job's file, or an empty string
// if the job did not start.
std::string PrintJob(VWinPrintRecord& record) {
  VStr<255> name;
  name.SetCString("Invoices", 1);
  VPrinterPort* port = record.StartDocument(&name);
  EXPECT_NE(port, nullptr);
  if (!port) return "";
  for (int32_t page = 1; page <= 3; ++page) {
    DrawPage(port, page);
    if (page < 3) {
      EXPECT_TRUE(record.NextPage()) << page;  // all pages: no limit after the first
    }
  }
  record.EndDocument();
  EXPECT_FALSE(record.IsPrinting());
  EXPECT_EQ(record.DriverOpenCount(), 0);
  return print::LastJobFile();
}

TEST_F(WinPrintRecordTest, ThreePagesToPdf) {
  VWinPrintRecord record;
  const std::string file = PrintJob(record);
  const std::string info = testkit::ProgramOutput("pdfinfo '" + file + "'");
  EXPECT_EQ(testkit::ReportField(info, "Pages"), "3");
  // A4 in points: 210 mm / 25.4 * 72 = 595.276.
  EXPECT_EQ(testkit::ReportField(info, "Page size"), "595.276 x 841.89 pts (A4)");
  const std::string fonts = testkit::ProgramOutput("pdffonts '" + file + "'");
  // The page asks for Arial, and the file is expected to carry LiberationSans in its place.
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;
  for (int32_t page = 1; page <= 3; ++page) {
    const std::string p = std::to_string(page);
    // Equal -f and -l limit the text to one page, which proves that each page holds its own
    // drawing.
    EXPECT_NE(testkit::ProgramOutput("pdftotext -f " + p + " -l " + p + " '" + file + "' -").find("Invoice page " + p),
              std::string::npos);
  }
  // Page 1 as poppler draws it at 36 dpi; its anti-aliased edges may vary
  // between poppler versions by a few levels on a few pixels.
  const std::string png = sandbox_.Path("page");
  // With -singlefile the tool adds only .png to the name and no page number, which the read below
  // relies on.
  testkit::ProgramOutput("pdftoppm -r 36 -png -f 1 -l 1 -singlefile '" + file + "' '" + png + "'");
  gfx::Surface drawn;
  ASSERT_EQ(gfx::ReadPngFile((png + ".png").c_str(), &drawn), 0);
  testkit::GoldenOptions tolerance;
  tolerance.channelThreshold = 48;
  tolerance.pixelBudget = 150;
  EXPECT_TRUE(testkit::MatchesGolden(drawn, QZ_CONTROLS_GOLDEN, QZ_CONTROLS_IMAGES, "printed_page", tolerance));
}

TEST_F(WinPrintRecordTest, PageRangeAndPostScript) {
  // The default printer is stored as device, driver and port. It must be set before the record is
  // constructed, which is when the record picks its printer.
  win::WriteProfileStringA("windows", "device", "QZ PostScript,winspool,QZPS:");
  VWinPrintRecord record;
  EXPECT_STREQ(record.DeviceName(), "QZ PostScript");
  record.SetFirstPage(1);
  record.SetLastPage(2);
  VPrinterPort* port = record.StartDocument(nullptr);
  ASSERT_NE(port, nullptr);
  // Pages 1 to 2 inclusive: 2 - 1 + 1 = 2.
  EXPECT_EQ(record.PagesInJob(), 2);
  DrawPage(port, 1);
  EXPECT_TRUE(record.NextPage());
  DrawPage(port, 2);
  EXPECT_TRUE(record.NextPage());   // the last page ends well
  EXPECT_FALSE(record.NextPage());  // and nothing follows
  record.EndDocument();
  const std::string file = print::LastJobFile();
  EXPECT_EQ(file.substr(file.size() - 3), ".ps");
  EXPECT_NE(Sandbox::ReadFile(file).find("%%Pages: 2"), std::string::npos);
  const std::string pdf = sandbox_.Path("from_ps.pdf");
  // Converting the PostScript shows that it can be interpreted and really yields two pages, beyond
  // what its own page comment claims.
  testkit::ProgramOutput("ps2pdf '" + file + "' '" + pdf + "'");
  EXPECT_EQ(testkit::ReportField(testkit::ProgramOutput("pdfinfo '" + pdf + "'"), "Pages"), "2");

  // The same job in full, three pages.
  record.SetLastPage(-1);
  // The same record runs a second job, so the limit of the first must be gone: with -1 all three
  // pages are printed.
  EXPECT_NE(Sandbox::ReadFile(PrintJob(record)).find("%%Pages: 3"), std::string::npos);
}

}  // namespace
