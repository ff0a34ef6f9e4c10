// Chart document objects: addressing and its errors, the list limits,
// flags over groups, names, moving, bounds and resizing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_layouts.h"
#include "platform/mem/handles.h"
#include "tests/chart/document/chart_stream_builder.h"

using namespace chart_layout;

namespace {

// Loads the fixture document, with or without its objects, and checks how objects are found,
// listed, flagged, named, moved and measured. Lookups return either handles that the document
// still owns or a new list block around them, so the tests release just the block. Positions in
// lists count from 1, while ids can also name objects nested in groups if the lookup is told to
// search there. Expected values are worked out from the fixture's coordinates, so changing its
// stream changes them too.
struct FixtureDoc {
  ChartDocument* d = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
  explicit FixtureDoc(bool objects = true) {
    const std::vector<uint8_t> bytes = chart_fixture::Document(false, 9, objects);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    EXPECT_EQ(ReadChartDocument(d, h, 0), 0);
    FreeHandle(h);
    ResetChartTransform(d);
  }
  ~FixtureDoc() {
    DisposeChartContents(d);
    std::free(d);
  }
  Handle Object(int32_t n) { return ListEntry(d->objects, n); }
};

}  // namespace

TEST(ChartObjects, AddressingAndItsErrors) {
  FixtureDoc empty(false);
  Handle found = nullptr;
  EXPECT_EQ(ResolveChartObject(empty.d, kTextKind, -1, &found), kObjectNoObjects);
  // Number 0 asks for the selection, so an empty document reports a missing selection here, not
  // missing objects.
  EXPECT_EQ(ResolveChartObject(empty.d, kTextKind, 0, &found), kObjectNoSelection);

  FixtureDoc doc;
  struct Case {
    int32_t kind, number;
    int16_t error;
    int32_t id;
  };
  // Number -1 resolves to the first object, a text, before the kind is checked; asking for a
  // picture therefore fails with the wrong kind.
  const Case cases[] = {
      {kTextKind, -1, 0, 1},       {kPictureKind, -1, kObjectWrongKind, 0}, {kChartKind, 3, 0, 3},
      {kRectangleKind, 11, kObjectNoSuchId, 0},  // only inside a group
      {kTextKind, -2, kObjectBadNumber, 0},      {kTextKind, 0, kObjectNoSelection, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveChartObject(doc.d, c.kind, c.number, &found), c.error) << c.number;
    // The variable is reused between cases, so an expected id of 0 also proves that a failed
    // lookup clears the handle left by the case before.
    EXPECT_EQ(found == nullptr ? 0 : ObjectId(found), c.id) << c.number;
  }
  bool isNew = false;
  Handle set = nullptr;
  // With the group search on, the nested object comes back in a new one-entry list that the caller
  // must release.
  ASSERT_EQ(ResolveObjectSet(doc.d, true, 11, &isNew, &set), 0);
  EXPECT_TRUE(isNew);
  EXPECT_EQ(ObjectId(ListEntry(set, 1)), 11);
  DisposeListShell(&set);
  EXPECT_EQ(ResolveObjectSet(doc.d, false, 11, &isNew, &set), kObjectNoSuchId);
  // Number -1 yields the document's own list, and isNew is false to tell the caller not to dispose
  // of it.
  EXPECT_EQ(ResolveObjectSet(doc.d, true, -1, &isNew, &set), 0);
  EXPECT_FALSE(isNew);
  EXPECT_EQ(set, doc.d->objects);
}

TEST(ChartObjects, ListLimits) {
  Handle a = nullptr, b = nullptr;
  ASSERT_EQ(NewChartObjectList(32000, &a), 0);
  ASSERT_EQ(NewChartObjectList(701, &b), 0);
  // Appends a to b, and 32000 + 701 = 32701 entries is over the limit. The failed call leaves b at
  // its old length.
  EXPECT_EQ(ConcatChartObjectLists(a, b), kObjectListTooLong);
  EXPECT_EQ(ListCount(b), 701);
  EXPECT_EQ(ResizeChartObjectList(b, 32701), kObjectListTooLong);
  EXPECT_EQ(ConcatChartObjectLists(nullptr, b), 0);
  Handle x = NewChartHandle(4), y = NewChartHandle(4);
  Handle c = nullptr;
  ASSERT_EQ(NewChartObjectList(3, &c), 0);
  // The list was made with three entries that nobody fills. After compaction just x and y remain,
  // in the order they were appended.
  ASSERT_EQ(AppendToChartObjectList(x, c), 0);
  ASSERT_EQ(AppendToChartObjectList(y, c), 0);
  CompactChartObjectList(c);
  EXPECT_EQ(ListCount(c), 2);
  EXPECT_EQ(ListEntry(c, 1), x);
  EXPECT_EQ(ListEntry(c, 2), y);
  // This also frees x and y, whereas the lists below hold no objects and need only their blocks
  // released.
  DisposeHandleList(&c);
  DisposeListShell(&a);
  DisposeListShell(&b);
}

TEST(ChartObjects, FlagsReachGroupMembers) {
  FixtureDoc doc;
  Handle group = doc.Object(9);
  SetObjectVisible(false, group);
  Handle inner = FindObjectById(true, 11, doc.d->objects);
  EXPECT_FALSE(IsObjectVisible(inner));
  SetObjectVisible(true, group);
  EXPECT_TRUE(IsObjectVisible(inner));
  SetListSelected(true, doc.d->objects);
  // The count is of top-level entries: the group adds one, whatever its members' flags are.
  EXPECT_EQ(CountSelected(doc.d->objects), 9);
  Handle chart = SlotHandle(SlotIn(doc.Object(3), kChartRecordSlot));
  EXPECT_NE(S32(Bytes(chart), kChartSelIndex), 0);
  SetObjectSelected(false, doc.Object(3));
  EXPECT_EQ(S32(Bytes(chart), kChartSelIndex), 0);  // deselecting a chart clears its part selection
  EXPECT_EQ(CountSelected(doc.d->objects), 8);
}

TEST(ChartObjects, NamesIconsAndReals) {
  FixtureDoc doc;
  ObjectName name;
  GetObjectName(doc.Object(2), &name);
  EXPECT_EQ(name.type, 0x50494354u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name.name + 1), name.name[0]), "chrt");
  EXPECT_EQ(ObjectIconIndex(doc.Object(2)), 2);  // a subscription
  ClearObjectName(doc.Object(2));
  EXPECT_EQ(HandleByteSize(doc.Object(2)), 62);
  EXPECT_EQ(ObjectIconIndex(doc.Object(2)), 3);
  // Object 2 is expected to give 3 because its name was cleared above; before that it gave 2.
  const int32_t icons[] = {1, 3, 5, 4, 6, 7, 9, 10, 11};
  for (int32_t n = 1; n <= 9; ++n) EXPECT_EQ(ObjectIconIndex(doc.Object(n)), icons[n - 1]) << n;
  ObjectName longName{1, 2, {}};
  longName.name[0] = 250;
  ASSERT_EQ(SetObjectName(doc.Object(5), &longName), 0);
  // Only 246 of the 250 characters are kept, which with the 9 other bytes makes a 255-byte
  // addition to the 64-byte object.
  EXPECT_EQ(HandleByteSize(doc.Object(5)), 64 + 246 + 9);

  double reals[6] = {};
  SetDocOrigin(doc.d, 1024, 4096);
  const ObjectRect r{2048, 2048, 1024, 3072};
  BoundsToReals(doc.d, &r, 1, reals);
  // Results start at index 1 and are measured from the origin with y turned downwards: left (2048
  // - 1024) / 1024 = 1, top (4096 - 2048) / 1024 = 2, right 2 and bottom 3.
  EXPECT_DOUBLE_EQ(reals[1], 1.0);
  EXPECT_DOUBLE_EQ(reals[2], 2.0);
  EXPECT_DOUBLE_EQ(reals[3], 2.0);
  EXPECT_DOUBLE_EQ(reals[4], 3.0);
  BoundsToReals(doc.d, nullptr, 0, reals);
  EXPECT_DOUBLE_EQ(reals[3], -32000.0);
}

TEST(ChartObjects, MovingBoundsAndResizing) {
  FixtureDoc doc;
  Handle polygon = doc.Object(6);
  Handle points = SlotHandle(SlotIn(polygon, kPolygonPoints));
  const std::vector<uint8_t> before(*points, *points + HandleByteSize(points));
  MoveObject(doc.d, 0, 0, polygon);
  EXPECT_EQ(std::vector<uint8_t>(*points, *points + HandleByteSize(points)), before);
  MoveObject(doc.d, 10, -20, polygon);
  // The move takes x before y, but points are stored y first after a 2-byte count: -20 lands at
  // offset 2 and +10 at offset 6.
  EXPECT_EQ(S32(Bytes(points), 2), -20);
  EXPECT_EQ(S32(Bytes(points), 6), 2048 + 10);

  // A group moves and bounds its members.
  Handle group = doc.Object(9);
  RecomputeObjectBounds(doc.d, group);
  const ObjectRect box = GetStoredBounds(group);
  EXPECT_EQ(box.top, 4096 * 11);
  EXPECT_EQ(box.right, 1024 + 2048 * 11);
  EXPECT_EQ(box.bottom, 0);  // the line from (0, 0)
  MoveObject(doc.d, 100, 0, group);
  EXPECT_EQ(S32(Bytes(FindObjectById(true, 12, doc.d->objects)), kLineSecond + 4), 4196);

  // A line resized to a zero width target gets 576 units.
  Handle line = doc.Object(8);
  ResizeObjectTo(doc.d, line, ObjectRect{10000, 2000, 5000, 2000});
  const ObjectRect resized = GetStoredBounds(line);
  EXPECT_EQ(resized.left, 2000);
  EXPECT_EQ(resized.right, 2576);
  EXPECT_EQ(resized.bottom, 5000);

  // A turned rectangle bounds its turned corners.
  Handle rectangle = doc.Object(5);
  StoreObjectBounds(ObjectRect{1000, -2000, -1000, 2000}, rectangle);
  SetObjectAngle(90, rectangle);
  const ObjectRect turned = GetObjectBounds(doc.d, rectangle);
  EXPECT_NEAR(turned.top, 2000, 4);
  EXPECT_NEAR(turned.left, -1000, 4);
  int32_t w, h;
  // The size is that of the unturned box, 4000 x 2000, although the bounds above have swapped
  // sides. Those allow 4 units for rounding in the rotation.
  GetObjectSize(rectangle, &w, &h);
  EXPECT_EQ(w, 4000);
  EXPECT_EQ(h, 2000);
}
