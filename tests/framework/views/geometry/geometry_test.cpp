/*
 * Checks rectangles, lines, arcs, regions and polygons by their resulting numbers, mostly as
 * position and size through ExpectBox. The Shapes tests are plain arithmetic, while the Geometry
 * tests run on the views fixture, because they work with GDI regions, memory handles and streams.
 * Two of those save a shape, load it back, then spoil the first byte of the saved data and check
 * that a second load leaves its target as it was.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/views/geometry/vpolygon.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/geometry/vshape.h"
#include "tests/framework/views/views_fixture.h"

namespace {

struct Box {
  int32_t x, y, w, h;
};

// Takes the common base, so one helper serves the various shapes. A failure is reported at a line
// in here, not at the caller's.
void ExpectBox(const VShape& s, Box b) {
  EXPECT_EQ(s.x, b.x);
  EXPECT_EQ(s.y, b.y);
  EXPECT_EQ(s.width, b.w);
  EXPECT_EQ(s.height, b.h);
}

TEST(Shapes, ConstructionNormalisesOnlyOnce) {
  VRect r(10, 10, -5, 20);
  // The constructor drops the sign of -5 and leaves x at 10. SetSize below keeps the sign, which
  // makes the rectangle empty.
  ExpectBox(r, {10, 10, 5, 20});
  r.SetSize(-5, 20);
  EXPECT_EQ(r.width, -5);
  EXPECT_TRUE(r.IsEmpty());
  ExpectBox(VRect::FromEdges(30, 40, 10, 50), {30, 40, 20, 10});
  // Two packed toolbox points: horizontal in the high half, signed.
  ExpectBox(VRect::FromToolboxPoints(0xFFFE0003u, 0x00040008u), {-2, 3, 6, 5});
  // The toolbox order is top, left, bottom, right: element 0 is y = 2, and element 3 is the right
  // edge, 1 + 3 = 4.
  int16_t toolbox[4];
  VRect(1, 2, 3, 4).ToToolboxRect(toolbox);
  EXPECT_EQ(toolbox[0], 2);
  EXPECT_EQ(toolbox[3], 4);
}

TEST(Shapes, ContainsIsHalfOpenAndIntersectsIsClosed) {
  const VRect r(0, 0, 10, 10);
  struct Case {
    VPoint p;
    bool in;
  } cases[] = {{{0, 0}, true}, {{9, 9}, true}, {{10, 0}, false}, {{0, 10}, false}, {{-1, 5}, false}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.in) << c.p.x << "," << c.p.y;
  // ContainsLocal measures from the rectangle's own corner, so (0, 0) is inside although the
  // rectangle starts at (5, 5).
  EXPECT_TRUE(VRect(5, 5, 10, 10).ContainsLocal(VPoint(0, 0)));
  EXPECT_TRUE(r.Intersects(VRect(10, 0, 5, 5)));   // shares an edge
  EXPECT_TRUE(r.Intersects(VRect(10, 10, 5, 5)));  // shares a corner
  EXPECT_FALSE(r.Intersects(VRect(11, 0, 5, 5)));
}

TEST(Shapes, InsetUnionAndIntersection) {
  VRect r(0, 0, 4, 4);
  r.Inset(3, 3);
  // 3 pixels come off at either side: 4 - 6 = -2. The size is not held at zero.
  ExpectBox(r, {3, 3, -2, -2});
  EXPECT_TRUE(r.IsEmpty());
  VRect w(0, 0, 4, 4);
  w.Inset(-2, 0);
  ExpectBox(w, {-2, 0, 8, 4});

  VRect u(0, 0, 10, 10);
  u.UnionWith(VRect(5, 5, 10, 10));
  ExpectBox(u, {0, 0, 15, 15});
  VRect i(0, 0, 10, 10);
  i.IntersectWith(VRect(5, 5, 10, 10));
  ExpectBox(i, {5, 5, 5, 5});
  VRect d(0, 0, 10, 10);
  d.IntersectWith(VRect(20, 20, 5, 5));
  // Without an overlap the position is reset to zero along with the size.
  ExpectBox(d, {0, 0, 0, 0});
}

TEST(Shapes, LinesAndArcs) {
  const VLine line(10, 5, 0, 15);
  // The box starts at the line's left end, (0, 15), so y is the larger of the two. From there the
  // line climbs to (10, 5), hence rising is 1.
  ExpectBox(line, {0, 15, 10, 10});
  EXPECT_EQ(line.rising, 1);
  VLine falling(0, 0, 10, 10);
  EXPECT_EQ(falling.rising, 0);
  falling.SetSize(10, -4);
  EXPECT_EQ(falling.rising, 0);
  EXPECT_EQ(falling.height, 4);

  // Degrees become radians within one turn (pi/180 a degree).
  const VArc arc(0, 0, 10, 10, int16_t(450), int16_t(-90));
  // The int16_t arguments select degrees: 450 less a full turn is 90. The arc's extent keeps its
  // sign, as that gives the direction.
  EXPECT_NEAR(arc.startAngle, std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(arc.arcAngle, -std::numbers::pi / 2, 1e-9);
  const VArc negative(0, 0, 10, 10, int16_t(-90), int16_t(180));
  EXPECT_NEAR(negative.startAngle, 3 * std::numbers::pi / 2, 1e-9);
  const VArc radians(0, 0, 10, 10, 7.0, 1.0);
  // Doubles are taken as radians, and the start is again brought within one turn.
  EXPECT_NEAR(radians.startAngle, 7.0 - 2 * std::numbers::pi, 1e-9);
}

class Geometry : public ViewsTest {};

TEST_F(Geometry, RegionsMoveButDoNotResize) {
  VRegion r(0, 0, 10, 20);
  r.SetPosition(20, 30);
  ExpectBox(r, {20, 30, 10, 20});
  r.SetSize(5, 5);
  r.Inset(2, 2);
  // SetSize and Inset have no effect on a region, unlike on a rectangle.
  ExpectBox(r, {20, 30, 10, 20});
  EXPECT_TRUE(r.Contains(VPoint(20, 30)));
  EXPECT_FALSE(r.Contains(VPoint(30, 30)));
  EXPECT_TRUE(r.ContainsLocal(VPoint(0, 0)));
  EXPECT_TRUE(r.Intersects(VRect(0, 0, 21, 31)));
  r.UnionWith(VRect(0, 0, 5, 5));
  // The box spans both parts and the gap between them, from (0, 0) to (20 + 10, 30 + 20). Taking
  // the small square away again restores the old box.
  ExpectBox(r, {0, 0, 30, 50});
  r.SubtractFrom(VRect(0, 0, 5, 5));
  ExpectBox(r, {20, 30, 10, 20});
}

TEST_F(Geometry, ForeignHandlesAreEmptiedNeverDeletedAndDetachedHandlesSurvive) {
  win::HRGN foreign = win::CreateRectRgn(0, 0, 8, 8);
  {
    // The false argument leaves ownership with the test, so the handle must outlive the view and
    // is deleted further down.
    VRegion view(foreign, false);
    ExpectBox(view, {0, 0, 8, 8});
    view.SetEmpty();
    EXPECT_TRUE(view.IsEmpty());
    EXPECT_EQ(view.GetHandle(false), foreign);
  }
  win::RECT box;
  EXPECT_EQ(win::GetRgnBox(foreign, &box), win::NULLREGION);  // still alive, empty
  EXPECT_TRUE(win::DeleteObject(foreign));

  win::HRGN detached;
  {
    VRegion owned(1, 2, 3, 4);
    // The true argument gives the handle away: the region is left empty, and the test now has to
    // delete it.
    detached = owned.GetHandle(true);
    ExpectBox(owned, {0, 0, 0, 0});
  }
  EXPECT_EQ(win::GetRgnBox(detached, &box), win::SIMPLEREGION);
  EXPECT_EQ(box.right, 4);
  EXPECT_TRUE(win::DeleteObject(detached));
}

TEST_F(Geometry, RegionDataBlockRoundTripsAndAWrongCodeChangesNothing) {
  VRegion r(0, 0, 10, 10);
  r.UnionWith(VRect(5, 5, 20, 20));
  Handle block = r.SaveData();
  ASSERT_NE(block, nullptr);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*block);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "ngrW");
  EXPECT_EQ(bytes[4], 32);
  // Four bytes of code, a 32 byte header and 16 bytes for each rectangle. Byte 12 is the low byte
  // of the header's rectangle count, enough for this small region.
  EXPECT_EQ(gMemoryMgr->GetHandleSize(block), int32_t(4 + 32 + 16 * bytes[12]));
  VRegion loaded;
  loaded.LoadData(block);
  ExpectBox(loaded, {0, 0, 25, 25});
  EXPECT_TRUE(win::EqualRgn(loaded.GetHandle(false), r.GetHandle(false)));

  reinterpret_cast<uint8_t*>(*block)[0] = 'x';
  VRegion untouched(1, 1, 1, 1);
  untouched.LoadData(block);
  ExpectBox(untouched, {1, 1, 1, 1});
  gMemoryMgr->DisposeHandle(block);
}

TEST_F(Geometry, PolygonsKeepTheirExtentAndScaleAboutTheCorner) {
  VPolygon p;
  p.AddPoint(0, 0);
  p.AddPoint(10, 0);
  p.AddPoint(10, 10);
  ExpectBox(p, {0, 0, 10, 10});
  VPolygon two;
  two.AddPoint(1, 1);
  two.AddPoint(2, 2);
  two.Close();
  // Closing two points adds nothing, while the three points below get a fourth equal to the first.
  EXPECT_EQ(two.GetCount(), 2);
  p.SetSize(15, 5);
  // The width goes from 10 to 15 and the height from 10 to 5, so x is scaled by 1.5 and y by 0.5.
  EXPECT_EQ(p.GetPoint(1).x, 15);
  EXPECT_EQ(p.GetPoint(2).y, 5);
  p.Close();
  ASSERT_EQ(p.GetCount(), 4);
  EXPECT_TRUE(p.GetPoint(3).Equals(p.GetPoint(0)));
  p.SetPosition(5, 7);
  ExpectBox(p, {5, 7, 15, 5});
  EXPECT_EQ(p.GetPoint(1).x, 20);

  VPolygon flat;
  flat.AddPoint(0, 0);
  flat.AddPoint(10, 0);
  flat.SetSize(20, 20);  // height 0: nothing scales
  ExpectBox(flat, {0, 0, 10, 0});

  const VRegion filled = VRegion::FromPolygon(p);
  EXPECT_FALSE(filled.IsEmpty());
}

TEST_F(Geometry, PolygonsStreamInTheirTaggedForm) {
  Handle data = nullptr;
  VPolygon p;
  p.AddPoint(-3, 4);
  p.AddPoint(100000, -7);
  {
    VHandleStream out(&data);
    ASSERT_EQ(out.OpenForWrite(), 0);
    out.SetByteOrder(kOrderLittle, kOrderBig);
    EXPECT_EQ(p.WriteToStream(&out, 0), 0);
    out.CloseWrite(true);
  }
  // The tag, a 16 bit count of 2, then x and y of each point as 32 bit numbers, high byte first:
  // -3, 4, 100000, -7.
  const uint8_t expected[] = {'P', 'O', 'L', 'Y', 0, 2,    0xFF, 0xFF, 0xFF, 0xFD, 0, 0, 0,    4,
                              0,   1,   0x86, 0xA0, 0xFF, 0xFF, 0xFF, 0xF9};
  ASSERT_EQ(HandleByteSize(data), int32_t(sizeof expected));
  EXPECT_EQ(std::memcmp(*data, expected, sizeof expected), 0);
  {
    VHandleStream in(&data);
    ASSERT_EQ(in.OpenForRead(), 0);
    in.SetByteOrder(kOrderBig, kOrderLittle);
    VPolygon back;
    EXPECT_EQ(back.ReadFromStream(&in, 0), 0);
    // The extent is worked out again from the points read: 100000 + 3 wide and 4 + 7 high.
    ExpectBox(back, {-3, -7, 100003, 11});
    EXPECT_EQ(back.GetPoint(1).x, 100000);
  }
  (*data)[0] = 'X';
  {
    VHandleStream in(&data);
    ASSERT_EQ(in.OpenForRead(), 0);
    VPolygon kept;
    kept.AddPoint(1, 2);
    kept.ReadFromStream(&in, 0);
    // With the tag spoilt, the polygon keeps the one point it had.
    EXPECT_EQ(kept.GetCount(), 1);
  }
  FreeHandle(data);
}

}  // namespace
