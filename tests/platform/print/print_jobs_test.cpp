/*
 * Prints through GDI device contexts to two virtual printers, one producing PDF and one
 * PostScript, and judges each job by the file it leaves. The printing tests run inside a sandbox
 * directory, drive a context through the StartDoc, StartPage, EndPage and EndDoc sequence, then
 * read the finished file with command-line tools such as pdfinfo and pdftotext. The helper for a
 * three-page report is shared, so both printers receive identical drawing calls. Other tests pin
 * the byte layout of the printer settings record, how settings merge, and what happens when a job
 * is empty, aborted, nested or sent to a missing folder.
 */
#include "platform/print/print_jobs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/config/profiles.h"
#include "platform/gdi/gdi.h"
#include "platform/print/devmode.h"
#include "platform/print/winspool.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"

namespace {

using namespace win;

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Opens the printer, asks first for the size of its settings and then for the settings themselves.
// With `in` given, the printer merges it into its own settings; without it they come back
// unchanged. The checks are EXPECT because an ASSERT cannot be used in a function that returns a
// value.
DEVMODEA PrinterMode(const char* name, const DEVMODEA* in = nullptr) {
  HANDLE printer = nullptr;
  EXPECT_TRUE(OpenPrinterA(name, &printer, nullptr));
  DEVMODEA mode{};
  EXPECT_EQ(DocumentPropertiesA(nullptr, printer, name, nullptr, nullptr, 0), kDevModeBytes);
  EXPECT_EQ(DocumentPropertiesA(nullptr, printer, name, &mode, in, in ? DM_IN_BUFFER | DM_OUT_BUFFER : DM_OUT_BUFFER),
            IDOK);
  ClosePrinter(printer);
  return mode;
}

// Text, lines, a filled rectangle and a picture on each of three pages.
void PrintThreePages(HDC dc) {
  DOCINFOA info{20, "Three pages", nullptr, nullptr, 0};
  // A failed ASSERT leaves only this helper, so the calling test still goes on to its own checks
  // of the file.
  ASSERT_GT(StartDocA(dc, &info), 0);
  LOGFONTA lf{};
  // 12 * 300 / 72 = 50; the minus sign asks for the height of the characters rather than of the
  // line cell.
  lf.lfHeight = -50;  // 12 points at 300 dpi
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirectA(&lf);
  HDC memory = CreateCompatibleDC(nullptr);
  // Made compatible with the printer context, not with `memory`: in GDI a new memory context holds
  // a monochrome bitmap, and a bitmap modelled on it could not keep the blue.
  HBITMAP picture = CreateCompatibleBitmap(dc, 40, 30);
  SelectObject(memory, picture);
  RECT whole{0, 0, 40, 30};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(memory, &whole, blue);
  for (int32_t page = 1; page <= 3; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const std::string text = "Page " + std::to_string(page) + " of the report";
    TextOutA(dc, 100, 100, text.c_str(), int32_t(text.size()));
    MoveToEx(dc, 100, 200, nullptr);
    LineTo(dc, 1200, 200);
    HGDIOBJ oldBrush = SelectObject(dc, blue);
    Rectangle(dc, 100, 300, 700, 600);
    // The old brush and font go back before the page ends, so neither `blue` nor `font` is still
    // selected when it is deleted after the job.
    SelectObject(dc, oldBrush);
    // 40 x 30 pixels become 400 x 300, a tenfold enlargement on both axes.
    StretchBlt(dc, 800, 300, 400, 300, memory, 0, 0, 40, 30, SRCCOPY);
    SelectObject(dc, oldFont);
    ASSERT_GT(EndPage(dc), 0);
    // Asked right after EndPage, since the answer concerns the page that ended last.
    EXPECT_TRUE(print::LastPageWasVector());
  }
  ASSERT_GT(EndDoc(dc), 0);
  // The memory context goes first because the picture is still selected into it, and GDI does not
  // delete a selected bitmap.
  DeleteDC(memory);
  DeleteObject(picture);
  DeleteObject(blue);
  DeleteObject(font);
}

// Numeric fields that could be confused mostly get different values, so a field stored at the
// wrong offset or in the wrong byte order shows up in the table below.
TEST(DevModeTest, PublicPartHasItsWindowsOffsets) {
  DEVMODEA m{};
  std::strcpy(m.dmDeviceName, "QZ PDF");
  m.dmSpecVersion = 0x401, m.dmSize = 156, m.dmFields = 0x0000FF13;
  m.dmOrientation = 2, m.dmPaperSize = 9, m.dmPaperLength = 2970, m.dmPaperWidth = 2100, m.dmScale = 75;
  m.dmCopies = 3, m.dmDefaultSource = 7, m.dmPrintQuality = 300, m.dmYResolution = 300;
  std::strcpy(m.dmFormName, "A4");
  m.dmDitherType = 0x01020304, m.dmPanningHeight = 0xA1B2C3D4;
  uint8_t bytes[kDevModeBytes];
  StoreDevMode(m, bytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 7), std::string("QZ PDF\0", 7));
  // Values carry explicit lengths because they contain zero bytes, which would end an ordinary C
  // string. Numbers are little-endian: the paper length 2970 is 0x0B9A and appears as 9A 0B, four
  // bytes into the run at offset 44.
  const struct {
    int32_t at;
    std::string value;
  } fields[] = {
      {32, std::string("\x01\x04", 2)}, {36, std::string("\x9C\x00", 2)}, {40, std::string("\x13\xFF\x00\x00", 4)},
      {44, std::string("\x02\x00\x09\x00\x9A\x0B\x34\x08\x4B\x00\x03\x00\x07\x00\x2C\x01", 16)},
      {64, std::string("\x2C\x01", 2)},  {70, std::string("A4\0", 3)},        {136, std::string("\x04\x03\x02\x01", 4)},
      {152, std::string("\xD4\xC3\xB2\xA1", 4)},
  };
  for (const auto& f : fields)
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes) + f.at, f.value.size()), f.value) << f.at;
  DEVMODEA back{};
  ASSERT_TRUE(LoadDevMode(bytes, kDevModeBytes, &back));
  uint8_t again[kDevModeBytes];
  StoreDevMode(back, again);
  // Comparing stored bytes instead of structures checks the whole record, including the fields
  // that the table leaves out.
  EXPECT_EQ(std::memcmp(bytes, again, kDevModeBytes), 0);
  // One byte less than the full record is refused rather than loaded in part.
  EXPECT_FALSE(LoadDevMode(bytes, kDevModeBytes - 1, &back));
}

TEST(WinspoolTest, VirtualPrintersAnswerTheirSettings) {
  Sandbox sandbox;
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterA("No Such Printer", &printer, nullptr));
  // A name with a path in front is not reduced to the valid printer name at its end.
  EXPECT_FALSE(OpenPrinterA("..\\QZ PDF", &printer, nullptr));
  char device[256];
  GetProfileStringA("windows", "device", "", device, sizeof device);
  EXPECT_STREQ(device, "QZ PDF,winspool,QZPDF:");

  DEVMODEA mode = PrinterMode("QZ PDF");
  EXPECT_STREQ(mode.dmDeviceName, "QZ PDF");
  EXPECT_EQ(mode.dmPaperSize, 9);
  EXPECT_EQ(mode.dmPrintQuality, 300);
  // A paper code brings its sheet; fields the input does not name stay.
  DEVMODEA in{};
  // Only fields flagged here count as input. The scale of 5 set below has no flag, so the merged
  // settings keep the printer's 100.
  in.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  in.dmPaperSize = 1, in.dmOrientation = DMORIENT_LANDSCAPE, in.dmScale = 5;
  DEVMODEA merged = PrinterMode("QZ PDF", &in);
  // Tenths of a millimetre: 215.9 x 279.4 mm is 8.5 x 11 inches. Landscape does not swap the two;
  // the sheet keeps its upright measures and the orientation is reported separately.
  EXPECT_EQ(merged.dmPaperWidth, 2159);
  EXPECT_EQ(merged.dmPaperLength, 2794);
  EXPECT_EQ(merged.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(merged.dmScale, 100);
  // The handle did not come from OpenPrinterA, while the name and the output buffer are good, so
  // the handle alone causes the failure.
  EXPECT_EQ(DocumentPropertiesA(nullptr, reinterpret_cast<HANDLE>(uintptr_t(7)), "QZ PDF", &mode, nullptr,
                                DM_OUT_BUFFER),
            -1);

  // The page of an A4 sheet at 300 dpi with borders of 423 (bottom 635).
  HDC ic = CreateICA("winspool", "QZ PDF", nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 300);
  // 210 mm * 300 / 25.4 = 2480.3, cut to 2480.
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 2480);
  // 423 hundredths of a millimetre give 423 * 300 / 2540 = 49.96. The expected 49 shows that
  // pixels are cut, not rounded.
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETX), 49);
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 2480 - 49 - 49);
  // The height 297 mm gives 3507.87, cut to 3507, and the bottom border 635 * 300 / 2540 is
  // exactly 75.
  EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 3507 - 49 - 75);
  DeleteDC(ic);
  EXPECT_EQ(CreateDCA("winspool", "Missing", nullptr, nullptr), nullptr);
}

TEST(PrintJobsTest, ThreePagesBecomeARealPdf) {
  Sandbox sandbox;
  HDC dc = CreateDCA("winspool", "QZ PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  PrintThreePages(dc);
  DeleteDC(dc);
  const std::string file = print::LastJobFile();
  // With no output name the job goes to the spool folder under a number, which is 1 for the first
  // job in a new sandbox.
  EXPECT_EQ(file, sandbox.Path("C/Windows/spool/1.pdf"));
  const std::string info = testkit::ProgramOutput("pdfinfo '" + file + "'");
  EXPECT_EQ(testkit::ReportField(info, "Pages"), "3");
  // The exact sheet in points: 210 * 72 / 25.4 = 595.276. A size worked back from the 2480 whole
  // pixels would be 595.2 and fail here.
  EXPECT_EQ(testkit::ReportField(info, "Page size"), "595.276 x 841.89 pts (A4)");
  EXPECT_EQ(testkit::ReportField(info, "Title"), "Three pages");
  const std::string fonts = testkit::ProgramOutput("pdffonts '" + file + "'");
  // The drawing asked for Arial; the font that ends up in the file is the substitute.
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;  // embedded
  for (int32_t page = 1; page <= 3; ++page) {
    const std::string p = std::to_string(page);
    // First and last page are the same number, so each text must be found on its own page and not
    // merely somewhere in the document.
    const std::string text = testkit::ProgramOutput("pdftotext -f " + p + " -l " + p + " '" + file + "' -");
    EXPECT_NE(text.find("Page " + p + " of the report"), std::string::npos) << text;
  }
}

TEST(PrintJobsTest, PostScriptJobConvertsWithGhostscript) {
  Sandbox sandbox;
  HDC dc = CreateDCA("winspool", "QZ PostScript", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  PrintThreePages(dc);
  DeleteDC(dc);
  const std::string file = print::LastJobFile();
  EXPECT_EQ(file, sandbox.Path("C/Windows/spool/1.ps"));
  EXPECT_NE(Sandbox::ReadFile(file).find("%%Pages: 3"), std::string::npos);
  const std::string pdf = sandbox.Path("converted.pdf");
  // The tool's output is not looked at; a failed conversion shows as a wrong page count in the
  // next check.
  testkit::ProgramOutput("ps2pdf '" + file + "' '" + pdf + "'");
  EXPECT_EQ(testkit::ReportField(testkit::ProgramOutput("pdfinfo '" + pdf + "'"), "Pages"), "3");
}

TEST(PrintJobsTest, OutputNameAndRasterOnlyPages) {
  Sandbox sandbox;
  DEVMODEA in{};
  in.dmFields = DM_ORIENTATION;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  // The settings flag nothing but the orientation, so the paper stays the printer's A4, turned on
  // its side.
  HDC dc = CreateDCA(nullptr, "QZ PDF", nullptr, &in);
  ASSERT_NE(dc, nullptr);
  DOCINFOA info{20, "Inverted", "C:\\report.pdf", nullptr, 0};
  ASSERT_GT(StartDocA(dc, &info), 0);
  EXPECT_EQ(StartDocA(dc, &info), SP_ERROR);  // one job at a time
  ASSERT_GT(StartPage(dc), 0);
  RECT r{100, 100, 400, 400};
  InvertRect(dc, &r);  // no vector form: the page goes out as its image
  ASSERT_GT(EndPage(dc), 0);
  EXPECT_FALSE(print::LastPageWasVector());
  EXPECT_EQ(EndPage(dc), SP_ERROR);  // no page started
  // This page is started and never ended, which is why the document below has one page and not
  // two.
  ASSERT_GT(StartPage(dc), 0);
  DeleteDC(dc);  // ends the job with the pages written so far
  EXPECT_EQ(print::LastJobFile(), sandbox.Path("C/report.pdf"));
  const std::string info2 = testkit::ProgramOutput("pdfinfo '" + sandbox.Path("C/report.pdf") + "'");
  EXPECT_EQ(testkit::ReportField(info2, "Page size"), "841.89 x 595.276 pts (A4)");
  EXPECT_EQ(testkit::ReportField(info2, "Pages"), "1");
  const std::string images = testkit::ProgramOutput("pdfimages -list '" + sandbox.Path("C/report.pdf") + "'");
  EXPECT_NE(images.find(" 300   300 "), std::string::npos) << images;  // the page image at 300 dpi
}


// A job that ends without a page, one aborted midway and one whose output
// folder is missing leave no file that looks like a finished document; an
// abort removes only its own job's file.
TEST(PrintJobsTest, UnfinishedJobsLeaveNoDocument) {
  Sandbox sandbox;
  HDC first = CreateDCA("winspool", "QZ PDF", nullptr, nullptr);
  HDC second = CreateDCA("winspool", "QZ PostScript", nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  DOCINFOA empty{20, "Empty", "C:\\empty.pdf", nullptr, 0};
  ASSERT_GT(StartDocA(first, &empty), 0);
  // Ending a job without pages succeeds as a call, yet no file remains.
  EXPECT_GT(EndDoc(first), 0);
  EXPECT_FALSE(FileExists(sandbox.Path("C/empty.pdf")));

  DOCINFOA kept{20, "Kept", "C:\\kept.ps", nullptr, 0};
  DOCINFOA aborted{20, "Aborted", "C:\\aborted.pdf", nullptr, 0};
  ASSERT_GT(StartDocA(first, &aborted), 0);
  // Both jobs are open at once, each on its own context; the limit of one job applies to a
  // context, not to the process.
  ASSERT_GT(StartDocA(second, &kept), 0);
  ASSERT_GT(StartPage(first), 0);
  ASSERT_GT(EndPage(first), 0);
  ASSERT_GT(StartPage(second), 0);
  ASSERT_GT(EndPage(second), 0);
  // Comes while the other job already has a page but has not ended, so removing the wrong file
  // would be noticed below.
  EXPECT_GT(AbortDoc(first), 0);
  EXPECT_FALSE(FileExists(sandbox.Path("C/aborted.pdf")));
  EXPECT_GT(EndDoc(second), 0);
  EXPECT_NE(Sandbox::ReadFile(sandbox.Path("C/kept.ps")).find("%%Pages: 1"), std::string::npos);

  DOCINFOA nowhere{20, "Nowhere", "C:\\missing\\x.pdf", nullptr, 0};
  // The context has already finished one job and aborted another, so it is free to start again and
  // only the missing folder makes this fail.
  EXPECT_EQ(StartDocA(first, &nowhere), SP_ERROR);
  EXPECT_FALSE(FileExists(sandbox.Path("C/missing/x.pdf")));
  DeleteDC(first);
  DeleteDC(second);
}


// A page of extremes (a very long line of text far off the sheet, shapes at
// the ends of the coordinate range, a large bitmap stretched past the sheet)
// still makes a valid page, and accented ANSI text comes out as real text.
TEST(PrintJobsTest, ExtremePagesAndAccentedText) {
  Sandbox sandbox;
  HDC dc = CreateDCA("winspool", "QZ PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOA info{20, "Extremes", "C:\\extremes.pdf", nullptr, 0};
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  const std::string longText(200000, 'x');
  TextOutA(dc, -1000000, 300, longText.c_str(), int32_t(longText.size()));
  // The line spans 4,000,000,000 units on each axis, more than a signed 32-bit difference can
  // hold.
  MoveToEx(dc, -2000000000, -2000000000, nullptr);
  LineTo(dc, 2000000000, 2000000000);
  Rectangle(dc, -2147483647, -2147483647, 2147483647, 2147483647);
  // The corners are given in reverse, right before left and bottom before top, and the width again
  // exceeds 32 signed bits.
  Ellipse(dc, 2147483000, 2147483000, -2147483000, 100);
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP big = CreateCompatibleBitmap(dc, 6000, 6000);
  SelectObject(memory, big);
  StretchBlt(dc, -5000, -5000, 100000, 100000, memory, 0, 0, 6000, 6000, SRCCOPY);
  // Negative extents run back from 10 to -90, so most of the target lies off the sheet.
  StretchBlt(dc, 10, 10, -100, -100, memory, 0, 0, 6000, 6000, SRCCOPY);
  // Whether this page stayed vector is left open; it only has to be accepted.
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  // One byte per accented letter in the Windows Latin code page. The expected text below has the
  // same letters in UTF-8, so E9 becomes C3 A9.
  const std::string accented = "Caf\xe9 na\xefve \xc0 bient\xf4t";
  TextOutA(dc, 100, 100, accented.c_str(), int32_t(accented.size()));
  ASSERT_GT(EndPage(dc), 0);
  EXPECT_TRUE(print::LastPageWasVector());
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(memory);
  DeleteObject(big);
  DeleteDC(dc);
  const std::string file = sandbox.Path("C/extremes.pdf");
  EXPECT_EQ(testkit::ReportField(testkit::ProgramOutput("pdfinfo '" + file + "'"), "Pages"), "2");
  const std::string text = testkit::ProgramOutput("pdftotext -f 2 -l 2 -enc UTF-8 '" + file + "' -");
  EXPECT_NE(text.find("Caf\xc3\xa9 na\xc3\xafve \xc3\x80 bient\xc3\xb4t"), std::string::npos) << text;
}

}  // namespace
