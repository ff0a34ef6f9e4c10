/*
 * Tests region arithmetic against simple per-pixel answers. Set operations are compared with a
 * boolean rule on the two inputs, and Inset with a brute-force pen, both through the In helper,
 * which takes h before v. Other tests rely on equality of regions, which works as a shape
 * comparison because equal shapes share one canonical form.
 */
#include "platform/gfx/region.h"

#include <gtest/gtest.h>

#include "tests/platform/gfx/region_checks.h"

#include <functional>

namespace gfx {
namespace {

// An L shape with a notch and a separate block: enough corners to catch
// band bookkeeping faults.
Region Irregular() {
  // The four blocks do not overlap, so the area is 72 + 32 + 32 + 2 = 138. Rows 9 to 12 hold two
  // separate spans, 0..4 and 8..16.
  Rect parts[] = {{0, 0, 6, 12}, {6, 0, 14, 4}, {9, 8, 13, 16}, {2, 20, 3, 22}};
  return Region::FromRects(parts, 4);
}

TEST(RegionTest, SetOperationsOnOverlappingSquares) {
  // The squares share 5 x 5 = 25 pixels, so the union is 100 + 100 - 25 = 175, the difference 75
  // and the exclusive-or 150.
  Region a(Rect{0, 0, 10, 10}), b(Rect{5, 5, 15, 15});
  struct Case {
    const char* name;
    Region got;
    int32_t area;
    std::function<bool(bool, bool)> rule;
  } cases[] = {
      {"union", UnionRegions(a, b), 175, [](bool x, bool y) { return x || y; }},
      {"sect", SectRegions(a, b), 25, [](bool x, bool y) { return x && y; }},
      {"diff", DiffRegions(a, b), 75, [](bool x, bool y) { return x && !y; }},
      {"xor", XorRegions(a, b), 150, [](bool x, bool y) { return x != y; }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Area(c.got), c.area) << c.name;
    // Runs one pixel beyond the union on every side, so that spill past the edges shows too.
    for (int v = -1; v < 16; ++v)
      for (int h = -1; h < 16; ++h)
        ASSERT_EQ(In(c.got, h, v), c.rule(In(a, h, v), In(b, h, v))) << c.name << " " << h << "," << v;
  }
  EXPECT_TRUE(SectRegions(a, b) == Region(Rect{5, 5, 10, 10}));
}

TEST(RegionTest, CanonicalFormMakesEqualShapesEqual) {
  Region left(Rect{0, 0, 10, 5}), right(Rect{0, 5, 10, 10});
  Region whole = UnionRegions(left, right);
  EXPECT_TRUE(whole.IsRect());
  EXPECT_TRUE(whole == Region(Rect{0, 0, 10, 10}));
  // The first two rectangles meet at row 3 and the third overlaps both across that seam; the
  // result must still merge into one rectangle.
  Rect stacked[] = {{0, 0, 3, 10}, {3, 0, 10, 10}, {2, 2, 4, 4}};
  EXPECT_TRUE(Region::FromRects(stacked, 3) == whole);
  EXPECT_TRUE(XorRegions(whole, whole).IsEmpty());
  EXPECT_TRUE(Region(Rect{5, 5, 5, 9}).IsEmpty());
}

TEST(RegionTest, PointAndRectTestsExcludeRightAndBottom) {
  Region r(Rect{10, 20, 30, 40});
  EXPECT_TRUE(r.Contains(Point{10, 20}));
  EXPECT_FALSE(r.Contains(Point{30, 20}));
  EXPECT_FALSE(r.Contains(Point{10, 40}));
  // Shares just the pixel at row 29, column 39; the next rectangle starts at row 30, which is
  // already outside.
  EXPECT_TRUE(r.IntersectsRect(Rect{29, 39, 50, 50}));
  EXPECT_FALSE(r.IntersectsRect(Rect{30, 0, 50, 50}));
  Region hole = DiffRegions(r, Region(Rect{15, 25, 25, 35}));
  // Lies within the region's bounds but wholly in the hole, so a test against the bounds alone
  // would get it wrong.
  EXPECT_FALSE(hole.IntersectsRect(Rect{16, 26, 24, 34}));
  EXPECT_EQ(hole.Bounds().bottom, 30);
}

TEST(RegionTest, OffsetMovesAndClampsAtThePlaneEdge) {
  Region r = Irregular();
  Region moved = r;
  moved.Offset(-7, 100);
  EXPECT_EQ(Area(moved), Area(r));
  EXPECT_TRUE(In(moved, 0 - 7, 100) && !In(moved, 12 - 7, 100));
  Region edge(Rect{0, 32700, 10, 32760});
  // 32700 + 50 = 32750 fits, but 32760 + 50 = 32810 is held at 32767, leaving 17 of the 60
  // columns. The next shift pushes both sides to the limit, so nothing remains; clamped columns
  // cannot be brought back by shifting the other way.
  edge.Offset(50, 0);
  EXPECT_EQ(edge.Bounds().left, 32750);
  EXPECT_EQ(edge.Bounds().right, 32767);
  edge.Offset(100, 0);
  EXPECT_TRUE(edge.IsEmpty());
}

// Inset against erosion and dilation by a rectangle, pixel by pixel.
TEST(RegionTest, InsetErodesAndGrowsLikeARectangularPen) {
  Region r = Irregular();
  struct { int dh, dv; } cases[] = {{1, 1}, {2, 0}, {0, 2}, {1, 3}, {-1, -1}, {-2, 1}, {3, -2}};
  for (auto c : cases) {
    Region got = r;
    got.Inset(c.dh, c.dv);
    for (int v = -6; v < 20; ++v)
      for (int h = -6; h < 28; ++h) {
        // The starting value for the fold below: true for an AND over the pen's pixels, false for
        // an OR.
        bool want = c.dh >= 0 && c.dv >= 0;  // erosion: all; growth: any
        bool mixed = (c.dh >= 0) != (c.dv >= 0);
        if (mixed) continue;  // checked by the separable case below
        for (int y = v - std::abs(c.dv); y <= v + std::abs(c.dv); ++y)
          for (int x = h - std::abs(c.dh); x <= h + std::abs(c.dh); ++x)
            want = c.dh >= 0 ? want && In(r, x, y) : want || In(r, x, y);
        ASSERT_EQ(In(got, h, v), want) << c.dh << "," << c.dv << " at " << h << "," << v;
      }
  }
  // Mixed signs act one axis after the other.
  Region mixed = r, stepwise = r;
  // The horizontal step goes first. Growing along one axis and eroding along the other do not
  // commute in general, so the order is part of the result.
  mixed.Inset(-2, 1);
  stepwise.Inset(-2, 0);
  stepwise.Inset(0, 1);
  EXPECT_TRUE(mixed == stepwise);
  Region gone = r;
  // A surviving pixel would need a filled square of 21 x 21 around it, and the shape is 14 rows
  // tall.
  gone.Inset(10, 10);
  EXPECT_TRUE(gone.IsEmpty());
}

}  // namespace
}  // namespace gfx
