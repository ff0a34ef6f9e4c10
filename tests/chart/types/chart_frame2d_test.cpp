// The upright 2-D frame: label steps, box placement, axis positions after a
// layout, and grid-line hits on linear and logarithmic value axes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "chart/types/chart_frame2d.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/chart_test_series.h"

using namespace chart_layout;

namespace {

// Both the offscreen world and the chart take this rectangle. Rect lists top, left, bottom, right,
// so in the tables below a box's second number is its left edge.
const Rect kFrame2D{0, 0, 300, 300};

// Each test gets a fresh chart with a 200 by 200 pixel plot, and sets fields straight in its
// record. Tests that depend on axis positions or grid lines then call Layout, because those are
// worked out there.
class Frame2DTest : public ::testing::Test {
 protected:
  // As a member this exists before SetUp creates the chart and until after TearDown has disposed
  // of it. Its 1 is the number SetUp passes to CreateSampleChart.
  WithoutChartHandler bareArea_{1};
  void SetUp() override {
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kFrame2D, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    ASSERT_EQ(CreateSampleChart(nullptr, 1, &kFrame2D, &chart_), 0);
    uint8_t* p = Bytes(chart_);
    // Expected pixels are counted from these edges: value 0 sits on row 250, and larger values
    // have smaller rows.
    PutRect(p, kChartPlotRect, Rect{50, 50, 250, 250});
    // With these flags on, the axis is fitted to the data range that Layout stores.
    for (int i = 0; i < 4; ++i) p[kChartAutoFlags + i] = 1;
    // No tick labels: the scale is fitted by spacing alone.
    p[kChart2DLabels + kLabelPosition] = 0;
    p[kChart2DLabels + kLabelBytes + kLabelPosition] = 0;
  }
  void TearDown() override {
    DisposeChartRecord(nullptr, &chart_);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }
  // Writes the data range directly, so a test picks its scale without supplying series. On a
  // logarithmic scale the two numbers are exponents.
  void Layout(double lo, double hi) {
    PutReal(Bytes(chart_), kChartDataMin, lo);
    PutReal(Bytes(chart_), kChartDataMax, hi);
    LayoutPlotFrame(nullptr, chart_);
  }
  int16_t At(int32_t offset) const { return S16(Bytes(chart_), offset); }

  GrafPtr world_ = nullptr;
  Handle chart_ = nullptr;
};

TEST(CategoryLabels, StepFromTheWidestLabel) {
  struct Case {
    int16_t plot, widest;
    int32_t n;
    uint8_t step;
    std::string shown;  // which categories a step draws, 1-based
  };
  // On 200 pixels five 40-pixel labels fit, so 11 categories need every third one: 1, 4, 7, then
  // the last, 11, in place of 10. In 30 pixels not even one fits, which gives 255. A widest label
  // of 0 gives step 1.
  for (const Case& c : {Case{200, 40, 11, 3, "1 4 7 11 "}, Case{600, 40, 15, 1, ""}, Case{30, 40, 5, 255, "1 5 "},
                        Case{200, 0, 4, 1, ""}}) {
    EXPECT_EQ(CategoryLabelStep(c.plot, c.widest, c.n), c.step) << c.n << " on " << c.plot;
    if (c.shown.empty()) continue;
    std::string shown;
    // A step of 255 is cut to the category count first; with 5 categories it becomes 5, which
    // leaves the first and the last.
    const int32_t s = std::min<int32_t>(c.step, c.n);
    for (int32_t i = 1; i <= c.n; ++i)
      if (CategoryLabelShown(i, c.n, s)) shown += std::to_string(i) + " ";
    EXPECT_EQ(shown, c.shown) << c.n << " on " << c.plot;
  }
}

TEST_F(Frame2DTest, BoxesAndOutsets) {
  struct Case {
    uint8_t position;
    Rect beside, above;
  };
  const Rect measured{10, 20, 30, 60};  // 40 wide, 20 high
  const Rect bounds{100, 100, 200, 200};
  // Position 1 puts the box on the left or below, 2 on the right or above, each 5 pixels clear of
  // the bounds: 100 - 5 = 95 is the right edge of the box on the left. Position 0 keeps the
  // measured corner but has no width beside and no height above.
  for (const Case& c : {Case{0, {10, 20, 30, 20}, {10, 20, 10, 60}}, Case{1, {10, 55, 30, 95}, {205, 20, 225, 60}},
                        Case{2, {10, 205, 30, 245}, {75, 20, 95, 60}}}) {
    const int32_t at = kChart2DLabels + kLabelBytes;
    Bytes(chart_)[at + kLabelPosition] = c.position;
    PlaceBoxBeside(chart_, at + kLabelPosition, at + kLabelRect, 5, measured, bounds);
    const Rect b = RectAt(Bytes(chart_), at + kLabelRect);
    EXPECT_EQ(std::tie(b.top, b.left, b.bottom, b.right),
              std::tie(c.beside.top, c.beside.left, c.beside.bottom, c.beside.right))
        << int(c.position);
    // This writes to the same rectangle in the record as the call before, so that result had to be
    // read first.
    PlaceBoxAbove(chart_, at + kLabelPosition, at + kLabelRect, 5, measured, bounds);
    const Rect a = RectAt(Bytes(chart_), at + kLabelRect);
    EXPECT_EQ(std::tie(a.top, a.left, a.bottom, a.right),
              std::tie(c.above.top, c.above.left, c.above.bottom, c.above.right))
        << int(c.position);
  }
  // The expected outsets equal width / 2048 rounded up: 3072 gives 1.5, hence 2.
  for (auto [width, outset] : {std::pair{256, 1}, std::pair{2048, 1}, std::pair{3072, 2}, std::pair{5120, 3}}) {
    LineStyle s = DefaultLineStyle();
    s.width = int16_t(width);
    EXPECT_EQ(LineOutset(s), outset) << width;
  }
  // The plot's bounds take the depth and the border.
  Put16(Bytes(chart_), kChartDepthH, 10);
  Put16(Bytes(chart_), kChartDepthV, -10);
  Rect parts;
  // The depth runs right and up, so the top is 50 - 10 - 1 = 39 and the right 250 + 10 + 1 = 261,
  // while the bottom gains just the border's pixel.
  PartsBounds(nullptr, 1, &parts, chart_);
  EXPECT_EQ(parts.top, 39);
  EXPECT_EQ(parts.right, 261);
  EXPECT_EQ(parts.bottom, 251);
}

TEST_F(Frame2DTest, AxesStandAtTheirCrossings) {
  struct Case {
    int16_t crossingCategory;
    double crossingValue;
    bool reversedCategories;
    int16_t valueColumn, categoryRow;
  };
  // Three categories over 200 px; the scale 0..80 on 200 px (2.5 px a unit).
  for (const Case& c : {Case{1, 0, false, 50, 250}, Case{9, 0, false, 250, 250}, Case{2, -50, false, 117, 250},
                        Case{2, 40, true, 183, 150}, Case{1, 500, false, 50, 50}}) {
    Put16(Bytes(chart_), kChartCrossingCategory, c.crossingCategory);
    PutReal(Bytes(chart_), kChartCrossingValue, c.crossingValue);
    Bytes(chart_)[kChart2DAxes + kAxisReversed] = c.reversedCategories ? 1 : 0;
    Layout(0, 80);
    const std::string what = std::to_string(c.crossingCategory) + " / " + std::to_string(c.crossingValue);
    // The rows expected below hold only if the fitted axis ends at exactly 80.
    EXPECT_DOUBLE_EQ(Real(Bytes(chart_), kChartAxisMax), 80) << what;
    EXPECT_EQ(At(kChart2DAxes + kAxisBytes + kAxisPosition), c.valueColumn) << what;
    EXPECT_EQ(At(kChart2DAxes + kAxisPosition), c.categoryRow) << what;
  }
  // Value labels in position 0 take no room: the value title lies against
  // the axis's hit rectangle.
  const Rect labels = RectAt(Bytes(chart_), kChart2DLabels + kLabelBytes + kLabelRect);
  EXPECT_EQ(labels.right - labels.left, 0);
}

TEST_F(Frame2DTest, GridLinesAreHitWithinTwoPixels) {
  uint8_t* p = Bytes(chart_);
  p[kChart2DGrids + kGridBytes + kGridMajorShown] = 1;
  p[kChart2DGrids + kGridBytes + kGridMinorShown] = 1;
  p[kChart2DGrids + kGridMajorShown] = 1;
  Layout(0, 80);  // majors every 10 (25 px), minors every 2
  const int16_t row = int16_t(250 - 25 * 2);  // the line at 20
  struct Case {
    int16_t h, v;
    bool hit;
    int16_t part, index;
  };
  // Part 6 is a major line and 7 a minor one; index 0 is the category grid and 1 the value grid.
  // Row + 3 is too far from the major line and falls to a minor. At height 140 the nearest major
  // value line is 10 pixels off, so part 6 there comes from the category boundary.
  for (const Case& c : {Case{120, int16_t(row + 2), true, 6, 1}, Case{120, int16_t(row - 2), true, 6, 1},
                        Case{120, int16_t(row + 3), true, 7, 1},  // on the minor line at 19
                        Case{50, 140, true, 6, 0},                 // the category boundary at the left
                        Case{120, int16_t(row + 12), true, 7, 1}, Case{300, row, false, 0, 0}}) {
    // Index starts at -1 so that an expected 0 must have been written by the call.
    int16_t part = 0, index = -1;
    EXPECT_EQ(HitTestGridLines(nullptr, &part, &index, Point{c.v, c.h}, chart_), c.hit) << c.h << "," << c.v;
    if (!c.hit) continue;
    EXPECT_EQ(part, c.part) << c.h << "," << c.v;
    EXPECT_EQ(index, c.index) << c.h << "," << c.v;
  }
  // Without minor lines 3 pixels away is a miss.
  Bytes(chart_)[kChart2DGrids + kGridBytes + kGridMinorShown] = 0;
  int16_t part = 0, index = 0;
  EXPECT_FALSE(HitTestGridLines(nullptr, &part, &index, Point{int16_t(row + 3), 120}, chart_));
}

TEST_F(Frame2DTest, LogGridLinesAtEachMultiple) {
  uint8_t* p = Bytes(chart_);
  p[kChartScaleKind] = 1;
  p[kChart2DGrids + kGridBytes + kGridMajorShown] = 1;
  p[kChart2DGrids + kGridBytes + kGridMinorShown] = 1;
  Layout(0, 2);  // two decades on 200 px
  // The rows computed below assume 100 pixels a decade, so the test stops here if the scale
  // differs.
  ASSERT_DOUBLE_EQ(Real(Bytes(chart_), kChartScale), 100);
  struct Case {
    double exponent;
    int16_t part;  // 0: no line
  };
  // Exponent 0.5 is about 3.16, between the lines for 3 and 4. Its row is 200 and the line for 3
  // is near 202.3, just beyond the two-pixel reach.
  for (const Case& c : {Case{0, 6}, Case{1, 6}, Case{2, 6}, Case{std::log10(5.0), 7}, Case{1 + std::log10(2.0), 7},
                        Case{1 + std::log10(9.0), 7}, Case{0.5, 0}}) {
    const int16_t y = int16_t(250 - int32_t(c.exponent * 100));
    int16_t part = 0, index = 0;
    const bool hit = HitTestGridLines(nullptr, &part, &index, Point{y, 120}, chart_);
    EXPECT_EQ(hit, c.part != 0) << c.exponent;
    if (hit) {
      EXPECT_EQ(part, c.part) << c.exponent;
    }
  }
}

}  // namespace

namespace {

TEST_F(Frame2DTest, DrawnFrameWithDepthAndTitles) {
  uint8_t* p = Bytes(chart_);
  Put16(p, kChartDepthH, 10);
  Put16(p, kChartDepthV, -10);
  p[kChart2DGrids + kGridBytes + kGridMajorShown] = 1;
  p[kChart2DGrids + kGridMajorShown] = 1;
  p[kChart2DAxes + kAxisBytes + kAxisLine + kStyleKind] = 1;
  p[kChart2DAxes + kAxisBytes + kAxisMinorTick] = 2;
  p[kChart2DAxes + kAxisBytes + kAxisMajorTick] = 2;
  p[kChart2DAxes + kAxisMajorTick] = 2;
  FillStyle grey = DefaultFillStyle();
  grey.colour = 0xDDDDDD00;
  SetPatternWord(grey.pattern, 10000);
  StoreFillStyle(p + kChartPlotFill, grey);
  const char* titles[2] = {"Quarter", "Sales"};
  for (int16_t axis : {int16_t(0), int16_t(1)}) {
    const int32_t at = kChart2DTitles + axis * kTitleBytes;
    Bytes(chart_)[at + kTitlePosition] = 1;
    Bytes(chart_)[at + kTitleOrientation] = axis == 1 ? 3 : 0;
    // The handle holds the characters alone, with no terminating zero; its size is the text's
    // length.
    Handle text = NewChartHandle(int32_t(std::strlen(titles[axis])));
    std::memcpy(*text, titles[axis], std::strlen(titles[axis]));
    SetSlotHandle(Bytes(chart_) + at + kTitleText, text);
  }
  // Styles and titles have to be in the record before this call, since the layout makes room for
  // them and the drawing follows it.
  Layout(0, 80);
  DrawPlotFrame(nullptr, chart_);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_frame_upright"));
}

}  // namespace
