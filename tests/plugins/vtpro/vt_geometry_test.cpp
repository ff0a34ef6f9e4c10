// The report area's geometry: the layout of its parts, the scroll ranges
// and thumbs, window <-> layout points, the whole-page fit and the
// placement of a picture in an object.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/mem/handles.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/model/vt_report.h"

namespace {

bool SameRect(VTRect a, VTRect b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

::testing::AssertionResult RectIs(VTRect got, VTRect want) {
  if (SameRect(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "{" << got.top << ", " << got.left << ", " << got.bottom << ", "
                                       << got.right << "} wanted {" << want.top << ", " << want.left << ", "
                                       << want.bottom << ", " << want.right << "}";
}

// A zeroed context whose inner rectangle is 300 wide and 200 high; rectangles are written top,
// left, bottom, right. Port and document stay null, which is enough for the layout tests; the
// scroll range tests fill them in.
struct GeometryArea {
  VTAreaContext c{};
  GeometryArea(int16_t strip, int16_t palette, int16_t h, int16_t v, int16_t rulers) {
    c.innerRect = {0, 0, 200, 300};
    c.showMenuStrip = strip;
    c.showPalette = palette;
    c.showHScroll = h;
    c.showVScroll = v;
    c.showRulers = rulers;
    c.viewMode = kVTDesignView;
  }
};

// The expected numbers follow from the parts' sizes. Content keeps 1 pixel from the edges, the
// strip takes 14 rows and the palette 30, so with both shown it starts at 14 + 30 + 1 = 45. A bar
// is 11 thick. Rulers are 16 high and 32 wide but overlap their neighbours by a pixel, so they
// take only 15 and 31: with bars, the content's bottom goes from 189 to 174 and its right from 289
// to 258.
TEST(VTGeometryTest, TheLayoutStacksStripPaletteContentRulersAndBars) {
  struct Case {
    const char* name;
    int16_t strip, palette, h, v, rulers;
    VTRect content, hBar, vBar, hRuler, vRuler;
  };
  const VTRect none{0, 0, 0, 0};
  const Case cases[] = {
      {"nothing shown", 0, 0, 0, 0, 0, {1, 1, 199, 299}, none, none, none, none},
      {"strip and palette", 1, 1, 0, 0, 0, {45, 1, 199, 299}, none, none, none, none},
      {"horizontal bar alone", 0, 0, 1, 0, 0, {1, 1, 189, 299}, {189, 0, 200, 299}, none, none, none},
      {"both bars", 0, 0, 1, 1, 0, {1, 1, 189, 289}, {189, 0, 200, 289}, {0, 289, 189, 300}, none, none},
      {"bars and rulers", 0, 0, 1, 1, 1, {1, 1, 174, 258}, {189, 0, 200, 289}, {0, 289, 189, 300},
       {174, 0, 190, 259}, {0, 258, 175, 290}},
      {"rulers alone", 1, 0, 0, 0, 1, {15, 1, 184, 268}, none, none, {184, 0, 200, 269}, {14, 268, 185, 300}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GeometryArea a(k.strip, k.palette, k.h, k.v, k.rulers);
    // Both flags start at 1, so the zero sum checked below shows that the layout itself switches
    // the bars off. VTUpdateScrollRanges is what turns them on again.
    a.c.hScrollEnabled = a.c.vScrollEnabled = 1;
    a.c.hScroll[1] = 7;
    VTLayoutArea(&a.c, false);
    EXPECT_TRUE(RectIs(a.c.contentRect, k.content));
    EXPECT_TRUE(RectIs(a.c.hScrollRect, k.hBar));
    EXPECT_TRUE(RectIs(a.c.vScrollRect, k.vBar));
    EXPECT_TRUE(RectIs(a.c.hRulerRect, k.hRuler));
    EXPECT_TRUE(RectIs(a.c.vRulerRect, k.vRuler));
    EXPECT_EQ(a.c.hScrollEnabled + a.c.vScrollEnabled, 0);
    EXPECT_EQ(a.c.hScroll[1], 7);  // kept without a reset
    VTLayoutArea(&a.c, true);
    EXPECT_EQ(a.c.hScroll[1], 0);
  }
}

TEST(VTGeometryTest, PaletteControlsAndToolButtonsSitBelowTheStrip) {
  GeometryArea a(1, 1, 0, 0, 0);
  // An origin away from 0, 0 shows that the rectangles are placed relative to the area. The strip
  // covers rows 10 to 25 and the palette band starts at 24, sharing one row with it.
  a.c.innerRect = {10, 20, 210, 420};
  EXPECT_TRUE(RectIs(VTPaletteControlRect(a.c, kVTFontField), {42, 38, 53, 123}));
  EXPECT_TRUE(RectIs(VTPaletteControlRect(a.c, kVTFillSample), {41, 320, 52, 339}));
  EXPECT_TRUE(RectIs(VTAlignmentButtonRect(a.c, 3), {29, 248, 38, 260}));
  EXPECT_TRUE(RectIs(VTPaletteBandRect(a.c), {24, 20, 55, 420}));
  EXPECT_TRUE(RectIs(VTMenuStripRect(a.c), {10, 20, 25, 420}));
  EXPECT_TRUE(RectIs(VTPreviewButtonRect(a.c), {14, 408, 21, 415}));
  EXPECT_TRUE(RectIs(VTPreviewToolButtonRect(a.c, 2), {15, 78, 37, 100}));
  // The last argument chooses the larger button, 32 pixels square instead of 22, at the same top
  // left corner for this index.
  EXPECT_TRUE(RectIs(VTPreviewToolButtonRect(a.c, 2, true), {15, 78, 47, 110}));
  // Without the strip the palette moves up by the strip's 14 rows: the font field's top goes from
  // 42 to 28.
  a.c.showMenuStrip = 0;
  EXPECT_TRUE(RectIs(VTPaletteControlRect(a.c, kVTFontField), {28, 38, 39, 123}));
}

class VTScrollRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = VTNewReport(false, nullptr);
    ASSERT_NE(document_, nullptr);
    a_.c.document = document_;
    // The port only has to be non-null for the ranges to be computed. It points at a plain int, so
    // the functions called here must not read through it.
    a_.c.port = reinterpret_cast<GrafPtr>(&portStandIn_);
  }
  void TearDown() override { VTDisposeReport(document_); }
  GeometryArea a_{0, 0, 1, 1, 0};
  Handle document_ = nullptr;
  int portStandIn_ = 0;
};

// The scroll array holds minimum, position, maximum and thumb offset, in that order. The maximum
// is layout + 16 - content, never below 0: 288 + 16 - 288 = 16 across, while 100 + 16 - 188 is
// negative, so the vertical bar stays off.
TEST_F(VTScrollRangeTest, TheDesignViewScrolls16PixelsBeyondTheLayout) {
  VTLayoutArea(&a_.c, true);  // content 288 x 188, bars 289 and 189 long
  VTReportDocument* d = VTDoc(document_);
  d->layoutWidth = 288;  // exactly the content
  d->layoutHeight = 100;  // far less than the content
  a_.c.hScroll[1] = 40;   // beyond the range: clamped
  VTUpdateScrollRanges(&a_.c);
  EXPECT_EQ(a_.c.hScrollEnabled, 1);
  EXPECT_EQ(a_.c.hScroll[0], 0);
  EXPECT_EQ(a_.c.hScroll[1], 16);
  EXPECT_EQ(a_.c.hScroll[2], 16);
  EXPECT_EQ(a_.c.hScroll[3], 289 - 33);  // at the end of the track
  EXPECT_EQ(a_.c.hScrollDirty, 1);       // it became active
  EXPECT_EQ(a_.c.vScrollEnabled, 0);
  EXPECT_EQ(a_.c.vScroll[2], 0);
  EXPECT_EQ(a_.c.vScrollDirty, 0);

  // Only the thumb moves: only the thumb is redrawn.
  a_.c.hScrollDirty = 0;
  // The maximum doubles to 32 while the position stays at 16, so the thumb moves from 256 to the
  // middle of its travel, 128.
  d->layoutWidth = 288 + 16;
  VTUpdateScrollRanges(&a_.c);
  EXPECT_EQ(a_.c.hScroll[2], 32);
  EXPECT_EQ(a_.c.hScroll[3], 16 * 256 / 32);
  EXPECT_EQ(a_.c.hScrollDirty, 2);

  // The whole-page preview does not scroll; before a port nothing moves.
  a_.c.viewMode = kVTPreviewView;
  a_.c.previewZoom = 1;
  VTUpdateScrollRanges(&a_.c);
  EXPECT_EQ(a_.c.hScrollEnabled, 0);
  EXPECT_EQ(a_.c.hScroll[1], 0);
  // The bar is off at this point, and the design view with a port would turn it on, since its
  // maximum is 32. That it stays off shows that a null port ends the update early.
  a_.c.port = nullptr;
  a_.c.viewMode = kVTDesignView;
  VTUpdateScrollRanges(&a_.c);
  EXPECT_EQ(a_.c.hScrollEnabled, 0);
}

TEST_F(VTScrollRangeTest, WindowAndLayoutPointsConvertBothWays) {
  VTLayoutArea(&a_.c, true);
  a_.c.hScroll[1] = 30;
  a_.c.vScroll[1] = 5;
  // Point takes v before h, so this is row 11, column 21. Layout = window + scroll position -
  // content origin, which gives h = 21 + 30 - 1 = 50 and v = 11 + 5 - 1 = 15.
  const Point layout = VTWindowToLayout(a_.c, Point{11, 21});
  EXPECT_EQ(layout.h, 21 + 30 - 1);
  EXPECT_EQ(layout.v, 11 + 5 - 1);
  const Point back = VTLayoutToWindow(a_.c, layout);
  EXPECT_EQ(back.h, 21);
  EXPECT_EQ(back.v, 11);
  EXPECT_TRUE(RectIs(VTWindowToLayoutRect(a_.c, {1, 1, 11, 21}), {5, 30, 15, 50}));
  EXPECT_TRUE(RectIs(VTLayoutToWindowRect(a_.c, {5, 30, 15, 50}), {1, 1, 11, 21}));
}

// The scale is a whole divisor: page size / (content size - 4), truncated, plus 1, taking the
// larger of the two directions. For 612 x 1000 in 300 x 300 the height gives 1000 / 296 = 3, + 1 =
// 4, so the page becomes 153 x 250 and is centred at left 73, top 25.
TEST(VTGeometryTest, AWholePageFitsTheContentCentred) {
  struct Case {
    int16_t width, height;
    VTRect content;
    int16_t scale;
    VTRect page;
  };
  const Case cases[] = {
      {612, 200, {0, 0, 400, 300}, 3, {167, 48, 233, 252}},   // 612 / 296 = 2, + 1
      {612, 1000, {0, 0, 300, 300}, 4, {25, 73, 275, 226}},   // the height decides
      {100, 100, {10, 10, 210, 210}, 1, {60, 60, 160, 160}},  // never enlarged
      {100, 100, {0, 0, 3, 3}, 101, {1, 1, 1, 1}},            // a content too small still divides
  };
  for (const Case& k : cases) {
    int16_t scale = 0;
    EXPECT_TRUE(RectIs(VTFitPage(k.width, k.height, k.content, &scale), k.page)) << k.width << " x " << k.height;
    EXPECT_EQ(scale, k.scale);
  }
}

// Centring adds half the difference in size, which may be negative: a picture 200 wide in the 100
// wide object starts at 20 - 50 = -30 and overhangs both sides. For 51 in 100 the half of 49 is
// cut to 24, giving top 34 and left 44.
TEST(VTGeometryTest, APictureIsPlacedByItsMode) {
  struct Case {
    int16_t mode;
    VTRect picture, result;
  };
  const VTRect object{10, 20, 110, 120};  // 100 x 100
  const Case cases[] = {
      {0, {0, 0, 100, 200}, {10, 20, 110, 220}},    // natural size at the top-left
      {1, {0, 0, 100, 200}, {10, -30, 110, 170}},   // centred
      {1, {0, 0, 51, 51}, {34, 44, 85, 95}},        // odd offsets truncated
      {2, {0, 0, 100, 200}, object},                // stretched
      {3, {0, 0, 100, 200}, {10, 20, 60, 120}},     // 200 x 100 becomes 100 x 50
      {4, {0, 0, 100, 200}, {35, 20, 85, 120}},     // and centred 25 down
      {3, {0, 0, 200, 100}, {10, 20, 110, 70}},     // taller: the height decides
      {3, {0, 0, 50, 50}, {10, 20, 60, 70}},        // never enlarged
      {4, {0, 0, 50, 50}, {35, 45, 85, 95}},
      {4, {0, 0, 0, 0}, {60, 70, 60, 70}},          // an empty frame stays empty
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(RectIs(VTPlacePicture(object, k.picture, k.mode), k.result)) << "mode " << k.mode;
  }
}

}  // namespace
