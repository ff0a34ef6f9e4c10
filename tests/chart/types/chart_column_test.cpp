// Column charts: where the bars stand (the gap, the overlap, stacks, values
// past either end of the axis), the options handle, the stored part in both
// byte orders and refused when damaged, hit tests and tips on bars with
// depth, the options form through a scripted host, and reviewed images of
// side-by-side, stacked-with-depth and horizontal columns.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_scale.h"
#include "chart/types/chart_column.h"
#include "tests/chart/types/chart_type_fixture.h"
#include "tests/chart/types/scripted_chart_form.h"

namespace {

using namespace chart_layout;
using chart_type_fixture::ChartTypeTest;

class ColumnChartTest : public ChartTypeTest {
 protected:
  void MakeColumns(const std::vector<std::vector<double>>& rows) {
    std::vector<std::string> categories;
    for (size_t c = 0; c < rows[0].size(); ++c) categories.push_back("C" + std::to_string(c + 1));
    ASSERT_NO_FATAL_FAILURE(Make(2, rows, categories));
  }
  void LayOut(int16_t stacking, int16_t overlap, int16_t gap, int16_t height = 200, int16_t width = 390) {
    uint8_t* p = Bytes(chart_);
    p[kColumnStacking] = uint8_t(stacking);
    Put16(p, kColumnOverlap, overlap);
    Put16(p, kColumnGap, gap);
    ComputeValueRange(nullptr, stacking, chart_);
    ColumnLayout(nullptr, height, width, chart_);
  }
  Rect Bar(int32_t category, int16_t series) {
    const int16_t m = SeriesCount(SlotHandle(Bytes(chart_) + kChartSeriesList));
    return PlacedRect(SlotHandle(Bytes(chart_) + kColumnBars), (category - 1) * m + series);
  }
};

TEST_F(ColumnChartTest, BarsShareTheirCategoryByGapAndOverlap) {
  // 3 categories on 390 pixels: C = 130. Three series with gap 25: W = C /
  // 3.25 = 40, 5 pixels before the first bar and after the last.
  MakeColumns({{10, 20, 30}, {15, 25, 35}, {12, 22, 32}});
  LayOut(0, 0, 25);
  const Rect plot = RectAt(Bytes(chart_), kChartPlotRect);
  ASSERT_EQ(plot.right - plot.left, 390);
  struct Case {
    int32_t category;
    int16_t series;
    int16_t left, right;
  };
  for (const Case& c : {Case{1, 1, 5, 45}, Case{1, 2, 45, 85}, Case{1, 3, 85, 125}, Case{3, 3, 345, 385}}) {
    const Rect r = Bar(c.category, c.series);
    EXPECT_EQ(r.left - plot.left, c.left) << c.category << "/" << c.series;
    EXPECT_EQ(r.right - plot.left, c.right) << c.category << "/" << c.series;
  }
  // Overlap 100: every series' bar of a category at one place (W = C / 1.25).
  LayOut(0, 100, 25);
  EXPECT_EQ(Bar(2, 1).left, Bar(2, 3).left);
  EXPECT_EQ(Bar(2, 1).right - Bar(2, 1).left, 104);
  // Stacked with overlap 100: one stack, each bar starting where the one
  // below ends.
  LayOut(1, 100, 25);
  EXPECT_EQ(Bar(2, 1).top, Bar(2, 2).bottom);
  EXPECT_EQ(Bar(2, 2).top, Bar(2, 3).bottom);
  EXPECT_EQ(Bar(2, 1).bottom, plot.bottom);
}

TEST_F(ColumnChartTest, ValuesPastTheAxisEndsStayInThePlot) {
  MakeColumns({{-20, 40, 300}});
  uint8_t* p = Bytes(chart_);
  p[kChartAutoFlags] = 0;  // axis from -50 to 100, whatever the values
  p[kChartAutoFlags + 1] = 0;
  PutReal(p, kChartAxisMin, -50);
  PutReal(p, kChartAxisMax, 100);
  LayOut(0, 0, 25);
  const Rect plot = RectAt(Bytes(chart_), kChartPlotRect);
  const int16_t axis = S16(Bytes(chart_), kChart2DAxes + kAxisPosition);
  ASSERT_GT(axis, plot.top);
  ASSERT_LT(axis, plot.bottom);
  // A negative value hangs from the category axis; one above the maximum is
  // cut at the plot's top.
  EXPECT_EQ(Bar(1, 1).top, axis);
  EXPECT_GT(Bar(1, 1).bottom, axis);
  EXPECT_EQ(Bar(2, 1).bottom, axis);
  EXPECT_EQ(Bar(3, 1).top, plot.top);
}

TEST_F(ColumnChartTest, AHugeValueOrADamagedShareStillLaysOutInThePlot) {
  MakeColumns({{1e12, 40, -1e12}});
  uint8_t* p = Bytes(chart_);
  p[kChartAutoFlags] = 0;
  p[kChartAutoFlags + 1] = 0;
  PutReal(p, kChartAxisMin, 0);
  PutReal(p, kChartAxisMax, 100);
  for (int16_t share : {int16_t(30000), int16_t(-500)}) {
    SCOPED_TRACE(share);
    LayOut(0, share, share);
    const Rect plot = RectAt(Bytes(chart_), kChartPlotRect);
    for (int32_t c = 1; c <= 3; ++c) {
      const Rect r = Bar(c, 1);
      EXPECT_GE(r.top, plot.top);
      EXPECT_LE(r.bottom, plot.bottom);
      EXPECT_GE(r.left, plot.left);
      EXPECT_LE(r.right, plot.right);
    }
    DrawInFrame(Rect{20, 20, 240, 300});
  }
}

TEST_F(ColumnChartTest, OptionsHandleAndASingleCategory) {
  MakeColumns({{10, 20}, {30, 40}});
  Bytes(chart_)[kChartScaleKind] = 2;  // a date scale: no stacking offered
  Put16(Bytes(chart_), kColumnOverlap, 10);
  Handle options = Words({4, 1, 1, 120, 30});
  EXPECT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  Handle got = nullptr;
  ASSERT_EQ(GetChartOptions(nullptr, &got, chart_), 0);
  EXPECT_EQ(BytesOf(got), BytesOf(Words({4, 1, 0, 10, 30})));
  DisposeChartHandle(got);
  Bytes(chart_)[kChartScaleKind] = 0;
  // Pictures and message 34 are not the column's.
  for (int16_t message : {int16_t(23), int16_t(24), int16_t(34)}) {
    int16_t error = 0;
    Send(message, 0, &error);
    EXPECT_EQ(error, kChartNotServed) << message;
  }
  // One category is enough for columns.
  EXPECT_EQ(SetChartData(nullptr, chart_type_fixture::SeriesOf({{5}}), chart_type_fixture::NamesOf({"Only"}),
                         chart_type_fixture::NamesOf({"S"}), chart_),
            0);
  EXPECT_EQ(PlacedRectCount(SlotHandle(Bytes(chart_) + kColumnBars)), 1);
}

TEST_F(ColumnChartTest, TheStoredPartComesBackInEitherByteOrderAndADamagedOneIsRefused) {
  MakeColumns({{10, 20}, {30, 40}});
  Handle options = Words({4, 1, 2, 35, 60});
  ASSERT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  Handle part = nullptr;
  ASSERT_EQ(SaveChartPart(nullptr, &part, chart_), 0);
  ASSERT_NE(part, nullptr);
  // Handle slot 0, horizontal, stacking, overlap 35, gap 60.
  const std::vector<uint8_t> expected{0, 0, 0, 0, 1, 2, 35, 0, 60, 0};
  EXPECT_EQ(BytesOf(part), expected);

  Handle copy = nullptr;
  ASSERT_EQ(DuplicateChartRecord(nullptr, chart_, &copy), 0);
  ASSERT_EQ(LoadChartPart(nullptr, part, copy), 0);
  Handle again = nullptr;
  ASSERT_EQ(SaveChartPart(nullptr, &again, copy), 0);
  EXPECT_EQ(BytesOf(again), expected);
  DisposeChartHandle(again);

  // The same part written by a machine of the other order.
  Handle swapped = NewChartHandle(10);
  const std::vector<uint8_t> foreign{0, 0, 0, 0, 1, 2, 0, 35, 0, 60};
  std::memcpy(*swapped, foreign.data(), 10);
  ChartSwapFlag = true;
  EXPECT_EQ(LoadChartPart(nullptr, swapped, copy), 0);
  ChartSwapFlag = false;
  ASSERT_EQ(SaveChartPart(nullptr, &again, copy), 0);
  EXPECT_EQ(BytesOf(again), expected);
  DisposeChartHandle(again);
  DisposeChartHandle(swapped);

  // A short or an oversized part sets nothing up.
  for (int32_t size : {9, 11}) {
    Handle bad = NewChartHandle(size);
    EXPECT_EQ(LoadChartPart(nullptr, bad, copy), kChartDamagedPart) << size;
    DisposeChartHandle(bad);
  }
  DisposeChartHandle(part);
  DisposeChartRecord(nullptr, &copy);
}

TEST_F(ColumnChartTest, TheFrontFaceOfABoxHitsItsBarAndGivesItsTip) {
  MakeColumns({{10, 20, 30}, {15, 25, 35}});
  Put16(Bytes(chart_), kChartDepthH, 12);
  Put16(Bytes(chart_), kChartDepthV, -12);
  Bytes(chart_)[kChartTips + kTipContents] = 1 | 2;  // category / series
  LayOut(0, 0, 25);
  const Rect bar = Bar(2, 2);
  // Just right of the bar, at its top: outside the bar, on its front face.
  const Point onFront{int16_t(bar.top - 6), int16_t(bar.right + 6)};
  int32_t element = 0;
  ASSERT_EQ(HitTestChart(nullptr, &element, onFront, chart_), 0);
  EXPECT_EQ(element, 8 * 65536 + 2);
  ChartTipAtBlock tip{};
  tip.v = onFront.v;
  tip.h = onFront.h;
  Send(ChartMsgTipAt, reinterpret_cast<intptr_t>(&tip));
  EXPECT_EQ(tip.category, 2);
  EXPECT_EQ(tip.series, 2);
  EXPECT_EQ(tip.tipRect.left, bar.left + 12);
  EXPECT_EQ(ToText(tip.text), "C2 / S2");
}

TEST_F(ColumnChartTest, ValueLabelsStandAboveTheirBarsAndAreHitBeforeThem) {
  MakeColumns({{10, 20, 30}, {15, 25, 35}});
  Bytes(chart_)[kChartLabelPosition] = 1;  // above the bar
  Bytes(chart_)[kChartLabelDisplay] = 0;   // the value
  LayOut(0, 0, 25);
  const Rect bar = Bar(1, 2);
  const Point onLabel{int16_t(bar.top - 8), int16_t((bar.left + bar.right) / 2)};
  int32_t element = 0;
  ASSERT_EQ(HitTestChart(nullptr, &element, onLabel, chart_), 0);
  EXPECT_EQ(element, 9 * 65536 + 2);
  ASSERT_EQ(HitTestChart(nullptr, &element, Point{int16_t(bar.top + 5), onLabel.h}, chart_), 0);
  EXPECT_EQ(element, 8 * 65536 + 2);
  // Without labels the same point is no label.
  Bytes(chart_)[kChartLabelPosition] = 0;
  ASSERT_EQ(HitTestChart(nullptr, &element, onLabel, chart_), 0);
  EXPECT_NE(element / 65536, 9);
}

TEST_F(ColumnChartTest, SideBySideStackedWithDepthAndHorizontal) {
  MakeColumns({{20, 35, 30, 45}, {15, 25, 40, 30}, {10, 12, 18, 15}});
  uint8_t* p = Bytes(chart_);
  p[kChart2DLabels + kLabelPosition] = 1;
  p[kChart2DGrids + kGridBytes + kGridMajorShown] = 1;
  const Rect frame{20, 20, 240, 300};
  DrawInFrame(frame);
  EXPECT_TRUE(Golden("chart_column_side_by_side"));

  Handle options = Words({4, 0, 1, 100, 40});
  ASSERT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  ASSERT_EQ(SetChartDepth(nullptr, 10, -10, chart_), 0);
  DrawInFrame(frame);
  EXPECT_TRUE(Golden("chart_column_stacked_depth"));

  options = Words({4, 1, 0, 0, 25});
  ASSERT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  ASSERT_EQ(SetChartDepth(nullptr, 0, 0, chart_), 0);
  DrawInFrame(frame);
  EXPECT_TRUE(Golden("chart_column_horizontal"));
}

class ColumnOptionsFormTest : public ColumnChartTest {
 protected:
  void SetUp() override {
    ColumnChartTest::SetUp();
    scripted_chart_form::Install(host_, &form_);
    ASSERT_NO_FATAL_FAILURE(MakeColumns({{10, 20}, {30, 40}}));
  }
  void TearDown() override {
    scripted_chart_form::Current() = nullptr;
    ColumnChartTest::TearDown();
  }
  scripted_chart_form::Form form_;
};

TEST_F(ColumnOptionsFormTest, StackingSetsTheOverlapAndAcceptanceClampsTheEntries) {
  Put16(Bytes(chart_), kColumnOverlap, 20);
  Put16(Bytes(chart_), kColumnGap, 25);
  form_.turns = {{"vStack", "vStack"}, {"", "vGap", false, false, "vGap", 150}, {"", "bOK", true, false}};
  EXPECT_EQ(Send(ChartMsgOptionsDialog), 1);
  EXPECT_EQ(form_.openedName, "ct_ColumnOptions");
  EXPECT_EQ(form_.title, "Column chart options");
  EXPECT_EQ(form_.beforeOpen["vOver"], 20);  // set in the record before the form opened
  EXPECT_EQ(form_.beforeOpen["vGap"], 25);
  EXPECT_EQ(form_.enabled["vProp"], 1);
  EXPECT_EQ(Bytes(chart_)[kColumnStacking], 1);
  EXPECT_EQ(S16(Bytes(chart_), kColumnOverlap), 100);
  EXPECT_EQ(S16(Bytes(chart_), kColumnGap), 100);

  // Unstacking sets the overlap back to 0 and turns "vProp" off; cancelling
  // keeps the record.
  form_.turns = {{"vProp", "vProp"}, {"vStack", "vStack"}, {"", "bCancel", true, true}};
  EXPECT_EQ(Send(ChartMsgOptionsDialog), 0);
  EXPECT_EQ(form_.values["vOver"], 0);
  EXPECT_EQ(form_.values["vProp"], 0);
  EXPECT_EQ(Bytes(chart_)[kColumnStacking], 1);
  EXPECT_EQ(form_.closed, form_.opened);
}

}  // namespace
