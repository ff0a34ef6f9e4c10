/*
 * Checks the regions built for rectangles, ovals, round rectangles, arcs, polygons and lines,
 * along with their frames. Expected results come from single pixels, areas, or equality with a
 * region made another way, such as four quarter arcs joining into an oval. The later tests pass a
 * limiting rectangle to the same functions and require the whole shape cut to it, even for shapes
 * about as large as the plane. Pens and points are written v before h, while In takes h first.
 */
#include "platform/gfx/shape_regions.h"

#include <gtest/gtest.h>

#include "platform/gfx/raster_ops.h"
#include "tests/platform/gfx/region_checks.h"

namespace gfx {
namespace {

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(ShapesTest, OnePixelFrameOfATenSquareSetsExactlyTheBorder) {
  Surface s;
  ASSERT_EQ(s.Create(14, 14), 0);
  FillRegion(s, FrameRectRegion(Rect{2, 2, 12, 12}, Point{1, 1}), kBlackPattern, Point{0, 0},
             kPatCopy, InkColors{});
  for (int v = 0; v < 14; ++v)
    for (int h = 0; h < 14; ++h) {
      bool inside = h >= 2 && h < 12 && v >= 2 && v < 12;
      // Right and bottom are exclusive, so the last columns and rows of the square are 11, not 12.
      bool border = inside && (h == 2 || h == 11 || v == 2 || v == 11);
      ASSERT_EQ(s.PixelAt(h, v), border ? kBlack : kWhite) << h << "," << v;
    }
  // A pen of 3 across and 2 down eats that much of each side.
  Region wide = FrameRectRegion(Rect{0, 0, 10, 10}, Point{2, 3});
  // The pen takes 3 columns from the left and right and 2 rows from the top and bottom, leaving a
  // hole of 4 x 6 and an area of 76.
  EXPECT_EQ(Area(wide), 100 - 4 * 6);
  EXPECT_TRUE(In(wide, 2, 5) && !In(wide, 3, 5) && In(wide, 5, 1) && !In(wide, 5, 2));
  // Two pen widths of 3 exceed the side of 4, so no hole is left and the frame is the full square.
  EXPECT_TRUE(FrameRectRegion(Rect{0, 0, 4, 4}, Point{3, 3}) == Region(Rect{0, 0, 4, 4}));
}

TEST(ShapesTest, OvalsFillTheirRectangleSymmetrically) {
  for (Rect r : {Rect{0, 0, 10, 10}, Rect{5, -3, 12, 30}, Rect{0, 0, 1, 1}, Rect{0, 0, 2, 7}}) {
    Region oval = OvalRegion(r);
    EXPECT_TRUE(SameRect(oval.Bounds(), r)) << r.right;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) {
        // The mirror of a column in a half-open range is left + right - 1 - h: in 0..10, column 3
        // pairs with 6.
        int mh = r.left + r.right - 1 - h, mv = r.top + r.bottom - 1 - v;
        ASSERT_EQ(In(oval, h, v), In(oval, mh, v));
        ASSERT_EQ(In(oval, h, v), In(oval, h, mv));
      }
  }
  Region ten = OvalRegion(Rect{0, 0, 10, 10});
  EXPECT_FALSE(In(ten, 0, 0));
  // Measured from pixel centres in a circle of radius 5, column 3 gives 1.5² + 4.5² = 22.5, within
  // 25, while column 2 gives 2.5² + 4.5² = 26.5, outside it.
  EXPECT_TRUE(In(ten, 3, 0) && !In(ten, 2, 0));  // top row: columns 3..6
  EXPECT_TRUE(In(ten, 0, 4) && In(ten, 9, 5));
  EXPECT_TRUE(OvalRegion(Rect{0, 0, 0, 5}).IsEmpty());
  // A frame is the ring between the oval and the oval one pen inside it.
  Region ring = FrameOvalRegion(Rect{0, 0, 20, 20}, Point{1, 1});
  EXPECT_TRUE(ring == DiffRegions(OvalRegion(Rect{0, 0, 20, 20}), OvalRegion(Rect{1, 1, 19, 19})));
}

TEST(ShapesTest, RoundRectanglesCutOnlyTheirCorners) {
  Rect r{0, 0, 20, 30};
  // A corner with zero width rounds nothing, whatever its height.
  EXPECT_TRUE(RoundRectRegion(r, 0, 8) == Region(r));
  // Corner width comes before height. An oval 8 wide covers 4 columns at either end, so column 4
  // is the first one filled in the top row.
  Region rr = RoundRectRegion(r, 8, 6);
  EXPECT_TRUE(SameRect(rr.Bounds(), r));
  EXPECT_FALSE(In(rr, 0, 0) || In(rr, 29, 0) || In(rr, 0, 19) || In(rr, 29, 19));
  EXPECT_TRUE(In(rr, 15, 0) && In(rr, 0, 10) && In(rr, 4, 0));
  // Corners as large as the rectangle make an oval.
  EXPECT_TRUE(RoundRectRegion(r, 30, 20) == OvalRegion(r));
  // Corner sizes beyond the rectangle are held to its 30 x 20, which again gives the oval.
  EXPECT_TRUE(RoundRectRegion(r, 99, 99) == OvalRegion(r));
}

TEST(ShapesTest, ArcsRunClockwiseFromTwelveOClock) {
  Rect r{0, 0, 20, 40};
  Region oval = OvalRegion(r), topRight = ArcRegion(r, 0, 90);
  EXPECT_TRUE(In(topRight, 30, 5) && !In(topRight, 9, 5) && !In(topRight, 30, 15));
  // Neighbouring quarters must leave no gap along the shared radii, or the union would fall short
  // of the oval.
  Region quarters = UnionRegions(UnionRegions(topRight, ArcRegion(r, 90, 90)),
                                 UnionRegions(ArcRegion(r, 180, 90), ArcRegion(r, 270, 90)));
  EXPECT_TRUE(quarters == oval);
  // A negative sweep runs backwards from the start: 90 down to 0 covers the same quarter as 0 up
  // to 90. Start angles wrap too, so -270 acts as 90.
  EXPECT_TRUE(ArcRegion(r, 90, -90) == topRight);
  EXPECT_TRUE(ArcRegion(r, -270, 90) == ArcRegion(r, 90, 90));
  EXPECT_TRUE(ArcRegion(r, 10, 360) == oval);
  EXPECT_TRUE(ArcRegion(r, 10, 0).IsEmpty());
  // 45 degrees points at the corner of a wide rectangle, not at 45 true degrees.
  Region wedge = ArcRegion(r, 0, 45);
  // The 45 degree ray runs from the centre at column 20, row 10 to the corner at column 40, row 0.
  // At column 30 it is at row 5, so row 2 lies on the twelve o'clock side and counts. By true
  // angle that pixel would be about 54 degrees round and fall outside.
  EXPECT_TRUE(In(wedge, 30, 2) && !In(wedge, 36, 6));
  Region arcFrame = FrameArcRegion(r, 0, 90, Point{1, 1});
  // The two straight radii are not framed; what remains is the oval's ring within the sweep.
  EXPECT_TRUE(arcFrame == SectRegions(FrameOvalRegion(r, Point{1, 1}), topRight));
}

TEST(ShapesTest, PolygonsFillByPixelCentresWithEitherRule) {
  Point square[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  EXPECT_TRUE(PolygonRegion(square, 4, FillRule::kEvenOdd) == Region(Rect{0, 0, 10, 10}));
  Point triangle[] = {{0, 0}, {10, 10}, {10, 0}};  // v, h: the lower-left half
  Region tri = PolygonRegion(triangle, 3, FillRule::kEvenOdd);
  // Centres on the diagonal edge do not count, so row v holds v pixels: 0 + 1 + ... + 9 = 45.
  EXPECT_EQ(Area(tri), 55 - 10);  // centres strictly inside the diagonal count
  EXPECT_TRUE(In(tri, 0, 9) && !In(tri, 9, 0));
  // A square traced twice: even-odd empties it, winding keeps it.
  Point twice[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}};
  EXPECT_TRUE(PolygonRegion(twice, 8, FillRule::kEvenOdd).IsEmpty());
  EXPECT_TRUE(PolygonRegion(twice, 8, FillRule::kWinding) == Region(Rect{0, 0, 10, 10}));
  Point line[] = {{0, 0}, {5, 5}};
  EXPECT_TRUE(PolygonRegion(line, 2, FillRule::kWinding).IsEmpty());
}

TEST(ShapesTest, PenHangsBelowAndRightOfTheLine) {
  // Both end points are drawn, so a 1 x 1 pen from column 2 to 7 ends at an exclusive right of 8.
  // In the next case a pen 3 across moves that to 7 + 3 = 10, and the direction of the line makes
  // no difference.
  EXPECT_TRUE(LineRegion(Point{3, 2}, Point{3, 7}, Point{1, 1}) == Region(Rect{3, 2, 4, 8}));
  EXPECT_TRUE(LineRegion(Point{3, 7}, Point{3, 2}, Point{2, 3}) == Region(Rect{3, 2, 5, 10}));
  Region diag = LineRegion(Point{0, 0}, Point{4, 4}, Point{1, 1});
  EXPECT_EQ(Area(diag), 5);
  EXPECT_TRUE(In(diag, 2, 2) && In(diag, 4, 4));
  Region steep = LineRegion(Point{0, 0}, Point{10, 3}, Point{2, 2});
  EXPECT_TRUE(SameRect(steep.Bounds(), Rect{0, 0, 12, 5}));
  EXPECT_TRUE(LineRegion(Point{0, 0}, Point{4, 4}, Point{0, 1}).IsEmpty());
  Point tri[] = {{0, 0}, {0, 9}, {9, 9}};
  // The points end at row 9, column 9. The edge back to the start passes through row 4, column 4,
  // so that pixel is set when the polygon is closed and clear when it is left open.
  Region open = FramePolygonRegion(tri, 3, Point{1, 1}, false);
  Region closed = FramePolygonRegion(tri, 3, Point{1, 1}, true);
  EXPECT_FALSE(In(open, 4, 4));
  EXPECT_TRUE(In(closed, 4, 4));
}

}  // namespace
// Made within a rectangle, each shape has exactly the pixels of the whole
// shape that lie inside it, whether the rectangle cuts the shape's edges,
// holds it whole, or misses it.
TEST(ShapesTest, ShapesMadeWithinARectangleAreTheWholeShapeCutToIt) {
  const Rect shape{-7, -5, 23, 31};
  // Static storage lets the lambdas below use the points without capturing them; a lambda with
  // captures would not convert to the plain function pointer in Case.
  static const Point triangle[] = {{-9, 0}, {20, 33}, {25, -6}};
  static const Point zigzag[] = {{-3, -4}, {10, 28}, {21, 2}, {6, 14}};
  struct Case {
    const char* name;
    Region (*make)(const Rect& shape, const Rect* within);
  };
  const Case cases[] = {
      {"oval", [](const Rect& r, const Rect* w) { return OvalRegion(r, w); }},
      {"round rect", [](const Rect& r, const Rect* w) { return RoundRectRegion(r, 14, 9, w); }},
      {"arc", [](const Rect& r, const Rect* w) { return ArcRegion(r, 200, 250, w); }},
      {"arc backwards", [](const Rect& r, const Rect* w) { return ArcRegion(r, 30, -100, w); }},
      {"framed rect", [](const Rect& r, const Rect* w) { return FrameRectRegion(r, Point{3, 2}, w); }},
      {"framed oval", [](const Rect& r, const Rect* w) { return FrameOvalRegion(r, Point{2, 4}, w); }},
      {"framed round rect", [](const Rect& r, const Rect* w) { return FrameRoundRectRegion(r, 12, 12, Point{2, 2}, w); }},
      {"framed arc", [](const Rect& r, const Rect* w) { return FrameArcRegion(r, 45, 180, Point{3, 3}, w); }},
      {"line, tall pen", [](const Rect& r, const Rect* w) { return LineRegion(Point{r.top, r.left}, Point{r.bottom, r.right}, Point{3, 11}, w); }},
      {"line up, wide pen", [](const Rect& r, const Rect* w) { return LineRegion(Point{r.bottom, r.left}, Point{r.top, r.right}, Point{9, 2}, w); }},
      {"polygon", [](const Rect&, const Rect* w) { return PolygonRegion(triangle, 3, FillRule::kEvenOdd, w); }},
      {"polygon, winding", [](const Rect&, const Rect* w) { return PolygonRegion(zigzag, 4, FillRule::kWinding, w); }},
      {"framed polygon", [](const Rect&, const Rect* w) { return FramePolygonRegion(zigzag, 4, Point{2, 3}, true, w); }},
  };
  // In order: a cut through the inside, a rectangle holding every shape whole, a single pixel, one
  // reaching past the left and bottom edges, and one that misses them.
  const Rect withins[] = {{0, 0, 12, 16}, {-20, -20, 40, 50}, {10, 20, 11, 21}, {3, -9, 30, 4}, {40, 40, 60, 60}};
  for (const Case& c : cases) {
    const Region whole = c.make(shape, nullptr);
    // An empty shape would match an empty intersection in every round below and prove nothing.
    ASSERT_FALSE(whole.IsEmpty()) << c.name;
    for (const Rect& w : withins) {
      EXPECT_TRUE(c.make(shape, &w) == SectRegions(whole, Region(w)))
          << c.name << " within " << w.top << "," << w.left << "," << w.bottom << "," << w.right;
    }
  }
}

// A shape as large as the plane costs what the rectangle it is made within
// holds: this would walk some four billion pixels otherwise.
TEST(ShapesTest, PlaneSizedShapesMadeWithinAPortAreCheap) {
  const Rect plane{-32000, -32000, 32000, 32000}, port{0, 0, 120, 160};
  // The arc's centre is at 0, 0 and the port lies below and to the right of it, between 90 and 180
  // degrees. The sweep from 10 to 310 covers that, so the port comes out filled.
  const Region arc = ArcRegion(plane, 10, 300, &port);
  EXPECT_TRUE(SameRect(arc.Bounds(), port));
  // At the line's far end the pen's bottom would be row 60000, beyond what a 16-bit coordinate
  // holds. The two pixels checked are opposite corners of the port, both under the pen as it
  // passes.
  const Region line = LineRegion(Point{-30000, -30000}, Point{30000, 30000}, Point{30000, 300}, &port);
  EXPECT_TRUE(In(line, 0, 119) && In(line, 159, 0));
}

}  // namespace gfx
