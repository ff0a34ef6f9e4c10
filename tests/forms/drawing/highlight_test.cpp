// Inverting a rectangle, in the highlight colour or plainly, and telling
// whether a rectangle still shows its background.
#include <gtest/gtest.h>

#include "forms/drawing/highlight.h"
#include "platform/gfx/surface.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "tests/forms/drawing/drawing_test_support.h"

namespace {

constexpr Rect kArea{10, 10, 30, 40};

uint32_t PixelOf(GrafPtr port, int16_t h, int16_t v) { return PortSurface(port)->PixelAt(h, v) & 0xFFFFFF; }

TEST(Highlight, InversionPlainAndInTheHighlightColour) {
  CurrentWorld world(60, 60);
  ASSERT_NE(world.world(), nullptr);
  const RGBColor green{0, 0xFFFF, 0};
  SetHiliteRGB(&green);
  const RGBColor red{0xFFFF, 0, 0};
  SetForeRGB(&red);  // set back to black on white first
  InvertWithHighlight(kArea, false);
  EXPECT_EQ(PixelOf(world.world(), 10, 10), 0x000000u);
  EXPECT_EQ(PixelOf(world.world(), 40, 30), 0xFFFFFFu);  // right and bottom edges excluded
  InvertWithHighlight(kArea, false);
  InvertWithHighlight(kArea, true);
  EXPECT_EQ(PixelOf(world.world(), 10, 10), 0x00FF00u);
  InvertWithHighlight(kArea, true);  // the exchange undoes itself
  EXPECT_EQ(PixelOf(world.world(), 39, 29), 0xFFFFFFu);
}

TEST(Highlight, BackgroundPixelsTellTheNormalState) {
  CurrentWorld world(60, 60);
  ASSERT_NE(world.world(), nullptr);
  EXPECT_TRUE(AreaHasBackgroundPixels(kArea));
  InvertRectArea(&kArea);
  EXPECT_FALSE(AreaHasBackgroundPixels(kArea));
  // The highlight colour counts as the normal state too.
  InvertRectArea(&kArea);
  InvertWithHighlight(kArea, true);
  EXPECT_TRUE(AreaHasBackgroundPixels(kArea));
  // The test sets black on white first: a grey background is not white.
  const RGBColor grey{0xCCCC, 0xCCCC, 0xCCCC};
  SetBackRGB(&grey);
  EraseRectArea(&kArea);
  EXPECT_FALSE(AreaHasBackgroundPixels(kArea));
  EXPECT_EQ(CurrentPort(), world.world());
}

TEST(Highlight, MoreThanFivePixelsAreNeeded) {
  CurrentWorld world(60, 60);
  ASSERT_NE(world.world(), nullptr);
  for (int whites : {5, 6}) {
    PaintRectArea(&kArea);
    for (int i = 0; i < whites; ++i) PortSurface(world.world())->SetPixelAt(12 + 3 * i, 20, gfx::kWhite);
    EXPECT_EQ(AreaHasBackgroundPixels(kArea), whites == 6) << whites;
  }
}

TEST(Highlight, NoWorldForAnEmptyRectangle) {
  CurrentWorld world(60, 60);
  ASSERT_NE(world.world(), nullptr);
  EXPECT_FALSE(AreaHasBackgroundPixels(Rect{10, 10, 10, 40}));
  EXPECT_EQ(CurrentPort(), world.world());
}

}  // namespace
