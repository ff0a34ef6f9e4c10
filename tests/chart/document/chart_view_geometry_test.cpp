// A chart view's layout, its scroll bars, scrolling, zooming and the view
// positions remembered per zoom, in a window of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/chart_window_events.h"
#include "chart/document/chart_shapes.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"
#include "platform/testkit/golden_images.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

namespace {

// Checks a 400 x 300 chart view against numbers worked out by hand. The fixture builds a document,
// its window and two scroll bar controls; each test using it changes the document's fields, calls
// the layout, scroll or zoom routines and reads the fields and controls back. Document lengths are
// 1024 units to a point, and at zoom 1.0 a point is one pixel. Document y runs upwards and pixel v
// downwards, so scrolling down lowers the origin's y. The last test does without the fixture: it
// draws whole window contents offscreen and compares them with a stored image.
constexpr int32_t kGeoPoint = 1024;

// A 400 x 300 area in a window; the page is 600 x 800 points with a
// document frame of (top 800, left 0, bottom 0, right 600) points.
class ChartViewWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{60, 60, 360, 460};
    static const uint8_t kTitle[] = {4, 'V', 'i', 'e', 'w'};
    window_ = NewWindowRecord(nullptr, &bounds, kTitle, false, 0, nullptr, false, 0);
    ASSERT_NE(window_, nullptr);
    SetCurrentPort(&window_->port);
    // The block starts zeroed, so flags and handles not named below begin as off or null.
    d_ = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    ResetChartTransform(d_);
    SetChartZoom(d_, 0x10000);
    d_->innerRect = Rect{0, 0, 300, 400};
    d_->scrollBarWidth = 16;
    HorizontalBarShown(d_) = VerticalBarShown(d_) = 1;
    InfoBoxShown(d_) = ToolStripShown(d_) = 1;
    SetPageSize(d_, 600 * kGeoPoint, 800 * kGeoPoint);
    SetDrawingArea(d_, ChartArea{800 * kGeoPoint, 0, 0, 600 * kGeoPoint});
    SetDocOrigin(d_, 0, 800 * kGeoPoint);
    ComputeRulerRects(d_);
    // Gives a content of 385 x 258 pixels: the strip takes 27 at the top and each bar 15. The
    // scroll and zoom numbers in the later tests rest on this size.
    ComputeContentRect(d_);
    const Rect h{285, -1, 301, 386}, v{-1, 385, 286, 401};
    // The range 0 to 10 holds only until UpdateScrollBars works out the real one.
    d_->horizontalBar = NewControlRecord(window_, &h, kTitle, false, 0, 0, 10, kScrollBarDefinition, 1);
    d_->verticalBar = NewControlRecord(window_, &v, kTitle, false, 0, 0, 10, kScrollBarDefinition, 2);
    // Starts with no entries, so the first zoom that is left becomes entry 1.
    d_->layout.positions = NewViewTable(d_, 0);
  }
  void TearDown() override {
    // The controls and handles are reached through d_, so the struct is freed only after they are
    // gone; the window that holds the controls goes last.
    DisposeControlRecord(d_->horizontalBar);
    DisposeControlRecord(d_->verticalBar);
    DisposeChartHandle(d_->layout.positions);
    DisposeChartContents(d_);
    ForgetChartDrawingState(d_);
    std::free(d_);
    DisposeWindowRecord(window_);
  }
  int32_t OriginX() {
    int32_t x = 0, y = 0;
    GetDocOrigin(d_, &x, &y);
    return x;
  }
  int32_t OriginY() {
    int32_t x = 0, y = 0;
    GetDocOrigin(d_, &x, &y);
    return y;
  }

  WindowPtr window_ = nullptr;
  ChartDocument* d_ = nullptr;
};

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST_F(ChartViewWindow, LayoutFollowsTheShownParts) {
  struct Case {
    const char* what;
    uint8_t hbar, vbar, strip, vruler, hruler, mode;
    Rect content, corner, horizontalRuler, verticalRuler;
  };
  // A bar is 16 wide but costs the content 15, as it overlaps the area's edge by one pixel: 300 -
  // 15 = 285 and 400 - 15 = 385. With rulers the content also loses 16 at the top, 27 + 16 = 43,
  // and 24 at the left. The ruler rectangles are worked out even while the rulers are hidden.
  const Case cases[] = {
      {"bars and strip", 1, 1, 1, 0, 0, 0, {27, 0, 285, 385}, {27, 0, 43, 24}, {27, 23, 43, 385}, {42, 0, 285, 24}},
      {"rulers too", 1, 1, 1, 1, 1, 0, {43, 24, 285, 385}, {27, 0, 43, 24}, {27, 23, 43, 385}, {42, 0, 285, 24}},
      {"nothing", 0, 0, 0, 0, 0, 0, {0, 0, 300, 400}, {0, 0, 16, 24}, {0, 23, 16, 400}, {15, 0, 300, 24}},
      {"no decorations", 1, 1, 1, 1, 1, kChartReduced, {0, 0, 300, 400}, {27, 0, 43, 24}, {27, 23, 43, 385},
       {42, 0, 285, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HorizontalBarShown(d_) = c.hbar;
    VerticalBarShown(d_) = c.vbar;
    ToolStripShown(d_) = c.strip;
    InfoBoxShown(d_) = 0;
    VerticalRulerShown(d_) = c.vruler;
    HorizontalRulerShown(d_) = c.hruler;
    // The reduced mode gives the content the whole area although the bars, strip and rulers are
    // still flagged as shown; the ruler rectangles go on following those flags.
    d_->displayMode = c.mode;
    ComputeContentRect(d_);
    ComputeRulerRects(d_);
    EXPECT_TRUE(SameRect(d_->layout.contentRect, c.content));
    EXPECT_TRUE(SameRect(d_->layout.cornerBox, c.corner));
    EXPECT_TRUE(SameRect(d_->rulers.horizontalRect, c.horizontalRuler));
    EXPECT_TRUE(SameRect(d_->rulers.verticalRect, c.verticalRuler));
    int16_t h = 0, v = 0;
    // Nothing here sets the pixel origin directly. It has to follow the content's top left corner,
    // or the document would be drawn under the strip and rulers.
    GetPixelOrigin(d_, &h, &v);
    EXPECT_EQ(h, c.content.left);
    EXPECT_EQ(v, c.content.top);
  }
  EXPECT_TRUE(SameRect(ZoomBoxRect(d_), Rect{285, -1, 301, 31}));
}

TEST_F(ChartViewWindow, ScrollStepsByPart) {
  // Width and height differ, so a page step taken from the wrong side would show.
  d_->layout.contentRect = Rect{0, 0, 300, 250};
  // An arrow steps 32 pixels either way, a page part one whole content width or height; the thumb
  // and part 0 have no step of their own.
  const struct {
    int16_t part, horizontal, vertical;
  } cases[] = {{kInUpArrowPart, -32, -32}, {kInDownArrowPart, 32, 32}, {kInPageUpPart, -250, -300},
               {kInPageDownPart, 250, 300}, {kInThumbPart, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScrollStepH(c.part, d_), c.horizontal) << c.part;
    EXPECT_EQ(ScrollStepV(c.part, d_), c.vertical) << c.part;
  }
}

TEST_F(ChartViewWindow, ScrollBarsSpanTheFrameBeyondTheContent) {
  // Content 385 x 258 pixels over a frame of 600 x 800: half the rest each
  // way, in steps of 8, rounded up.
  UpdateScrollBars(d_);
  // 107.5 / 8 is 13.4, rounded up to 14. The range is centred on 0, so it runs from -14 to 14.
  EXPECT_EQ(GetControlRecordMinimum(d_->horizontalBar), -14);  // (600 - 385) / 2 = 107.5 pixels
  EXPECT_EQ(GetControlRecordMaximum(d_->horizontalBar), 14);
  // 271 / 8 is 33.9, which rounds up to 34.
  EXPECT_EQ(GetControlRecordMaximum(d_->verticalBar), 34);  // (800 - 258) / 2 = 271
  EXPECT_EQ(GetControlRecordValue(d_->horizontalBar), -14);  // at the frame's left
  EXPECT_EQ(GetControlRecordValue(d_->verticalBar), -34);    // at its top
  // A frame smaller than the content: both bars 0..0.
  SetDrawingArea(d_, ChartArea{100 * kGeoPoint, 0, 0, 100 * kGeoPoint});
  UpdateScrollBars(d_);
  for (ControlHandle bar : {d_->horizontalBar, d_->verticalBar}) {
    EXPECT_EQ(GetControlRecordMinimum(bar), 0);
    EXPECT_EQ(GetControlRecordMaximum(bar), 0);
  }
}

TEST_F(ChartViewWindow, ScrollingMovesTheOriginAtMost4096Pixels) {
  // Each row starts at origin 0, 0. A positive dv scrolls down and so lowers y, hence the minus
  // sign in the check of OriginY.
  const struct {
    int32_t dh, dv, movedH, movedV;
  } cases[] = {{10000, 0, 4096, 0}, {0, -10000, 0, -4096}, {16, 24, 16, 24}};
  for (const auto& c : cases) {
    SetDocOrigin(d_, 0, 0);
    ScrollContent(d_, c.dh, c.dv);
    EXPECT_EQ(OriginX(), c.movedH * kGeoPoint);
    EXPECT_EQ(OriginY(), -c.movedV * kGeoPoint);
  }
  // Through a bar: its value moves by the pixels / 8 and stops at its end.
  SetDocOrigin(d_, 0, 800 * kGeoPoint);
  UpdateScrollBars(d_);
  // 80 pixels are 10 steps of 8, which take the bar from -14 to -4.
  ScrollBy(d_, 80, 0);
  EXPECT_EQ(GetControlRecordValue(d_->horizontalBar), -4);
  EXPECT_EQ(OriginX(), 80 * kGeoPoint);
  // Only 18 steps remain up to 14, so the request is cut to 144 pixels. The origin moves by the
  // cut amount too, otherwise the bar and the view would disagree.
  ScrollBy(d_, 8000, 0);
  EXPECT_EQ(GetControlRecordValue(d_->horizontalBar), 14);
  EXPECT_EQ(OriginX(), (80 + 18 * 8) * kGeoPoint);
  // At the maximum nothing is left forwards, while 32 pixels back are 4 steps and pass unchanged.
  EXPECT_EQ(ClampedScrollDelta(d_->horizontalBar, 32, 8), 0);
  EXPECT_EQ(ClampedScrollDelta(d_->horizontalBar, -32, 8), -32);
}

TEST_F(ChartViewWindow, ZoomToFit) {
  // The limits (the frame with no margins) plus 72 points fit: exactly 1.0.
  SetDrawingArea(d_, ChartArea{100 * kGeoPoint, 0, 0, 200 * kGeoPoint});
  SetPageSize(d_, 200 * kGeoPoint, 100 * kGeoPoint);
  // 272 x 172 points would fit into 385 x 258 pixels even when enlarged, yet the factor stays at
  // 1.0.
  EXPECT_EQ(ZoomToFitFactor(d_), 0x10000);
  // Too wide by the 72 points alone: smaller than 1.0.
  SetDrawingArea(d_, ChartArea{100 * kGeoPoint, 0, 0, 340 * kGeoPoint});
  SetPageSize(d_, 340 * kGeoPoint, 100 * kGeoPoint);
  // 340 + 72 = 412 points are wider than the 385 pixels of content.
  EXPECT_LT(ZoomToFitFactor(d_), 0x10000);
  // The large page: the height decides, 258 / (800 + 72).
  SetDrawingArea(d_, ChartArea{800 * kGeoPoint, 0, 0, 600 * kGeoPoint});
  SetPageSize(d_, 600 * kGeoPoint, 800 * kGeoPoint);
  // The width alone would allow 385 / 672, about 0.57; the smaller factor, about 0.30, wins.
  EXPECT_NEAR(ZoomToFitFactor(d_) / 65536.0, 258.0 / 872.0, 1e-4);
}

TEST_F(ChartViewWindow, ViewPositionsAreRememberedPerZoomUntilAScroll) {
  SetDocOrigin(d_, 100 * kGeoPoint, 700 * kGeoPoint);
  // Leaving 1.0 stores the origin set just above, (100, 700) points, under that zoom.
  ApplyZoom(d_, 0x20000, false, 200 * kGeoPoint, 600 * kGeoPoint);
  EXPECT_EQ(d_->view.zoom, 0x20000);
  EXPECT_EQ(d_->modified, 1);
  ASSERT_EQ(FindViewEntry(d_->layout.positions, 0x10000), 1);
  // Back to 100 %: the remembered place.
  SetDocOrigin(d_, 0, 800 * kGeoPoint);
  // The origin was moved elsewhere and the last two arguments are 0, so (100, 700) can only come
  // from the stored entry.
  ApplyZoom(d_, 0x10000, false, 0, 0);
  EXPECT_EQ(d_->view.zoom, 0x10000);
  EXPECT_EQ(OriginX(), 100 * kGeoPoint);
  EXPECT_EQ(OriginY(), 700 * kGeoPoint);
  // A scroll forgets every remembered position.
  ASSERT_NE(FindViewEntry(d_->layout.positions, 0x20000), 0);
  ScrollContent(d_, 8, 0);
  EXPECT_EQ(FindViewEntry(d_->layout.positions, 0x10000), 0);
  EXPECT_EQ(FindViewEntry(d_->layout.positions, 0x20000), 0);
}

TEST_F(ChartViewWindow, TheViewTableHoldsAtMost2730Entries) {
  // One entry short of the limit, so the first append fills the table and the second is refused.
  Handle table = NewViewTable(d_, 2729);
  ASSERT_NE(table, nullptr);
  const ViewEntry e{0x18000, 5, 6};
  // Entries are numbered from 1, which leaves 0 free to mean not added here and not found in
  // FindViewEntry.
  EXPECT_EQ(AppendViewEntry(d_, &e, table), 2730);
  EXPECT_EQ(FindViewEntry(table, 0x18000), 2730);
  EXPECT_EQ(AppendViewEntry(d_, &e, table), 0);
  EXPECT_EQ(AppendViewEntry(d_, &e, nullptr), 0);
  // Emptying the table keeps its handle, which is still searched and then disposed of below.
  EXPECT_EQ(ResizeViewTable(0, table), 0);
  EXPECT_EQ(FindViewEntry(table, 0x18000), 0);
  DisposeChartHandle(table);
}

// The content of a window drawn on an update: the strip, the page frame
// with its shadow, the objects, the selection's marks and the zoom box.
TEST(ChartViewDrawing, WindowContentsOnAnUpdate) {
  const Rect bounds{0, 0, 300, 400};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  auto* d = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
  ResetChartTransform(d);
  SetChartZoom(d, 0x10000);
  d->innerRect = bounds;
  d->scrollBarWidth = 16;
  HorizontalBarShown(d) = VerticalBarShown(d) = 1;
  InfoBoxShown(d) = ToolStripShown(d) = ZoomBoxShown(d) = 1;
  d->layout.pageFrameShown = d->layout.pageShadowShown = 1;
  d->markStyle = 2;
  SetPageSize(d, 300 * kGeoPoint, 200 * kGeoPoint);
  SetDrawingArea(d, ChartArea{200 * kGeoPoint, 0, 0, 300 * kGeoPoint});
  for (int which = 0; which < 4; ++which) SetPageMargin(d, which, 10);
  ComputeRulerRects(d);
  ComputeContentRect(d);
  // Puts the page's top left corner, (0, 200) points, 20 pixels in from the content's left and
  // top. The 300 x 200 page then ends inside the content, so its right and bottom edges with the
  // shadow are in the picture.
  SetDocOrigin(d, -20 * kGeoPoint, 220 * kGeoPoint);
  ASSERT_EQ(NewChartObjectList(0, &d->objects), 0);
  // The order is top, left, bottom, right with y upwards: the boxes are 100 x 60 and 120 x 70
  // points.
  const ObjectRect boxes[] = {{180 * kGeoPoint, 20 * kGeoPoint, 120 * kGeoPoint, 120 * kGeoPoint},
                              {100 * kGeoPoint, 150 * kGeoPoint, 30 * kGeoPoint, 270 * kGeoPoint}};
  for (const ObjectRect& box : boxes) {
    Handle object = nullptr;
    ASSERT_EQ(NewRectangleObject(d, box, 0, &object), 0);
    // Points straight into the handle's block, so it is fetched anew for each object and not used
    // after the object is added.
    uint8_t* pen = reinterpret_cast<uint8_t*>(*object) + kShapePen;
    pen[0] = 1;
    chart_layout::Put16(pen, kStylePattern, 1);
    chart_layout::Put16(pen, kLineWidth, 1024);
    ASSERT_EQ(AddObjectToChart(d, object), 0);
  }
  SetObjectSelected(true, ListEntry(d->objects, 2));
  // SetObjectSelected is given the object but not the document, so the document's selection is
  // rebuilt before drawing for the marks to appear.
  RebuildSelection(d);
  DrawWindowContents(d, &bounds);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_window_contents"));
  ClearSelection(d);
  DisposeChartContents(d);
  ForgetChartDrawingState(d);
  std::free(d);
  DisposeOffscreenWorld(world);
}

}  // namespace
