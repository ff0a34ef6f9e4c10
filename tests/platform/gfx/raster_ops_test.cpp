/*
 * Draws small surfaces through FillRect, BlitBitMap and BlitSurface and compares the pixels read
 * back with colours worked out by hand. kMonoCases serves both patterns and bitmaps, so those two
 * paths are held to one rule, while full-colour sources have a table of their own. Filled supplies
 * the surfaces, and the mode loops make a fresh destination per mode because many modes read what
 * is already there. Rectangles are written top, left, bottom, right and points v before h, whereas
 * PixelAt takes h first.
 */
#include "platform/gfx/raster_ops.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/gfx/shape_regions.h"
#include "platform/gfx/surface_compare.h"

namespace gfx {
namespace {

// kDst matches none of the inks, and neither does its complement 0xEDCBA9, so an expected colour
// in the table can be traced to one cause.
constexpr Color kRed = 0xFF0000, kGreen = 0x00FF00, kGold = 0xFFCC00;
constexpr Color kDst = 0x123456;
// Fore, back and hilite colour in that order: in mode 0 a set source bit paints red and a clear
// one green.
const InkColors kInk{kRed, kGreen, kGold};

Surface Filled(int w, int h, Color c) {
  Surface s;
  // EXPECT is needed here because googletest's ASSERT macros return without a value, which a
  // function returning Surface cannot do.
  EXPECT_EQ(s.Create(w, h, c), qzerr::kNone);
  return s;
}

// What a one-bit source does to a destination pixel, per mode: the result
// where the source is set and where it is clear.
struct MonoCase {
  int16_t mode;
  Color set, clear;
};
const MonoCase kMonoCases[] = {
    {0, kRed, kGreen},           {1, kRed, kDst},
    {2, kDst ^ 0xFFFFFF, kDst},  {3, kGreen, kDst},
    {4, kGreen, kRed},           {5, kDst, kRed},
    {6, kDst, kDst ^ 0xFFFFFF},  {7, kDst, kGreen},
    {36, kRed, kDst},            {50, kDst, kDst},
};

TEST(RasterOpsTest, PatternsFollowTheMonochromeRuleInEveryMode) {
  for (const MonoCase& c : kMonoCases) {
    // Modes 0 to 7 run again with 8 added and must give the same pixels, so mode 3 is drawn as 3
    // and 11. Modes 36 and 50 simply run twice.
    for (int16_t mode : {c.mode, int16_t(c.mode < 8 ? c.mode + 8 : c.mode)}) {
      Surface s = Filled(2, 1, kDst);
      FillRect(s, Rect{0, 0, 1, 1}, kBlackPattern, Point{0, 0}, mode, kInk);
      FillRect(s, Rect{0, 1, 1, 2}, kWhitePattern, Point{0, 0}, mode, kInk);
      EXPECT_EQ(s.PixelAt(0, 0), c.set) << "mode " << mode;
      EXPECT_EQ(s.PixelAt(1, 0), c.clear) << "mode " << mode;
    }
  }
}

TEST(RasterOpsTest, BitMapsFollowTheSameRuleWithSetBitsBlack) {
  const uint8_t bits[] = {0x80};  // first pixel set, second clear
  BitMapView map{bits, 1, Rect{0, 0, 1, 2}};
  for (const MonoCase& c : kMonoCases) {
    Surface s = Filled(2, 1, kDst);
    ASSERT_EQ(BlitBitMap(map, map.bounds, s, Rect{0, 0, 1, 2}, c.mode, kInk, nullptr), qzerr::kNone);
    EXPECT_EQ(s.PixelAt(0, 0), c.set) << "mode " << c.mode;
    EXPECT_EQ(s.PixelAt(1, 0), c.clear) << "mode " << c.mode;
  }
}

TEST(RasterOpsTest, HiliteExchangesBackAndHiliteColours) {
  Surface s = Filled(3, 1, kGreen);
  s.SetPixelAt(1, 0, kGold);
  s.SetPixelAt(2, 0, kDst);
  // Green is the back colour and gold the hilite colour, so they trade places; kDst is neither and
  // has to stay.
  FillRect(s, s.Bounds(), kBlackPattern, Point{0, 0}, kHiliteMode, kInk);
  EXPECT_EQ(s.PixelAt(0, 0), kGold);
  EXPECT_EQ(s.PixelAt(1, 0), kGreen);
  EXPECT_EQ(s.PixelAt(2, 0), kDst);
}

TEST(RasterOpsTest, ColourSourcesAreBitwiseWithBlackAsSetBits) {
  const Color src = 0x0F0F33;
  const InkColors plain;
  // Black is 0x000000, so a set source bit is a zero colour bit and "or" becomes AND on the
  // values: mode 1 gives 0x123456 & 0x0F0F33 = 0x020412. The masks drop the bits above the 24 of a
  // colour, which ~ turns on.
  struct {
    int16_t mode;
    Color want;
  } cases[] = {
      {0, src},          {1, kDst & src},           {2, ~(kDst ^ src) & 0xFFFFFF},
      {3, (kDst | ~src) & 0xFFFFFF}, {4, ~src & 0xFFFFFF}, {5, kDst & ~src & 0xFFFFFF},
      {6, kDst ^ src},   {7, kDst | src},           {36, src},
      {64, src},         {1024, src},               {23, kDst | src},
  };
  Surface from = Filled(1, 1, src);
  for (auto c : cases) {
    Surface to = Filled(1, 1, kDst);
    ASSERT_EQ(BlitSurface(from, from.Bounds(), to, to.Bounds(), c.mode, plain, nullptr), qzerr::kNone);
    EXPECT_EQ(to.PixelAt(0, 0), c.want) << "mode " << c.mode;
  }
  // Transparent mode keeps the destination where the source is the back colour.
  Surface white = Filled(1, 1, kWhite), to = Filled(1, 1, kDst);
  ASSERT_EQ(0, BlitSurface(white, white.Bounds(), to, to.Bounds(), kTransparentMode, plain, nullptr));
  EXPECT_EQ(to.PixelAt(0, 0), kDst);
}

TEST(RasterOpsTest, XorUndoesItselfAndColouringMapsBlackAndWhite) {
  Surface src = Filled(4, 1, kWhite);
  src.SetPixelAt(0, 0, kBlack);
  src.SetPixelAt(1, 0, 0x808080);
  Surface dst = Filled(4, 1, kDst), before = Filled(4, 1, kDst);
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(0, BlitSurface(src, src.Bounds(), dst, dst.Bounds(), kSrcXor, InkColors{}, nullptr));
  EXPECT_TRUE(SurfacesEqual(dst, before));
  // dst is back at kDst after the two exclusive-or passes. With kInk a copy now maps black to the
  // fore colour and white to the back colour.
  ASSERT_EQ(0, BlitSurface(src, src.Bounds(), dst, dst.Bounds(), kSrcCopy, kInk, nullptr));
  EXPECT_EQ(dst.PixelAt(0, 0), kRed);
  EXPECT_EQ(dst.PixelAt(3, 0), kGreen);
}

TEST(RasterOpsTest, PatternsAlignToTheirOrigin) {
  for (int16_t shift : {0, 1, 9}) {
    Surface s = Filled(8, 2, kWhite);
    FillRect(s, s.Bounds(), kGrayPattern, Point{0, shift}, kPatCopy, InkColors{});
    for (int h = 0; h < 8; ++h) {
      // A shift of 9 exceeds the pattern's 8 columns and must act like 1. At h = 0, (0 - 9) & 1 is
      // 1, so the pixel is white; at h = 1, -8 & 1 is 0, so it is black.
      bool set = ((h - shift) & 1) == 0;  // 0xAA: the pattern's first column is set
      EXPECT_EQ(s.PixelAt(h, 0), set ? kBlack : kWhite) << shift << " " << h;
      EXPECT_NE(s.PixelAt(h, 0), s.PixelAt(h, 1));
    }
  }
}

TEST(RasterOpsTest, WritesStayInsideTheSurfaceClipAndTheClipRegion) {
  Surface s = Filled(12, 12, kWhite);
  s.SetClip(Rect{1, 1, 11, 11});
  Region oval = OvalRegion(Rect{0, 0, 12, 12});
  Surface src = Filled(20, 20, kBlack);
  // Source and target are both 20 x 20, so nothing is scaled. The target starts at -4 and ends
  // past the 12 x 12 surface, so the surface edge, its clip and the oval all have to cut it.
  ASSERT_EQ(BlitSurface(src, Rect{0, 0, 20, 20}, s, Rect{-4, -4, 16, 16}, kSrcCopy, InkColors{}, &oval),
            qzerr::kNone);
  for (int v = 0; v < 12; ++v)
    for (int h = 0; h < 12; ++h) {
      bool inside = h >= 1 && h < 11 && v >= 1 && v < 11 && oval.Contains(Point{int16_t(v), int16_t(h)});
      ASSERT_EQ(s.PixelAt(h, v), inside ? kBlack : kWhite) << h << "," << v;
    }
}

TEST(RasterOpsTest, StretchesByNearestPixelAndCopiesOverlapsCleanly) {
  Surface src = Filled(2, 2, kWhite);
  src.SetPixelAt(0, 0, kRed);
  src.SetPixelAt(1, 1, kGreen);
  Surface big = Filled(4, 4, kBlack);
  ASSERT_EQ(0, BlitSurface(src, src.Bounds(), big, big.Bounds(), kSrcCopy, InkColors{}, nullptr));
  // Doubling in both directions turns a source pixel into a 2 x 2 block: 4 red, 4 green, and 8
  // white from the other two.
  EXPECT_EQ(CountPixelsOfColor(big, Rect{0, 0, 2, 2}, kRed), 4);
  EXPECT_EQ(CountPixelsOfColor(big, Rect{2, 2, 4, 4}, kGreen), 4);
  EXPECT_EQ(CountPixelsOfColor(big, big.Bounds(), kWhite), 8);

  // Scrolling a row right by one within the same surface moves it, not smears it.
  Surface row = Filled(5, 1, kWhite);
  for (int h = 0; h < 5; ++h) row.SetPixelAt(h, 0, Color(h + 1));
  // The row 1 2 3 4 5 must become 1 1 2 3 4. Copying in place from the left would read pixels
  // already overwritten and spread the 1 along the row.
  ASSERT_EQ(0, BlitSurface(row, Rect{0, 0, 1, 4}, row, Rect{0, 1, 1, 5}, kSrcCopy, InkColors{}, nullptr));
  for (int h = 1; h < 5; ++h) EXPECT_EQ(row.PixelAt(h, 0), Color(h));
}

TEST(RasterOpsTest, RefusesEmptyRectanglesAndBadBitMaps) {
  Surface s = Filled(4, 4, kWhite);
  EXPECT_EQ(BlitSurface(s, Rect{0, 0, 0, 4}, s, s.Bounds(), 0, InkColors{}, nullptr), qzerr::kParam);
  EXPECT_EQ(BlitSurface(s, s.Bounds(), s, Rect{3, 3, 1, 1}, 0, InkColors{}, nullptr), qzerr::kParam);
  // Bounds and row bytes agree with each other, so the null bits are the one reason to refuse.
  BitMapView none{nullptr, 2, Rect{0, 0, 4, 4}};
  EXPECT_EQ(BlitBitMap(none, none.bounds, s, s.Bounds(), 0, InkColors{}, nullptr), qzerr::kParam);
  EXPECT_EQ(CountPixelsOfColor(s, s.Bounds(), kWhite), 16);
}

TEST(RasterOpsTest, BitMapRegionHoldsTheSetBits) {
  const uint8_t bits[] = {0xC0, 0x00, 0x3C, 0x00, 0x00, 0x01};  // 16 x 3, rowBytes 2
  BitMapView map{bits, 2, Rect{10, 20, 13, 36}};
  // Set bits become rectangles offset by the map's bounds: 0xC0 in the first row gives columns 20
  // and 21 of row 10, and the last bit of the third row gives column 35 of row 12.
  Rect parts[] = {{10, 20, 11, 22}, {11, 22, 12, 26}, {12, 35, 13, 36}};
  EXPECT_TRUE(RegionFromBitMap(map, map.bounds) == Region::FromRects(parts, 3));
  // Hilite has no base operation, shown by -1, while a pattern mode reduces to a number from 0 to
  // 7.
  EXPECT_EQ(BaseTransferOp(kHiliteMode), -1);
  EXPECT_EQ(BaseTransferOp(kNotPatBic), 7);
}

}  // namespace
}  // namespace gfx
