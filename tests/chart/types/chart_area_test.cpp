// Area charts drawn upright in an off-screen world and checked against
// reviewed images: three series over five categories side by side with
// depth, and stacked to 100 per cent with an all-zero category.
#include <gtest/gtest.h>

#include <vector>

#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "chart/types/chart_area.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/chart_test_series.h"

using namespace chart_layout;

namespace {

const Rect kAreaWorld{0, 0, 260, 320};

class AreaChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kAreaWorld, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    ASSERT_EQ(CreateSampleChart(nullptr, 1, &kAreaWorld, &chart_), 0);
    ASSERT_EQ(ResizeChartHandle(chart_, kAreaRecordBytes), 0);
    uint8_t* p = Bytes(chart_);
    p[kAreaHorizontal] = 0;
    p[kAreaStacking] = 0;
    p[kChartOnTicks] = 1;
    for (int i = 0; i < 4; ++i) p[kChartAutoFlags + i] = 1;
    p[kChart2DLabels + kLabelPosition] = 0;  // numeric labels need the host
    p[kChart2DLabels + kLabelBytes + kLabelPosition] = 0;
    p[kChart2DGrids + kGridBytes + kGridMajorShown] = 1;
    p[kChart2DAxes + kAxisBytes + kAxisLine + kStyleKind] = 1;
    p[kChartLegend + kLegendShown] = 0;
    Handle categories = nullptr;
    ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 5, &categories), 0);
    Handle old = TakeSlotHandle(Bytes(chart_) + kChartCategories);
    DisposeValueList(&old);
    SetSlotHandle(Bytes(chart_) + kChartCategories, categories);
    ASSERT_EQ(SetFillCount(nullptr, false, 3, SlotHandle(Bytes(chart_) + kChartSeriesFills)), 0);
    ASSERT_EQ(SetLineCount(nullptr, 3, SlotHandle(Bytes(chart_) + kChartSeriesLines)), 0);
    const uint32_t colours[3] = {0xD0404000, 0x40A04000, 0x4060D000};
    for (int16_t c = 1; c <= 3; ++c) {
      FillStyle f = DefaultFillStyle();
      f.colour = colours[c - 1];
      SetPatternWord(f.pattern, 10000);
      StoreFillStyle(StyleItem(SlotHandle(Bytes(chart_) + kChartSeriesFills), c, kFillStyleBytes), f);
      StoreLineStyle(StyleItem(SlotHandle(Bytes(chart_) + kChartSeriesLines), c, kLineStyleBytes), DefaultLineStyle());
    }
  }
  void TearDown() override {
    DisposeChartRecord(nullptr, &chart_);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }
  void SetSeries(const std::vector<std::vector<double>>& rows) { ReplaceChartSeries(chart_, rows); }
  void LayOutAndDraw(int16_t stacking, int16_t dh, int16_t dv) {
    Bytes(chart_)[kAreaStacking] = uint8_t(stacking);
    Put16(Bytes(chart_), kChartDepthH, dh);
    Put16(Bytes(chart_), kChartDepthV, dv);
    ComputeValueRange(nullptr, stacking, chart_);
    LayoutArea(nullptr, 180, 220, chart_);
    OffsetFrame(40, 50);
    DrawArea(nullptr, chart_);
  }
  // Moves the laid-out frame by (dh, dv) so the whole chart lies in the world.
  void OffsetFrame(int16_t dh, int16_t dv) {
    uint8_t* p = Bytes(chart_);
    auto move = [&](int32_t at) {
      Rect r = RectAt(p, at);
      PutRect(p, at, Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)});
    };
    move(kChartPlotRect);
    move(kChartBoundsRect);
    for (int axis = 0; axis < 2; ++axis) {
      move(kChart2DAxes + axis * kAxisBytes + kAxisRect);
      move(kChart2DLabels + axis * kLabelBytes + kLabelRect);
      move(kChart2DTitles + axis * kTitleBytes + kTitleRect);
    }
    // The category axis is a row upright and a column horizontal; the
    // value axis the other way round.
    const bool horizontal = p[kAreaHorizontal] != 0;
    Put16(p, kChart2DAxes + kAxisPosition, S16(p, kChart2DAxes + kAxisPosition) + (horizontal ? dh : dv));
    Put16(p, kChart2DAxes + kAxisBytes + kAxisPosition,
          S16(p, kChart2DAxes + kAxisBytes + kAxisPosition) + (horizontal ? dv : dh));
  }

  GrafPtr world_ = nullptr;
  Handle chart_ = nullptr;
};

TEST_F(AreaChartTest, SideBySideWithDepth) {
  SetSeries({{20, 35, 30, 45, 40}, {15, 25, 40, 30, 20}, {10, 12, 18, 15, 25}});
  LayOutAndDraw(0, 10, -10);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_area_side_by_side"));
}

TEST_F(AreaChartTest, HorizontalStackedBandsGrowToTheRightFromTheBottomUp) {
  // The first category at the bottom, values to the right; the category
  // labels beside the plot, the value grid lines upright; with depth the
  // base face shows on the left (depth h > 0) and the end face at the top.
  Bytes(chart_)[kAreaHorizontal] = 1;
  Bytes(chart_)[kChart2DLabels + kLabelPosition] = 1;
  SetSeries({{20, 35, 30, 45, 40}, {15, 25, 40, 30, 20}, {10, 12, 18, 15, 25}});
  LayOutAndDraw(1, 8, -8);
  const uint8_t* p = Bytes(chart_);
  const Rect plot = RectAt(p, kChartPlotRect);
  const Rect labels = RectAt(p, kChart2DLabels + kLabelRect);
  EXPECT_LE(labels.right, plot.left);  // category labels to the left of the plot
  EXPECT_EQ(S16(p, kChart2DAxes + kAxisPosition), plot.left);  // the category axis is the plot's left column
  EXPECT_EQ(S16(p, kChart2DAxes + kAxisBytes + kAxisPosition), plot.bottom);  // the value axis its bottom row
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_area_horizontal"));
}

TEST_F(AreaChartTest, StackedToAHundredKeepsAnEmptyCategoryAtZero) {
  SetSeries({{20, 0, 30, 45, 40}, {15, 0, 40, 30, 20}, {10, 0, 18, 15, 25}});
  LayOutAndDraw(2, 0, 0);
  EXPECT_DOUBLE_EQ(Real(Bytes(chart_), kChartAxisMax), 100);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_area_stacked_100"));
}

}  // namespace

namespace {

// The area handler installed for the time of a test, and the type before
// it put back after.
class AreaHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetChartTypeHandler(ChartHandlerOfType(1), AreaChartHandler);
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kAreaWorld, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
  }
  void TearDown() override {
    if (chart_ != nullptr) DisposeChartRecord(nullptr, &chart_);
    SetChartTypeHandler(ChartHandlerOfType(1), previous_);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }
  ChartTypeHandler previous_ = nullptr;
  GrafPtr world_ = nullptr;
  Handle chart_ = nullptr;
};

TEST_F(AreaHandlerTest, MessagesOptionsAndData) {
  ASSERT_EQ(CreateSampleChart(nullptr, 1, &kAreaWorld, &chart_), 0);
  EXPECT_EQ(HandleByteSize(chart_), kAreaRecordBytes);
  EXPECT_EQ(S16(Bytes(chart_), kChartPartVersion), 2);
  EXPECT_EQ(Bytes(chart_)[kChartOnTicks], 1);
  // Unserved messages.
  for (int16_t message : {int16_t(6), int16_t(23), int16_t(34), int16_t(38)})
    EXPECT_EQ(CallChartTypeHandler(nullptr, message, 0, nullptr, chart_), kChartNotServed) << message;
  // Options {2, 5, 7}: horizontal, the stacking kept.
  Bytes(chart_)[kAreaStacking] = 1;
  Handle options = NewChartHandle(6);
  Put16(Bytes(options), 0, 2);
  Put16(Bytes(options), 2, 5);
  Put16(Bytes(options), 4, 7);
  EXPECT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  EXPECT_TRUE(IsChartHorizontal(nullptr, chart_));
  EXPECT_EQ(AreaStacking(chart_), 1);
  Handle got = nullptr;
  ASSERT_EQ(GetChartOptions(nullptr, &got, chart_), 0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(S16(Bytes(got), 0), 2);
  EXPECT_EQ(S16(Bytes(got), 2), 1);
  EXPECT_EQ(S16(Bytes(got), 4), 1);
  DisposeChartHandle(got);
  // One category: the data is refused and nothing changes.
  Handle series = nullptr, categories = nullptr, names = nullptr;
  ASSERT_EQ(NewSeriesList(nullptr, 1, &series), 0);
  Handle values = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 1, &values), 0);
  SetSlotHandle(SeriesEntry(series, 1) + kSeriesValues, values);
  ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 1, &categories), 0);
  ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 1, &names), 0);
  EXPECT_EQ(SetChartData(nullptr, series, categories, names, chart_), kChartTooFewValues);
  EXPECT_EQ(ValueListCount(SlotHandle(Bytes(chart_) + kChartCategories)), 3);
  DisposeSeriesList(nullptr, &series);
  DisposeValueList(&categories);
  DisposeValueList(&names);
}

TEST_F(AreaHandlerTest, HitCodesAreKindTimesAPageAndIndex) {
  ASSERT_EQ(CreateSampleChart(nullptr, 1, &kAreaWorld, &chart_), 0);
  uint8_t* p = Bytes(chart_);
  p[kChartLegend + kLegendShown] = 0;
  p[kChart2DGrids + kGridBytes + kGridMajorShown] = 0;  // no grid line over the plot area
  PutRect(p, kChartPlotRect, Rect{20, 20, 220, 220});
  ASSERT_EQ(LayoutChart(nullptr, chart_), 0);
  const Rect plot = RectAt(Bytes(chart_), kChartPlotRect);
  // Sample values: series 3 (70, 35, 30) holds the others; side by side the
  // last series is tried first. Above every band lies the plot area.
  const int16_t base = S16(Bytes(chart_), kChart2DAxes + kAxisPosition);
  struct Case {
    int16_t h, v;
    int32_t code;
  };
  for (const Case& c : {Case{int16_t(plot.left + 3), int16_t(base - 3), 8 * 65536 + 3},
                        Case{int16_t((plot.left + plot.right) / 2), int16_t(plot.top + 2), 1 * 65536},
                        Case{int16_t(plot.right + 40), int16_t(plot.bottom + 60), 0}}) {
    int32_t element = -1;
    ASSERT_EQ(HitTestChart(nullptr, &element, Point{c.v, c.h}, chart_), 0);
    EXPECT_EQ(element, c.code) << c.h << "," << c.v;
  }
}

}  // namespace
