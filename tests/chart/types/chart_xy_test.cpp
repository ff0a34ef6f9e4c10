// The XY chart: made as 80 (x from the categories, then type 8) or as 8
// (series in pairs), what it refuses, its x range, its options and
// regression lines, its stored part (extended reals, big-endian unit
// kinds, no handle), hits and tips, x labels staggered in two rows, its
// options form driven by a scripted host, and whole charts against
// reviewed images.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "chart/engine/chart_elements.h"
#include "chart/types/chart_polar.h"
#include "chart/types/chart_xy.h"
#include "foundation/text/extended80.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/types/chart_polar_fixture.h"

using namespace chart_layout;
using chart_pairs::PairChartTest;

namespace xy_test {

class XYChartTest : public PairChartTest {
 protected:
  uint8_t* Own() { return Bytes(chart_) + kXYPart; }
  void ColourPairs(int16_t pairs) {
    const uint32_t colours[3] = {0xD0404000, 0x4060D000, 0x30A04000};
    for (int16_t p = 1; p <= pairs; ++p) {
      FillStyle f = DefaultFillStyle();
      f.colour = colours[(p - 1) % 3];
      SetPatternWord(f.pattern, 10000);
      StoreFillStyle(StyleItem(SlotHandle(Bytes(chart_) + kChartSeriesFills), p, kFillStyleBytes), f);
      LineStyle l = DefaultLineStyle();
      l.colour = colours[(p - 1) % 3];
      StoreLineStyle(StyleItem(SlotHandle(Bytes(chart_) + kChartSeriesLines), p, kLineStyleBytes), l);
    }
    CopySwatchesFromFills(SlotHandle(Bytes(chart_) + kChartSeriesFills),
                          SlotHandle(Bytes(chart_) + kChartLegend + kLegendEntries));
  }
  void ShowFrame() {
    uint8_t* p = Bytes(chart_);
    p[kChartLegend + kLegendShown] = 1;
    for (int axis = 0; axis < 2; ++axis) p[kChart2DLabels + axis * kLabelBytes + kLabelPosition] = 1;
    p[kChart2DGrids + kGridMajorShown] = 1;
    p[kChart2DGrids + kGridBytes + kGridMajorShown] = 1;
  }
};

TEST_F(XYChartTest, CodeEightyTakesXFromTheCategoriesAndBecomesEight) {
  ASSERT_EQ(Make(80, {{1, 4, 9}, {2, 3, 4}, {5, 5, 5}}, {10, 20, 30}, {"a", "b", "c"}), 0);
  EXPECT_EQ(Bytes(chart_)[kChartType], 8);
  EXPECT_EQ(HandleByteSize(chart_), kXYRecordBytes);
  EXPECT_EQ(XYPairCount(chart_), 3);
  EXPECT_DOUBLE_EQ(GetXYValue(nullptr, chart_, 2, 0, 3, false), 30);  // x: the category
  EXPECT_DOUBLE_EQ(GetXYValue(nullptr, chart_, 2, 1, 3, false), 4);   // y: series 2
  EXPECT_EQ(LegendEntryText(chart_, 3), "c");
  // The x range holds 0 for numbers: 0 to 30.
  EXPECT_DOUBLE_EQ(Real(Own(), kXYDataMin), 0);
  EXPECT_DOUBLE_EQ(Real(Own(), kXYDataMax), 30);
  const Point at = XYPointAt(nullptr, chart_, 1, 2);
  EXPECT_EQ(HitAt(at.h, at.v), kElementSeries * 65536 + 1);

  struct Case {
    const char* what;
    int16_t code;
    std::vector<std::vector<double>> rows;
    int16_t seriesType, categoryType;
    int16_t error;
  };
  const Case cases[] = {
      {"code 80 over text categories", 80, {{1, 2}}, kValueReal, kValueAlpha, kChartDatesRefused},
      {"a y series of texts", 8, {{1, 2}, {3, 4}}, kValueAlpha, kValueReal, kChartDatesRefused},
      {"one series is no pair", 8, {{1, 2}}, kValueReal, kValueReal, kChartTooFewSeries},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.seriesType == kValueAlpha) {
      // Series of texts: the names list stands in as the series' values.
      ASSERT_EQ(Make(8, c.rows, {1, 2}, {"x", "y"}), 0);
      Handle list = SlotHandle(Bytes(chart_) + kChartSeriesList);
      Handle old = TakeSlotHandle(SeriesEntry(list, 2) + kSeriesValues);
      DisposeValueList(&old);
      SetSlotHandle(SeriesEntry(list, 2) + kSeriesValues, chart_pairs::AlphaList({"p", "q"}));
      EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgCheckData, 0, nullptr, chart_), c.error);
      continue;
    }
    EXPECT_EQ(Make(c.code, c.rows, {1, 2}, {"x", "y"}, c.seriesType, c.categoryType), c.error);
    EXPECT_EQ(chart_, nullptr);
  }
}

TEST_F(XYChartTest, PairsAreReadForTheFirstSeriesPointsAndXRangesFromZero) {
  // Four series in pairs; the first holds 5 points, so pair 2 is read for
  // 5 too (its missing points read 0).
  ASSERT_EQ(Make(8, {{10, 12, 15, 18, 20}, {1, 2, 3, 4, 5}, {11, 13, 14}, {6, 7, 8}}, {1, 2, 3, 4, 5},
                 {"x1", "y1", "x2", "y2"}),
            0);
  EXPECT_EQ(XYPairCount(chart_), 2);
  EXPECT_EQ(LegendEntryText(chart_, 2), "x2-y2");
  EXPECT_DOUBLE_EQ(Real(Own(), kXYDataMin), 0);  // x between 10 and 20 still ranges from 0
  EXPECT_DOUBLE_EQ(Real(Own(), kXYDataMax), 20);
  const Rect plot = RectAt(Bytes(chart_), kChartPlotRect);
  // Pair 2's point 5 reads (0, 0): on the plot's bottom-left corner, where
  // a point at or below both minimums sits.
  const Point corner = XYPointAt(nullptr, chart_, 2, 5);
  EXPECT_EQ(corner.h, plot.left);
  EXPECT_EQ(corner.v, plot.bottom);
  // A reversed value axis puts it on the top edge.
  Bytes(chart_)[kChart2DAxes + kAxisBytes + kAxisReversed] = 1;
  EXPECT_EQ(XYPointAt(nullptr, chart_, 2, 5).v, plot.top);
}

TEST_F(XYChartTest, OptionsMendTheirValuesAndRegressionSkipsAVerticalPair) {
  ASSERT_EQ(Make(8, {{1, 2, 3, 4}, {2, 4, 6, 8}, {5, 5, 5, 5}, {1, 2, 3, 4}}, {1, 2, 3, 4}, {"a", "b", "c", "d"}),
            0);
  EXPECT_EQ(Options(), (std::vector<int16_t>{3, 1, 0, 0}));
  const struct {
    std::vector<int16_t> given, taken;
  } cases[] = {
      {{3, 0, 0, 0}, {3, 1, 0, 0}},   // nothing drawn at the points: markers
      {{3, 0, 2, 0}, {3, 0, 2, 0}},   // lines alone
      {{3, 7, 5, 0}, {3, 1, 0, 0}},   // out of range: circle, no lines
      {{3, 3, 1, 1}, {3, 3, 1, 1}},
  };
  for (const auto& c : cases) {
    SetOptions(c.given);
    EXPECT_EQ(Options(), c.taken);
  }
  // Regression on: pair 1 is y = 2x; pair 2's x are all 5, so it has no line.
  double slope = 0, intercept = 0;
  ASSERT_TRUE(XYRegressionOf(chart_, 1, &slope, &intercept));
  EXPECT_DOUBLE_EQ(slope, 2);
  EXPECT_DOUBLE_EQ(intercept, 0);
  EXPECT_FALSE(XYRegressionOf(chart_, 2, &slope, &intercept));
  Handle records = SlotHandle(Own() + kXYRegressions);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(Bytes(records)[kRegressionBytes + kRegressionVertical], 1);
  EXPECT_DOUBLE_EQ(Real(Bytes(records) + kRegressionBytes, kRegressionMeanX), 5);
  // The vertical pair draws no line: at its mean x between two of its
  // markers there is only the plot.
  SetOptions({3, 1, 0, 1});
  const Point a = XYPointAt(nullptr, chart_, 2, 1), b = XYPointAt(nullptr, chart_, 2, 2);
  ASSERT_GT(a.v - b.v, 8);
  // (Its x is the largest, on the plot's right edge: one pixel inside.)
  EXPECT_EQ(HitAt(int16_t(a.h - 1), int16_t((a.v + b.v) / 2)), kElementPlot * 65536);
  SetOptions({3, 3, 1, 0});
  EXPECT_EQ(SlotHandle(Own() + kXYRegressions), nullptr);
}

TEST_F(XYChartTest, TheStoredPartHoldsExtendedRealsBigEndianKindsAndNoHandle) {
  ASSERT_EQ(Make(8, {{1.5, 2.25, 7}, {2, 4, 6}}, {1, 2, 3}, {"a", "b"}), 0);
  SetOptions({3, 2, 2, 1});
  ASSERT_NE(SlotHandle(Own() + kXYRegressions), nullptr);
  Put16(Own(), kXYCrossing, 3);
  const std::vector<uint8_t> stored = Saved();
  ASSERT_EQ(stored.size(), size_t(kXYPartBytes));
  // Each real is the x87's ten bytes, most significant first.
  for (int32_t at : kXYRealSlots) {
    const long double x87 = Real(Own(), at);
    uint8_t native[16] = {};
    std::memcpy(native, &x87, 10);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(stored[size_t(at + k)], native[9 - k]) << at << " " << k;
  }
  EXPECT_EQ(stored[kXYMajorKind], 0);
  EXPECT_EQ(stored[kXYMajorKind + 1], S16(Own(), kXYMajorKind));  // big-endian: 1 reads 1, not 256
  for (int k = 0; k < 4; ++k) EXPECT_EQ(stored[size_t(kXYRegressions + k)], 0);

  // Saved again after a native restore, and after a restore of the copy a
  // machine of the other order wrote (its 16-bit crossing swapped): the same.
  EXPECT_EQ(Restore(stored), 0);
  EXPECT_EQ(Saved(), stored);
  std::vector<uint8_t> foreign = stored;
  std::swap(foreign[kXYCrossing], foreign[kXYCrossing + 1]);
  ChartSwapFlag = true;
  EXPECT_EQ(Restore(foreign), 0);
  ChartSwapFlag = false;
  EXPECT_EQ(Saved(), stored);
  EXPECT_EQ(S16(Own(), kXYMinorKind), 1);
  // Short, long or nonsense: refused, and the part stays as it was.
  std::vector<uint8_t> badKind = stored;
  badKind[kXYScaleKind] = 9;
  for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>(stored.begin(), stored.end() - 1),
                                          std::vector<uint8_t>(kXYPartBytes + 1, 0), badKind})
    EXPECT_EQ(Restore(bad), kChartDamagedPart);
  EXPECT_EQ(Saved(), stored);
}

TEST_F(XYChartTest, TipsNameThePointAndItsValues) {
  ASSERT_EQ(Make(80, {{3, 6, 9}, {2, 4, 8}}, {10, 20, 30}, {"Low", "High"}), 0);
  Bytes(chart_)[kChartTips + kTipContents] = 2 | 4;
  const Point at = XYPointAt(nullptr, chart_, 2, 3);
  ChartTipAtBlock tip{};
  tip.h = at.h;
  tip.v = at.v;
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgTipAt, reinterpret_cast<intptr_t>(&tip), nullptr, chart_), 0);
  EXPECT_EQ(tip.series, 2);
  EXPECT_EQ(tip.category, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(tip.text) + 1, tip.text[0]), "High30 * 8");
}

// A chart of pairs plots its x from the first series: text categories only
// name its points, so they are taken, and a tip shows the point's name.
TEST_F(XYChartTest, PairsOverTextCategoriesNameTheirPoints) {
  ASSERT_EQ(Make(8, {{1, 2}, {3, 4}}, {1, 2}, {"x", "y"}, kValueReal, kValueAlpha), 0);
  EXPECT_EQ(Bytes(chart_)[kChartType], 8);
  EXPECT_EQ(Own()[kXYFromCategories], 0);
  EXPECT_DOUBLE_EQ(Real(Own(), kXYDataMax), 2);
  Bytes(chart_)[kChartTips + kTipContents] = 1 | 4;
  const Point at = XYPointAt(nullptr, chart_, 1, 2);
  ChartTipAtBlock tip{};
  tip.h = at.h;
  tip.v = at.v;
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgTipAt, reinterpret_cast<intptr_t>(&tip), nullptr, chart_), 0);
  EXPECT_EQ(tip.category, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(tip.text) + 1, tip.text[0]), "c : 2 * 4");
}

TEST_F(XYChartTest, PointLabelsShowTheValuesAboveThePointsAndAreHit) {
  ASSERT_EQ(Make(8, {{2, 6}, {3, 9}}, {1, 2}, {"x", "y"}), 0);
  Bytes(chart_)[kChartLabelPosition] = 1;  // above
  Bytes(chart_)[kChartLabelDisplay] = 0;   // "(x ; y)"
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgLayout, 0, nullptr, chart_), 0);
  const Point at = XYPointAt(nullptr, chart_, 1, 1);
  // Above the 18-pixel box around the point: the label, not the point.
  EXPECT_EQ(HitAt(at.h, int16_t(at.v - 16)), kElementItem * 65536 + 1);
  EXPECT_EQ(HitAt(at.h, at.v), kElementSeries * 65536 + 1);
  // The bounds take the labels in: the label of the higher point lies
  // above the plot's top.
  const Point high = XYPointAt(nullptr, chart_, 1, 2);
  EXPECT_LT(RectAt(Bytes(chart_), kChartBoundsRect).top, high.v - 12);
}

TEST_F(XYChartTest, PairsWithArrowsAndRegressionLines) {
  ASSERT_EQ(Make(8, {{2, 5, 9, 14, 18}, {3, 8, 7, 12, 16}, {1, 4, 8, 12, 17}, {14, 11, 9, 5, 2}}, {1, 2, 3, 4, 5},
                 {"x", "Rise", "x", "Fall"}),
            0);
  ShowFrame();
  ColourPairs(2);
  SetOptions({3, 2, 2, 1});
  Draw();
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_xy_pairs"));
}

TEST_F(XYChartTest, CodeEightyStarsAndSquaresOverTheCategories) {
  ASSERT_EQ(Make(80, {{12, 30, 22, 41}, {5, 14, 28, 35}}, {1, 2.5, 6, 8}, {"North", "South"}), 0);
  ShowFrame();
  ColourPairs(2);
  SetOptions({3, 3, 1, 0});
  Draw();
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_xy_from_categories"));
}

TEST_F(XYChartTest, StaggeredXLabelsFitCloserInTwoRows) {
  // x from 0 to 4000 on a narrow plot: in one row the labels fit at a step
  // of 1000; in two rows at 500, and no finer, as a label must not meet the
  // one before it in its own row.
  ASSERT_EQ(Make(8, {{0, 1500, 2500, 4000}, {3, 8, 7, 12}}, {1, 2, 3, 4}, {"x", "y"}, kValueReal, kValueReal,
                 Rect{10, 10, 200, 150}),
            0);
  ShowFrame();
  Bytes(chart_)[kChartLegend + kLegendShown] = 0;
  auto layout = [&](uint8_t orientation) {
    Bytes(chart_)[kChart2DLabels + kLabelOrientation] = orientation;
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgLayout, 0, nullptr, chart_), 0);
    return RectAt(Bytes(chart_), kChart2DLabels + kLabelRect);
  };
  const Rect oneRow = layout(0);
  const int16_t line = int16_t(oneRow.bottom - oneRow.top);
  const int16_t plotHeight = RectAt(Bytes(chart_), kChartPlotRect).bottom;
  EXPECT_DOUBLE_EQ(Real(Own(), kXYMajorCount), 1000);
  const Rect twoRows = layout(4);
  EXPECT_DOUBLE_EQ(Real(Own(), kXYMajorCount), 500);
  EXPECT_EQ(twoRows.bottom - twoRows.top, 2 * line);
  EXPECT_EQ(RectAt(Bytes(chart_), kChartPlotRect).bottom, plotHeight - line);

  // At a step of 2000: the first and third labels in the lower row, the
  // second in the upper one, each centred on its column.
  Own()[kXYAutoFlags + 3] = 0;
  PutReal(Own(), kXYMajorCount, 2000);
  const Rect box = layout(4);
  Draw();
  const Rect frame = RectAt(Bytes(chart_), kChartFrameRect), bounds = RectAt(Bytes(chart_), kChartBoundsRect);
  const int16_t dh = int16_t(frame.left - bounds.left), dv = int16_t(frame.top - bounds.top);
  const int16_t plotLeft = RectAt(Bytes(chart_), kChartPlotRect).left;
  const uint32_t white = PortSurface(world_)->PixelAt(0, 0);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const int32_t h = dh + plotLeft + int32_t(2000 * k * Real(Own(), kXYScale));
    int32_t ink[2] = {0, 0};  // upper row, lower row
    for (int32_t v = box.top; v < box.bottom; ++v)
      for (int32_t x = h - 8; x <= h + 8; ++x)
        ink[v >= box.top + line] += PortSurface(world_)->PixelAt(x, dv + v) != white;
    const bool lower = k % 2 == 0;
    EXPECT_GT(ink[lower], 0);
    EXPECT_EQ(ink[!lower], 0);
  }
}

TEST_F(XYChartTest, PairWithStaggeredXLabels) {
  ASSERT_EQ(Make(8, {{4000, 11000, 18000, 27000, 35000}, {3, 8, 7, 12, 16}}, {1, 2, 3, 4, 5}, {"Metres", "Hours"}),
            0);
  ShowFrame();
  ColourPairs(1);
  Bytes(chart_)[kChart2DLabels + kLabelOrientation] = 4;
  SetOptions({3, 2, 1, 0});
  Draw();
  EXPECT_TRUE(
      testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_xy_staggered_x_labels"));
}

}  // namespace xy_test
