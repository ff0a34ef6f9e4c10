/*
 * Keeps a document's published links in one chain headed by document->links, passes them to the
 * host through the replaceable ChartLinks() table, and refreshes objects that subscribe to a
 * source. Publishing gathers what a link's objects show and which of them subscribe, then sends
 * both lists with a copy of the link's record. The stored offsets and file flag decide which links
 * a later republish picks. Refreshing goes the other way: the source's stamp is compared with the
 * one in the object's name record, and a differing stamp brings in new data or ends the
 * subscription.
 */
#include "chart/document/chart_hot_links.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_editing_calls.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_text_references.h"
#include "chart/engine/chart_creation.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_text_table.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"

using namespace chart_layout;

namespace {

constexpr int32_t kLinkNameAt = 4;

// The list sizes become entry counts: 12 bytes of dependencies are 3 entries, and 72 bytes of
// subscriptions are 2 entries.
int16_t LinkDefaultPublish(const ChartHotLink* link, int16_t h, int16_t v, int16_t volume, ConstStringPtr file,
                           Handle dependencies, Handle subscriptions) {
  return ChartHotLinkNew(link, h, v, volume, file, ChartHandleSize(dependencies) / 4,
                         ChartHandleSize(subscriptions) / kSubscriptionEntryBytes);
}

int16_t LinkDefaultRead(uint32_t type, ConstStringPtr source, uint32_t) {
  ChartHotLink record{};
  record.id = int32_t(type);
  std::memcpy(record.name, source, size_t(source[0]) + 1);
  return ChartHotLinkRead(&record, 0);
}

int16_t LinkDefaultInfo(uint32_t type, ConstStringPtr source, uint32_t* stamp, Handle* data) {
  ChartHotLink record{};
  record.id = int32_t(type);
  std::memcpy(record.name, source, size_t(source[0]) + 1);
  int32_t first = 0, second = 0;
  const int16_t error = ChartHotLinkInfo(&first, &second, &record);
  *stamp = uint32_t(first);
  *data = nullptr;
  return error;
}

int16_t LinkDefaultTextTable(ChartDocument*, Handle text, Handle* series, Handle* categories, Handle* names) {
  return ReadTextTable(text, series, categories, names);
}

const ChartLinkExchange kLinkDefaults{LinkDefaultPublish, ChartHotLinkRegister, LinkDefaultRead, LinkDefaultInfo,
                                      LinkDefaultTextTable};

bool LinkNamesEqual(ConstStringPtr a, ConstStringPtr b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

Handle LinkObjects(Handle link) { return SlotHandle(SlotIn(link, kLinkObjects)); }

bool LinkHasMarked(Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object != nullptr && (ObjectFlags(object) & kObjectMark15) != 0) return true;
  }
  return false;
}

// Both flags go up before the publish, since PublishLink clears kLinkChanged when the host reports
// no error; otherwise it stays up. kLinkUnplaced leaves the link's stored offsets and file flag as
// they were.
void LinkNoteChanged(ChartDocument* document, Handle link) {
  document->linksChanged = 1;
  Bytes(link)[kLinkChanged] = 1;
  (void)PublishLink(document, kLinkUnplaced, 0, 0, nullptr, link);
}

// The 36-byte subscription entries of the list's subscribers (groups too).
int16_t LinkCollectSubscriptions(Handle* out, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    // Members come before the group itself, and a group that also subscribes adds its own entry
    // after them. The first error ends the whole walk.
    if (ObjectKind(object) == kGroupKind)
      if (int16_t e = LinkCollectSubscriptions(out, SlotHandle(SlotIn(object, kGroupMemberList)))) return e;
    if (U8(Bytes(object), 1) == 0) continue;
    ObjectName name;
    GetObjectName(object, &name);
    if (*out == nullptr) {
      *out = NewChartHandle(0);
      if (*out == nullptr) return ChartMemoryError();
    }
    // The address is taken only after the resize, which may move the block. With two entries in
    // place size is 72, and the third is written at byte 72.
    const int32_t size = HandleByteSize(*out);
    if (int16_t e = ResizeChartHandle(*out, size + kSubscriptionEntryBytes)) return e;
    uint8_t* p = Bytes(*out) + size;
    std::memset(p, 0, kSubscriptionEntryBytes);
    Put32(p, 0, name.type);
    std::memcpy(p + 4, name.name, std::min<size_t>(32, size_t(name.name[0]) + 1));
  }
  return 0;
}

Rect LinkPictureFrame(Handle picture) {
  Rect frame{0, 0, 0, 0};
  if (picture == nullptr || !PictureFrameRect(picture, &frame)) frame = Rect{0, 0, 0, 0};
  return frame;
}

// Unlinks, keeping whatever the object shows.
bool LinkUnsubscribe(Handle object) {
  ClearObjectName(object);
  return true;
}

}  // namespace

ChartLinkExchange& ChartLinks() {
  // Built from the defaults on first use and returned by reference, so a function replaced here
  // serves later calls until ResetChartLinks.
  static ChartLinkExchange calls = kLinkDefaults;
  return calls;
}

void ResetChartLinks() { ChartLinks() = kLinkDefaults; }

int16_t NewChartLink(int32_t nameLength, Handle* link) {
  (void)nameLength;  // names live in the fixed exchange record
  *link = NewChartHandle(kLinkBlockBytes);
  return *link == nullptr ? ChartMemoryError() : int16_t(0);
}

void SetLinkName(ConstStringPtr name, Handle link) {
  // Names are cut to 31 characters, so one of 40 keeps its first 31. All 32 bytes are cleared
  // first so that no tail of a longer earlier name stays in the record.
  const int32_t length = std::min<int32_t>(name[0], kLinkNameLongest);
  uint8_t* p = Bytes(link) + kLinkNameAt;
  std::memset(p, 0, kLinkNameLongest + 1);
  p[0] = uint8_t(length);
  std::memcpy(p + 1, name + 1, size_t(length));
}

// Returns a copy, which stays usable after the link's block is disposed; RemovePublishedLink
// depends on that.
ChartHotLink GetLinkRecord(Handle link) {
  ChartHotLink record{};
  record.id = S32(Bytes(link), 0);
  const uint8_t* name = Bytes(link) + kLinkNameAt;
  const int32_t length = std::min<int32_t>(name[0], kLinkNameLongest);
  record.name[0] = uint8_t(length);
  std::memcpy(record.name + 1, name + 1, size_t(length));
  return record;
}

void DisposeChartLink(Handle* link) {
  if (link == nullptr || *link == nullptr) return;
  // The next link is detached first, so that DisposeLinks gets a chain of one and the links after
  // it survive.
  Handle lone = *link;
  (void)TakeSlotHandle(SlotIn(lone, kLinkNext));
  DisposeLinks(&lone);
  *link = nullptr;
}

void AppendLink(ChartDocument* document, Handle link) {
  // The next slot is cleared so that the added link ends the chain, whatever the slot held before.
  Put32(Bytes(link), kLinkNext, 0);
  if (document->links == nullptr) {
    document->links = link;
    return;
  }
  Handle last = document->links;
  while (NextLink(last) != nullptr) last = NextLink(last);
  SetSlotHandle(SlotIn(last, kLinkNext), link);
}

void RemoveLink(ChartDocument* document, Handle link) {
  Handle previous = nullptr;
  for (Handle at = document->links; at != nullptr; previous = at, at = NextLink(at)) {
    if (at != link) continue;
    // The successor is joined to the predecessor, or to the document's head, before the link is
    // disposed, so the chain never refers to the freed block. A link that is not in the chain
    // changes nothing.
    Handle next = TakeSlotHandle(SlotIn(at, kLinkNext));
    if (previous == nullptr) document->links = next;
    else SetSlotHandle(SlotIn(previous, kLinkNext), next);
    DisposeChartLink(&at);
    return;
  }
}

Handle FindLink(ChartDocument* document, const ChartHotLink* record) {
  for (Handle link = document->links; link != nullptr; link = NextLink(link)) {
    const ChartHotLink own = GetLinkRecord(link);
    if (own.id == record->id && LinkNamesEqual(own.name, record->name)) return link;
  }
  return nullptr;
}

int16_t PublishLink(ChartDocument* document, int16_t h, int16_t v, int16_t volume, ConstStringPtr file, Handle link) {
  Handle objects = LinkObjects(link);
  Handle dependencies = nullptr, subscriptions = nullptr;
  // Lists that cannot be made complete are handed on empty.
  if (HasDynamicContent(objects) && CollectDependencies(document, &dependencies, objects) != 0)
    DisposeChartHandle(dependencies), dependencies = nullptr;
  if (LinkCollectSubscriptions(&subscriptions, objects) != 0)
    DisposeChartHandle(subscriptions), subscriptions = nullptr;
  if (ChartHandleSize(dependencies) == 0) DisposeChartHandle(dependencies), dependencies = nullptr;
  if (ChartHandleSize(subscriptions) == 0) DisposeChartHandle(subscriptions), subscriptions = nullptr;
  // A real position is remembered for RepublishLinks and RepublishLinksAt, even when the host then
  // reports an error. With kLinkUnplaced the earlier position and file flag stay.
  if (h != kLinkUnplaced) {
    Put16(Bytes(link), kLinkOffsetH, h);
    Put16(Bytes(link), kLinkOffsetV, v);
    Bytes(link)[kLinkHasFile] = file != nullptr ? 1 : 0;
  }
  const ChartHotLink record = GetLinkRecord(link);
  const int16_t error = ChartLinks().publish(&record, h, v, volume, file, dependencies, subscriptions);
  DisposeChartHandle(dependencies);
  DisposeChartHandle(subscriptions);
  if (error == 0) Bytes(link)[kLinkChanged] = 0;
  return error;
}

void RepublishLinks(ChartDocument* document, int16_t volume, ConstStringPtr file) {
  // Only links last placed with a file are sent, at their stored offsets. A null file here would
  // turn their file flag off, and the next call would pass them by.
  for (Handle link = document->links; link != nullptr; link = NextLink(link))
    if (Bytes(link)[kLinkHasFile] != 0)
      (void)PublishLink(document, S16(Bytes(link), kLinkOffsetH), S16(Bytes(link), kLinkOffsetV), volume, file, link);
}

void RepublishLinksAt(ChartDocument* document, int16_t h, int16_t v) {
  // Takes the links without a file whose stored offsets equal both h and v; a link fresh from
  // PublishObjects lies at 0, 0 and is found there.
  for (Handle link = document->links; link != nullptr; link = NextLink(link))
    if (Bytes(link)[kLinkHasFile] == 0 && S16(Bytes(link), kLinkOffsetH) == h && S16(Bytes(link), kLinkOffsetV) == v)
      (void)PublishLink(document, h, v, 0, nullptr, link);
}

void RegisterLinks(ChartDocument* document, uint8_t flag) {
  for (Handle link = document->links; link != nullptr; link = NextLink(link)) {
    const ChartHotLink record = GetLinkRecord(link);
    (void)ChartLinks().registerLink(flag, LinkObjects(link), &record);
  }
}

void ReadSubscriptions(ChartDocument* document, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    // A group's members are read first, then the group itself if it subscribes. Errors do not stop
    // the walk.
    if (ObjectKind(object) == kGroupKind) ReadSubscriptions(document, SlotHandle(SlotIn(object, kGroupMemberList)));
    if (U8(Bytes(object), 1) == 0) continue;
    ObjectName name;
    GetObjectName(object, &name);
    (void)ChartLinks().read(name.type, name.name, name.stamp);
  }
}

void DropDeletedFromLinks(ChartDocument* document) {
  for (Handle link = document->links; link != nullptr; link = NextLink(link)) {
    Handle objects = LinkObjects(link);
    bool dropped = false;
    // A marked object's handle is only taken out of its slot; the object itself is not disposed
    // here. The list is compacted after the loop, so the indexes hold during it. Slots of 4 bytes
    // follow a 2-byte count, which puts entry 3 at byte 10.
    for (int32_t n = 1; n <= ListCount(objects); ++n) {
      Handle object = ListEntry(objects, n);
      if (object == nullptr || (ObjectFlags(object) & kObjectMark15) == 0) continue;
      (void)TakeSlotHandle(Bytes(objects) + 2 + 4 * (n - 1));
      dropped = true;
    }
    if (!dropped) continue;
    CompactChartObjectList(objects);
    LinkNoteChanged(document, link);
  }
}

void SyncDeletedLinks(ChartDocument* document, bool keepCopy) {
  for (Handle link = document->links; link != nullptr; link = NextLink(link)) {
    Handle objects = LinkObjects(link);
    if (!LinkHasMarked(objects)) continue;
    if (keepCopy) {
      Handle copy = nullptr;
      // The list is copied while it still holds the marked objects. The earlier copy is given up
      // only once the new one exists; if copying fails it stays, and the purge goes on regardless.
      if (CopyChartObjectList(document, objects, &copy) == 0) {
        Handle old = TakeSlotHandle(SlotIn(link, kLinkPreviousObjects));
        DisposeListShell(&old);
        SetSlotHandle(SlotIn(link, kLinkPreviousObjects), copy);
      }
    }
    (void)PurgeMarkedObjects(document, false, objects);
    LinkNoteChanged(document, link);
  }
}

bool UpdateSubscriber(Handle object, ChartDocument* document) {
  if (object == nullptr || U8(Bytes(object), 1) == 0) return false;
  ObjectName name;
  GetObjectName(object, &name);
  uint32_t stamp = 0;
  Handle data = nullptr;
  // A source that reports an error ends the subscription: the object keeps what it shows, loses
  // its name record and counts as changed.
  if (ChartLinks().info(name.type, name.name, &stamp, &data) != 0) {
    if (data != nullptr) FreeHandle(data);
    LinkUnsubscribe(object);
    MarkChanged(document, object);
    return true;
  }
  // Stamps are compared for equality only, so a lower one counts as new data just as a higher one
  // does.
  if (stamp == name.stamp) {
    if (data != nullptr) FreeHandle(data);
    return false;
  }
  bool linked = false;
  if (name.type == kLinkSourcePicture && ObjectKind(object) == kPictureKind) {
    ReplacePicture(data, document, object);
    linked = true;
  } else if (name.type == kLinkSourceText && ObjectKind(object) == kChartKind && data != nullptr) {
    Handle series = nullptr, categories = nullptr, names = nullptr;
    Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
    if (chart != nullptr && ChartLinks().readTextTable(document, data, &series, &categories, &names) == 0) {
      // The three lists are left to the chart when it accepts them and disposed here when it does
      // not. The subscription is kept either way.
      if (SetChartData(document, series, categories, names, chart) == 0) {
        FitChartBounds(document, object);
      } else {
        DisposeSeriesList(document, &series);
        DisposeValueList(&categories);
        DisposeValueList(&names);
      }
      linked = true;
    }
  }
  if (data != nullptr) FreeHandle(data);
  if (linked) {
    // The new stamp is stored only after the data has been dealt with, so the next check finds it
    // equal and leaves the object alone. If the name record cannot be written, the subscription
    // ends.
    name.stamp = stamp;
    if (SetObjectName(object, &name) != 0) LinkUnsubscribe(object);
  } else {
    LinkUnsubscribe(object);
  }
  MarkChanged(document, object);
  return true;
}

bool UpdateSubscribers(ChartDocument* document, Handle list) {
  bool changed = false;
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    if (ObjectKind(object) == kGroupKind) {
      // A group is not checked for a subscription of its own here. Its bounds are worked out again
      // because a new picture or table can alter a member's size.
      if (UpdateSubscribers(document, SlotHandle(SlotIn(object, kGroupMemberList)))) {
        MarkChanged(document, object);
        RecomputeObjectBounds(document, object);
        changed = true;
      }
    } else if (UpdateSubscriber(object, document)) {
      changed = true;
    }
  }
  return changed;
}

void ReplacePicture(Handle data, ChartDocument* document, Handle object) {
  Handle copy = nullptr;
  if (data != nullptr) {
    copy = NewChartHandle(HandleByteSize(data));
    if (copy != nullptr) std::memcpy(*copy, *data, size_t(HandleByteSize(data)));
  }
  SetPictureData(document, copy, object);
}

void SetPictureData(ChartDocument* document, Handle picture, Handle object) {
  DropCachedDrawing(document, object);
  uint8_t* p = Bytes(object);
  // The old frame is read before its picture is freed, since the scale below is the ratio of the
  // new frame to the old.
  const Rect oldFrame = LinkPictureFrame(SlotHandle(p + kPictureHandle));
  FreeSlotHandle(p + kPictureHandle);
  const Rect newFrame = LinkPictureFrame(picture);
  if (picture != nullptr && (newFrame.right <= newFrame.left || newFrame.bottom <= newFrame.top)) {
    DisposeChartHandle(picture);
    picture = nullptr;
  }
  SetSlotHandle(Bytes(object) + kPictureHandle, picture);
  const int32_t oldWidth = oldFrame.right - oldFrame.left, oldHeight = oldFrame.bottom - oldFrame.top;
  // An object without an earlier picture has an all-zero old frame and leaves here, which also
  // keeps the divisions below from dividing by zero.
  if (picture == nullptr || Bytes(object)[kPictureKeepScale] == 0 || oldWidth <= 0 || oldHeight <= 0) return;
  // Frames are in pixels; their ratio is the same in document units.
  const int32_t factorH = int32_t((int64_t(newFrame.right - newFrame.left) << 16) / oldWidth);
  // The factors are 16.16 fixed point: going from 100 to 150 pixels gives 9830400 / 100 = 98304,
  // or 1.5. The shift is done in 64 bits because a size of 32768 or more would overflow 32.
  const int32_t factorV = int32_t((int64_t(newFrame.bottom - newFrame.top) << 16) / oldHeight);
  const ObjectRect bounds = GetStoredBounds(object);
  (void)ScaleObject(document, bounds.left, bounds.top, factorH, factorV, object);
}
