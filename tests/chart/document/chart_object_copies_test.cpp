// Copies of chart objects (deep, id 0, sharing nothing with the original),
// group shells, the pixel frames of each kind and the cached drawings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "chart/chart_memory.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_layouts.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "tests/chart/document/chart_stream_builder.h"

using namespace chart_layout;

namespace {

// Each test here loads its own document from the fixture stream, then checks what copying chart
// objects shares and what it makes anew. HeldHandles gathers the handles reachable from an object;
// comparing those sets for originals and duplicates shows sharing, while live reference counts
// show that disposal gives back what duplication took. The document starts as zeroed memory, is
// filled by the reader and then has its transform reset, on which the pixel sizes in the frame
// test rest. The destructor empties the document before freeing the block through which its
// contents are reached.
struct CopiesDoc {
  ChartDocument* d = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
  CopiesDoc() {
    const std::vector<uint8_t> bytes = chart_fixture::Document(false, 9, true);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    EXPECT_EQ(ReadChartDocument(d, h, 0), 0);
    FreeHandle(h);
    ResetChartTransform(d);
  }
  ~CopiesDoc() {
    DisposeChartContents(d);
    std::free(d);
  }
  Handle Object(int32_t n) { return ListEntry(d->objects, n); }
};

// Every handle an object holds, members' included.
void HeldHandles(Handle object, std::set<Handle>* out) {
  out->insert(object);
  // Each row pairs an object kind with a slot where that kind keeps a handle. A kind without a row
  // adds only its own handle.
  const int32_t slots[][2] = {{kTextKind, kTextReferences}, {kPictureKind, kPictureHandle},
                              {kChartKind, kChartRecordSlot}, {kImageKind, kImagePixels},
                              {kPolygonKind, kPolygonPoints}, {kGroupKind, kGroupMemberList}};
  // Null slots are skipped, so two objects that both lack a handle do not appear to share one.
  for (const auto& s : slots)
    if (ObjectKind(object) == s[0])
      if (Handle h = SlotHandle(SlotIn(object, s[1]))) out->insert(h);
  if (ObjectKind(object) == kGroupKind) {
    // The loop above has already added the list block itself. The recursion adds the members,
    // counted from 1, and so reaches groups inside groups.
    Handle members = SlotHandle(SlotIn(object, kGroupMemberList));
    for (int32_t n = 1; n <= ListCount(members); ++n) HeldHandles(ListEntry(members, n), out);
  }
}

}  // namespace

TEST(ChartObjectCopies, ADuplicateIsDeepAndHasNoId) {
  // Taken before the document exists and compared after its destructor has run, so it covers
  // loading and disposal together.
  const size_t tokens = GlobalRefTable().LiveCount();
  {
    CopiesDoc doc;
    // A second baseline with the document loaded, which isolates the references that the duplicate
    // adds and must give back.
    const size_t loaded = GlobalRefTable().LiveCount();
    Handle copy = nullptr;
    ASSERT_EQ(DuplicateChartObjectList(doc.d, doc.d->objects, &copy), 0);
    ASSERT_EQ(ListCount(copy), ListCount(doc.d->objects));
    std::set<Handle> original, copied;
    for (int32_t n = 1; n <= ListCount(copy); ++n) {
      SCOPED_TRACE(n);
      Handle a = doc.Object(n), b = ListEntry(copy, n);
      EXPECT_EQ(ObjectId(b), 0);
      EXPECT_EQ(ObjectKind(a), ObjectKind(b));
      EXPECT_EQ(HandleByteSize(a), HandleByteSize(b));  // the link record comes along
      EXPECT_EQ(std::memcmp(Bytes(a) + kObjectBounds, Bytes(b) + kObjectBounds, 16), 0);
      HeldHandles(a, &original);
      HeldHandles(b, &copied);
    }
    // Both sets span the whole list, so a handle shared between two different positions is caught
    // too.
    for (Handle h : copied) EXPECT_EQ(original.count(h), 0u);
    // The text copy holds the same characters in a record of its own.
    TextEditRecord* te = ObjectTextEdit(doc.Object(1));
    TextEditRecord* copiedTe = ObjectTextEdit(ListEntry(copy, 1));
    ASSERT_NE(te, nullptr);
    ASSERT_NE(copiedTe, nullptr);
    EXPECT_NE(te, copiedTe);
    // The lengths must agree before the comparison below, which reads teLength bytes from both
    // texts.
    ASSERT_EQ(copiedTe->teLength, te->teLength);
    EXPECT_EQ(std::memcmp(*copiedTe->hText, *te->hText, size_t(te->teLength)), 0);
    EXPECT_EQ(copiedTe->runs.size(), te->runs.size());
    // A member found in the copied group is a copy too.
    Handle inner = FindObjectById(true, 11, doc.d->objects);
    Handle copiedGroup = ListEntry(copy, 9);
    // The copies carry id 0, so the inner object is reached by position instead: entry 9, its
    // first member, which is itself a group, then that group's first member.
    Handle copiedInner = ListEntry(SlotHandle(SlotIn(ListEntry(SlotHandle(SlotIn(copiedGroup, kGroupMemberList)), 1),
                                                     kGroupMemberList)),
                                   1);
    ASSERT_NE(copiedInner, nullptr);
    EXPECT_NE(copiedInner, inner);
    DisposeChartObjectList(doc.d, &copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(GlobalRefTable().LiveCount(), loaded);

    // A copy of the list block shares the objects.
    Handle shared = nullptr;
    ASSERT_EQ(CopyChartObjectList(doc.d, doc.d->objects, &shared), 0);
    EXPECT_EQ(ListEntry(shared, 4), doc.Object(4));
    // Only the list block is released here, because its entries still belong to the document.
    DisposeListShell(&shared);
    EXPECT_EQ(DuplicateChartObjectList(doc.d, nullptr, &copy), 0);
    EXPECT_EQ(copy, nullptr);
  }
  EXPECT_EQ(GlobalRefTable().LiveCount(), tokens);
}

TEST(ChartObjectCopies, GroupShellsAndHandleRanges) {
  CopiesDoc doc;
  Handle members = nullptr;
  // The list block is copied before it is shortened, so the document's own list keeps all its
  // entries.
  ASSERT_EQ(CopyChartObjectList(doc.d, doc.d->objects, &members), 0);
  ASSERT_EQ(ResizeChartObjectList(members, 2), 0);  // the text and the picture
  Handle group = nullptr;
  ASSERT_EQ(NewGroupObject(doc.d, members, &group), 0);
  const ObjectRect box = GetStoredBounds(group);
  // The group's stored box should be the union of its members' bounds; the top and right edges are
  // compared.
  const ObjectRect expected = UnionBounds(GetObjectBounds(doc.d, doc.Object(1)), GetObjectBounds(doc.d, doc.Object(2)));
  EXPECT_EQ(box.top, expected.top);
  EXPECT_EQ(box.right, expected.right);
  DisposeGroupShell(doc.d, &group);
  EXPECT_EQ(group, nullptr);
  EXPECT_TRUE(IsChartHandle(doc.Object(1)));  // the members stay
  // For an object that is not a group, the call clears the caller's variable but leaves the object
  // alive. Passing a local variable keeps the document's list entry intact.
  Handle notGroup = doc.Object(5);
  DisposeGroupShell(doc.d, &notGroup);
  EXPECT_EQ(notGroup, nullptr);
  EXPECT_TRUE(IsChartHandle(doc.Object(5)));

  Handle list = nullptr;
  ASSERT_EQ(NewHandleList(3, &list), 0);
  for (int32_t n = 1; n <= 3; ++n) {
    Handle entry = NewChartHandle(4);
    Put16(Bytes(entry), 0, int16_t(10 * n));
    // The list is sized to n first, so that the slot written next exists.
    ASSERT_EQ(ResizeHandleList(list, n), 0);
    // Slots start at byte 2 and take 4 bytes each, so entries 1, 2 and 3 lie at offsets 2, 6 and
    // 10.
    SetSlotHandle(SlotIn(list, 2 + 4 * (n - 1)), entry);
  }
  Handle range = nullptr;
  // Copies entries 2 to 3 and takes 5 from the first word of each copy: 20 becomes 15 and 30
  // becomes 25. The source entry still reads 20.
  ASSERT_EQ(CopyHandleListRange(2, 3, list, 5, &range), 0);
  ASSERT_EQ(ListCount(range), 2);
  EXPECT_EQ(S16(Bytes(ListEntry(range, 1)), 0), 15);
  EXPECT_EQ(S16(Bytes(ListEntry(range, 2)), 0), 25);
  EXPECT_NE(ListEntry(range, 1), ListEntry(list, 2));
  EXPECT_EQ(S16(Bytes(ListEntry(list, 2)), 0), 20);
  DisposeHandleList(&range);
  DisposeHandleList(&list);
}

TEST(ChartObjectCopies, PixelFramesByKind) {
  CopiesDoc doc;
  Handle line = doc.Object(8);
  // The order is top, left, bottom, right with y pointing up. At 1024 units to a pixel this is a
  // 10 x 10 pixel box.
  StoreObjectBounds(ObjectRect{10240, 0, 0, 10240}, line);
  Put16(Bytes(line), kShapeLineWidth, 2048);  // two pixels at zoom 1
  SetObjectAngle(0, line);
  Bytes(line)[kLineArrow] = 0;
  const Rect plain = GetObjectPixelFrame(doc.d, line);
  Bytes(line)[kLineArrow] = 1;
  const Rect arrowed = GetObjectPixelFrame(doc.d, line);
  EXPECT_EQ(plain.right - plain.left, 10 + 2);           // half the width on each side
  // The margin is 2 x 2048 + 8192 = 12288 units, or 12 pixels, so the arrowed frame is 34 pixels
  // wide against 12 without the arrow.
  EXPECT_EQ(arrowed.right - arrowed.left, 10 + 2 * 12);  // 2 x width + 8192 units on each side
  // The object frame adds 5 more pixels around the pixel frame.
  const Rect frame = GetObjectFrame(doc.d, line);
  EXPECT_EQ(frame.left, arrowed.left - 5);
  EXPECT_EQ(frame.bottom, arrowed.bottom + 5);

  Handle empty = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &empty), 0);
  const Rect none = GetListUpdateFrame(doc.d, empty);
  EXPECT_EQ(none.right - none.left, 0);
  DisposeChartObjectList(doc.d, &empty);
  // A group's frame holds its members' frames.
  const Rect group = GetObjectPixelFrame(doc.d, doc.Object(9));
  const Rect member = GetObjectPixelFrame(doc.d, FindObjectById(true, 12, doc.d->objects));
  EXPECT_LE(group.left, member.left);
  EXPECT_GE(group.bottom, member.bottom);
}

TEST(ChartObjectCopies, MarksStylesAndCachedDrawings) {
  CopiesDoc doc;
  SetListMark15(true, doc.d->objects);
  EXPECT_NE(ObjectFlags(FindObjectById(true, 11, doc.d->objects)) & kObjectMark15, 0);
  SetObjectMark14(true, doc.Object(2));
  SetObjectMark14(true, doc.Object(9));
  // A marked group counts as one entry; its members do not raise the total.
  EXPECT_EQ(CountMark14(doc.d->objects), 2);
  SetListStyle(7, doc.d->objects);
  EXPECT_EQ(S32(Bytes(doc.Object(4)), kObjectUserValue), 7);
  // Marking the outer group asks the document for a redraw and also flags the line nested inside
  // it.
  MarkChanged(doc.d, doc.Object(9));
  EXPECT_EQ(doc.d->needsRedraw, 1);
  EXPECT_NE(ObjectFlags(FindObjectById(true, 12, doc.d->objects)) & kObjectChanged, 0);

  // A picture's cached drawing is dropped; setting its bounds drops it too.
  Handle picture = doc.Object(2);
  OffscreenBuffer cache{};
  const Rect r{0, 0, 8, 8};
  ASSERT_EQ(NewOffscreenBuffer(doc.d, false, 1, &r, &cache), 0);
  // Puts the buffer in the picture's slot by hand, so that the null slot after the bounds change
  // proves it was dropped.
  StoreBufferRecord(SlotIn(picture, kObjectCachedDrawing), cache);
  SetObjectBoundsTo(doc.d, ObjectRect{4096, 0, 0, 4096}, picture);
  EXPECT_EQ(SlotHandle(SlotIn(picture, kObjectCachedDrawing)), nullptr);
  EXPECT_EQ(GetStoredBounds(picture).right, 4096);
  // A fresh buffer is needed because the bounds change dropped the first. This one goes into the
  // text object, showing that the list-wide drop is not limited to pictures.
  ASSERT_EQ(NewOffscreenBuffer(doc.d, false, 1, &r, &cache), 0);
  StoreBufferRecord(SlotIn(doc.Object(1), kObjectCachedDrawing), cache);
  DropCachedDrawings(doc.d, doc.d->objects);
  EXPECT_EQ(SlotHandle(SlotIn(doc.Object(1), kObjectCachedDrawing)), nullptr);
}
