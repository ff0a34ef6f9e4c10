/*
 * Keeps chart objects as raw byte records behind handles and makes, finds, flags, measures, moves,
 * scales and disposes them. A record begins with fields common to all kinds, goes on with data of
 * its kind, whose slots hold 32-bit tokens for other handles, and may end in a name block. Lists
 * use the same slots: some own their objects and others only refer to them, so the disposal
 * routine has to match. Moving and scaling change the stored bounds together with a kind's own
 * coordinates, and RecomputeObjectBounds can derive the first from the second. Vertical document
 * coordinates grow upwards, so top is the larger value.
 */
#include "chart/document/chart_objects.h"

#include <cstring>
#include <utility>

#include "chart/chart_memory.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_services.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_view.h"
#include "platform/base/ref_table.h"
#include "platform/qd/fixed_math.h"

using namespace chart_layout;

namespace {

constexpr int32_t kListHeader = 2;
constexpr int32_t kNewObjectStyle = 169;  // settings: the style new objects get

// Entry 1 lies right behind the count. The entry after the last may be addressed only once the
// handle has been enlarged.
uint8_t* Entry(Handle list, int32_t n) { return Bytes(list) + kListHeader + 4 * (n - 1); }

// The old count is read before resizing so that only the added slots are cleared: growing from 3
// to 5 entries zeroes bytes 14 to 21. When shrinking, the cut slots are not released, so callers
// empty or move them first. On failure the count stays as it was.
int16_t ResizeList(Handle list, int32_t count) {
  const int32_t old = ListCount(list);
  if (int16_t error = ResizeChartHandle(list, kListHeader + 4 * count)) return error;
  if (count > old) std::memset(Entry(list, old + 1), 0, size_t(4 * (count - old)));
  Put16(Bytes(list), 0, count);
  return 0;
}

}  // namespace

uint8_t ObjectKind(Handle object) { return Bytes(object)[kObjectKind]; }
uint16_t ObjectFlags(Handle object) { return uint16_t(S16(Bytes(object), kObjectFlags)); }
int32_t ObjectId(Handle object) { return S32(Bytes(object), kObjectNumber); }

// The fixed size of a record by kind, without its name block. An unknown kind gives 0, so the size
// checks made before slots are read let it through and the switches behind them do nothing.
int32_t ObjectRecordSize(int32_t kind) {
  static constexpr int32_t kSizes[10] = {0, 76, 62, 34, 98, 64, 64, 80, 64, 34};
  return kind >= 1 && kind <= 9 ? kSizes[kind] : 0;
}

// The kind must be 1 to 9, as only those have a record size. Without a document the object is made
// all the same but gets no default style.
int16_t NewChartObject(ChartDocument* document, int32_t kind, Handle* object) {
  *object = NewChartHandle(ObjectRecordSize(kind));
  if (*object == nullptr) return ChartMemoryError();
  Put8(Bytes(*object), kObjectKind, kind);
  if (document != nullptr) Put32(Bytes(*object), kObjectUserValue, U32(document->settings, kNewObjectStyle));
  return 0;
}

// The record holds a token from the global table because a pointer does not fit its four bytes on
// a 64-bit platform. Token 0 means no text.
TextEditRecord* ObjectTextEdit(Handle object) {
  const uint32_t token = U32(Bytes(object), kTextEditSlot);
  return token == 0 ? nullptr : static_cast<TextEditRecord*>(GlobalRefTable().Lookup(token));
}

// Releases the old token but not the text record behind it; whoever replaces a text has to fetch
// and dispose the old one.
void SetObjectTextEdit(Handle object, TextEditRecord* te) {
  uint8_t* p = Bytes(object);
  const uint32_t old = U32(p, kTextEditSlot);
  if (old != 0) GlobalRefTable().Release(old);
  Put32(p, kTextEditSlot, te == nullptr ? 0 : GlobalRefTable().Register(te));
}

// Frees the object with everything its slots own and clears the caller's handle. Other lists that
// still name the object are not updated, so it has to be taken out of them first.
void DisposeChartObject(ChartDocument* document, Handle* object) {
  if (object == nullptr || *object == nullptr) return;
  Handle h = *object;
  uint8_t* p = Bytes(h);
  // A record too short for its kind is freed without reading its slots, which would lie past its
  // end.
  if (ObjectRecordSize(p[kObjectKind]) <= HandleByteSize(h)) {
    switch (p[kObjectKind]) {
      case kTextKind: {
        TextEditRecord* te = ObjectTextEdit(h);
        // The slot is cleared between fetching and disposing the text, so the table never leads to
        // a freed record.
        SetObjectTextEdit(h, nullptr);
        DisposeText(&te);
        Handle references = TakeSlotHandle(p + kTextReferences);
        DisposeHandleList(&references);
        FreeSlotHandle(p + kObjectCachedDrawing);
        break;
      }
      case kPictureKind:
        FreeSlotHandle(p + kPictureHandle);
        FreeSlotHandle(p + kObjectCachedDrawing);
        break;
      case kChartKind: {
        Handle chart = TakeSlotHandle(p + kChartRecordSlot);
        DisposeChartRecord(document, &chart);
        break;
      }
      case kImageKind:
        FreeSlotHandle(p + kImagePixels);
        FreeSlotHandle(p + kObjectCachedDrawing);
        break;
      case kPolygonKind:
        FreeSlotHandle(p + kPolygonPoints);
        break;
      case kGroupKind: {
        Handle members = TakeSlotHandle(p + kGroupMemberList);
        // A group owns its members: this recursion frees them and any groups nested inside them.
        DisposeChartObjectList(document, &members);
        break;
      }
      default:
        break;
    }
  }
  DisposeChartHandle(h);
  *object = nullptr;
}

int16_t NewChartObjectList(int32_t count, Handle* list) {
  // The limit applies to lists of objects only; plain handle lists are made by the routine below
  // without it. When the count is too long, *list is not written.
  if (count > kObjectListLongest) return kObjectListTooLong;
  return NewHandleList(count, list);
}

// A negative count is treated as 0, both for the size and for the stored count.
int16_t NewHandleList(int32_t count, Handle* list) {
  *list = NewChartHandle(kListHeader + 4 * (count < 0 ? 0 : count));
  if (*list == nullptr) return ChartMemoryError();
  Put16(Bytes(*list), 0, count < 0 ? 0 : count);
  return 0;
}

int16_t ResizeChartObjectList(Handle list, int32_t count) {
  if (count > kObjectListLongest) return kObjectListTooLong;
  return ResizeList(list, count);
}

int16_t ResizeHandleList(Handle list, int32_t count) { return ResizeList(list, count < 0 ? 0 : count); }

// The list is enlarged before the slot is written, so a failure leaves it as it was. The object is
// referred to, not copied.
int16_t AppendToChartObjectList(Handle object, Handle list) {
  const int32_t n = ListCount(list) + 1;
  if (int16_t error = ResizeChartObjectList(list, n)) return error;
  SetSlotHandle(Entry(list, n), object);
  return 0;
}

// A null list, a handle too short for a count and a negative count all give 0, so loops over a
// list need no check of their own.
int16_t ListCount(Handle list) {
  if (list == nullptr || HandleByteSize(list) < kListHeader) return 0;
  const int16_t n = S16(Bytes(list), 0);
  return n < 0 ? 0 : n;
}

// Positions start at 1. Null stands for a position out of range as well as for an empty slot, so
// most loops test the result.
Handle ListEntry(Handle list, int32_t n) {
  if (n < 1 || n > ListCount(list)) return nullptr;
  return SlotHandle(Entry(list, n));
}

// For lists that own their objects. Each slot is emptied before its object is disposed, so the
// list never names a freed one.
void DisposeChartObjectList(ChartDocument* document, Handle* list) {
  if (list == nullptr || *list == nullptr) return;
  for (int32_t n = ListCount(*list); n >= 1; --n) {
    Handle object = TakeSlotHandle(Entry(*list, n));
    DisposeChartObject(document, &object);
  }
  DisposeChartHandle(*list);
  *list = nullptr;
}

// For lists of plain handles, such as text references: each entry is freed as it is, without
// looking for a kind or nested slots.
void DisposeHandleList(Handle* list) {
  if (list == nullptr || *list == nullptr) return;
  for (int32_t n = ListCount(*list); n >= 1; --n) FreeSlotHandle(Entry(*list, n));
  DisposeChartHandle(*list);
  *list = nullptr;
}

// For lists that only refer to objects: the slots are emptied and the list is freed, but the
// objects stay alive.
void DisposeListShell(Handle* list) {
  if (list == nullptr || *list == nullptr) return;
  for (int32_t n = ListCount(*list); n >= 1; --n) TakeSlotHandle(Entry(*list, n));
  DisposeChartHandle(*list);
  *list = nullptr;
}

// The whole level is searched before any group is opened, so an object directly in the list wins
// over a group member with the same id. Copies start with id 0, and a search for 0 would find the
// first of those.
Handle FindObjectById(bool searchGroups, int32_t id, Handle list) {
  const int32_t count = ListCount(list);
  for (int32_t n = 1; n <= count; ++n) {
    Handle object = ListEntry(list, n);
    if (object != nullptr && ObjectId(object) == id) return object;
  }
  if (!searchGroups) return nullptr;
  for (int32_t n = 1; n <= count; ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr || ObjectKind(object) != kGroupKind) continue;
    if (Handle found = FindObjectById(true, id, SlotHandle(SlotIn(object, kGroupMemberList)))) return found;
  }
  return nullptr;
}

// -1 means the first object of the document, 0 the first selected one, and a positive number an id
// outside groups. The kind is checked last, so a wrong kind is reported only for an object that
// exists. *object stays null on every error.
OSErr ResolveChartObject(ChartDocument* document, int32_t kind, int32_t number, Handle* object) {
  *object = nullptr;
  Handle found = nullptr;
  if (number == -1) {
    found = ListEntry(document->objects, 1);
    if (found == nullptr) return kObjectNoObjects;
  } else if (number == 0) {
    // The selection is itself kept as a group object whose members are the selected objects.
    Handle members = document->selection == nullptr ? nullptr : SlotHandle(SlotIn(document->selection, kGroupMemberList));
    found = ListEntry(members, 1);
    if (found == nullptr) return kObjectNoSelection;
  } else if (number > 0) {
    found = FindObjectById(false, number, document->objects);
    if (found == nullptr) return kObjectNoSuchId;
  } else {
    return kObjectBadNumber;
  }
  if (ObjectKind(found) != kind) return kObjectWrongKind;
  *object = found;
  return 0;
}

Handle NextLink(Handle link) { return link == nullptr ? nullptr : SlotHandle(SlotIn(link, kLinkNext)); }

void DisposeLinks(Handle* first) {
  if (first == nullptr) return;
  Handle link = *first;
  while (link != nullptr) {
    // The next link is taken out before this one is freed, since its slot goes with it.
    Handle next = TakeSlotHandle(SlotIn(link, kLinkNext));
    Handle objects = TakeSlotHandle(SlotIn(link, kLinkObjects));
    // Both lists only refer to objects that the document owns, hence the shell disposal.
    DisposeListShell(&objects);
    Handle previous = TakeSlotHandle(SlotIn(link, kLinkPreviousObjects));
    DisposeListShell(&previous);
    DisposeChartHandle(link);
    link = next;
  }
  *first = nullptr;
}

void DisposeChartContents(ChartDocument* document) {
  if (document == nullptr) return;
  // The selection and the links go before the object list, because they refer to the objects which
  // that list owns and frees. Only their shells are disposed, or the objects would be freed twice.
  if (document->selection != nullptr) {
    Handle members = TakeSlotHandle(SlotIn(document->selection, kGroupMemberList));
    DisposeListShell(&members);
    DisposeChartHandle(document->selection);
    document->selection = nullptr;
  }
  document->editingText = nullptr;
  DisposeLinks(&document->links);
  DisposeChartObjectList(document, &document->objects);
  DisposeChartHandle(document->printRecord);
  // DisposeChartHandle takes the handle by value, so the field has to be cleared here.
  document->printRecord = nullptr;
  DisposeText(&document->scratchText);
  DisposeHandleList(&document->scratchRuns);
}

namespace {

// Calls f for the direct members of a group and does nothing for other kinds. Deeper levels are
// reached because the setters below call themselves from f.
template <typename F>
void ForMembers(Handle object, F f) {
  if (ObjectKind(object) != kGroupKind) return;
  Handle members = SlotHandle(SlotIn(object, kGroupMemberList));
  for (int32_t n = 1; n <= ListCount(members); ++n)
    if (Handle m = ListEntry(members, n)) f(m);
}

// Changes the given bit alone; the other flags keep their values.
void SetFlag(Handle object, uint16_t bit, bool on) {
  uint8_t* p = Bytes(object);
  const uint16_t flags = uint16_t(S16(p, kObjectFlags));
  Put16(p, kObjectFlags, on ? (flags | bit) : (flags & ~bit));
}

// Document units that replace a side of zero length when an object is resized.
constexpr int32_t kZeroExtent = 576;

}  // namespace

// The stored flag means hidden, so the value is inverted. Hiding a group marks every member too,
// which means that showing it again also shows members that had been hidden on their own.
void SetObjectVisible(bool visible, Handle object) {
  SetFlag(object, kObjectHidden, !visible);
  ForMembers(object, [&](Handle m) { SetObjectVisible(visible, m); });
}
bool IsObjectVisible(Handle object) { return (ObjectFlags(object) & kObjectHidden) == 0; }

void SetObjectSelected(bool select, Handle object) {
  SetFlag(object, kObjectSelected, select);
  // A chart that is no longer selected must not keep a selected part inside it, so the index in
  // its record is reset as well.
  if (!select && ObjectKind(object) == kChartKind)
    if (Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot))) Put32(Bytes(chart), kChartSelIndex, 0);
  ForMembers(object, [&](Handle m) { SetObjectSelected(select, m); });
}
void SetListSelected(bool select, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n)
    if (Handle o = ListEntry(list, n)) SetObjectSelected(select, o);
}
// Counts entries of this list only: a selected group of five objects counts as one.
int32_t CountSelected(Handle list) {
  int32_t count = 0;
  for (int32_t n = 1; n <= ListCount(list); ++n)
    if (Handle o = ListEntry(list, n)) count += (ObjectFlags(o) & kObjectSelected) != 0;
  return count;
}
void SetObjectChanged(bool changed, Handle object) {
  SetFlag(object, kObjectChanged, changed);
  ForMembers(object, [&](Handle m) { SetObjectChanged(changed, m); });
}
void SetListChanged(bool changed, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n)
    if (Handle o = ListEntry(list, n)) SetObjectChanged(changed, o);
}
void SetObjectMark14(bool value, Handle object) {
  SetFlag(object, kObjectMark14, value);
  ForMembers(object, [&](Handle m) { SetObjectMark14(value, m); });
}
int32_t CountMark14(Handle list) {
  int32_t count = 0;
  for (int32_t n = 1; n <= ListCount(list); ++n)
    if (Handle o = ListEntry(list, n)) count += (ObjectFlags(o) & kObjectMark14) != 0;
  return count;
}
void SetObjectMark15(bool value, Handle object) {
  SetFlag(object, kObjectMark15, value);
  ForMembers(object, [&](Handle m) { SetObjectMark15(value, m); });
}
void SetListMark15(bool value, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n)
    if (Handle o = ListEntry(list, n)) SetObjectMark15(value, o);
}
void SetListStyle(int32_t style, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n)
    if (Handle o = ListEntry(list, n)) SetObjectStyle(style, o);
}
// Marks the object and its members, and asks for a redraw when a document is given.
void MarkChanged(ChartDocument* document, Handle object) {
  SetObjectChanged(true, object);
  if (document != nullptr) document->needsRedraw = 1;
}
void SetObjectId(int32_t id, Handle object) { Put32(Bytes(object), kObjectNumber, uint32_t(id)); }
void SetObjectStyle(int32_t style, Handle object) { Put32(Bytes(object), kObjectUserValue, uint32_t(style)); }
void SetObjectAngle(int16_t angle, Handle object) { Put16(Bytes(object), kObjectAngle, angle); }

// Afterwards both lists name the source's objects, so one of them must be released as a shell. The
// limit is checked before anything is resized, and on an error the destination keeps its old
// entries.
int16_t ConcatChartObjectLists(Handle source, Handle destination) {
  if (source == nullptr || destination == nullptr) return 0;
  const int32_t from = ListCount(source), to = ListCount(destination);
  if (from + to > kObjectListLongest) return kObjectListTooLong;
  if (int16_t e = ResizeChartObjectList(destination, from + to)) return e;
  for (int32_t n = 1; n <= from; ++n) SetSlotHandle(Entry(destination, to + n), ListEntry(source, n));
  return 0;
}

void CompactChartObjectList(Handle list) {
  const int32_t count = ListCount(list);
  int32_t kept = 0;
  for (int32_t n = 1; n <= count; ++n) {
    // Raw tokens are moved, not handles, so nothing is registered or released. Tokens a, 0, b
    // become a, b with a count of 2; the old copy of b in slot 3 is cut off without being
    // released. Writing in place works because kept never passes n.
    const uint32_t token = U32(Entry(list, n), 0);
    if (token == 0) continue;
    Put32(Entry(list, ++kept), 0, token);
  }
  (void)ResizeList(list, kept);
}

// Turns a number into a list: -1 gives the document's own list, 0 the selection's, and an id a new
// list with that one object. Only when *isNew is true does the caller own the list, and then it
// must go through DisposeListShell.
int16_t ResolveObjectSet(ChartDocument* document, bool searchGroups, int32_t number, bool* isNew, Handle* list) {
  *isNew = false;
  *list = nullptr;
  if (number == -1) {
    if (ListCount(document->objects) == 0) return kObjectNoObjects;
    *list = document->objects;
    return 0;
  }
  if (number == 0) {
    if (document->selection == nullptr) return kObjectNoSelection;
    *list = SlotHandle(SlotIn(document->selection, kGroupMemberList));
    return 0;
  }
  if (number < -1) return kObjectBadNumber;
  Handle found = FindObjectById(searchGroups, number, document->objects);
  if (found == nullptr) return kObjectNoSuchId;
  Handle one = nullptr;
  if (int16_t e = NewChartObjectList(0, &one)) return e;
  if (int16_t e = AppendToChartObjectList(found, one)) {
    DisposeListShell(&one);
    return e;
  }
  *isNew = true;
  *list = one;
  return 0;
}

void GetObjectName(Handle object, ObjectName* out) {
  *out = ObjectName{};
  const uint8_t* p = Bytes(object);
  const int32_t fixed = ObjectRecordSize(p[kObjectKind]);
  const int32_t length = p[kObjectLinkSize];
  // The block behind the fixed record holds a 4-byte stamp, a 4-byte type, a length byte and the
  // characters. Less than 9 bytes, or a block reaching past the handle, counts as no name.
  if (length < 9 || fixed + length > HandleByteSize(object)) return;
  out->stamp = LoadBE32(p + fixed);
  out->type = LoadBE32(p + fixed + 4);
  // The name cannot be longer than its block: with a block of 14 bytes and a length byte of 20,
  // only 5 characters are taken.
  const int32_t n = p[fixed + 8] < length - 9 ? p[fixed + 8] : length - 9;
  out->name[0] = uint8_t(n);
  std::memcpy(out->name + 1, p + fixed + 9, size_t(n));
}

int16_t SetObjectName(Handle object, const ObjectName* name) {
  const int32_t fixed = ObjectRecordSize(Bytes(object)[kObjectKind]);
  // 246 characters and the 9 bytes before them make 255, the largest value the one-byte block size
  // can hold. A longer name is cut, and an empty one removes the block altogether.
  const int32_t n = name->name[0] > 246 ? 246 : name->name[0];
  const int32_t length = n == 0 ? 0 : n + 9;
  if (int16_t e = ResizeChartHandle(object, fixed + length)) return e;
  // The address is fetched after resizing because the handle's data may have moved.
  uint8_t* p = Bytes(object);
  p[kObjectLinkSize] = uint8_t(length);
  if (length > 0) {
    StoreBE32(p + fixed, name->stamp);
    StoreBE32(p + fixed + 4, name->type);
    p[fixed + 8] = uint8_t(n);
    std::memcpy(p + fixed + 9, name->name + 1, size_t(n));
  }
  return 0;
}

void ClearObjectName(Handle object) {
  const ObjectName none{};
  (void)SetObjectName(object, &none);
}

ObjectRect GetStoredBounds(Handle object) {
  const uint8_t* p = Bytes(object);
  return ObjectRect{S32(p, kObjectBounds), S32(p, kObjectBounds + 4), S32(p, kObjectBounds + 8),
                    S32(p, kObjectBounds + 12)};
}

void StoreObjectBounds(const ObjectRect& r, Handle object) {
  uint8_t* p = Bytes(object);
  Put32(p, kObjectBounds, uint32_t(r.top));
  Put32(p, kObjectBounds + 4, uint32_t(r.left));
  Put32(p, kObjectBounds + 8, uint32_t(r.bottom));
  Put32(p, kObjectBounds + 12, uint32_t(r.right));
}

// Takes the larger top and the smaller bottom because vertical values grow upwards. In the order
// top, left, bottom, right, {10,0,0,10} joined with {30,5,20,25} gives {30,0,0,25}. Pixel
// rectangles run the other way and must not be joined with this.
ObjectRect UnionBounds(const ObjectRect& a, const ObjectRect& b) {
  return ObjectRect{a.top > b.top ? a.top : b.top, a.left < b.left ? a.left : b.left,
                    a.bottom < b.bottom ? a.bottom : b.bottom, a.right > b.right ? a.right : b.right};
}

namespace {

// The box of the four corners turned about the centre.
ObjectRect TurnedBox(const ObjectRect& r, int16_t angle, int32_t cv, int32_t ch) {
  DocPoint corners[4] = {{r.top, r.left}, {r.bottom, r.right}, {r.top, r.right}, {r.bottom, r.left}};
  // The box starts inside out, so the first corner replaces all four sides.
  ObjectRect box{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
  for (DocPoint& c : corners) {
    RotateDocPoint(&c, ch, cv, angle);
    box = UnionBounds(box, ObjectRect{c.y, c.x, c.y, c.x});
  }
  return box;
}

}  // namespace

// The box as it appears on the page. A group's is worked out anew from its members, so it is right
// even if the stored one is out of date; an empty group falls back on its stored bounds. Charts
// are never turned and give their stored box.
ObjectRect GetObjectBounds(ChartDocument* document, Handle object) {
  const ObjectRect stored = GetStoredBounds(object);
  const int32_t kind = ObjectKind(object);
  if (kind == kGroupKind) {
    Handle members = SlotHandle(SlotIn(object, kGroupMemberList));
    if (ListCount(members) == 0) return stored;
    ObjectRect box = GetObjectBounds(document, ListEntry(members, 1));
    for (int32_t n = 2; n <= ListCount(members); ++n) box = UnionBounds(box, GetObjectBounds(document, ListEntry(members, n)));
    return box;
  }
  const int16_t angle = S16(Bytes(object), kObjectAngle);
  if (angle == 0 || kind == kChartKind) return stored;
  int32_t cv, ch;
  GetObjectCentre(object, &cv, &ch);
  return TurnedBox(stored, angle, cv, ch);
}

void GetObjectSize(Handle object, int32_t* width, int32_t* height) {
  const ObjectRect r = GetStoredBounds(object);
  *width = r.right - r.left;
  *height = r.top - r.bottom;
}

// The sums are formed in 64 bits because two large coordinates could overflow 32.
void GetObjectCentre(Handle object, int32_t* v, int32_t* h) {
  const ObjectRect r = GetStoredBounds(object);
  *v = int32_t((int64_t(r.top) + r.bottom) >> 1);
  *h = int32_t((int64_t(r.left) + r.right) >> 1);
}

int32_t ObjectIconIndex(Handle object) {
  // An object with a name block gets the same icon whatever its kind.
  if (Bytes(object)[kObjectLinkSize] != 0) return 2;
  switch (ObjectKind(object)) {
    case kTextKind: return 1;
    case kPictureKind: return 3;
    case kChartKind: return 5;
    case kImageKind: return 4;
    case kRectangleKind: return 6;
    case kPolygonKind: return 7;
    case kArcKind: {
      const int16_t sweep = S16(Bytes(object), kArcRecord + 18);
      // A full turn in either direction is shown as an oval, any other sweep as an arc.
      return sweep == 360 || sweep == -360 ? 8 : 9;
    }
    case kLineKind: return 10;
    case kGroupKind: return 11;
    default: return 0;
  }
}

// Writes left, top, right and bottom from slots[first] on, relative to the document origin, with
// 1024 units to 1.0. Vertical values are reversed to grow downwards: with the origin at 10240, a
// top of 8192 gives 2.0. Without bounds all four slots are set to -32000.
void BoundsToReals(ChartDocument* document, const ObjectRect* bounds, int32_t first, double* slots) {
  double* s = slots + first;
  if (bounds == nullptr) {
    for (int32_t i = 0; i < 4; ++i) s[i] = -32000.0;
    return;
  }
  const int32_t ox = document->view.docOriginX, oy = document->view.docOriginY;
  s[0] = double(int64_t(bounds->left) - ox) / 1024.0;
  s[1] = double(int64_t(oy) - bounds->top) / 1024.0;
  s[2] = double(int64_t(bounds->right) - ox) / 1024.0;
  s[3] = double(int64_t(oy) - bounds->bottom) / 1024.0;
}

namespace {

// Points are stored with the vertical value first, while the distances are passed horizontal
// first.
void MovePair(uint8_t* p, int32_t at, int32_t dh, int32_t dv) {
  Put32(p, at, uint32_t(S32(p, at) + dv));
  Put32(p, at + 4, uint32_t(S32(p, at + 4) + dh));
}

}  // namespace

// Shifts the stored bounds and also the coordinates that lines, polygons, arcs and groups keep
// themselves. If those stayed behind, the next RecomputeObjectBounds would pull the bounds back to
// the old place.
void MoveObject(ChartDocument* document, int32_t dh, int32_t dv, Handle object) {
  if (dh == 0 && dv == 0) return;
  ObjectRect r = GetStoredBounds(object);
  r.top += dv, r.bottom += dv, r.left += dh, r.right += dh;
  StoreObjectBounds(r, object);
  uint8_t* p = Bytes(object);
  switch (ObjectKind(object)) {
    case kPolygonKind: {
      Handle points = SlotHandle(p + kPolygonPoints);
      const int32_t n = points == nullptr ? 0 : S16(Bytes(points), 0);
      // The points follow a 2-byte count, 8 bytes each, so point 2 starts at byte 18 when counting
      // from 0.
      for (int32_t i = 0; i < n; ++i) MovePair(Bytes(points), 2 + 8 * i, dh, dv);
      break;
    }
    case kArcKind:
      MovePair(p, kArcRecord + 8, dh, dv);
      break;
    case kLineKind:
      MovePair(p, kLineFirst, dh, dv);
      MovePair(p, kLineSecond, dh, dv);
      break;
    case kGroupKind:
      MoveObjects(document, dh, dv, SlotHandle(p + kGroupMemberList));
      break;
    default:
      break;
  }
}

void MoveObjects(ChartDocument* document, int32_t dh, int32_t dv, Handle list) {
  for (int32_t n = ListCount(list); n >= 1; --n)
    if (Handle o = ListEntry(list, n)) MoveObject(document, dh, dv, o);
}

// Derives the stored bounds from the kind's own coordinates. Kinds that have none, such as text,
// pictures and rectangles, keep their bounds, which are all there is to go by.
void RecomputeObjectBounds(ChartDocument* document, Handle object) {
  uint8_t* p = Bytes(object);
  switch (ObjectKind(object)) {
    case kLineKind: {
      const int32_t v1 = S32(p, kLineFirst), h1 = S32(p, kLineFirst + 4);
      const int32_t v2 = S32(p, kLineSecond), h2 = S32(p, kLineSecond + 4);
      StoreObjectBounds(ObjectRect{v1 > v2 ? v1 : v2, h1 < h2 ? h1 : h2, v1 < v2 ? v1 : v2, h1 > h2 ? h1 : h2}, object);
      break;
    }
    case kPolygonKind: {
      Handle points = SlotHandle(p + kPolygonPoints);
      const int32_t n = points == nullptr ? 0 : S16(Bytes(points), 0);
      // A polygon without points keeps the bounds it had.
      if (n < 1) break;
      const uint8_t* q = Bytes(points) + 2;
      ObjectRect box{S32(q, 0), S32(q, 4), S32(q, 0), S32(q, 4)};
      for (int32_t i = 1; i < n; ++i)
        box = UnionBounds(box, ObjectRect{S32(q, 8 * i), S32(q, 8 * i + 4), S32(q, 8 * i), S32(q, 8 * i + 4)});
      StoreObjectBounds(box, object);
      break;
    }
    case kArcKind:
      // The outline's own box: a quarter arc is not the whole oval.
      ComputeArcBounds(document, object);
      break;
    case kGroupKind: {
      Handle members = SlotHandle(p + kGroupMemberList);
      // Members come first, because the group's box is then taken from their bounds.
      for (int32_t n = ListCount(members); n >= 1; --n) RecomputeObjectBounds(document, ListEntry(members, n));
      if (ListCount(members) > 0) StoreObjectBounds(GetObjectBounds(document, object), object);
      break;
    }
    default:
      break;
  }
}

// The factors are 16.16 fixed point and the origin stays in place: with origin 100 and factor 1.5,
// a coordinate of 300 becomes 100 + 200 * 1.5 = 400. A negative factor mirrors the box, so the
// sides are swapped to keep top above bottom and left before right.
void ScaleRect(int32_t originH, int32_t originV, int32_t factorH, int32_t factorV, ObjectRect* r) {
  auto h = [&](int32_t c) { return originH + FixedMultiply(c - originH, factorH); };
  auto v = [&](int32_t c) { return originV + FixedMultiply(c - originV, factorV); };
  int32_t top = v(r->top), bottom = v(r->bottom), left = h(r->left), right = h(r->right);
  if (top < bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  *r = ObjectRect{top, left, bottom, right};
}

// Scales an object about a point. True means that a text or chart was among what was scaled and
// its contents need a new layout for the new box; the other kinds are finished on return.
bool ScaleObject(ChartDocument* document, int32_t originH, int32_t originV, int32_t factorH, int32_t factorV,
                 Handle object) {
  uint8_t* p = Bytes(object);
  ObjectRect r = GetStoredBounds(object);
  switch (ObjectKind(object)) {
    case kLineKind:
      ScaleLine(document, originH, originV, factorH, factorV, object);
      return false;
    case kPolygonKind: {
      Handle points = SlotHandle(p + kPolygonPoints);
      const int32_t n = points == nullptr ? 0 : S16(Bytes(points), 0);
      for (int32_t i = 0; i < n; ++i) {
        uint8_t* q = Bytes(points) + 2 + 8 * i;
        Put32(q, 0, uint32_t(originV + FixedMultiply(S32(q, 0) - originV, factorV)));
        Put32(q, 4, uint32_t(originH + FixedMultiply(S32(q, 4) - originH, factorH)));
      }
      // The bounds are taken from the scaled points and not scaled themselves, so rounding cannot
      // separate the two.
      RecomputeObjectBounds(document, object);
      return false;
    }
    case kArcKind:
      // A mirrored arc keeps its sweep and changes its start.
      ScaleArc(document, originH, originV, factorH, factorV, object);
      return false;
    case kGroupKind: {
      Handle members = SlotHandle(p + kGroupMemberList);
      bool layout = false;
      // The results are joined with |= and not ||, which would stop scaling members after the
      // first one that needs a layout.
      for (int32_t n = 1; n <= ListCount(members); ++n)
        layout |= ScaleObject(document, originH, originV, factorH, factorV, ListEntry(members, n));
      // Once a member has to be laid out again, the group's box is taken from its members;
      // otherwise scaling the stored box is enough.
      if (layout) {
        RecomputeObjectBounds(document, object);
      } else {
        ScaleRect(originH, originV, factorH, factorV, &r);
        StoreObjectBounds(r, object);
      }
      return layout;
    }
    case kTextKind:
    case kChartKind:
      // Their owners lay them out again over the scaled bounds.
      ScaleRect(originH, originV, factorH, factorV, &r);
      StoreObjectBounds(r, object);
      return true;
    default:
      ScaleRect(originH, originV, factorH, factorV, &r);
      StoreObjectBounds(r, object);
      return false;
  }
}

// Fits an object to a box in two steps: MoveObject brings its top left corner to the target's,
// then ScaleObject stretches it about that corner, which therefore stays put. The order matters,
// since the scaling origin is the target corner.
void ResizeObjectTo(ChartDocument* document, Handle object, const ObjectRect& target) {
  ObjectRect t = target;
  // A side of zero length would give a factor of 0 and press all coordinates onto one line, after
  // which the object could not be stretched again.
  if (t.right - t.left == 0) t.right = t.left + kZeroExtent;
  if (t.top - t.bottom == 0) t.bottom = t.top - kZeroExtent;
  const ObjectRect current = GetStoredBounds(object);
  MoveObject(document, t.left - current.left, t.top - current.top, object);
  const int32_t width = current.right - current.left, height = current.top - current.bottom;
  // A width going from 1000 to 1500 gives 1.5, or 0x18000. An object without any extent on an axis
  // gets factor 0 there, which avoids dividing by zero.
  const int32_t fh = width == 0 ? 0 : FixedDivide(t.right - t.left, width);
  const int32_t fv = height == 0 ? 0 : FixedDivide(t.top - t.bottom, height);
  // If a layout is involved, the bounds are derived again from what was scaled. Otherwise the
  // target is stored exactly, so that rounding in the fixed-point factors leaves no difference.
  if (ScaleObject(document, t.left, t.top, fh, fv, object)) RecomputeObjectBounds(document, object);
  else StoreObjectBounds(t, object);
}
