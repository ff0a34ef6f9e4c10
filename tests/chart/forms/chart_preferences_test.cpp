// The document preferences form answered by a scripted host, whose typed
// entries pass through the form's filter as the host's forms pass them, and
// the page grid it shows.
#include <gtest/gtest.h>

#include <vector>

#include "chart/chart_document.h"
#include "chart/forms/chart_preferences.h"
#include "chart/types/chart_printing.h"
#include "framework/core/host/entry_codes.h"
#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/fake_host.h"
#include "tests/chart/types/scripted_chart_form.h"

namespace {

using PrefsFilterRoutine = int32_t (*)(int16_t, intptr_t, const unsigned char*);

// The scripted turn, then the filter's value-change event for the entry
// the user typed into.
void ModalWithFilter(EntryParamBlock* b) {
  // The typed name is read before the scripted turn runs, because the front of the queue is then
  // still the turn about to be played. With an empty queue the name is empty and the filter is not
  // called.
  scripted_chart_form::Form* f = scripted_chart_form::Current();
  const std::string typed = f->turns.empty() ? std::string() : f->turns.front().set;
  const intptr_t filter = b->long2;
  const intptr_t dialog = b->long1;
  scripted_chart_form::Modal(b);
  if (typed.empty() || filter == 0) return;
  unsigned char name[256];
  PString(typed, name);
  // The turn's answer is copied before the filter runs and put back afterwards, so the form sees
  // the hit and the end flags the script gave, whatever the filter did to the block.
  EntryParamBlock saved = *b;
  (void)reinterpret_cast<PrefsFilterRoutine>(filter)(20, dialog, name);
  *b = saved;
}

class PreferencesForm : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
    scripted_chart_form::Install(host_, &form_);
    // Set after the scripted form is installed, so that this modal answer is the one in force; it
    // runs the scripted one itself and then adds the filter call.
    host_.answers[EX_DIALOG_MODAL] = ModalWithFilter;
    // The largest extent is in the drawing area's units, 1024 to each unit typed into an entry, so
    // the tests divide it by 1024 before comparing.
    largest_ = MaxDrawingExtent(DocumentScale(d_));
  }
  void TearDown() override { scripted_chart_form::Current() = nullptr; }
  int32_t Width() { return DrawingArea(d_).right - DrawingArea(d_).left; }
  // The vertical axis runs upwards: the top is the larger number, so the height is top minus
  // bottom.
  int32_t Height() { return DrawingArea(d_).top - DrawingArea(d_).bottom; }

  FakeHost host_;
  ChartPackage package_{&host_};
  scripted_chart_form::Form form_;
  ChartDocument* d_ = nullptr;
  int32_t largest_ = 0;
};

TEST_F(PreferencesForm, TypedSizesAreHeldToTheirLimits) {
  struct Case {
    int32_t typed;
    int32_t shown;
  };
  // A width of 10 is raised to 72, 400 passes unchanged, and 100000 is cut to the largest extent.
  for (const Case& c : {Case{10, 72}, Case{400, 400}, Case{100000, largest_ / 1024}}) {
    SCOPED_TRACE(c.typed);
    const int32_t height = Height();
    // The first turn types and leaves the form open, so the filter can correct the entry before
    // the second turn accepts it.
    form_.turns = {{"", "vWidth", false, false, "vWidth", c.typed}, {"", "bOK", true, false}};
    ASSERT_TRUE(PreferencesDialog(d_));
    EXPECT_EQ(form_.openedName, "ct_Preferences");
    EXPECT_EQ(form_.title, "Document preferences");
    EXPECT_EQ(form_.values["vWidth"], c.shown);
    EXPECT_EQ(Width(), c.shown * 1024);
    // Only the width was typed, so the height must come through acceptance untouched.
    EXPECT_EQ(Height(), height);
  }
}

TEST_F(PreferencesForm, OrderQuestionAndTypeAreStoredOnlyWhenAccepted) {
  // The starting values differ from what the script sets, so a value stored by mistake on
  // cancelling would show.
  SetDefaultChartType(d_, 4);
  PageOrderAcross(d_) = 1;
  ConfirmTypeChanges(d_) = 0;
  const ChartArea area = DrawingArea(d_);
  // Cancelled after every change: nothing moves.
  form_.turns = {{"vAlert", "vAlert"}, {"vPrintH", "vPrintH"}, {"vPrintV", "vPrintV"},
                 {"", "vList", false, false, "vList", 9}, {"", "vWidth", false, false, "vWidth", 500},
                 {"", "bCancel", true, true}};
  EXPECT_FALSE(PreferencesDialog(d_));
  EXPECT_EQ(form_.beforeOpen["vList"], 4);  // a type of 4 shows line 4
  EXPECT_EQ(form_.values["vPrintH"], 0);
  EXPECT_EQ(DefaultChartType(d_), 4);
  EXPECT_EQ(PageOrderAcross(d_), 1);
  EXPECT_EQ(ConfirmTypeChanges(d_), 0);
  EXPECT_EQ(DrawingArea(d_).left, area.left);
  EXPECT_EQ(DrawingArea(d_).right, area.right);
  // Accepted: down first, the question on, line 9 is the 3-D column.
  form_.turns = {{"vAlert", "vAlert"}, {"vPrintH", "vPrintH"}, {"vPrintV", "vPrintV"},
                 {"", "vList", false, false, "vList", 9}, {"", "bOK", true, false}};
  EXPECT_TRUE(PreferencesDialog(d_));
  EXPECT_EQ(DefaultChartType(d_), 100);
  EXPECT_EQ(PageOrderAcross(d_), 0);
  EXPECT_EQ(ConfirmTypeChanges(d_), 1);
  // Nothing queued: the form cancels.
  EXPECT_FALSE(PreferencesDialog(d_));
  // Both cancelled runs and the accepted one must close the form they opened.
  EXPECT_EQ(form_.closed, form_.opened);
}

TEST(PreferencesTypes, LinesOfThePopUp) {
  const struct {
    int16_t type;
    int16_t line;
  } pairs[] = {{1, 1}, {4, 4}, {8, 8}, {100, 9}, {105, 14}, {0, 0}, {80, 0}, {106, 0}};
  for (const auto& p : pairs) EXPECT_EQ(PreferencesLineOfType(p.type), p.line) << p.type;
  for (int32_t line : {0, 15, -1}) EXPECT_EQ(PreferencesTypeOfLine(line), 0) << line;
  EXPECT_EQ(PreferencesTypeOfLine(9), 100);
  EXPECT_EQ(PreferencesTypeOfLine(3), 3);
}

TEST(PreferencesGridShape, CellsAndStripsOfThePages) {
  constexpr int32_t kPage = 1024 * 600, kOther = 1024 * 800;
  const Rect area{10, 20, 110, 220};
  struct Case {
    const char* what;
    int32_t pageWidth, pageHeight, width, height;
    int16_t gridWidth, gridHeight;
  };
  const Case cases[] = {
      {"portrait, 2 x 3 pages", kPage, kOther, 2 * kPage, 3 * kOther, 14, 27},
      {"landscape, 1.5 pages wide", kOther, kPage, kOther + kOther / 2, kPage, 9 + 5, 7},
      {"landscape, 1.1 pages wide", kOther, kPage, kOther + kOther / 10, kPage, 9 + 2, 7},
      {"square, half a page", kPage, kPage, kPage / 2, kPage / 2, 5, 5},
  };
  // A portrait page is a cell of 7 by 9, so 2 x 3 pages give 14 by 27. Half a page of 9 gives 5,
  // while a tenth of a page still gets a strip of 2 although its share would be 0.9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PreferencesGrid g = PreferencesGridFor(c.pageWidth, c.pageHeight, c.width, c.height, 3584000, 3584000);
    const Rect r = PreferencesGridRect(g, area);
    EXPECT_EQ(r.left, area.left);
    EXPECT_EQ(r.top, area.top);
    EXPECT_EQ(r.right - r.left, c.gridWidth);
    EXPECT_EQ(r.bottom - r.top, c.gridHeight);
  }
  // The mouse in the third column and second row: 3 page widths by 2 page
  // heights, each within the largest extent.
  PreferencesGrid g = PreferencesGridFor(kPage, kOther, kPage, kOther, 3584000, 3584000);
  // A Point takes the vertical coordinate first. Across, 14 + 2 is past two cells of 7 and so in
  // the third; down, 9 + 3 is past one cell of 9 and so in the second.
  PreferencesGridChoose(&g, area, Point{int16_t(area.top + 9 + 3), int16_t(area.left + 14 + 2)});
  EXPECT_EQ(g.width, 3 * kPage);
  EXPECT_EQ(g.height, 2 * kOther);
  // With the limit at two pages the same mouse position, still in the third column, yields two
  // page widths instead of three.
  g.largestWidth = 2 * kPage;
  PreferencesGridChoose(&g, area, Point{int16_t(area.top + 9 + 3), int16_t(area.left + 14 + 2)});
  EXPECT_EQ(g.width, 2 * kPage);
}

TEST(PreferencesGridShape, DrawnGridMatchesItsPicture) {
  const Rect bounds{0, 0, 40, 60};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  // The grid is drawn into the current port, so the world must be current before the drawing call.
  SetCurrentWorld(world, nullptr);
  // A portrait page, 2.5 pages across and 1.5 down.
  constexpr int32_t kPage = 1024 * 600, kOther = 1024 * 800;
  const PreferencesGrid g = PreferencesGridFor(kPage, kOther, 2 * kPage + kPage / 2, kOther + kOther / 2, 3584000,
                                               3584000);
  const Rect area{5, 5, 35, 55};
  DrawPreferencesGrid(g, area);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_preferences_grid"));
  // The world is released after the comparison, which reads its surface.
  DisposeOffscreenWorld(world);
}

}  // namespace
