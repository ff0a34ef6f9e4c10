#include "chart/document/chart_objects.h"

#include <cstring>

#include "chart/chart_memory.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_services.h"
#include "platform/base/ref_table.h"

using namespace chart_layout;

namespace {

constexpr int32_t kListHeader = 2;
constexpr int32_t kNewObjectStyle = 169;  // settings: the style new objects get

uint8_t* Entry(Handle list, int32_t n) { return Bytes(list) + kListHeader + 4 * (n - 1); }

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

int32_t ObjectRecordSize(int32_t kind) {
  static constexpr int32_t kSizes[10] = {0, 76, 62, 34, 98, 64, 64, 80, 64, 34};
  return kind >= 1 && kind <= 9 ? kSizes[kind] : 0;
}

int16_t NewChartObject(ChartDocument* document, int32_t kind, Handle* object) {
  *object = NewChartHandle(ObjectRecordSize(kind));
  if (*object == nullptr) return ChartMemoryError();
  Put8(Bytes(*object), kObjectKind, kind);
  if (document != nullptr) Put32(Bytes(*object), kObjectUserValue, U32(document->settings, kNewObjectStyle));
  return 0;
}

TextEditRecord* ObjectTextEdit(Handle object) {
  const uint32_t token = U32(Bytes(object), kTextEditSlot);
  return token == 0 ? nullptr : static_cast<TextEditRecord*>(GlobalRefTable().Lookup(token));
}

void SetObjectTextEdit(Handle object, TextEditRecord* te) {
  uint8_t* p = Bytes(object);
  const uint32_t old = U32(p, kTextEditSlot);
  if (old != 0) GlobalRefTable().Release(old);
  Put32(p, kTextEditSlot, te == nullptr ? 0 : GlobalRefTable().Register(te));
}

void DisposeChartObject(ChartDocument* document, Handle* object) {
  if (object == nullptr || *object == nullptr) return;
  Handle h = *object;
  uint8_t* p = Bytes(h);
  if (ObjectRecordSize(p[kObjectKind]) <= HandleByteSize(h)) {
    switch (p[kObjectKind]) {
      case kTextKind: {
        TextEditRecord* te = ObjectTextEdit(h);
        SetObjectTextEdit(h, nullptr);
        if (te != nullptr) TextEditDispose(te);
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
  if (count > kObjectListLongest) return kObjectListTooLong;
  return NewHandleList(count, list);
}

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

int16_t AppendToChartObjectList(Handle object, Handle list) {
  const int32_t n = ListCount(list) + 1;
  if (int16_t error = ResizeChartObjectList(list, n)) return error;
  SetSlotHandle(Entry(list, n), object);
  return 0;
}

int16_t ListCount(Handle list) {
  if (list == nullptr || HandleByteSize(list) < kListHeader) return 0;
  const int16_t n = S16(Bytes(list), 0);
  return n < 0 ? 0 : n;
}

Handle ListEntry(Handle list, int32_t n) {
  if (n < 1 || n > ListCount(list)) return nullptr;
  return SlotHandle(Entry(list, n));
}

void DisposeChartObjectList(ChartDocument* document, Handle* list) {
  if (list == nullptr || *list == nullptr) return;
  for (int32_t n = ListCount(*list); n >= 1; --n) {
    Handle object = TakeSlotHandle(Entry(*list, n));
    DisposeChartObject(document, &object);
  }
  DisposeChartHandle(*list);
  *list = nullptr;
}

void DisposeHandleList(Handle* list) {
  if (list == nullptr || *list == nullptr) return;
  for (int32_t n = ListCount(*list); n >= 1; --n) FreeSlotHandle(Entry(*list, n));
  DisposeChartHandle(*list);
  *list = nullptr;
}

void DisposeListShell(Handle* list) {
  if (list == nullptr || *list == nullptr) return;
  for (int32_t n = ListCount(*list); n >= 1; --n) TakeSlotHandle(Entry(*list, n));
  DisposeChartHandle(*list);
  *list = nullptr;
}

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

int16_t ResolveChartObject(ChartDocument* document, int32_t kind, int32_t number, Handle* object) {
  *object = nullptr;
  Handle found = nullptr;
  if (number == -1) {
    found = ListEntry(document->objects, 1);
    if (found == nullptr) return kObjectNoObjects;
  } else if (number == 0) {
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
    Handle next = TakeSlotHandle(SlotIn(link, kLinkNext));
    Handle objects = TakeSlotHandle(SlotIn(link, kLinkObjects));
    DisposeListShell(&objects);
    DisposeChartHandle(link);
    link = next;
  }
  *first = nullptr;
}

void DisposeChartContents(ChartDocument* document) {
  if (document == nullptr) return;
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
  document->printRecord = nullptr;
}
