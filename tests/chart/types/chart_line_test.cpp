// Line charts (types 4 and 5): points in the middle of their category,
// stacked points, the options handle, what the markers-only type refuses,
// tips only on flat lines with markers, the stored part, the options form's
// radio buttons, and reviewed images of lines with markers, markers only and
// lines with depth drawn as ribbons.
#include <gtest/gtest.h>

#include "chart/engine/chart_scale.h"
#include "chart/types/chart_column.h"
#include "chart/types/chart_line.h"
#include "tests/chart/types/chart_type_fixture.h"
#include "tests/chart/types/scripted_chart_form.h"

namespace {

using namespace chart_layout;
using chart_type_fixture::ChartTypeTest;

// Makes line charts from rows of values and checks where their points land, which options they
// accept, and how they answer hits, tips, saving and the options form. Positions come from the
// marker rectangles that the layout leaves in the record, so a test computes the value range, then
// lays out, and only then asks for a point. Expected heights are worked out from the axis minimum
// and scale in the same record. The form tests reuse this fixture with a scripted host in place of
// a user.
class LineChartTest : public ChartTypeTest {
 protected:
  // There is one row per series and one value per category. The first row alone decides how many
  // categories are named, so there must be at least one row.
  void MakeLines(int16_t type, const std::vector<std::vector<double>>& rows) {
    std::vector<std::string> categories;
    for (size_t c = 0; c < rows[0].size(); ++c) categories.push_back("Q" + std::to_string(c + 1));
    ASSERT_NO_FATAL_FAILURE(Make(type, rows, categories));
  }
  // The centre of the point of a category and series.
  Point At(int32_t category, int16_t series) {
    const int16_t m = SeriesCount(SlotHandle(Bytes(chart_) + kChartSeriesList));
    // Markers are listed category by category, with the series inside each, counting from 1: with
    // two series, category 3 of series 2 is item (3 - 1) * 2 + 2 = 6.
    const Rect r = PlacedRect(SlotHandle(Bytes(chart_) + kLineMarkers), (category - 1) * m + series);
    // The centre below is found by adding 4, which holds only while markers are 8 wide.
    EXPECT_EQ(r.right - r.left, 8);
    return Point{int16_t(r.top + 4), int16_t(r.left + 4)};
  }
  // The row where a value should be drawn. Rows grow downwards, so the distance is taken off the
  // plot's bottom: with a bottom of 200, a minimum of 0 and a scale of 4, the value 25 is at row
  // 100. The result is only current after a range and a layout.
  int16_t Row(double value) {
    const uint8_t* p = Bytes(chart_);
    return int16_t(RectAt(p, kChartPlotRect).bottom -
                   int32_t((value - Real(p, kChartAxisMin)) * Real(p, kChartScale)));
  }
};

TEST_F(LineChartTest, PointsSitInTheMiddleOfTheirCategoryAndStackBySign) {
  MakeLines(4, {{10, 20, 30, 40}, {5, 5, -5, 5}});
  ComputeValueRange(nullptr, 0, chart_);
  LineLayout(nullptr, 200, 400, chart_);
  const int16_t left = RectAt(Bytes(chart_), kChartPlotRect).left;
  int16_t x[4];
  for (int32_t c = 1; c <= 4; ++c) x[c - 1] = int16_t(At(c, 1).h - left);
  // Four categories share 400 pixels, 100 each, so the middles are at 50, 150, 250 and 350 from
  // the plot's left edge.
  EXPECT_EQ(std::vector<int16_t>(x, x + 4), (std::vector<int16_t>{50, 150, 250, 350}));
  EXPECT_EQ(At(2, 2).v, Row(5));
  // Stacked: the second series at the sum of the two values of its sign.
  Bytes(chart_)[kLineStacking] = 1;
  // The range has to be computed again before the layout, since stacked sums reach 40 + 5 = 45
  // where single values stopped at 40.
  ComputeValueRange(nullptr, 1, chart_);
  LineLayout(nullptr, 200, 400, chart_);
  // In category 2 both values are positive, 20 + 5 = 25. In category 3 the -5 has no other
  // negative value to stand on, so it stays at -5 and is not taken off the 30.
  EXPECT_EQ(At(2, 2).v, Row(25));
  EXPECT_EQ(At(3, 2).v, Row(-5));
}

TEST_F(LineChartTest, OptionsAndTheMarkersOnlyType) {
  MakeLines(4, {{10, 20, 30}, {15, 25, 35}});
  // Set to 1 beforehand so that a refused stacking value shows up as the old 1, not as a 0 that
  // could be a default.
  Bytes(chart_)[kLineStacking] = 1;
  // The first word is the number of words that follow. The third, the stacking, is out of range
  // here, but the valid words around it must still be taken.
  Handle options = Words({3, 0, 2, 0});
  ASSERT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  Handle got = nullptr;
  ASSERT_EQ(GetChartOptions(nullptr, &got, chart_), 0);
  EXPECT_EQ(BytesOf(got), BytesOf(Words({3, 0, 1, 0})));  // 2 refused, markers off
  DisposeChartHandle(got);

  // Type 5 has no depth: an old document's offsets are dropped by its
  // defaults, and setting depth is refused.
  DisposeChartRecord(nullptr, &chart_);
  // The offsets are planted while the chart has another type, so that the change to type 5 has
  // something to clear.
  ASSERT_EQ(CreateSampleChart(nullptr, 1, &kWorld, &chart_), 0);
  Put16(Bytes(chart_), kChartDepthH, 9);
  Put16(Bytes(chart_), kChartDepthV, -9);
  ASSERT_EQ(ChangeChartType(nullptr, 5, chart_), 0);
  EXPECT_EQ(S16(Bytes(chart_), kChartDepthH), 0);
  EXPECT_EQ(S16(Bytes(chart_), kChartDepthV), 0);
  EXPECT_EQ(SetChartDepth(nullptr, 5, -5, chart_), kChartNotServed);
  // The mask of type 5 lacks bits 21 and 25.
  EXPECT_EQ(GetChartCommandMask(nullptr, chart_) & ((1 << 21) | (1 << 25)), 0);
}

TEST_F(LineChartTest, TipsOnlyOnFlatLinesWithMarkers) {
  MakeLines(4, {{10, 20, 30}, {15, 25, 35}});
  Bytes(chart_)[kChartTips + kTipContents] = 1 | 2;
  ComputeValueRange(nullptr, 0, chart_);
  // One layout serves all the cases: the marker rectangles stay in the record, so At still finds
  // the point when the markers are hidden or a depth is set.
  LineLayout(nullptr, 200, 300, chart_);
  struct Case {
    const char* what;
    int16_t dh, markers;
    const char* text;
  };
  for (const Case& c : {Case{"flat with markers", 0, 1, "Q2 / S2"}, Case{"no markers", 0, 0, ""},
                        Case{"depth", 6, 1, ""}}) {
    SCOPED_TRACE(c.what);
    Put16(Bytes(chart_), kChartDepthH, c.dh);
    Bytes(chart_)[kLineMarkersShown] = uint8_t(c.markers);
    const Point p = At(2, 2);
    ChartTipAtBlock tip{};
    tip.v = p.v;
    // Two pixels right of the centre is still inside the marker, which reaches 4 to each side.
    tip.h = int16_t(p.h + 2);
    Send(ChartMsgTipAt, reinterpret_cast<intptr_t>(&tip));
    EXPECT_EQ(ToText(tip.text), c.text);
  }
  // A hit on a segment between two points finds its series.
  Put16(Bytes(chart_), kChartDepthH, 0);
  Bytes(chart_)[kLineMarkersShown] = 0;
  const Point a = At(1, 1), b = At(2, 1);
  // With three categories in 300 pixels the points are 100 apart, so the midpoint is 50 from
  // either one and only the line itself can be hit.
  EXPECT_EQ(HitTestLineSeries(nullptr, Point{int16_t((a.v + b.v) / 2), int16_t((a.h + b.h) / 2)}, chart_), 1);
}

TEST_F(LineChartTest, TheStoredPartComesBackAndADamagedOneIsRefused) {
  MakeLines(4, {{10, 20, 30}});
  Handle options = Words({3, 1, 1, 0});
  ASSERT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  Handle part = nullptr;
  ASSERT_EQ(SaveChartPart(nullptr, &part, chart_), 0);
  // The three option words come back as single bytes, 1, 1, 0, after four zero bytes.
  const std::vector<uint8_t> expected{0, 0, 0, 0, 1, 1, 0, 0};
  EXPECT_EQ(BytesOf(part), expected);
  Handle copy = nullptr;
  ASSERT_EQ(DuplicateChartRecord(nullptr, chart_, &copy), 0);
  for (uint8_t swap : {uint8_t(0), uint8_t(1)}) {  // nothing wider than a byte to swap
    ChartSwapFlag = swap;
    EXPECT_EQ(LoadChartPart(nullptr, part, copy), 0);
    // The flag is global, so it is cleared before the save that follows and before other tests.
    ChartSwapFlag = false;
    Handle again = nullptr;
    ASSERT_EQ(SaveChartPart(nullptr, &again, copy), 0);
    EXPECT_EQ(BytesOf(again), expected);
    DisposeChartHandle(again);
  }
  // The stored part is 8 bytes long, so a length of 12 is enough for a refusal whatever the bytes
  // hold.
  Handle bad = NewChartHandle(12);
  EXPECT_EQ(LoadChartPart(nullptr, bad, copy), kChartDamagedPart);
  DisposeChartHandle(bad);
  DisposeChartHandle(part);
  DisposeChartRecord(nullptr, &copy);
}

TEST_F(LineChartTest, LinesWithMarkersMarkersOnlyAndRibbons) {
  const std::vector<std::vector<double>> rows{{20, 35, 30, 45, 40}, {15, 25, 40, 30, 20}, {10, 12, 18, 15, 25}};
  const Rect frame{20, 20, 240, 300};
  MakeLines(4, rows);
  Bytes(chart_)[kChart2DLabels + kLabelPosition] = 1;
  DrawInFrame(frame);
  EXPECT_TRUE(Golden("chart_line_markers"));
  // The same chart is drawn again with depth, so the flat image has to be taken first.
  ASSERT_EQ(SetChartDepth(nullptr, 10, -8, chart_), 0);
  DrawInFrame(frame);
  EXPECT_TRUE(Golden("chart_line_ribbons"));
  // MakeLines puts a new chart in chart_, so the old record is released first.
  DisposeChartRecord(nullptr, &chart_);
  MakeLines(5, rows);
  Bytes(chart_)[kChart2DLabels + kLabelPosition] = 1;
  DrawInFrame(frame);
  EXPECT_TRUE(Golden("chart_line_markers_only"));
}

// Runs the options dialog against scripted turns. The script is installed once the base fixture
// has set up the host, and the global pointer to it is cleared while form_ still exists.
class LineOptionsFormTest : public LineChartTest {
 protected:
  void SetUp() override {
    LineChartTest::SetUp();
    scripted_chart_form::Install(host_, &form_);
    ASSERT_NO_FATAL_FAILURE(MakeLines(4, {{10, 20}, {30, 40}}));
  }
  void TearDown() override {
    scripted_chart_form::Current() = nullptr;
    LineChartTest::TearDown();
  }
  scripted_chart_form::Form form_;
};

TEST_F(LineOptionsFormTest, TheRadioButtonsChooseTheTypeAndTheMarkers) {
  struct Case {
    const char* click;
    int type, markers;
  };
  // Type 4 with markers opens on button 3.
  for (const Case& c : {Case{"vRb1", 5, 1}, Case{"vRb2", 4, 0}, Case{"vRb3", 4, 1}}) {
    SCOPED_TRACE(c.click);
    // A turn names the control clicked; the last one closes the form, and its final flag tells
    // cancelling from accepting.
    form_.turns = {{c.click, c.click}, {"vStack", "vStack"}, {"", "bOK", true, false}};
    EXPECT_EQ(Send(ChartMsgOptionsDialog), 1);
    EXPECT_EQ(Bytes(chart_)[kChartType], c.type);
    EXPECT_EQ(Bytes(chart_)[kLineMarkersShown], c.markers);
    EXPECT_EQ(Bytes(chart_)[kLineStacking], 1);
    // The click on vStack toggles the setting, so it goes back to 0 for the next case to end on 1
    // again.
    Bytes(chart_)[kLineStacking] = 0;
  }
  EXPECT_EQ(form_.openedName, "ct_LineChartOptions");
  EXPECT_EQ(form_.title, "Line chart options");
  // Cancelled: the type stays.
  form_.turns = {{"vRb1", "vRb1"}, {"", "bCancel", true, true}};
  EXPECT_EQ(Send(ChartMsgOptionsDialog), 0);
  EXPECT_EQ(Bytes(chart_)[kChartType], 4);
}

}  // namespace
