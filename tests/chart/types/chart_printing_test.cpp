// Printing chart documents on the virtual printer ("QZ PDF"), counted with
// pdfinfo: page ranges either way, blank pages, merge passes over a
// selection with the record put back and the progress window showing each
// record, the user's stop; page placement; the page setup's drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_dialogs.h"
#include "chart/chart_globals.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_layouts.h"
#include "chart/types/chart_printing.h"
#include "platform/mem/handles.h"
#include "platform/print/print_jobs.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/events.h"
#include "platform/tbx/print_driver.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"
#include "tests/chart/fake_host.h"

namespace {

constexpr int32_t kPt = 1024;

class ChartPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    d_->printRecord = NewChartHandle(kPrintDriverRecordBytes);
    PrintOpenDriver();
    ASSERT_EQ(PrintLastError(), 0);
    PrintDefault(d_->printRecord);
    PrintCloseDriver();
    ASSERT_EQ(NewChartObjectList(0, &d_->objects), 0);
    PString("Budget", d_->name);
  }
  void TearDown() override {
    SetPrintDialogResponder(nullptr, nullptr);
    DisposeChartContents(d_);
    std::free(d_);
  }
  // A drawing `across` pages of 200 x 300 points wide, one page high (so
  // centred on it), with a small rectangle on each page listed.
  void Pages(int32_t across, std::initializer_list<int32_t> inked, int32_t height = 100) {
    SetPageSize(d_, 200 * kPt, 300 * kPt);
    SetDrawingArea(d_, ChartArea{height * kPt, 0, 0, (200 * across - 4) * kPt});
    for (int32_t page : inked) AddBox(page);
  }
  void AddBox(int32_t page) {
    Handle box = nullptr;
    ASSERT_EQ(NewChartObject(d_, kRectangleKind, &box), 0);
    const int32_t left = (200 * (page - 1) + 50) * kPt;
    StoreObjectBounds(ObjectRect{60 * kPt, left, 20 * kPt, left + 40 * kPt}, box);
    ASSERT_EQ(AppendToChartObjectList(box, d_->objects), 0);
  }
  void Range(int16_t first, int16_t last, int16_t copies = 1, uint8_t loop = 0) {
    uint8_t* r = Bytes(d_->printRecord);
    std::memcpy(r + kPrintJobFirstPage, &first, 2);
    std::memcpy(r + kPrintJobLastPage, &last, 2);
    std::memcpy(r + kPrintJobCopies, &copies, 2);
    r[kPrintJobLoop] = loop;
  }
  // The pages of the last job's file.
  int32_t PrintedPages() {
    const std::string file = print::LastJobFile();
    if (file.empty()) return -1;
    const std::string pages = testkit::ReportField(testkit::ProgramOutput("pdfinfo '" + file + "' 2>/dev/null"), "Pages");
    return pages.empty() ? -1 : std::atoi(pages.c_str());
  }

  Sandbox sandbox_;
  ChartDocument* d_ = nullptr;
};

}  // namespace

TEST_F(ChartPrinting, RangesCopiesAndBlankPages) {
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  Pages(4, {1, 2, 3});  // page 4 is blank
  struct Case {
    int16_t first, last, copies;
    int32_t pages;
  };
  for (const Case& c : {Case{0, 0, 1, 3}, Case{3, 1, 1, 3}, Case{2, 0, 1, 2}, Case{0, 2, 2, 4}, Case{4, 4, 1, 0},
                        Case{-5, 99, 1, 3}}) {
    SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
    Range(c.first, c.last, c.copies);
    ASSERT_EQ(PrintChartDocument(d_, false, 0, d_->objects), 0);
    // A job of no page leaves no file.
    EXPECT_EQ(PrintedPages(), c.pages == 0 ? -1 : c.pages);
  }
  // The document's state is as before.
  EXPECT_EQ(d_->printing, 0);
  EXPECT_EQ(d_->outputDestination, 0);
  EXPECT_EQ(DocumentScale(d_), 0x10000);
}

TEST_F(ChartPrinting, MergePassesRestoreTheRecordAndAStopIsReported) {
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  FakeHost host;
  ChartPackage package(&host);
  static int32_t nextCalls, restoredTo;
  static bool stop;
  static std::vector<std::string> shown;  // the progress window's title and text
  nextCalls = 0, restoredTo = -1, stop = false;
  shown.clear();
  host.answers[EX_SELECTION_SIZE] = [](EntryParamBlock* b) { b->long1 = 3; };
  host.answers[EX_RECORD_SELECTED_NUMBER] = [](EntryParamBlock* b) { b->long1 = 2; };
  host.answers[EX_RECORD_FIRST] = [](EntryParamBlock*) {};
  host.answers[EX_RECORD_NEXT] = [](EntryParamBlock*) {
    Str255 title, text;
    GetWindowTitle(FrontWindow(), title);
    GetDialogItemText(FrontWindow(), 1, text);
    shown.push_back(ToText(title) + ": " + ToText(text));
    ++nextCalls;
    if (stop) ReportUserCancel(kPrintAborted);
  };
  host.answers[EX_RECORD_GOTO_SELECTED] = [](EntryParamBlock* b) { restoredTo = b->record; };
  Pages(2, {1, 2});
  Range(0, 0);
  ASSERT_EQ(PrintChartDocument(d_, true, 4, d_->objects), 0);
  EXPECT_EQ(PrintedPages(), 3 * 2);
  EXPECT_EQ(nextCalls, 2);
  EXPECT_EQ(restoredTo, 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"Budget: Printing record 1 of 3", "Budget: Printing record 2 of 3"}));
  EXPECT_EQ(FrontWindow(), nullptr);  // closed again
  // Stopped by the user after the first record: 20, and the record put back.
  stop = true;
  nextCalls = 0, restoredTo = -1;
  EXPECT_EQ(PrintChartDocument(d_, true, 4, d_->objects), kChartPrintStopped);
  EXPECT_EQ(nextCalls, 1);
  EXPECT_EQ(restoredTo, 2);
  EXPECT_LE(PrintedPages(), 2);  // the driver drops a stopped job's pages
}

TEST_F(ChartPrinting, TheProgressWindowOpensOnTheMainScreen) {
  FakeHost host;
  ChartPackage package(&host);
  // With one screen every placement gives none: the main screen.
  for (uint8_t placement = 0; placement <= 5; ++placement) {
    gChart->windowPlacement = placement;
    EXPECT_EQ(ChooseWindowScreen(d_), nullptr) << int(placement);
  }
  EXPECT_EQ(OpenChartDialogWindow(d_, nullptr, 14599, nullptr), nullptr);  // no such dialog
  WindowPtr w = OpenChartDialogWindow(d_, ChooseWindowScreen(d_), 14514, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(FrontWindow(), w);
  EXPECT_EQ(CountDialogItems(w), 1);
  const Rect screen = MainDisplayDevice()->pixels.bounds;
  Point topLeft{0, 0};
  SetCurrentPort(&w->port);
  LocalToGlobalPoint(&topLeft);
  SetCurrentPort(nullptr);
  EXPECT_LE(std::abs(topLeft.h - (screen.left + (screen.right + 1 - screen.left - 340) / 2)), 1);
  // A third of the free height down: the main screen keeps 12 pixels at its
  // top, and the dialog's frame reaches 8 pixels around it.
  EXPECT_LE(std::abs(topLeft.v - (screen.top + 12 + (screen.bottom + 1 - screen.top - 12 - 48 - 16) / 3 + 8)), 1);
  // Closing discards the keys typed meanwhile.
  ASSERT_EQ(PostEventRecord(kKeyDown, 'a'), 0);
  CloseChartDialogWindow(w);
  EventRecord e{};
  EXPECT_FALSE(EventAvailable(EventMaskOf(kKeyDown), &e));
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(ChartPrinting, PagePlacementAcrossAndDownAndCentred) {
  SetPageSize(d_, 100 * kPt, 100 * kPt);
  SetDrawingArea(d_, ChartArea{150 * kPt, 0, 0, 250 * kPt});  // 3 across, 2 down
  struct Case {
    uint8_t across;
    int32_t page, left, top;
  };
  for (const Case& c : {Case{1, 1, -1, 151}, Case{1, 2, 99, 151}, Case{1, 4, -1, 51}, Case{0, 2, -1, 51},
                        Case{0, 3, 99, 151}}) {
    PageOrderAcross(d_) = c.across;
    const ChartPagePlace place = PagePlacement(d_, c.page, 3, 2);
    EXPECT_EQ(place.area.left, c.left * kPt) << int(c.across) << " " << c.page;
    EXPECT_EQ(place.area.top, c.top * kPt) << int(c.across) << " " << c.page;
    EXPECT_EQ(place.area.right - place.area.left, 100 * kPt);
    EXPECT_FALSE(place.centred);
  }
  // A drawing smaller than the page: the whole drawing, centred.
  SetDrawingArea(d_, ChartArea{50 * kPt, 0, 0, 40 * kPt});
  const ChartPagePlace small = PagePlacement(d_, 1, 1, 1);
  EXPECT_TRUE(small.centred);
  EXPECT_EQ(small.area.left, 0);
  EXPECT_EQ(small.offsetH, 30);
  EXPECT_EQ(small.offsetV, 25);
}

TEST_F(ChartPrinting, PageSetupFitsTheDrawingToThePaper) {
  SetDrawingArea(d_, ChartArea{100 * kPt, 0, 0, 100 * kPt});
  AddBox(1);
  // Cancelled: nothing changes.
  ChartPageSetup(d_, d_->printRecord);
  EXPECT_EQ(DrawingArea(d_).right, 100 * kPt);
  SetPrintDialogResponder([](int32_t, Handle, void*) { return true; }, nullptr);
  ChartPageSetup(d_, d_->printRecord);
  int32_t width = 0, height = 0;
  GetPageSize(d_, &width, &height);
  const int16_t* paper = reinterpret_cast<const int16_t*>(Bytes(d_->printRecord) + 16);
  EXPECT_EQ(width, (paper[3] - paper[1]) * kPt);
  EXPECT_EQ(height, (paper[2] - paper[0]) * kPt);
  const ChartArea area = DrawingArea(d_);
  EXPECT_EQ(area.right - area.left, width);
  EXPECT_EQ(area.left, -(width / 2));
  EXPECT_EQ(area.top, height / 2);
  // The box moved with the area's left and top edges.
  EXPECT_EQ(GetStoredBounds(ListEntry(d_->objects, 1)).left, 50 * kPt - width / 2);
  EXPECT_EQ(d_->modified, 1);
  EXPECT_EQ(MaxDrawingExtent(0x10000), 3584000);
  EXPECT_EQ(MaxDrawingExtent(0x3000000), int32_t(((2147483647LL - 0x48000LL * 768) << 16) / 0x3000000));
}

TEST_F(ChartPrinting, ProgressTexts) {
  FakeHost host;
  ChartPackage package(&host);
  Str255 text;
  PrintProgressText(d_, 0, 0, text);
  EXPECT_EQ(ToText(text), "Printing Budget");
  PrintProgressText(d_, 2, 3, text);
  EXPECT_EQ(ToText(text), "Printing record 2 of 3");
}

namespace {

// A host that runs the chart forms from a script: the dialog ends at once
// on the hit named, and what the form was given is kept.
struct ScriptedDialogs {
  static std::string& Hit() {
    static std::string hit;
    return hit;
  }
  static std::vector<std::string>& Disabled() {
    static std::vector<std::string> names;
    return names;
  }
  static std::string& Message() {
    static std::string text;
    return text;
  }
  static void Serve(FakeHost& host) {
    Disabled().clear();
    host.answers[EX_DIALOG_NEW] = [](EntryParamBlock* b) { b->long1 = 1; };
    host.answers[EX_DIALOG_OPEN] = [](EntryParamBlock* b) { b->long1 = 2; };
    host.answers[EX_DIALOG_CLOSE] = [](EntryParamBlock*) {};
    host.answers[EX_DIALOG_MODAL] = [](EntryParamBlock* b) {
      b->flag2 = 1;
      b->flag = Hit() == "vCancel";
      b->text2[0] = uint8_t(Hit().size());
      std::memcpy(b->text2 + 1, Hit().data(), Hit().size());
    };
    host.answers[EX_DIALOG_HIT_IS] = [](EntryParamBlock* b) {
      b->flag = std::string(reinterpret_cast<char*>(b->text + 1), b->text[0]) ==
                std::string(reinterpret_cast<char*>(b->text2));
    };
    host.answers[EX_DIALOG_OBJECT_ENABLE] = [](EntryParamBlock* b) {
      if (b->flag == 0) Disabled().push_back(reinterpret_cast<char*>(b->text2));
    };
    host.answers[EX_DIALOG_TEXT_SET] = [](EntryParamBlock* b) {
      Message() = std::string(reinterpret_cast<char*>(b->text + 1), b->text[0]);
    };
  }
};

}  // namespace

TEST_F(ChartPrinting, SaveChangesAndMergeDialogsTakeScriptedAnswers) {
  FakeHost host;
  ChartPackage package(&host);
  ScriptedDialogs::Serve(host);
  for (const auto& [hit, result] : {std::pair{"vOk", 1}, {"vCancel", 2}, {"vDiscard", 3}, {"vOther", 0}}) {
    ScriptedDialogs::Hit() = hit;
    EXPECT_EQ(ChartSaveChangesDialog(d_, true), result) << hit;
  }
  EXPECT_EQ(ScriptedDialogs::Message(), "Save the changes to \"Budget\"?");
  EXPECT_TRUE(ScriptedDialogs::Disabled().empty());
  ChartSaveChangesDialog(d_, false);
  EXPECT_EQ(ScriptedDialogs::Disabled(), std::vector<std::string>{"vCancel"});

  // The merge dialog: OK, search and sort start disabled; cancelling keeps
  // the table.
  host.answers[EX_SELECTION_SIZE] = [](EntryParamBlock* b) { b->long1 = 3; };
  int16_t table = 2;
  ScriptedDialogs::Disabled().clear();
  ScriptedDialogs::Hit() = "vCancel";
  EXPECT_FALSE(ChartMergeSelectionDialog(d_, &table));
  EXPECT_EQ(table, 2);
  EXPECT_EQ(ScriptedDialogs::Disabled(), (std::vector<std::string>{"vOK", "vSearch", "vSort"}));
  EXPECT_EQ(ScriptedDialogs::Message(), "0 records selected");
  ScriptedDialogs::Hit() = "vOK";
  EXPECT_TRUE(ChartMergeSelectionDialog(d_, &table));
  EXPECT_EQ(table, 2);
}
