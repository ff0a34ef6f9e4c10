/*
 * Publishes objects under a new name, withdraws or extends such a link, and deletes the objects
 * subscribing to a name. Deletion works by marking: bit 15 is set on the subscribers found, then
 * groups, links and the page drop what is marked. Bit 14 is a separate, passing mark used to merge
 * a link's members with further objects in page order. The steps of a deletion depend on their
 * order, because links and selection refer to the page's objects and have to let go before these
 * are disposed.
 */
#include "chart/document/chart_link_edits.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_host.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_layouts.h"

using namespace chart_layout;

namespace chart_link_edits {

bool SameName(ConstStringPtr a, ConstStringPtr b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

Handle Members(Handle group) { return SlotHandle(SlotIn(group, kGroupMemberList)); }

bool IsMarked(Handle object) { return (ObjectFlags(object) & kObjectMark15) != 0; }

// Bit 15 on the object alone (a group's members keep theirs).
void MarkOne(Handle object) { Put16(Bytes(object), 2, uint16_t(ObjectFlags(object) | kObjectMark15)); }

// An empty own name never matches, and with anyType set the type argument is ignored.
bool Subscribes(Handle object, uint32_t type, bool anyType, ConstStringPtr name) {
  if (U8(Bytes(object), 1) == 0) return false;
  ObjectName own;
  GetObjectName(object, &own);
  return own.name[0] > 0 && (anyType || own.type == type) && SameName(own.name, name);
}

// Marks the subscribers of the name; true when any was found.
bool MarkSubscribers(ChartDocument* d, Handle list, ConstStringPtr name) {
  bool any = false;
  for (int16_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    if (ObjectKind(object) == kGroupKind) {
      // The recursive call stands left of || so that it runs even after a match; the other way
      // round, later groups would be left unmarked.
      any = MarkSubscribers(d, Members(object), name) || any;
    } else if (Subscribes(object, 0, true, name)) {
      MarkOne(object);
      InvalidateObject(d, object);
      any = true;
    }
  }
  return any;
}

bool HasMarked(Handle list) {
  for (int16_t n = 1; n <= ListCount(list); ++n)
    if (Handle object = ListEntry(list, n); object != nullptr && IsMarked(object)) return true;
  return false;
}

// Groups lose their marked members, deepest first; one left empty is
// marked in turn.
void PurgeGroupMembers(ChartDocument* d, Handle list) {
  for (int16_t n = 1; n <= ListCount(list); ++n) {
    Handle group = ListEntry(list, n);
    if (group == nullptr || ObjectKind(group) != kGroupKind || IsMarked(group)) continue;
    Handle members = Members(group);
    // Inner groups go first, so that one left empty is already marked when this list is tested. If
    // a group holds just an inner group with a single marked member, the inner one empties and is
    // marked, and then the outer one does the same.
    PurgeGroupMembers(d, members);
    if (!HasMarked(members)) continue;
    // Invalidated here with the old bounds, and again below with the new ones.
    InvalidateObject(d, group);
    DropDeletedFromLinks(d);
    if (PurgeMarkedObjects(d, true, members) == 0) {
      MarkOne(group);
      continue;
    }
    RecomputeObjectBounds(d, group);
    MarkChanged(d, group);
    InvalidateObject(d, group);
  }
}

void CollectMarked(Handle list, Handle out) {
  for (int16_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    // A marked object goes in whole and its members are not visited. With A, a group of B and C,
    // and D on the page, marks on B and D give the list B, D.
    if ((ObjectFlags(object) & kObjectMark14) != 0) (void)AppendToChartObjectList(object, out);
    else if (ObjectKind(object) == kGroupKind) CollectMarked(Members(object), out);
  }
}

void MarkList14(bool value, Handle list) {
  for (int16_t n = 1; n <= ListCount(list); ++n)
    if (Handle object = ListEntry(list, n)) SetObjectMark14(value, object);
}

}  // namespace chart_link_edits

namespace cle = chart_link_edits;

Handle FindNamedLink(ChartDocument* d, uint32_t type, ConstStringPtr name) {
  ChartHotLink record{};
  record.id = int32_t(type);
  // Cut to 31 characters like the stored names, so a longer name still finds its link.
  record.name[0] = uint8_t(std::min<int32_t>(name[0], kLinkNameLongest));
  std::memcpy(record.name + 1, name + 1, record.name[0]);
  return FindLink(d, &record);
}

bool ListSubscribesTo(Handle list, uint32_t type, ConstStringPtr name) {
  for (int16_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    if (ObjectKind(object) == kGroupKind ? ListSubscribesTo(cle::Members(object), type, name)
                                         : cle::Subscribes(object, type, false, name))
      return true;
  }
  return false;
}

int16_t PublishObjects(ChartDocument* d, ConstStringPtr name, Handle list, Handle* link) {
  *link = nullptr;
  uint8_t kept[kLinkNameLongest + 1];
  kept[0] = uint8_t(std::min<int32_t>(name[0], kLinkNameLongest));
  std::memcpy(kept + 1, name + 1, kept[0]);
  ChartHotLink record{};
  record.id = int32_t(kLinkSourcePicture);
  std::memcpy(record.name, kept, size_t(kept[0]) + 1);
  // The name must be free both in this document and with the host, which is settled before
  // anything is allocated.
  if (FindNamedLink(d, kLinkSourcePicture, kept) != nullptr || ChartHotLinkCheck(&record)) return kLinkNameTaken;
  Handle made = nullptr;
  if (const int16_t e = NewChartLink(kept[0], &made)) return e;
  Put32(Bytes(made), 0, kLinkSourcePicture);
  SetLinkName(kept, made);
  Handle members = nullptr;
  if (const int16_t e = CopyChartObjectList(d, list, &members)) {
    DisposeChartLink(&made);
    return e;
  }
  SetSlotHandle(SlotIn(made, kLinkObjects), members);
  // From here on the link stays in the document: a publish error is returned, but *link is set and
  // the link is not taken back.
  AppendLink(d, made);
  d->linksChanged = 1;
  *link = made;
  return PublishLink(d, 0, 0, 0, nullptr, made);
}

int16_t RemovePublishedLink(ChartDocument* d, ConstStringPtr name) {
  Handle link = FindNamedLink(d, kLinkSourcePicture, name);
  if (link == nullptr) return kLinkNoSuchLink;
  // Copied before RemoveLink disposes the link, because the host calls below still need the id and
  // name.
  const ChartHotLink record = GetLinkRecord(link);
  RemoveLink(d, link);
  d->linksChanged = 1;
  (void)ChartHotLinkClose(&record);
  (void)ChartHotLinkRegister(0, nullptr, &record);
  return ChartHotLinkRelease(&record);
}

void AddObjectsToLink(ChartDocument* d, Handle link, Handle list) {
  Handle members = SlotHandle(SlotIn(link, kLinkObjects));
  cle::MarkList14(true, members);
  cle::MarkList14(true, list);
  Handle rebuilt = nullptr;
  if (NewChartObjectList(0, &rebuilt) == 0) cle::CollectMarked(d->objects, rebuilt);
  cle::MarkList14(false, d->objects);
  cle::MarkList14(false, members);
  // Without a new list the link keeps its old members and is not published again.
  if (rebuilt == nullptr) return;
  Handle old = TakeSlotHandle(SlotIn(link, kLinkObjects));
  DisposeListShell(&old);
  SetSlotHandle(SlotIn(link, kLinkObjects), rebuilt);
  Bytes(link)[kLinkChanged] = 1;
  d->linksChanged = 1;
  (void)PublishLink(d, kLinkUnplaced, 0, 0, nullptr, link);
}

bool RemoveSubscribers(ChartDocument* d, ConstStringPtr name) {
  if (name[0] == 0 || !cle::MarkSubscribers(d, d->objects, name)) return false;
  // Text editing ends while the edited object still exists.
  if (d->editingText != nullptr && cle::IsMarked(d->editingText)) EndTextObjectEdit(d, d->editingText);
  // Groups are purged first, since one left empty is marked and must then leave the links and the
  // page with the other marked objects.
  cle::PurgeGroupMembers(d, d->objects);
  MarkChartModified(d);
  // The selection shares the page's objects: it goes before they do.
  DisposeGroupShell(d, &d->selection);
  DropDeletedFromLinks(d);
  (void)PurgeMarkedObjects(d, true, d->objects);
  RebuildSelection(d);
  d->needsRedraw = 1;
  d->menusDirty = 1;
  return true;
}
