// A list report printed to the default printer ("QZ PDF"): the pages with
// their header and footer bands, a page break after each subtotal, checked
// with poppler's programs.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/views/looks/vlooks.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/png_io.h"
#include "platform/gfx/surface.h"
#include "platform/print/print_dialogs.h"
#include "platform/print/print_jobs.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/program_output.h"
#include "framework/views/port/vport.h"
#include "quickreport/dialogs/qr_dialogs.h"
#include "quickreport/editor/qr_painters.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/quickreport/report_fixture.h"

namespace {

class PrintedReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    StartGraphics();
    saved_ = gHostEntry;
    gHostEntry = &FakeHost::Entry;
    // The driver opens for a process that is not the main one.
    host_.answers[556] = [](EntryParamBlock* b) { b->long1 = 1; };
    host_.answers[557] = [](EntryParamBlock*) {};
    host_.answers[558] = [](EntryParamBlock* b) { b->long1 = 0; };
    host_.answers[91] = [](EntryParamBlock* b) { b->long1 = 2; };
    host_.answers[554] = [](EntryParamBlock*) {};
    win::ClearPrintDialogAnswers();
  }
  void TearDown() override {
    win::ClearPrintDialogAnswers();
    gHostEntry = saved_;
    ReleaseEditorMeasuringPort();
    EndGraphics();
    ReportTest::TearDown();
  }

  // A black block of w by h points (a line on every row) as the report
  // keeps pictures: the size and frame in machine order.
  static QRPicture Block(uint8_t w, uint8_t h) {
    std::vector<uint8_t> block = {0, 0, 0, 0, 0, 0, 0, h, 0, w, 0x11, 0x01};
    for (uint8_t v = 0; v < h; ++v) block.insert(block.end(), {0x20, 0, v, 0, 0, 0, v, 0, uint8_t(w - 1)});
    block.push_back(0xFF);
    block[1] = uint8_t(block.size());
    for (size_t i = 0; i < 10; i += 2) std::swap(block[i], block[i + 1]);
    return QRPicture{block};
  }

  FakeHost host_;
  HostEntryProc saved_ = nullptr;
};

TEST_F(PrintedReportTest, EveryPageHasItsBandsAndEveryRowIsPrintedOnce) {
  AddSales();
  auto doc = NewReport({"[Sales]Region", "[Sales]City", "[Sales]Amount"});
  doc->SetSortList({1});
  doc->SetColumnTitle(0, "Region");
  doc->SetColumnTitle(1, "City");
  doc->SetColumnTitle(2, "Amount");
  doc->SetBreakTotals(2, 0, kTotalSum);
  doc->SetBreakText(0, 0, "Subtotal");
  doc->SetBreakTotals(2, 1, kTotalSum);
  doc->SetBreakText(0, 1, "All regions");
  doc->SetBreakAction(1, 32000);
  doc->headerTexts[1] = "Sales by region";
  doc->footerTexts[2] = "Page #P";
  ASSERT_EQ(doc->destination->Kind(), kPrinterDestination);
  RunReport(doc.get());
  EXPECT_EQ(Ok(), 1);

  const std::string file = print::LastJobFile();
  ASSERT_FALSE(file.empty());
  const std::string info = testkit::ProgramOutput("pdfinfo '" + file + "'");
  // East, North, South, each closed by its subtotal and a page break, then
  // the grand total on a page of its own.
  EXPECT_EQ(testkit::ReportField(info, "Pages"), "4") << info;
  for (int32_t page = 1; page <= 4; ++page) {
    const std::string p = std::to_string(page);
    const std::string text = testkit::ProgramOutput("pdftotext -f " + p + " -l " + p + " '" + file + "' -");
    EXPECT_NE(text.find("Sales by region"), std::string::npos) << "page " << p << ": " << text;
    EXPECT_NE(text.find("Page " + p), std::string::npos) << "page " << p << ": " << text;
  }
  const std::string all = testkit::ProgramOutput("pdftotext '" + file + "' -");
  for (const char* city : {"Rome", "Oslo", "Bergen", "Milan"}) {
    const size_t first = all.find(city);
    EXPECT_NE(first, std::string::npos) << city;
    if (std::string(city) != "Oslo") {
      EXPECT_EQ(all.find(city, first + 1), std::string::npos) << city << " twice";
    }
  }
  EXPECT_NE(all.find("Subtotal"), std::string::npos);
  const std::string last = testkit::ProgramOutput("pdftotext -f 4 -l 4 '" + file + "' -");
  EXPECT_NE(last.find("All regions"), std::string::npos) << last;
  EXPECT_NE(last.find("51.25"), std::string::npos) << last;

  const std::string png = sandbox_.Path("C/page");
  testkit::ProgramOutput("pdftoppm -r 36 -png -f 1 -l 1 -singlefile '" + file + "' '" + png + "'");
  gfx::Surface drawn;
  ASSERT_EQ(gfx::ReadPngFile((png + ".png").c_str(), &drawn), 0);
  testkit::GoldenOptions tolerance;
  tolerance.channelThreshold = 48;
  tolerance.pixelBudget = 150;
  EXPECT_TRUE(testkit::MatchesGolden(drawn, QR_GOLDEN_DIR, QR_IMAGES_DIR, "printed_report", tolerance));
}

// Page settings chosen in the page setup are stored with the report and the
// job runs on them; the header's picture is printed at its alignment;
// settings that cannot be read start no job.
TEST_F(PrintedReportTest, AJobRunsOnTheStoredSettingsAndPrintsTheBandPicture) {
  AddSales();
  auto doc = NewReport({"[Sales]Region", "[Sales]City"});
  doc->headerHeight = 40;
  doc->bandFrame = 0;
  // A black block of 40 by 20 points, centred in a header without frame.
  doc->SetBandPicture(true, 1, Block(40, 20));
  QRDestination* printer = doc->destination.get();
  ASSERT_EQ(printer->Kind(), kPrinterDestination);
  EXPECT_EQ(printer->GetPrintRecord(), nullptr);
  EXPECT_FALSE(printer->SetUpPage()) << "cancelled";
  win::PrintDialogAnswer landscape;
  landscape.settings.dmFields = win::DM_ORIENTATION;
  landscape.settings.dmOrientation = win::DMORIENT_LANDSCAPE;
  win::QueuePrintDialogAnswer(landscape);
  EXPECT_TRUE(printer->SetUpPage());
  ASSERT_NE(printer->GetPrintRecord(), nullptr);

  RunReport(doc.get());
  EXPECT_EQ(Ok(), 1);
  const std::string file = print::LastJobFile();
  ASSERT_FALSE(file.empty());
  const std::string size = testkit::ReportField(testkit::ProgramOutput("pdfinfo '" + file + "'"), "Page size");
  double w = 0, h = 0;
  ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &w, &h), 2) << size;
  EXPECT_GT(w, h) << "landscape: " << size;

  const std::string png = sandbox_.Path("C/banded");
  testkit::ProgramOutput("pdftoppm -r 72 -png -f 1 -l 1 -singlefile '" + file + "' '" + png + "'");
  gfx::Surface page;
  ASSERT_EQ(gfx::ReadPngFile((png + ".png").c_str(), &page), 0);
  auto dark = [&](int32_t x, int32_t y) { return (page.PixelAt(x, y) & 0xFF) < 64; };
  int32_t darkInCentre = 0, darkAtLeft = 0;
  for (int32_t y = 0; y < 80; ++y) {
    if (dark(page.Width() / 2, y)) ++darkInCentre;
    if (dark(page.Width() / 2 - 60, y)) ++darkAtLeft;
  }
  EXPECT_GE(darkInCentre, 15) << "the picture in the header's middle";
  EXPECT_EQ(darkAtLeft, 0) << "and nowhere beside it";

  printer->SetPrintRecord({1, 2, 3, 4});
  RunReport(doc.get());
  EXPECT_EQ(Ok(), 0) << "damaged settings start no job";
  EXPECT_EQ(print::LastJobFile(), file);
}

// The headers and footers dialog previews the printer's page with both
// bands; the band's picture sets the height on request, and a picture put
// into the picture object becomes the band's.
TEST_F(PrintedReportTest, TheHeadersDialogPreviewsThePageWithBothBands) {
  auto doc = NewReport({"[Sales]Region"});
  doc->headerHeight = 40;
  doc->footerHeight = 30;
  doc->headerTexts[0] = "Sales";
  doc->headerTexts[2] = "#D";
  doc->footerTexts[1] = "Page #P";
  doc->SetBandPicture(false, 2, Block(24, 16));
  QRFormTable form;
  QRHeadersFootersValues values(doc.get());
  values.Prepare(&form);
  values.Load(&form);
  EXPECT_FALSE(form.GetPicture("vPreview").data.empty()) << "the printer's page";
  EXPECT_TRUE(form.GetPicture("vImgPreview").data.empty()) << "the header has no picture";

  gfx::Surface surface;
  ASSERT_EQ(surface.Create(240, 320, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&surface);
  {
    VPort port(dc, true);
    values.DrawBandPreview(&port, 240, 320);
  }
  win::DeleteDC(dc);
  EXPECT_TRUE(testkit::MatchesGolden(surface, QR_GOLDEN_DIR, QR_IMAGES_DIR, "headers_preview"));

  form.SetLong("tEditWhat", 2);
  values.Hit(&form, "tEditWhat");
  EXPECT_EQ(form.GetPicture("vImgPreview").data, Block(24, 16).data);
  values.Hit(&form, "bAutoHeight");
  EXPECT_EQ(form.GetReal("vHeight"), 16) << "the picture's height";
  form.SetPicture("vImgPreview", Block(8, 8));
  values.Hit(&form, "vImgPreview");
  values.Save(&form);
  int32_t alignment = 0;
  EXPECT_EQ(doc->GetBandPicture(false, &alignment).data, Block(8, 8).data) << "the picture put in";
  EXPECT_EQ(doc->footerHeight, 16);
  EXPECT_EQ(doc->GetBandPicture(true, &alignment).data.empty(), true) << "the header keeps none";

  doc->destination = MakeDestination(doc.get(), kTextFileDestination);
  QRFormTable plain;
  QRHeadersFootersValues text(doc.get());
  text.Load(&plain);
  EXPECT_TRUE(plain.GetPicture("vPreview").data.empty()) << "no page without the printer";
}

}  // namespace
