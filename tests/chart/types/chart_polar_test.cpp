// The polar chart: where angles and radii land, what it refuses, its own
// value through options and a stored part (big-endian in every copy), its
// hits and tips, and a whole chart against a reviewed image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "chart/engine/chart_elements.h"
#include "chart/types/chart_polar.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/types/chart_polar_fixture.h"

using namespace chart_layout;
using chart_pairs::PairChartTest;

namespace {

TEST(PolarGeometryTest, AnglesTurnClockwiseFromTheTop) {
  const PolarCentre c = PolarCentreOf(Rect{0, 0, 200, 200});
  EXPECT_EQ(c.h, 99);
  EXPECT_EQ(c.v, 99);
  EXPECT_EQ(c.radius, 100);
  const Fixed r = 100 << 16;
  const struct {
    int32_t degrees;
    int16_t h, v;
  } cases[] = {
      {0, 0, -100},   {90, 100, 0},  {180, 0, 100},  {270, -100, 0},
      {450, 100, 0},  // a full turn more: still to the right
      {-90, -100, 0}, // negative angles count the other way
      {45, 71, -71},
  };
  for (const auto& c2 : cases) {
    const Point p = PolarPoint(c2.degrees, r);
    EXPECT_NEAR(p.h, c2.h, 1) << c2.degrees;  // the 57.275 constant is a little off a radian
    EXPECT_NEAR(p.v, c2.v, 1) << c2.degrees;
  }
  EXPECT_EQ(PolarPoint(450, r).h, PolarPoint(90, r).h);
  EXPECT_EQ(PolarPoint(450, r).v, PolarPoint(90, r).v);
}

class PolarChartTest : public PairChartTest {
 protected:
  int16_t MakeTwoPairs() {
    return Make(7, {{10, 20, 30, 40}, {0, 90, 200, 300}, {5, 15, 25, 35}, {45, 135, 225, 315}},
                {1, 2, 3, 4}, {"Wind", "Dir", "Gust", "Heading"});
  }
};

TEST_F(PolarChartTest, ItRefusesDatesAndTooFewSeriesAndIgnoresAnOddSeries) {
  EXPECT_EQ(Make(7, {{1, 2}}, {1, 2}, {"a"}), kChartTooFewSeries);
  EXPECT_EQ(chart_, nullptr);
  EXPECT_EQ(Make(7, {{1990, 1991}, {1992, 1993}}, {1, 2}, {"a", "b"}, kValueDate), kChartDatesRefused);

  // Three series: one pair, named from both series; the third is not read
  // (its 1000 would have raised the radius range).
  ASSERT_EQ(Make(7, {{10, 20}, {0, 90}, {1000, 1000}}, {1, 2}, {"Wind", "Dir", "X"}), 0);
  EXPECT_EQ(HandleByteSize(chart_), kPolarRecordBytes);
  EXPECT_EQ(LegendEntryText(chart_, 1), "Wind-Dir");
  EXPECT_EQ(StyleListCount(SlotHandle(Bytes(chart_) + kChartLegend + kLegendEntries)), 1);
  EXPECT_DOUBLE_EQ(Real(Bytes(chart_), kChartDataMax), 20);
  EXPECT_EQ(Bytes(chart_)[kChartTips + kTipContents] & 2, 0);  // one pair: no series in the tip
  // The data test refuses a date scale too.
  Bytes(chart_)[kChartScaleKind] = 2;
  EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgCheckData, 0, nullptr, chart_), kChartDatesRefused);
  Bytes(chart_)[kChartScaleKind] = 0;
  EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgCheckData, 0, nullptr, chart_), 0);
  EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgOptionsDialog, 0, nullptr, chart_), kChartNotServed);
}

TEST_F(PolarChartTest, TheOwnValueTravelsBigEndianAndABadPartIsRefused) {
  ASSERT_EQ(MakeTwoPairs(), 0);
  EXPECT_EQ(Options(), (std::vector<int16_t>{1, 0}));
  SetOptions({1, 2});
  EXPECT_EQ(Options(), (std::vector<int16_t>{1, 2}));
  const std::vector<uint8_t> stored = Saved();
  EXPECT_EQ(stored, (std::vector<uint8_t>{0, 2}));  // big-endian, whatever the machine
  SetOptions({1, 7});
  // Read back, natively and while a swapped document is read: 2 both
  // times, never 512.
  for (bool swapped : {false, true}) {
    ChartSwapFlag = swapped;
    EXPECT_EQ(Restore(stored), 0);
    ChartSwapFlag = false;
    EXPECT_EQ(Options(), (std::vector<int16_t>{1, 2})) << swapped;
  }
  // A short or a long part is not the polar type's: refused, value kept.
  SetOptions({1, 9});
  EXPECT_EQ(Restore({2}), kChartDamagedPart);
  EXPECT_EQ(Restore({0, 2, 0}), kChartDamagedPart);
  EXPECT_EQ(Options(), (std::vector<int16_t>{1, 9}));
}

TEST_F(PolarChartTest, DotsAreHitAndTippedAndALowRadiusSitsOnTheCentre) {
  ASSERT_EQ(Make(7, {{-5, 20, 40}, {0, 90, 450}}, {1, 2, 3}, {"Wind", "Dir"}), 0);
  Bytes(chart_)[kChartTips + kTipContents] = 1 | 4;
  const Rect plot = RectAt(Bytes(chart_), kChartPlotRect);
  const PolarCentre c = PolarCentreOf(plot);
  EXPECT_EQ(plot.right - plot.left, plot.bottom - plot.top);  // square in a wide frame
  EXPECT_LT(plot.right - plot.left, 280);
  const double minimum = Real(Bytes(chart_), kChartAxisMin), scale = Real(Bytes(chart_), kChartScale);
  EXPECT_LE(minimum, -5);
  // Point 1 lies at or below the axis minimum only when the minimum is
  // -5; either way, a radius at the minimum puts the dot on the centre.
  EXPECT_EQ(HitAt(c.h, c.v), kElementSeries * 65536 + 1);
  // Point 3: 40 at 450 degrees, drawn at 90 (to the right of the centre).
  const int16_t r3 = int16_t(std::lround((40 - minimum) * scale));
  EXPECT_EQ(HitAt(int16_t(c.h + r3), c.v), kElementSeries * 65536 + 1);
  ChartTipAtBlock tip{};
  tip.h = int16_t(c.h + r3);
  tip.v = c.v;
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgTipAt, reinterpret_cast<intptr_t>(&tip), nullptr, chart_), 0);
  EXPECT_EQ(tip.category, 3);
  EXPECT_EQ(tip.series, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(tip.text) + 1, tip.text[0]), "3 : 40 / 450");
  // A legend text of 300 characters: the tip is cut at 255.
  uint8_t* entry = StyleItem(SlotHandle(Bytes(chart_) + kChartLegend + kLegendEntries), 1, kLegendEntryBytes);
  Handle longName = NewChartHandle(300);
  std::memset(*longName, 'x', 300);
  FreeSlotHandle(entry + kLegendEntryText);
  SetSlotHandle(entry + kLegendEntryText, longName);
  Bytes(chart_)[kChartTips + kTipContents] = 2 | 4;
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgTipAt, reinterpret_cast<intptr_t>(&tip), nullptr, chart_), 0);
  EXPECT_EQ(tip.text[0], 255);
  // Far from every dot and label: nothing.
  EXPECT_EQ(HitAt(c.h - 3, int16_t(c.v - c.radius / 2)), 0);
}

TEST_F(PolarChartTest, TwoPairsWithCirclesSpokesLabelsAndLegend) {
  ASSERT_EQ(MakeTwoPairs(), 0);
  uint8_t* p = Bytes(chart_);
  p[kChartLegend + kLegendShown] = 1;
  p[kChart2DLabels + kLabelPosition] = 1;
  p[kChart2DLabels + kLabelBytes + kLabelPosition] = 1;
  const uint32_t colours[2] = {0xD0404000, 0x4060D000};
  for (int16_t pair = 1; pair <= 2; ++pair) {
    FillStyle f = DefaultFillStyle();
    f.colour = colours[pair - 1];
    SetPatternWord(f.pattern, 10000);
    StoreFillStyle(StyleItem(SlotHandle(Bytes(chart_) + kChartSeriesFills), pair, kFillStyleBytes), f);
  }
  CopySwatchesFromFills(SlotHandle(Bytes(chart_) + kChartSeriesFills),
                        SlotHandle(Bytes(chart_) + kChartLegend + kLegendEntries));
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgLayout, 0, nullptr, chart_), 0);
  const Rect frame = RectAt(Bytes(chart_), kChartFrameRect);
  const Rect bounds = RectAt(Bytes(chart_), kChartBoundsRect);
  EXPECT_LE(bounds.bottom - bounds.top, frame.bottom - frame.top);
  EXPECT_LE(bounds.right - bounds.left, frame.right - frame.left);
  EXPECT_EQ(LegendEntryText(chart_, 2), "Gust-Heading");
  Draw();
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_polar_two_pairs"));
}

}  // namespace
