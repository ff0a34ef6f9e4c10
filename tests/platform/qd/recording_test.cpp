/*
 * Checks region and polygon recording, offscreen worlds, bitmap copies and fixed-point arithmetic.
 * Recording brackets ordinary outline and line calls between an open and a close, and the result
 * is then queried or filled. Drawing calls name no port, so the current one receives them. Rect is
 * written top, left, bottom, right and Point v, h, while pen calls take h first.
 */
#include <gtest/gtest.h>

#include "platform/qd/bit_copy.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/polygons.h"
#include "platform/qd/region_recording.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "qd_fixture.h"

namespace {

using RecordingTest = PortFixture;

TEST_F(RecordingTest, ARegionIsTheAreaEnclosedByTheOutlines) {
  RgnHandle rgn = NewRegion();
  OpenRegionRecording();
  Rect outer{0, 0, 10, 10}, hole{2, 2, 4, 4};
  OutlineRect(&outer);
  OutlineRect(&hole);
  MovePenTo(12, 0);  // a triangle drawn with lines
  DrawLineTo(16, 0);
  DrawLineTo(12, 4);
  DrawLineTo(12, 0);
  CloseRegionRecording(rgn);
  Rect b;
  RegionBounds(rgn, &b);
  EXPECT_EQ(b.left, 0);
  // The slanted edge is h + v = 16. In row 0 the centre of pixel 14 gives 14.5 + 0.5 = 15, inside,
  // while pixel 15 falls exactly on the edge and is left out.
  EXPECT_EQ(b.right, 15);  // pixels whose centres lie inside the triangle
  EXPECT_EQ(b.bottom, 10);
  EXPECT_TRUE(PointInRegion(Point{1, 1}, rgn));
  EXPECT_FALSE(PointInRegion(Point{3, 3}, rgn));  // the inner outline is a hole
  EXPECT_TRUE(PointInRegion(Point{0, 12}, rgn));
  EXPECT_FALSE(PointInRegion(Point{3, 15}, rgn));
  // Nothing was drawn while recording.
  EXPECT_EQ(Pixels(Rect{0, 0, 1, 16}), "................\n");
  FreeRegion(rgn);
}

TEST_F(RecordingTest, APolygonCollectsTheLinesDrawn) {
  PolyHandle poly = OpenPolygonRecording();
  MovePenTo(1, 1);
  DrawLineTo(7, 1);
  DrawLineTo(7, 5);
  DrawLineTo(1, 1);
  ClosePolygonRecording();
  std::vector<Point> pts = PolygonPoints(poly);
  // The start and three line ends make four: the return to (1, 1) is kept as a point of its own.
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ((*poly)->polyBBox.right, 7);
  EXPECT_EQ((*poly)->polyBBox.bottom, 5);
  FillPolygonPattern(poly, &gfx::kBlackPattern);
  // The slanted side crosses v = 2.5 at h = 3.25, so pixel 5 is inside; it crosses v = 4.5 at h =
  // 6.25, so pixel 2 is outside.
  EXPECT_EQ(surface_.PixelAt(5, 2) & gfx::kColorMask, gfx::kBlack);
  EXPECT_EQ(surface_.PixelAt(2, 4) & gfx::kColorMask, gfx::kWhite);
  DisposePolygon(poly);
}

TEST_F(RecordingTest, OnlyLiveWorldsAreOffscreenWorlds) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 4, 4};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(IsOffscreenWorld(world));
  EXPECT_FALSE(IsOffscreenWorld(&port_));
  EXPECT_FALSE(IsOffscreenWorld(nullptr));
  DisposeOffscreenWorld(world);
  EXPECT_FALSE(IsOffscreenWorld(world));
}

TEST_F(RecordingTest, BitMapsAndWorldsCopyWithModes) {
  uint8_t bits[2] = {0xC0, 0x30};  // ##.. / ..##
  // One byte per row, high bit leftmost; a width of 4 uses just the upper half of each byte.
  BitMap map{reinterpret_cast<Ptr>(bits), 1, Rect{0, 0, 2, 4}};
  Rect src{0, 0, 2, 4}, dst{0, 0, 2, 4};
  CopyBitmapArea(&map, &port_.portBits, &src, &dst, 0, nullptr);
  EXPECT_EQ(Pixels(Rect{0, 0, 2, 4}), "##..\n..##\n");

  GrafPtr world = nullptr;
  Rect wb{10, 20, 12, 24};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &wb, nullptr, nullptr, 0), 0);
  GrafPtr saved;
  DeviceHandle dev;
  // The saved port and device must come back before the world is disposed, or a dead world would
  // stay current.
  GetCurrentWorld(&saved, &dev);
  SetCurrentWorld(world, nullptr);
  Rect left{10, 20, 12, 22};
  PaintRectArea(&left);
  SetCurrentWorld(saved, dev);
  // Mode 1 (or) keeps the port's black pixels where the world is white.
  Rect wdst{0, 0, 2, 4};
  CopyBitmapArea(OffscreenPixels(world), &port_.portBits, &wb, &wdst, 1, nullptr);
  EXPECT_EQ(Pixels(Rect{0, 0, 2, 4}), "##..\n####\n");
  // An empty mask draws nothing.
  RgnHandle empty = NewRegion();
  // Without the mask, mode 0 would turn row 1 from #### into ##.., so the unchanged picture shows
  // that the mask counts.
  CopyBitmapArea(OffscreenPixels(world), &port_.portBits, &wb, &wdst, 0, empty);
  EXPECT_EQ(Pixels(Rect{0, 0, 2, 4}), "##..\n####\n");
  FreeRegion(empty);
  DisposeOffscreenWorld(world);
  // Top equals bottom, so there are no rows. The variable still holds the earlier world, so the
  // null comes from the failed call.
  Rect bad{5, 5, 5, 9};
  EXPECT_EQ(NewOffscreenWorld(&world, 32, &bad, nullptr, nullptr, 0), -50);
  EXPECT_EQ(world, nullptr);
}

TEST(FixedMath, RoundsToNearestAndSaturates) {
  struct Case {
    Fixed a, b, product, quotient;
  } cases[] = {
      {0x00018000, 0x00020000, 0x00030000, 0x0000C000},  // 1.5 x 2, 1.5 / 2
      {-0x00018000, 0x00020000, -0x00030000, -0x0000C000},
      {1, 0x00008000, 1, 2},                             // half rounds away from zero
      {0x7FFF0000, 0x7FFF0000, 0x7FFFFFFF, 0x00010000},  // saturates
      {0x00010000, 0, 0, 0x7FFFFFFF},                    // by zero: the limit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FixedMultiply(c.a, c.b), c.product) << c.a << " " << c.b;
    EXPECT_EQ(FixedDivide(c.a, c.b), c.quotient) << c.a << " " << c.b;
  }
  EXPECT_EQ(FixedRatio(1, 3), 0x5555);
  EXPECT_EQ(FixedRatio(-1, 0), int32_t(0x80000000));
  EXPECT_EQ(FractionSine(0), 0);
  EXPECT_EQ(FractionCosine(0), 0x40000000);
  // A fraction has 30 fractional bits, and the product keeps the 16.16 scale of the other operand.
  EXPECT_EQ(FractionMultiply(0x00020000, 0x20000000), 0x00010000);  // 2 x 0.5
  // To pixels: halves away from zero, held within 16 bits.
  const struct {
    Fixed value;
    int16_t rounded;
  } pixels[] = {{0x00018000, 2}, {0x00017FFF, 1}, {-0x00018000, -2}, {-0x00017FFF, -1},
                {0x7FFFFFFF, 32767}, {int32_t(0x80000000), -32768}};
  for (const auto& c : pixels) EXPECT_EQ(FixedToShortRounded(c.value), c.rounded) << c.value;
}

}  // namespace
