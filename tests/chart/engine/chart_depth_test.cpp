// The extruded plot of 2-D charts: background, frame and clip with and
// without depth, probed on an off-screen world.
#include <gtest/gtest.h>

#include <tuple>

#include "chart/engine/chart_depth.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

// Draws the plot frame, background and clip of a sample chart in an off-screen world and judges
// them by the pixels or region left behind. SetUp makes the world current before anything is
// drawn, so its first pixels give the blank colour that later probes compare with, and puts the
// plot at 30 to 70 both ways. A test sets the two depth offsets, which also wipes the world, then
// calls a drawing routine and looks for ink inside and beyond the plot. TearDown releases the
// chart and its drawing state while the world still exists.
const Rect kDepthFrame{0, 0, 100, 100};

class ChartDepthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kDepthFrame, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    white_ = PortSurface(world_)->PixelAt(99, 99);
    ASSERT_EQ(CreateSampleChart(nullptr, 1, &kDepthFrame, &chart_), 0);
    uint8_t* p = Bytes(chart_);
    PutRect(p, kChartPlotRect, Rect{30, 30, 70, 70});
    // The axis runs from 0 to 40 at scale 1, which is 40 pixels and so the plot's full height; a
    // smaller maximum shortens the frame.
    PutReal(p, kChartAxisMin, 0);
    PutReal(p, kChartAxisMax, 40);
    PutReal(p, kChartScale, 1);
    StoreLineStyle(p + kChartPlotFrame, DefaultLineStyle());
    FillStyle black = DefaultFillStyle();
    black.colour = 0;
    SetPatternWord(black.pattern, 10000);
    StoreFillStyle(p + kChartPlotFill, black);
  }
  void TearDown() override {
    DisposeChartRecord(nullptr, &chart_);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }
  void Depth(int16_t dh, int16_t dv) {
    Put16(Bytes(chart_), kChartDepthH, dh);
    Put16(Bytes(chart_), kChartDepthV, dv);
    // Erasing here keeps one case's ink from being counted in the next.
    EraseRectArea(&kDepthFrame);
  }
  bool Inked(int16_t h, int16_t v) { return PortSurface(world_)->PixelAt(h, v) != white_; }
  // Bottom and right are exclusive: a band from 10 to 28 covers rows 10 to 27.
  int32_t Ink(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    int32_t n = 0;
    for (int16_t v = top; v < bottom; ++v)
      for (int16_t h = left; h < right; ++h) n += Inked(h, v);
    return n;
  }

  GrafPtr world_ = nullptr;
  uint32_t white_ = 0;
  Handle chart_ = nullptr;
};

TEST_F(ChartDepthTest, FrameIsExtrudedOnTheDepthsSide) {
  struct Case {
    int16_t dh, dv;
    bool above, below, left, right;  // ink beyond the plot's sides
  };
  for (const Case& c : {Case{0, 0, false, false, false, false}, Case{10, -10, true, false, false, true},
                        Case{10, 10, false, true, false, true}, Case{-10, 10, false, true, true, false}}) {
    Depth(c.dh, c.dv);
    DrawPlotFrame(nullptr, false, chart_);
    EXPECT_TRUE(Inked(30, 50) && Inked(50, 30)) << c.dh << "," << c.dv;  // the rectangle itself
    // The bands stop at 28 and start at 73, so the pen of the plain frame at 30 and 70 is not
    // counted. At depth 10, -10 the top edge moves to row 20, well inside the upper band.
    EXPECT_EQ(Ink(10, 0, 28, 100) > 0, c.above) << c.dh << "," << c.dv;
    EXPECT_EQ(Ink(73, 0, 90, 100) > 0, c.below) << c.dh << "," << c.dv;
    EXPECT_EQ(Ink(0, 10, 100, 28) > 0, c.left) << c.dh << "," << c.dv;
    EXPECT_EQ(Ink(0, 73, 100, 90) > 0, c.right) << c.dh << "," << c.dv;
  }
  // A frame of kind 0 draws nothing, even with depth; nor a fill of kind 0.
  Depth(10, 10);
  LineStyle none = DefaultLineStyle();
  none.kind = 0;
  StoreLineStyle(Bytes(chart_) + kChartPlotFrame, none);
  FillStyle noFill = DefaultFillStyle();
  noFill.kind = 0;
  StoreFillStyle(Bytes(chart_) + kChartPlotFill, noFill);
  DrawPlotFrame(nullptr, false, chart_);
  DrawPlotBackground(nullptr, chart_);
  EXPECT_EQ(Ink(0, 0, 100, 100), 0);
}

TEST_F(ChartDepthTest, FrameFollowsTheValueAxisLength) {
  PutReal(Bytes(chart_), kChartAxisMax, 20);  // half the plot
  for (bool reversed : {false, true}) {
    // The value axis is the second axis record, one kAxisBytes after the category axis.
    Bytes(chart_)[kChart2DAxes + kAxisBytes + kAxisReversed] = reversed ? 1 : 0;
    Depth(0, 0);
    DrawPlotFrame(nullptr, false, chart_);
    // Upright the frame is rows 50-70; reversed, rows 30-50.
    EXPECT_EQ(Inked(50, 70), !reversed) << reversed;
    EXPECT_EQ(Inked(30, 60), !reversed) << reversed;
    EXPECT_EQ(Inked(50, 30), reversed) << reversed;
    EXPECT_EQ(Inked(30, 40), reversed) << reversed;
  }
}

TEST_F(ChartDepthTest, BackgroundAndClipCoverTheExtrusion) {
  Depth(10, 10);
  DrawPlotBackground(nullptr, chart_);
  EXPECT_TRUE(Inked(50, 50));
  EXPECT_TRUE(Inked(75, 75));   // the extruded corner
  EXPECT_TRUE(Inked(75, 50));   // right face
  // The corner at h 30, v 70 is extruded to h 40, v 80, so on row 75 the face starts at h 35 and h
  // 32 misses it.
  EXPECT_FALSE(Inked(32, 75));  // outside the slab, beside the top-right corner
  // The mirrored case: in column 75 the right face starts at v 35.
  EXPECT_FALSE(Inked(75, 32));

  RgnHandle all = NewRegion();
  SetRectRegion(all, &kDepthFrame);
  ClipToPlot(nullptr, all, chart_);
  RgnHandle clip = NewRegion();
  GetClipRegion(clip);
  // The tuples hold h, v and the expected answer, while Point takes v first. A plot clipped
  // without its depth would end before 70, so 70 and 78 show that the extrusion is included.
  for (auto [h, v, in] : {std::tuple{50, 50, true}, std::tuple{70, 70, true}, std::tuple{78, 78, true},
                          std::tuple{75, 50, true}, std::tuple{32, 75, false}, std::tuple{20, 20, false}})
    EXPECT_EQ(PointInRegion(Point{int16_t(v), int16_t(h)}, clip), in) << h << "," << v;
  FreeRegion(clip);
  FreeRegion(all);
  ClipToRect(&kDepthFrame);
}

}  // namespace
