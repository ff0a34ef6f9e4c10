/*
 * Creates, copies, edits and frees a report document, a handle whose fields own further handles:
 * print record, object list, guides, section table and scripts. The object list is one array of
 * slots threaded by two chains, the objects from front to back through prev and next, and the free
 * slots through next alone; -1 ends both. Copying starts with the flat bytes and then replaces
 * each owned handle, and disposing frees the owned handles before the block that stores them. Page
 * metrics are derived from the print record, so that has to be filled first.
 */
#include "plugins/vtpro/model/vt_report.h"

#include <cstring>

#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "plugins/vtpro/entry/vt_host.h"

namespace {

// Indexed by unit kind 1 to 3; entry 0 is not reached, because VTSetUnitKind falls back to entry
// 1.
constexpr double kUnitSteps[4] = {25.0, 25.0, 28.346456692913385, 36.0};

// Markers of the four sections a new report shows: (x, y) of each.
struct ActiveSection {
  int16_t section, x, y;
};
constexpr ActiveSection kActiveSections[] = {{0, 20, 30}, {7, 40, 60}, {14, 60, 90}, {15, 80, 120}};

int16_t SectionKindOf(int16_t index) {
  if (index == 0) return 1;
  if (index < kVTDetailSection) return 2;
  if (index == kVTDetailSection) return 3;
  if (index < 14) return 4;
  return index == 14 ? 5 : 6;
}

VTRect RectAt(const uint8_t* record, int32_t offset) {
  VTRect r;
  std::memcpy(&r, record + offset, sizeof r);
  return r;
}

void PutRect(uint8_t* record, int32_t offset, VTRect r) { std::memcpy(record + offset, &r, sizeof r); }

}  // namespace

int32_t VTObjectListBytes(int32_t capacity) {
  return int32_t(sizeof(VTObjectList)) + capacity * int32_t(sizeof(VTObjectRecord));
}

// CloneHandle replaces the handle it is given, so it works on a local and the caller's `h` stays
// as it was. The copy is flat: handles stored inside the block still belong to the original. Null
// means either no input or a failed copy, which CopiedPart tells apart.
Handle VTDuplicate(Handle h) {
  if (h == nullptr) return nullptr;
  Handle copy = h;
  return CloneHandle(&copy) == 0 ? copy : nullptr;
}

void VTFreeHandle(Handle* h) {
  if (*h != nullptr) FreeHandle(*h);
  *h = nullptr;
}

Handle VTNewGuideList() { return AllocZeroedHandle(4); }

// The label has to be copied before the marker rectangle, which takes its size from it. Without
// labels the sizes stay zero. The zeroed block also leaves every sectionExtras null, as
// VTDisposeSectionTable needs.
Handle VTNewSectionTable(const VTSectionLabel* labels) {
  Handle h = AllocZeroedHandle(int32_t(sizeof(VTSectionTable)));
  if (h == nullptr) return nullptr;
  VTSectionTable* t = VTSections(h);
  for (int16_t i = 0; i < kVTSectionCount; ++i) {
    if (labels != nullptr) t->labels[i] = labels[i];
    VTSectionRecord& r = t->records[i];
    r.sectionKind = SectionKindOf(i);
    r.pageBreakMode = 1;
    r.printWhen = 1;
    r.sectionIndex = i;
    r.markerRect = {0, 0, t->labels[i].height, t->labels[i].width};
  }
  for (const ActiveSection& a : kActiveSections) {
    VTSectionRecord& r = t->records[a.section];
    r.sectionActive = r.printSection = 1;
    // Moves the rectangle, still at the origin, to its place, so bottom and right are the plain
    // height and width here. Section 7 with height 10 and width 50 gets top 60, left 40, bottom
    // 70, right 90.
    r.markerRect = {a.y, a.x, int16_t(a.y + r.markerRect.bottom), int16_t(a.x + r.markerRect.right)};
  }
  return h;
}

void VTDisposeSectionTable(Handle table) {
  if (table == nullptr) return;
  for (VTSectionRecord& r : VTSections(table)->records) VTFreeHandle(&r.sectionExtras);
  FreeHandle(table);
}

namespace {

// A part's copy, noting in *failed a part that was there and could not be
// copied: a copy missing a part is no copy.
Handle CopiedPart(Handle part, Handle (*copy)(Handle), bool* failed) {
  Handle copied = copy(part);
  if (part != nullptr && copied == nullptr) *failed = true;
  return copied;
}

}  // namespace

Handle VTCopySectionTable(Handle table) {
  Handle copy = VTDuplicate(table);
  if (copy == nullptr) return nullptr;
  // Every entry is replaced, so that a failed copy disposes only copies.
  bool failed = false;
  // Until this loop is through, the copy's sectionExtras are the original's handles; leaving early
  // and disposing the copy would free them under the original.
  for (VTSectionRecord& r : VTSections(copy)->records) r.sectionExtras = CopiedPart(r.sectionExtras, VTDuplicate, &failed);
  if (failed) {
    VTDisposeSectionTable(copy);
    return nullptr;
  }
  return copy;
}

// Chains the slots as free ones: for 3 slots, next is 1, 2, -1 and the first free slot is 0. With
// no slots, or a negative number, the list starts empty and grows as objects are added.
Handle VTNewObjectList(int16_t slots) {
  const int32_t n = slots > 0 ? slots : 0;
  Handle h = AllocZeroedHandle(VTObjectListBytes(n));
  if (h == nullptr) return nullptr;
  *VTObjects(h) = {n, -1, -1, n > 0 ? 0 : -1};
  for (int32_t i = 0; i < n; ++i) {
    VTObjectRecord* r = VTObjectAt(h, i);
    r->prev = int16_t(i - 1);
    r->next = int16_t(i + 1 < n ? i + 1 : -1);
  }
  return h;
}

// Visits every slot, not just the object chain, so free slots must hold null handles.
// VTDeleteObject and VTFreeObjectSlot see to that through VTFreeHandle.
void VTDisposeObjectList(Handle list) {
  if (list == nullptr) return;
  const int32_t capacity = VTObjects(list)->capacity;
  for (int32_t i = 0; i < capacity; ++i) {
    VTFreeHandle(&VTObjectAt(list, i)->contentHandle);
    VTFreeHandle(&VTObjectAt(list, i)->extrasHandle);
  }
  FreeHandle(list);
}

// Keeps all slots, free ones included, so an object has the same index in the copy. The overload
// with `complete` packs the objects instead and changes their indices.
Handle VTCopyObjectList(Handle list) {
  Handle copy = VTDuplicate(list);
  if (copy == nullptr) return nullptr;
  const int32_t capacity = VTObjects(copy)->capacity;
  bool failed = false;
  for (int32_t i = 0; i < capacity; ++i) {
    VTObjectRecord* r = VTObjectAt(copy, i);
    r->contentHandle = CopiedPart(r->contentHandle, VTDuplicate, &failed);
    r->extrasHandle = CopiedPart(r->extrasHandle, VTDuplicate, &failed);
  }
  if (failed) {
    VTDisposeObjectList(copy);
    return nullptr;
  }
  return copy;
}

// Clears the handles without freeing them, so the record must not own any. next stays 0, a real
// slot index, until the record is put into a list.
void VTInitObjectRecord(VTObjectRecord* record, const VTAttributeBlock& defaults) {
  std::memset(record, 0, sizeof *record);
  std::memcpy(record->fontName, defaults.fontName, sizeof record->fontName);
  record->fontSize = defaults.fontSize;
  record->fontStyle = defaults.fontStyle;
  record->foreColor = defaults.foreColor;
  record->backColor = defaults.backColor;
  record->framePattern = defaults.framePattern;
  record->fillPattern = defaults.fillPattern;
  record->textAlign = defaults.textAlign;
  record->lineWidth = defaults.lineWidth;
  record->sourceIndex = -1;
  record->prev = -1;
  record->rowCount = record->columnCount = 1;
}

// Adds at the back and takes over the record's handles; they are not duplicated. On failure the
// list is unchanged and the handles stay with the caller.
int32_t VTAppendObject(Handle list, const VTObjectRecord& record) {
  VTObjectList* head = VTObjects(list);
  int32_t index = head->firstFree;
  if (index < 0) {
    // Indices travel as 16-bit values in the records.
    if (head->capacity >= 32767) return kVTNoMemory;
    index = head->capacity;
    ResizeHandle(list, VTObjectListBytes(index + 1));
    if (LastMemoryError() != 0) return kVTNoMemory;
    // The resize may have moved the block, so the header pointer is fetched again.
    head = VTObjects(list);
    head->capacity = index + 1;
  } else {
    head->firstFree = VTObjectAt(list, index)->next;
  }
  VTObjectRecord* slot = VTObjectAt(list, index);
  *slot = record;
  slot->next = -1;
  slot->prev = int16_t(head->lastObject);
  if (head->lastObject >= 0) VTObjectAt(list, head->lastObject)->next = int16_t(index);
  else head->firstObject = index;
  head->lastObject = index;
  VTRenumberObjects(list);
  return index;
}

// The index must name a linked object; only its range is checked. Deleting 1 from the chain 0, 1,
// 2 joins 0 and 2, puts slot 1 at the head of the free chain and numbers the remaining objects 1
// and 2. Indices of other objects do not change, and the next object added reuses slot 1.
void VTDeleteObject(Handle list, int32_t index) {
  VTObjectList* head = VTObjects(list);
  if (index < 0 || index >= head->capacity) return;
  VTObjectRecord* r = VTObjectAt(list, index);
  if (r->prev >= 0) VTObjectAt(list, r->prev)->next = r->next;
  else head->firstObject = r->next;
  if (r->next >= 0) VTObjectAt(list, r->next)->prev = r->prev;
  else head->lastObject = r->prev;
  VTFreeHandle(&r->contentHandle);
  VTFreeHandle(&r->extrasHandle);
  r->next = int16_t(head->firstFree);
  r->prev = -1;
  head->firstFree = index;
  VTRenumberObjects(list);
}

// VTUnlinkObject, VTFreeObjectSlot and VTLinkObject do not call this, so `order` is out of date
// after them until it runs.
void VTRenumberObjects(Handle list) {
  if (list == nullptr) return;
  const VTObjectList* head = VTObjects(list);
  int32_t order = 1;
  // A damaged chain cannot loop longer than the list has slots.
  for (int32_t i = head->firstObject, n = 0; i >= 0 && i < head->capacity && n < head->capacity;
       i = VTObjectAt(list, i)->next, ++n)
    VTObjectAt(list, i)->order = order++;
}

int16_t VTObjectListCapacity(Handle list) { return list == nullptr ? 0 : int16_t(VTObjects(list)->capacity); }

namespace {

// Counts used records that pass `keep`, along the chain from the front.
template <typename Keep>
int32_t CountUsedRecords(Handle list, Keep keep) {
  if (list == nullptr) return 0;
  const int32_t capacity = VTObjects(list)->capacity;
  int32_t count = 0;
  for (int32_t i = VTObjects(list)->firstObject, n = 0; i >= 0 && i < capacity && n < capacity;
       i = VTObjectAt(list, i)->next, ++n)
    if (keep(*VTObjectAt(list, i))) ++count;
  return count;
}

}  // namespace

int32_t VTCountObjects(Handle list) {
  return CountUsedRecords(list, [](const VTObjectRecord&) { return true; });
}

int32_t VTCountSelected(Handle list) {
  return CountUsedRecords(list, [](const VTObjectRecord& r) { return r.selected != 0; });
}

// Takes the object out of the chain but leaves its handles and its own links alone. The slot is
// then in neither chain, until VTLinkObject puts it back or VTFreeObjectSlot gives it up.
void VTUnlinkObject(Handle list, int32_t index) {
  VTObjectList* head = VTObjects(list);
  if (index < 0 || index >= head->capacity) return;
  const VTObjectRecord& r = *VTObjectAt(list, index);
  if (r.prev >= 0) VTObjectAt(list, r.prev)->next = r.next;
  else head->firstObject = r.next;
  if (r.next >= 0) VTObjectAt(list, r.next)->prev = r.prev;
  else head->lastObject = r.prev;
}

// Does not mend the neighbours: unlink the object first, or the object chain would run on into the
// free slots.
void VTFreeObjectSlot(Handle list, int32_t index) {
  VTObjectList* head = VTObjects(list);
  if (index < 0 || index >= head->capacity) return;
  VTObjectRecord* r = VTObjectAt(list, index);
  r->prev = -1;
  r->next = int16_t(head->firstFree);
  head->firstFree = index;
  VTFreeHandle(&r->contentHandle);
  VTFreeHandle(&r->extrasHandle);
}

// The object must be unlinked beforehand, since its old links are simply overwritten. Linking slot
// 2 before anchor 1 in the chain 0, 1 finds before = 0 and after = 1 and gives 0, 2, 1. The anchor
// matters only for the before and after cases, and an unknown `where` changes nothing.
void VTLinkObject(Handle list, int32_t index, int16_t where, int32_t anchor) {
  VTObjectList* head = VTObjects(list);
  if (index < 0 || index >= head->capacity) return;
  if ((where == kVTLinkBefore || where == kVTLinkAfter) && (anchor < 0 || anchor >= head->capacity)) return;
  VTObjectRecord* r = VTObjectAt(list, index);
  int32_t before = -1, after = -1;  // the neighbours it goes between
  switch (where) {
    case kVTLinkFront: after = head->firstObject; break;
    case kVTLinkBack: before = head->lastObject; break;
    case kVTLinkBefore: before = VTObjectAt(list, anchor)->prev; after = anchor; break;
    case kVTLinkAfter: before = anchor; after = VTObjectAt(list, anchor)->next; break;
    default: return;
  }
  r->prev = int16_t(before);
  r->next = int16_t(after);
  if (before >= 0) VTObjectAt(list, before)->next = int16_t(index);
  else head->firstObject = index;
  if (after >= 0) VTObjectAt(list, after)->prev = int16_t(index);
  else head->lastObject = index;
}

// Adds at the front, where VTAppendObject adds at the back, and also changes the caller's record:
// its links, and its selection when `select` is positive. The list takes over the handles on
// success; after -1 they are still the caller's.
int32_t VTAddObject(Handle list, VTObjectRecord* record, int16_t select) {
  if (list == nullptr) return -1;
  int32_t index = VTObjects(list)->firstFree;
  if (index < 0) {
    // Indices travel as 16-bit values in the records.
    index = VTObjects(list)->capacity;
    if (index < 32767) ResizeHandle(list, VTObjectListBytes(index + 1));
    if (index >= 32767 || LastMemoryError() != 0) {
      SysBeep(10);
      SysBeep(10);
      return -1;
    }
    VTObjects(list)->capacity = index + 1;
  } else {
    VTObjects(list)->firstFree = VTObjectAt(list, index)->next;
  }
  VTObjectList* head = VTObjects(list);
  if (select > 0) record->selected = select;
  record->prev = -1;
  record->next = int16_t(head->firstObject);
  *VTObjectAt(list, index) = *record;
  if (head->firstObject >= 0) VTObjectAt(list, head->firstObject)->prev = int16_t(index);
  head->firstObject = index;
  if (head->lastObject < 0) head->lastObject = index;
  VTRenumberObjects(list);
  return index;
}

// A handle that cannot be duplicated becomes null, so the record is not left with one of the
// original's. The second is still tried after the first fails.
bool VTDuplicateObjectHandles(VTObjectRecord* record) {
  bool whole = true;
  for (Handle* h : {&record->contentHandle, &record->extrasHandle}) {
    if (*h == nullptr) continue;
    *h = VTDuplicate(*h);
    if (*h == nullptr) whole = false;
  }
  return whole;
}

namespace {

// A compact copy of the records that pass `keep`, walked from the back and
// each added at the front, so that the order stays.
template <typename Keep>
Handle CopyUsedRecords(Handle list, int32_t count, bool duplicate, bool selectAll, bool* complete, Keep keep) {
  Handle copy = VTNewObjectList(int16_t(count));
  if (copy == nullptr) return nullptr;
  const int32_t capacity = VTObjects(list)->capacity;
  // From the chain A, B, C it adds C, then B, then A, each at the front, which gives A, B, C
  // again, now in slots 2, 1, 0.
  for (int32_t i = VTObjects(list)->lastObject, n = 0; i >= 0 && i < capacity && n < capacity;
       i = VTObjectAt(list, i)->prev, ++n) {
    VTObjectRecord r = *VTObjectAt(list, i);
    if (!keep(r)) continue;
    // Without `duplicate` the copied records share their handles with the source list, so only one
    // of the two lists may free them.
    if (duplicate && !VTDuplicateObjectHandles(&r) && complete != nullptr) *complete = false;
    // The slots were made for them, so the add cannot fail; if it did,
    // the copies it would own go.
    if (VTAddObject(copy, &r, selectAll ? 1 : 0) < 0 && duplicate) {
      VTFreeHandle(&r.contentHandle);
      VTFreeHandle(&r.extrasHandle);
    }
  }
  return copy;
}

}  // namespace

// Null stands for an empty selection as well as for a failed allocation.
Handle VTCopySelectedObjects(Handle list, bool duplicate) {
  const int32_t count = VTCountSelected(list);
  if (count == 0) return nullptr;
  return CopyUsedRecords(list, count, duplicate, true, nullptr,
                         [](const VTObjectRecord& r) { return r.selected != 0; });
}

// A part that cannot be duplicated does not stop this copy: the list is returned without it and
// *complete turns false. The overload with one parameter returns null in that case.
Handle VTCopyObjectList(Handle list, bool duplicate, int16_t* nonEmpty, bool* complete) {
  if (nonEmpty != nullptr) *nonEmpty = 0;
  if (complete != nullptr) *complete = true;
  if (list == nullptr) return nullptr;
  const int32_t count = VTCountObjects(list);
  Handle copy = CopyUsedRecords(list, count, duplicate, false, complete, [](const VTObjectRecord&) { return true; });
  if (copy != nullptr && nonEmpty != nullptr) *nonEmpty = count > 0 ? 1 : 0;
  return copy;
}

VTRect VTPageRect(Handle printRecord) {
  if (printRecord == nullptr || HandleByteSize(printRecord) < kVTPrintRecordBytes) return {0, 0, 0, 0};
  return RectAt(reinterpret_cast<const uint8_t*>(*printRecord), 8);
}

VTRect VTPaperRect(Handle printRecord) {
  if (printRecord == nullptr || HandleByteSize(printRecord) < kVTPrintRecordBytes) return {0, 0, 0, 0};
  return RectAt(reinterpret_cast<const uint8_t*>(*printRecord), 16);
}

// Each margin is the distance from the page to the outer rectangle. With the page at top 0, bottom
// 800 and the paper at top -20, bottom 822, the height is 842, the top margin 20 and the bottom
// margin 22. Without usePaperRect the outer rectangle is the page itself and the margins are 0. A
// missing or short print record leaves the old metrics.
void VTComputePageMetrics(VTReportDocument* doc) {
  if (doc->printRecord == nullptr || HandleByteSize(doc->printRecord) < kVTPrintRecordBytes) return;
  const uint8_t* pr = reinterpret_cast<const uint8_t*>(*doc->printRecord);
  const VTRect page = RectAt(pr, 8);
  const VTRect c = doc->usePaperRect ? RectAt(pr, 16) : page;
  doc->layoutHeight = int16_t(c.bottom - c.top);
  doc->layoutWidth = int16_t(c.right - c.left);
  doc->marginLeft = int16_t(page.left - c.left);
  doc->marginTop = int16_t(page.top - c.top);
  doc->marginRight = int16_t(c.right - page.right);
  doc->marginBottom = int16_t(c.bottom - page.bottom);
  doc->layoutBounds = {0, 0, doc->layoutHeight, doc->layoutWidth};
}

void VTSetUnitKind(VTReportDocument* doc, int16_t kind) {
  doc->unitKind = kind;
  // A kind outside 1 to 3 is stored as given but uses the step of kind 1.
  doc->unitStep = kUnitSteps[kind >= 1 && kind <= 3 ? kind : 1];
}

void VTTakePrinterDefaults(Handle printRecord) {
  VTPrinterDefaults(printRecord);
}

Handle VTNewReport(bool printerDefaults, const VTSectionLabel* labels) {
  Handle h = AllocZeroedHandle(int32_t(sizeof(VTReportDocument)));
  if (h == nullptr) return nullptr;
  VTReportDocument* doc = VTDoc(h);
  doc->printRecord = AllocZeroedHandle(kVTPrintRecordBytes);
  doc->objectList = VTNewObjectList();
  doc->guideList = VTNewGuideList();
  doc->sectionTable = VTNewSectionTable(labels);
  // The document block was zeroed, so parts that were not made are null and VTDisposeReport can
  // free a half-built report.
  if (!doc->printRecord || !doc->objectList || !doc->guideList || !doc->sectionTable) {
    VTDisposeReport(h);
    return nullptr;
  }
  uint8_t* pr = reinterpret_cast<uint8_t*>(*doc->printRecord);
  // Gives both rectangles a size that holds when no printer defaults are asked for: the layout is
  // then 100 by 100 without margins.
  PutRect(pr, 8, {0, 0, 100, 100});
  PutRect(pr, 16, {0, 0, 100, 100});
  if (printerDefaults) VTTakePrinterDefaults(doc->printRecord);
  doc->reserved76 = doc->reserved78 = -1;
  doc->usePaperRect = doc->showMargins = doc->showGrid = 1;
  VTSetUnitKind(doc, 1);
  doc->guidesShown = doc->reserved106 = doc->sectionBarsShown = 1;
  doc->dataSourceKind = doc->sourceValue = doc->showObjectFrames = 1;
  pr = reinterpret_cast<uint8_t*>(*doc->printRecord);
  // Moves the markers of active sections down by the paper's top margin: with the page top at 0
  // and the paper top at -20, the marker of section 0 goes from 30 to 50.
  const int16_t shift = int16_t(RectAt(pr, 8).top - RectAt(pr, 16).top);
  if (shift != 0) {
    for (VTSectionRecord& r : VTSections(doc->sectionTable)->records) {
      if (!r.sectionActive) continue;
      r.markerRect.top = int16_t(r.markerRect.top + shift);
      r.markerRect.bottom = int16_t(r.markerRect.bottom + shift);
    }
  }
  VTComputePageMetrics(doc);
  return h;
}

void VTDisposeReport(Handle document) {
  if (document == nullptr) return;
  VTReportDocument* doc = VTDoc(document);
  VTFreeHandle(&doc->printRecord);
  VTDisposeObjectList(doc->objectList);
  VTFreeHandle(&doc->guideList);
  VTDisposeSectionTable(doc->sectionTable);
  VTFreeHandle(&doc->startScript);
  VTFreeHandle(&doc->stepScript);
  VTFreeHandle(&doc->endScript);
  VTFreeHandle(&doc->printExtraA);
  VTFreeHandle(&doc->printExtraB);
  FreeHandle(document);
}

// After the flat copy all nine handle fields still point to the original's parts, so each is
// replaced before `failed` is looked at. A further owned handle in the document needs a line here
// and in VTDisposeReport, or both reports would share it.
Handle VTCopyReport(Handle document) {
  Handle copy = VTDuplicate(document);
  if (copy == nullptr) return nullptr;
  VTReportDocument* doc = VTDoc(copy);
  bool failed = false;
  doc->printRecord = CopiedPart(doc->printRecord, VTDuplicate, &failed);
  // The parameter type of CopiedPart selects the VTCopyObjectList overload with one parameter,
  // which keeps object indices and fails as a whole.
  doc->objectList = CopiedPart(doc->objectList, VTCopyObjectList, &failed);
  doc->guideList = CopiedPart(doc->guideList, VTDuplicate, &failed);
  doc->sectionTable = CopiedPart(doc->sectionTable, VTCopySectionTable, &failed);
  doc->startScript = CopiedPart(doc->startScript, VTDuplicate, &failed);
  doc->stepScript = CopiedPart(doc->stepScript, VTDuplicate, &failed);
  doc->endScript = CopiedPart(doc->endScript, VTDuplicate, &failed);
  doc->printExtraA = CopiedPart(doc->printExtraA, VTDuplicate, &failed);
  doc->printExtraB = CopiedPart(doc->printExtraB, VTDuplicate, &failed);
  if (failed) {
    VTDisposeReport(copy);
    return nullptr;
  }
  return copy;
}
