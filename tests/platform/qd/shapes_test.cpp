/*
 * Draws rectangles, ovals, arcs and lines through a port and compares the surface with small text
 * pictures. Pen, origin, clip and colours are port state that shapes the calls after them, so the
 * order of steps matters. The pictures are read in surface pixels, which a changed port origin
 * does not shift.
 */
#include <gtest/gtest.h>

#include "platform/gfx/raster_ops.h"
#include "platform/gfx/surface_compare.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "qd_fixture.h"

namespace {

using PortShapesTest = PortFixture;

constexpr Rect kArea{0, 0, 6, 8};

TEST_F(PortShapesTest, FramePaintEraseAndInvertRectangles) {
  Rect r{1, 1, 5, 7};
  OutlineRect(&r);
  EXPECT_EQ(Pixels(kArea),
            "........\n"
            ".######.\n"
            ".#....#.\n"
            ".#....#.\n"
            ".######.\n"
            "........\n");
  Rect inner{2, 2, 4, 4};
  PaintRectArea(&inner);
  // The frame and the painted block turn white, and columns 4 and 5 between them turn black.
  InvertRectArea(&r);
  EXPECT_EQ(Pixels(kArea),
            "........\n"
            "........\n"
            "....##..\n"
            "....##..\n"
            "........\n"
            "........\n");
  EraseRectArea(&r);
  EXPECT_EQ(gfx::CountPixelsOfColor(surface_, surface_.Bounds(), gfx::kWhite), 16 * 12);
}

TEST_F(PortShapesTest, AClearedHighlightBitMakesOneInversionAHighlight) {
  const RGBColor green{0, 0xFFFF, 0};
  SetHiliteRGB(&green);
  Rect r{1, 1, 5, 7};
  PaintRectArea(&kArea);
  EraseRectArea(&r);  // white inside a black frame
  SetHighlightMode(uint8_t(GetHighlightMode() & ~kHighlightModeNormal));
  InvertRectArea(&kArea);  // white and green exchanged; black is left alone
  EXPECT_EQ(surface_.PixelAt(2, 2) & gfx::kColorMask, 0x00FF00u);
  EXPECT_EQ(surface_.PixelAt(0, 0) & gfx::kColorMask, gfx::kBlack);
  EXPECT_NE(GetHighlightMode() & kHighlightModeNormal, 0);  // for one inversion only
  // The bit is set again, so this is a plain inversion: green 00FF00 becomes FF00FF and black
  // becomes white.
  InvertRectArea(&kArea);
  EXPECT_EQ(surface_.PixelAt(2, 2) & gfx::kColorMask, 0xFF00FFu);
  EXPECT_EQ(surface_.PixelAt(0, 0) & gfx::kColorMask, gfx::kWhite);
  RGBColor read{};
  GetHiliteRGB(&read);
  EXPECT_EQ(read.green, 0xFFFF);
}

TEST_F(PortShapesTest, WidePenFramesInsideAndLinesHangBelowRight) {
  SetPenSize(2, 2);
  Rect r{0, 0, 6, 6};
  OutlineRect(&r);
  MovePenTo(9, 1);
  // The points run from 9 to 12, and the 2 x 2 pen adds a column to the right and a row below:
  // columns 9 to 13, rows 1 and 2.
  DrawLineTo(12, 1);
  EXPECT_EQ(Pixels(Rect{0, 0, 6, 15}),
            "######.........\n"
            "######...#####.\n"
            "##..##...#####.\n"
            "##..##.........\n"
            "######.........\n"
            "######.........\n");
}

TEST_F(PortShapesTest, PatternsAlignToLocalOriginAndFollowSetPortOrigin) {
  Rect r{0, 0, 2, 4};
  FillRectPattern(&r, &gfx::kGrayPattern);
  EXPECT_EQ(Pixels(Rect{0, 0, 2, 4}), "#.#.\n.#.#\n");
  // Local (10, 10) is now pixel (0, 0): the pattern keeps its local phase.
  SetPortOrigin(10, 10);
  // Local row 13 is pixel row 3. The pattern is black where h + v is even, and 10 + 13 is odd, so
  // the row starts white.
  Rect moved{13, 10, 14, 14};
  FillRectPattern(&moved, &gfx::kGrayPattern);
  EXPECT_EQ(Pixels(Rect{3, 0, 4, 4}), ".#.#\n");
}

TEST_F(PortShapesTest, OvalsArcsAndRoundRectsStayInsideTheirRectangle) {
  Rect r{0, 0, 6, 6};
  PaintOvalArea(&r);
  EXPECT_EQ(Pixels(Rect{0, 0, 6, 6}),
            ".####.\n"
            "######\n"
            "######\n"
            "######\n"
            "######\n"
            ".####.\n");
  EraseRectArea(&r);
  PaintArcArea(&r, 0, 90);  // the top-right quarter
  EXPECT_EQ(Pixels(Rect{0, 0, 6, 6}),
            "...##.\n"
            "...###\n"
            "...###\n"
            "......\n"
            "......\n"
            "......\n");
}

TEST_F(PortShapesTest, ModesOrXorAndBicOnAPaintedBackground) {
  Rect left{0, 0, 2, 4};
  PaintRectArea(&left);
  // Columns 2 and 3 overlap the black background. Or blackens columns 0 to 5, xor whitens the
  // overlap, and bic whitens all that r covers.
  Rect r{0, 2, 2, 6};
  struct Case {
    int16_t mode;
    const char* expected;
  } cases[] = {
      {gfx::kPatOr, "######..\n"},
      {gfx::kPatXor, "##..##..\n"},
      {gfx::kPatBic, "##......\n"},
  };
  for (const Case& c : cases) {
    EraseRectArea(&kArea);
    PaintRectArea(&left);
    SetPenMode(c.mode);
    PaintRectArea(&r);
    // Copy mode returns so that the next round paints its background plainly.
    SetPenMode(gfx::kPatCopy);
    EXPECT_EQ(Pixels(Rect{0, 0, 1, 8}), c.expected) << "mode " << c.mode;
  }
}

TEST_F(PortShapesTest, ClipAndHiddenPenLimitDrawing) {
  Rect clip{0, 0, 2, 2};
  ClipToRect(&clip);
  Rect r{0, 0, 4, 4};
  PaintRectArea(&r);
  EXPECT_EQ(gfx::CountPixelsOfColor(surface_, surface_.Bounds(), gfx::kBlack), 4);
  // Larger than the surface, so the clip no longer limits anything and only the hidden pen can
  // keep the count at 4. A visible pen would add nine pixels: the outline's 12 less three already
  // black.
  Rect all{-100, -100, 100, 100};
  ClipToRect(&all);
  HidePen();
  OutlineRect(&r);
  EXPECT_EQ(gfx::CountPixelsOfColor(surface_, surface_.Bounds(), gfx::kBlack), 4);
  ShowPen();
}

TEST_F(PortShapesTest, ForeAndBackColoursColourThePattern) {
  RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
  SetForeRGB(&red);
  SetBackRGB(&blue);
  Rect r{0, 0, 1, 2};
  FillRectPattern(&r, &gfx::kGrayPattern);
  EXPECT_EQ(surface_.PixelAt(0, 0) & gfx::kColorMask, 0xFF0000u);
  EXPECT_EQ(surface_.PixelAt(1, 0) & gfx::kColorMask, 0x0000FFu);
}

TEST_F(PortShapesTest, ScrollRectMovesPixelsAndReportsTheUncoveredStrip) {
  Rect dot{0, 0, 1, 1};
  PaintRectArea(&dot);
  Rect r{0, 0, 4, 4};
  RgnHandle update = NewRegion();
  // Moving right 2 and down 1 uncovers an L: row 0 and columns 0 and 1. Its bounds are as tall as
  // r, so the point checks are what tell it from the whole rectangle.
  ScrollRectArea(&r, 2, 1, update);
  EXPECT_EQ(Pixels(Rect{0, 0, 3, 4}), "....\n..#.\n....\n");
  Rect bounds;
  RegionBounds(update, &bounds);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.bottom, 4);
  EXPECT_FALSE(PointInRegion(Point{2, 3}, update));
  EXPECT_TRUE(PointInRegion(Point{0, 3}, update));
  FreeRegion(update);
}

TEST_F(PortShapesTest, GlobalAndLocalPointsFollowTheOrigin) {
  SetPortOrigin(5, 7);
  // Written v first, this is the origin set above, so it maps to (0, 0). Both conversions change
  // the point in place.
  Point p{7, 5};
  LocalToGlobalPoint(&p);
  EXPECT_EQ(p.h, 0);
  EXPECT_EQ(p.v, 0);
  GlobalToLocalPoint(&p);
  EXPECT_EQ(p.h, 5);
  EXPECT_EQ(p.v, 7);
}

}  // namespace
