// Groups, deep copies, bounds set through each kind's owner, pixel frames
// and the cached turned drawings of chart objects.
#include <cstring>

#include "chart/chart_memory.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"

using namespace chart_layout;

namespace {

// A list is a 16-bit entry count followed by 4-byte slots, so the first slot starts at byte 2.
constexpr int32_t kListHeader = 2;
constexpr int32_t kSelectionHandles = 5;  // pixels around a frame
constexpr int32_t kArrowExtra = 8192;     // document units an arrowhead reaches past its width

// Entries count from 1: entry 1 lies at byte 2 and entry 3 at byte 10. Nothing is range checked
// here, so callers stay within the count the list was made with.
uint8_t* EntrySlot(Handle list, int32_t n) { return Bytes(list) + kListHeader + 4 * (n - 1); }

// A copy of a slot's handle into the same slot of the copy (whose slot still
// holds the original's token, which is forgotten, never released).
int16_t CloneSlot(Handle original, Handle copy, int32_t at) {
  // Forgetting comes before any return, so that a failed clone leaves an empty slot and disposing
  // the copy cannot free the original's handle.
  ForgetSlot(SlotIn(copy, at));
  Handle h = SlotHandle(SlotIn(original, at));
  if (h == nullptr) return 0;
  if (int16_t error = CloneChartHandle(&h)) return error;
  SetSlotHandle(SlotIn(copy, at), h);
  return 0;
}

// The cached drawing is not copied: the copy draws its own when asked.
void ForgetCachedDrawing(Handle copy) {
  ForgetSlot(SlotIn(copy, kObjectCachedDrawing));
  // The whole buffer record is cleared along with its token, so no stale bounds or depth stay
  // behind without pixels.
  std::memset(SlotIn(copy, kObjectCachedDrawing), 0, kBufferRecordBytes);
}

TextEditRecord* CopyTextEdit(const TextEditRecord* te) {
  TextEditRecord* copy = NewStyledText(&te->destRect, &te->viewRect);
  if (copy == nullptr) return nullptr;
  // An empty text is skipped; the new record then keeps the state NewStyledText gave it.
  if (te->hText != nullptr && te->teLength > 0) TextEditSetText(*te->hText, te->teLength, copy);
  copy->runs = te->runs;
  copy->styleTable = te->styleTable;
  copy->just = te->just;
  copy->breakOnlyAtReturns = te->breakOnlyAtReturns;
  // The widths are marked unmeasured before the relayout, because the copy has just been given its
  // runs and styles and must not be laid out from earlier measurements.
  copy->widthsMeasured = false;
  TextEditRelayout(copy);
  return copy;
}

// The kind data of a fresh clone made its own. Slots are cleared first, so
// that a failure part way leaves a copy DisposeChartObject can free.
int16_t DeepCopyKindData(ChartDocument* document, Handle original, Handle copy) {
  switch (ObjectKind(copy)) {
    case kTextKind: {
      ForgetCachedDrawing(copy);
      ForgetSlot(SlotIn(copy, kTextEditSlot));
      ForgetSlot(SlotIn(copy, kTextReferences));
      if (TextEditRecord* te = ObjectTextEdit(original)) {
        TextEditRecord* made = CopyTextEdit(te);
        // The fallback code matters when the memory layer reports 0: returning that would read as
        // success and leave the copy without its text.
        if (made == nullptr) return ChartMemoryError() != 0 ? ChartMemoryError() : int16_t(-108);
        SetObjectTextEdit(copy, made);
      }
      Handle references = SlotHandle(SlotIn(original, kTextReferences));
      if (references != nullptr) {
        Handle copied = nullptr;
        // The full range with offset 0 clones each reference and leaves its leading number as it
        // is.
        if (int16_t error = CopyHandleListRange(1, ListCount(references), references, 0, &copied)) return error;
        SetSlotHandle(SlotIn(copy, kTextReferences), copied);
      }
      return 0;
    }
    case kPictureKind:
      ForgetCachedDrawing(copy);
      return CloneSlot(original, copy, kPictureHandle);
    case kChartKind: {
      ForgetSlot(SlotIn(copy, kChartRecordSlot));
      Handle chart = SlotHandle(SlotIn(original, kChartRecordSlot));
      // A chart object without a record copies to one without a record, which is not an error.
      if (chart == nullptr) return 0;
      Handle copied = nullptr;
      if (int16_t error = DuplicateChartRecord(document, chart, &copied)) return error;
      SetSlotHandle(SlotIn(copy, kChartRecordSlot), copied);
      return 0;
    }
    case kImageKind: {
      ForgetCachedDrawing(copy);
      ForgetSlot(SlotIn(copy, kImagePixels));
      const OffscreenBuffer image = LoadBufferRecord(SlotIn(original, kImagePixels));
      OffscreenBuffer copied{};
      if (image.data != nullptr) {
        if (int16_t error = CopyBufferRecord(&image, &copied)) return error;
      } else {
        // An image without pixels still passes on the rest of its buffer record.
        copied = image;
      }
      StoreBufferRecord(SlotIn(copy, kImagePixels), copied);
      return 0;
    }
    case kPolygonKind: return CloneSlot(original, copy, kPolygonPoints);
    case kGroupKind: {
      ForgetSlot(SlotIn(copy, kGroupMemberList));
      Handle members = SlotHandle(SlotIn(original, kGroupMemberList));
      Handle copied = nullptr;
      // This recurses through DuplicateChartObject for each member, so nested groups are copied to
      // any depth and share no object with the original.
      if (int16_t error = DuplicateChartObjectList(document, members, &copied)) return error;
      SetSlotHandle(SlotIn(copy, kGroupMemberList), copied);
      return 0;
    }
    // The other kinds are plain bytes with no owned slots, so the clone of the record is already
    // complete.
    default: return 0;
  }
}

Rect EmptyRect() { return Rect{0, 0, 0, 0}; }
bool IsEmpty(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }
// An empty rectangle counts for nothing, wherever it lies. Joining {0,0,0,0} with {10,10,20,20}
// gives {10,10,20,20}, not a box stretched to the origin, which lets loops start from EmptyRect.
Rect Union(const Rect& a, const Rect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return Rect{a.top < b.top ? a.top : b.top, a.left < b.left ? a.left : b.left,
              a.bottom > b.bottom ? a.bottom : b.bottom, a.right > b.right ? a.right : b.right};
}
// Sides are worked out in 32 bits and pinned to the 16-bit range: a left of -32766 moved out by 5
// gives -32768 instead of wrapping to a large positive value.
Rect Outset(Rect r, int32_t by) {
  auto clamp = [](int32_t v) { return int16_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); };
  return Rect{clamp(r.top - by), clamp(r.left - by), clamp(r.bottom + by), clamp(r.right + by)};
}

}  // namespace

// The group takes over the list itself, not a copy. When this fails the list still belongs to the
// caller. The members' joined box is stored as the group's bounds; an empty list leaves the bounds
// as they were made.
int16_t NewGroupObject(ChartDocument* document, Handle members, Handle* group) {
  *group = nullptr;
  Handle made = nullptr;
  if (int16_t error = NewChartObject(document, kGroupKind, &made)) return error;
  SetSlotHandle(SlotIn(made, kGroupMemberList), members);
  if (ListCount(members) > 0) StoreObjectBounds(GetObjectBounds(document, made), made);
  *group = made;
  return 0;
}

// Ungrouping: the group record and its list go, while the members live on for whoever else holds
// them. For an object of another kind only the caller's handle is cleared.
void DisposeGroupShell(ChartDocument* document, Handle* object) {
  if (object == nullptr || *object == nullptr) return;
  if (ObjectKind(*object) == kGroupKind) {
    Handle members = TakeSlotHandle(SlotIn(*object, kGroupMemberList));
    DisposeListShell(&members);
    DisposeChartHandle(*object);
  }
  *object = nullptr;
}

// The raw record is cloned first, so for a moment its slots name the original's handles;
// DeepCopyKindData then replaces them one by one. *copy stays null unless everything succeeded,
// and a null object yields a null copy without error.
int16_t DuplicateChartObject(ChartDocument* document, Handle object, Handle* copy) {
  *copy = nullptr;
  if (object == nullptr) return 0;
  Handle made = object;
  if (int16_t error = CloneChartHandle(&made)) return error;
  // A record shorter than its kind needs has no complete slots to replace. Only the cloned handle
  // is freed, since its slots still name what the original owns.
  if (HandleByteSize(made) < ObjectRecordSize(ObjectKind(made))) {
    DisposeChartHandle(made);
    return kObjectWrongKind;
  }
  // The copy gets id 0, so no two objects answer to the original's number.
  SetObjectId(0, made);
  if (int16_t error = DeepCopyKindData(document, object, made)) {
    DisposeChartObject(document, &made);
    return error;
  }
  *copy = made;
  return 0;
}

// Empty entries stay empty at the same position, because copying a null object succeeds with null.
// If one object fails, the copies made so far are disposed together with the list.
int16_t DuplicateChartObjectList(ChartDocument* document, Handle list, Handle* copy) {
  *copy = nullptr;
  if (list == nullptr) return 0;
  const int32_t count = ListCount(list);
  Handle made = nullptr;
  if (int16_t error = NewChartObjectList(count, &made)) return error;
  for (int32_t n = 1; n <= count; ++n) {
    Handle object = ListEntry(list, n), copied = nullptr;
    if (int16_t error = DuplicateChartObject(document, object, &copied)) {
      DisposeChartObjectList(document, &made);
      return error;
    }
    SetSlotHandle(EntrySlot(made, n), copied);
  }
  *copy = made;
  return 0;
}

// A shallow copy: both lists name the same objects. One of them must therefore be released with
// DisposeListShell, since DisposeChartObjectList would free objects the other still names.
int16_t CopyChartObjectList(ChartDocument* document, Handle list, Handle* copy) {
  *copy = nullptr;
  if (list == nullptr) return 0;
  const int32_t count = ListCount(list);
  Handle made = nullptr;
  if (int16_t error = NewChartObjectList(count, &made)) return error;
  for (int32_t n = 1; n <= count; ++n) SetSlotHandle(EntrySlot(made, n), ListEntry(list, n));
  *copy = made;
  return 0;
}

// Clones the entries first to last, clamped to the list, and lowers each entry's leading 16-bit
// value by offset. With first 3, last 5 and offset 2, entries 3 to 5 land in slots 1 to 3 and a
// leading 3 becomes 1. A null list or an inverted range gives an empty list.
int16_t CopyHandleListRange(int32_t first, int32_t last, Handle list, int16_t offset, Handle* copy) {
  *copy = nullptr;
  if (first < 1) first = 1;
  if (last > ListCount(list)) last = ListCount(list);
  const int32_t count = last >= first ? last - first + 1 : 0;
  Handle made = nullptr;
  if (int16_t error = NewHandleList(count, &made)) return error;
  for (int32_t n = first; n <= last; ++n) {
    Handle entry = ListEntry(list, n);
    // An empty entry is passed over but still uses up its position in the copy.
    if (entry == nullptr) continue;
    if (int16_t error = CloneChartHandle(&entry)) {
      DisposeHandleList(&made);
      return error;
    }
    if (HandleByteSize(entry) >= 2) Put16(Bytes(entry), 0, int16_t(S16(Bytes(entry), 0) - offset));
    SetSlotHandle(EntrySlot(made, n - first + 1), entry);
  }
  *copy = made;
  return 0;
}

// Kinds described by their box alone just store it. Pictures and images also lose their cached
// drawing, which was made for the old box. Lines, polygons, arcs and groups hold coordinates of
// their own, which ResizeObjectTo has to scale along with the bounds.
void SetObjectBoundsTo(ChartDocument* document, const ObjectRect& r, Handle object) {
  switch (ObjectKind(object)) {
    case kTextKind:
    case kChartKind:
    case kRectangleKind:
      StoreObjectBounds(r, object);
      break;
    case kPictureKind:
    case kImageKind:
      StoreObjectBounds(r, object);
      DropCachedDrawing(document, object);
      break;
    default:
      ResizeObjectTo(document, object, r);
      break;
  }
}

void RecomputeListBounds(ChartDocument* document, Handle list) {
  for (int32_t n = ListCount(list); n >= 1; --n)
    if (Handle o = ListEntry(list, n)) RecomputeObjectBounds(document, o);
}

// The pixels an object can touch, which is more than its bounds: the pen straddles the outline of
// a shape, so half its width is added on each side, while a text frame counts with its full width.
Rect GetObjectPixelFrame(ChartDocument* document, Handle object) {
  const ObjectRect b = GetObjectBounds(document, object);
  const DocRect box{b.top, b.left, b.bottom, b.right};
  Rect pixels;
  DocRectToPixel(document, &box, &pixels);
  const uint8_t* p = Bytes(object);
  switch (ObjectKind(object)) {
    case kRectangleKind:
    case kPolygonKind:
    case kArcKind:
      return Outset(pixels, DocLengthToPixels(document, S16(p, kShapeLineWidth)) / 2);
    case kTextKind:
      return Outset(pixels, DocLengthToPixels(document, S16(p, kTextFrameWidth)));
    case kLineKind: {
      const int32_t width = S16(p, kShapeLineWidth);
      // An arrowhead grows with the line: a width of 2048 gives 2 * 2048 + 8192 = 12288 document
      // units on every side.
      if (p[kLineArrow] != 0) return Outset(pixels, DocLengthToPixels(document, 2 * width + kArrowExtra));
      return Outset(pixels, DocLengthToPixels(document, width) / 2);
    }
    case kGroupKind: {
      Handle members = SlotHandle(p + kGroupMemberList);
      Rect frame = pixels;
      // Members are asked for their own frames, since their pens may reach past the joined bounds
      // that the group's box is made from.
      for (int32_t n = 1; n <= ListCount(members); ++n)
        if (Handle m = ListEntry(members, n)) frame = Union(frame, GetObjectPixelFrame(document, m));
      return frame;
    }
    default: return pixels;
  }
}

Rect GetObjectFrame(ChartDocument* document, Handle object) {
  return Outset(GetObjectPixelFrame(document, object), kSelectionHandles);
}

// An empty list gives an empty rectangle. Each frame already includes the selection handles, so
// the result also covers handles that have to be erased.
Rect GetListUpdateFrame(ChartDocument* document, Handle list) {
  Rect frame = EmptyRect();
  for (int32_t n = 1; n <= ListCount(list); ++n)
    if (Handle o = ListEntry(list, n)) frame = Union(frame, GetObjectFrame(document, o));
  return frame;
}

void DropCachedDrawing(ChartDocument* document, Handle object) {
  switch (ObjectKind(object)) {
    case kTextKind:
    case kPictureKind:
    case kImageKind: {
      uint8_t* record = SlotIn(object, kObjectCachedDrawing);
      // The handle is freed before the record is cleared; the other way round its token would be
      // lost and the drawing never released.
      FreeSlotHandle(record);
      std::memset(record, 0, kBufferRecordBytes);
      break;
    }
    default: break;
  }
}

void DropCachedDrawings(ChartDocument* document, Handle list) {
  for (int32_t n = ListCount(list); n >= 1; --n) {
    Handle o = ListEntry(list, n);
    if (o == nullptr) continue;
    // A group has no cache of its own, so its members are visited instead, however deeply they are
    // nested.
    if (ObjectKind(o) == kGroupKind) DropCachedDrawings(document, SlotHandle(SlotIn(o, kGroupMemberList)));
    DropCachedDrawing(document, o);
  }
}
