/*
 * Keeps a document's selection, its pending undo step and its object list consistent while objects
 * are added, deleted, selected or edited. Flag bits on the objects carry the state: routines set
 * the selected or marked bit first, then RebuildSelection or PurgeMarkedObjects walks the
 * document's list and acts on it. Several lists may refer to the same objects, so freeing a list
 * shell is kept apart from disposing of its objects. FinishUndo settles which objects an ended
 * step must free, and it runs before a new step begins or a deletion starts. Selection marks are
 * drawn in exclusive-or mode, so each change of state is paired with exactly one drawing.
 */
#include "chart/document/chart_selection.h"

#include <algorithm>

#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection_marks.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_layouts.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

constexpr int32_t kSelListHeader = 2;
constexpr int32_t kSelChartPartIndex = 4;  // in the chart record: 16-bit index, then kind
constexpr int32_t kSelChartPartKind = 6;
constexpr uint32_t kSelTextChangeBits = 0x007C0000;  // bits 18-22

// Null until a menu installs its updater; undo steps work without one.
UndoItemUpdater gSelUndoItemUpdater = nullptr;

// Entries count from 1 and take 4 bytes each after the 2-byte header: entry 1 lies at offset 2,
// entry 3 at offset 10.
uint8_t* SelEntrySlot(Handle list, int32_t n) { return SlotIn(list, kSelListHeader + 4 * (n - 1)); }

bool SelIsMarked(Handle object) { return object != nullptr && (ObjectFlags(object) & kObjectMark15) != 0; }
bool SelIsSelected(Handle object) { return object != nullptr && (ObjectFlags(object) & kObjectSelected) != 0; }

// Changes only the given bits of the 16-bit flag word at offset 2; the others keep their values.
void SelSetFlagBits(Handle object, uint16_t bits, bool on) {
  uint8_t* p = Bytes(object);
  const uint16_t flags = uint16_t(S16(p, 2));
  Put16(p, 2, on ? (flags | bits) : (flags & ~bits));
}

// Compares handles among the top-level entries only, so an object inside a group on the page does
// not count as being on it.
bool SelOnPage(Handle page, Handle object) {
  if (object == nullptr) return false;
  for (int32_t n = 1; n <= ListCount(page); ++n)
    if (ListEntry(page, n) == object) return true;
  return false;
}

// The member lists links kept from before a step go with the step.
void SelForgetLinkLists(ChartDocument* document) {
  for (Handle link = document->links; link != nullptr; link = NextLink(link)) {
    Handle previous = TakeSlotHandle(SlotIn(link, kLinkPreviousObjects));
    DisposeListShell(&previous);
  }
}

void SelUpdateUndoItem(ChartDocument* document) {
  if (gSelUndoItemUpdater != nullptr) gSelUndoItemUpdater(document);
}

// Anything but a group gives null, which callers pass straight on to ListCount.
Handle SelGroupMembers(Handle group) {
  if (group == nullptr || ObjectKind(group) != kGroupKind) return nullptr;
  return SlotHandle(SlotIn(group, kGroupMemberList));
}

// Goes down into groups, because members hold ids from the same counter. A list with object 3 and
// a group 5 whose members are 9 and 4 gives 9; an empty list gives 0.
int32_t SelLargestId(Handle list) {
  int32_t largest = 0;
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    largest = std::max(largest, ObjectId(object));
    if (ObjectKind(object) == kGroupKind) largest = std::max(largest, SelLargestId(SelGroupMembers(object)));
  }
  return largest;
}

// Ids are never given twice: a document read from a stream whose counter
// is behind its objects' ids continues after the largest.
int32_t SelTakeNextId(ChartDocument* document) {
  int32_t last = NextObjectId(document);
  if (last < 0) last = 0;
  const int32_t largest = SelLargestId(document->objects);
  if (last < largest) last = largest;
  // The stored counter is the last id given, not the next free one. With a counter of 4 and a
  // largest id of 9, last becomes 9 and 10 is both stored and returned.
  SetNextObjectId(document, last + 1);
  return last + 1;
}

}  // namespace

int32_t TakeNextObjectId(ChartDocument* document) { return SelTakeNextId(document); }

namespace {

// The group takes its id first, then its members in list order, nested groups included. Each id
// costs a walk over all the document's objects.
void SelNumberObject(ChartDocument* document, Handle object) {
  SetObjectId(SelTakeNextId(document), object);
  if (ObjectKind(object) != kGroupKind) return;
  Handle members = SelGroupMembers(object);
  for (int32_t n = 1; n <= ListCount(members); ++n)
    if (Handle m = ListEntry(members, n)) SelNumberObject(document, m);
}

// Every link holding a marked object lets it go (the object itself is the
// document's to dispose of).
void SelDropMarkedFromLinks(ChartDocument* document) { DropDeletedFromLinks(document); }

bool SelDocumentShown(ChartDocument* document) {
  return document != nullptr && document->displayMode != kChartImage && document->displayMode != kChartOffscreen &&
         CurrentPort() != nullptr;
}

// Document coordinates grow upward, so top is the larger value here, unlike in a pixel Rect.
// Shared edges count as meeting: an object whose top is 800 still meets a rectangle whose bottom
// is 800.
bool SelMeetsDocRect(ChartDocument* document, Handle object, const DocRect& r) {
  const ObjectRect b = GetObjectBounds(document, object);
  return !(b.right < r.left || b.left > r.right || b.top < r.bottom || b.bottom > r.top);
}

// Pixel rectangles grow downward. A frame that shares an edge with the rectangle still counts as
// inside.
bool SelFrameInside(const Rect& frame, const Rect& r) {
  return frame.top >= r.top && frame.left >= r.left && frame.bottom <= r.bottom && frame.right <= r.right;
}
bool SelRectsTouch(const Rect& a, const Rect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

Handle SelChartRecord(Handle chart) {
  if (chart == nullptr || ObjectKind(chart) != kChartKind) return nullptr;
  return SlotHandle(SlotIn(chart, kChartRecordSlot));
}

// The upper 16 bits are the index and the lower 16 the kind: part 0x00030002 stores 3 at offset 4
// and 2 at offset 6. ChartPartSelection puts them together again.
void SelStoreChartPart(Handle chart, int32_t part) {
  Handle record = SelChartRecord(chart);
  if (record == nullptr) return;
  Put16(Bytes(record), kSelChartPartIndex, int32_t(uint32_t(part) >> 16));
  Put16(Bytes(record), kSelChartPartKind, part & 0xFFFF);
}

}  // namespace

void SetUndoItemUpdater(UndoItemUpdater updater) { gSelUndoItemUpdater = updater; }
void UpdateUndoMenuItem(ChartDocument* document) { SelUpdateUndoItem(document); }

void MarkChartModified(ChartDocument* document) {
  if (document == nullptr) return;
  document->modified = 1;
  document->changedSinceAutoSave = 1;
  document->linksStale = 1;
}

// The bit is cleared as well as set, so what an earlier step recorded does not linger on objects
// that are now unselected.
void RememberSelectedBits(Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    SelSetFlagBits(object, kObjectWasSelected, SelIsSelected(object));
    if (ObjectKind(object) == kGroupKind) RememberSelectedBits(SelGroupMembers(object));
  }
}

// Callers must store the step's saved data after this call: finishing the previous step frees
// whatever savedList holds at that moment.
void BeginUndoAction(ChartDocument* document, uint8_t kind) {
  if (document == nullptr) return;
  FinishUndo(document);
  document->undo.kind = kind;
  document->undo.inEffect = 1;
  RememberSelectedBits(document->objects);
  SelUpdateUndoItem(document);
}

// The inEffect flag tells whether the action still stands or has been undone, and so which objects
// nobody needs any more. An undone creation gives up the new objects, a standing deletion the
// deleted ones. Does nothing when no step is pending.
void FinishUndo(ChartDocument* document) {
  if (document == nullptr || document->undo.kind == kChartUndoNone) return;
  ChartUndoStep& u = document->undo;
  const bool inEffect = u.inEffect != 0;
  if (u.savedList != nullptr) {
    switch (u.kind) {
      case 1:
        if (!inEffect) {
          // The mark comes first because both the links and the purge find the objects by it. Each
          // object is then disposed of once: through the saved list if it is off the page, through
          // the purge if it is still there.
          SetListMark15(true, u.savedList);
          SelDropMarkedFromLinks(document);
          // Objects an undo took off the page are the step's alone.
          for (int32_t n = 1; n <= ListCount(u.savedList); ++n) {
            if (SelOnPage(document->objects, ListEntry(u.savedList, n))) continue;
            Handle object = TakeSlotHandle(SelEntrySlot(u.savedList, n));
            DisposeChartObject(document, &object);
          }
          (void)PurgeMarkedObjects(document, true, document->objects);
          RebuildSelection(document);  // it may have held them
        }
        break;
      case 2:
      case 3:
        if (inEffect) {
          for (int32_t n = 1; n <= ListCount(u.savedList); ++n) {
            // The saved list holds the whole page from before the deletion, kept objects included.
            // If B was deleted from A, B, C, only B carries the mark and is disposed of; A and C
            // are still the document's.
            if (!SelIsMarked(ListEntry(u.savedList, n))) continue;
            Handle object = TakeSlotHandle(SelEntrySlot(u.savedList, n));
            DisposeChartObject(document, &object);
          }
          RemoveEmptyLinks(document);
        }
        break;
      case 11:
      case 12:
        if (inEffect) RemoveEmptyLinks(document);
        break;
      case 13:
        if (inEffect) SetListMark15(false, document->objects);
        break;
      case 14:
        if (inEffect) {
          DisposeMarkedGroupShells(document, u.savedList);
          RemoveEmptyLinks(document);
        }
        break;
      default:
        break;
    }
  }
  // Frees the list block alone. Objects it still refers to belong to the document, and the others
  // were dealt with above.
  DisposeListShell(&u.savedList);
  SelForgetLinkLists(document);
  if (u.kind == kChartUndoValues) {
    DisposeHandleList(&u.values);
    if (u.valueObjects != nullptr) DisposeChartHandle(u.valueObjects);
    u.valueObjects = nullptr;
  }
  if (u.kind == kChartUndoData && u.data != nullptr) {
    DisposeChartHandle(u.data);
    u.data = nullptr;
  }
  if (u.kind == kChartUndoText) {
    DisposeText(&u.textRecord);
    DisposeHandleList(&u.textHandles);
    u.textMode = 0;
    u.textStarted = 0;
    u.textSelectionEnd = 0;
    u.textEnded = 0;
  }
  // Reset only now, since the tests above choose what to free by the kind.
  u.kind = kChartUndoNone;
  SelUpdateUndoItem(document);
}

void RecordNewObjectUndo(ChartDocument* document, Handle object) {
  if (document == nullptr || object == nullptr) return;
  Handle list = nullptr;
  // The list is made before the step begins, so when memory runs out the earlier step stays
  // pending and can still be undone.
  if (NewChartObjectList(1, &list) != 0 || list == nullptr) return;
  SetSlotHandle(SelEntrySlot(list, 1), object);
  BeginUndoAction(document, kChartUndoNewObjects);
  document->undo.savedList = list;
}

// With dispose false the marked objects only leave the list, and something else must still hold
// them, as the saved undo list does in DeleteObjects. Returns the number of entries left.
int32_t PurgeMarkedObjects(ChartDocument* document, bool dispose, Handle list) {
  const int32_t count = ListCount(list);
  bool dropped = false;
  for (int32_t n = 1; n <= count; ++n) {
    if (!SelIsMarked(ListEntry(list, n))) continue;
    // Emptying the slot keeps the numbering steady during the loop; the gaps are closed once at
    // the end. A, B, C with B marked becomes A, C and the result is 2.
    Handle object = TakeSlotHandle(SelEntrySlot(list, n));
    if (dispose) DisposeChartObject(document, &object);
    dropped = true;
  }
  if (dropped) CompactChartObjectList(list);
  return ListCount(list);
}

void DisposeMarkedGroupShells(ChartDocument* document, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (!SelIsMarked(object)) continue;
    // Only the group's shell goes; its former members live on as objects of their own.
    SetObjectMark15(false, object);
    Handle shell = TakeSlotHandle(SelEntrySlot(list, n));
    DisposeGroupShell(document, &shell);
  }
  CompactChartObjectList(list);
}

// A null list is no error: the result is 0 and the cell is null. Callers that need a copy must
// therefore test the cell as well as the result.
int16_t CopyObjectListHandle(ChartDocument* document, Handle list, Handle* cell) {
  *cell = nullptr;
  if (list == nullptr) return 0;
  Handle copy = nullptr;
  if (const int16_t error = CopyChartObjectList(document, list, &copy)) return error;
  *cell = copy;
  return 0;
}

void DeleteObjects(ChartDocument* document, uint8_t kind, Handle list) {
  if (document == nullptr) {
    DisposeListShell(&list);
    return;
  }
  // A pending step would dispose of what it marked when the new one begins,
  // and the new marks would be taken for its own: it ends first.
  FinishUndo(document);
  MarkChartModified(document);
  InvalidateObjects(document, list);
  SetListMark15(true, list);
  // The marks now say what is to go, so the list is no longer needed.
  DisposeListShell(&list);
  Handle copy = nullptr;
  (void)CopyObjectListHandle(document, document->objects, &copy);
  // This must happen while the deleted objects are still on the page. BeginUndoAction records the
  // bits again, but by then it reaches only the objects that remain.
  if (copy != nullptr) RememberSelectedBits(document->objects);
  // With a step the links keep their member lists for its undo.
  SyncDeletedLinks(document, copy != nullptr);
  (void)PurgeMarkedObjects(document, copy == nullptr, document->objects);
  RebuildSelection(document);
  // Without a copy the purge has already disposed of the objects, so there is nothing to bring
  // back and no step begins. The deletion itself goes ahead either way.
  if (copy != nullptr) {
    BeginUndoAction(document, kind);
    document->undo.savedList = copy;
  }
}

void DeleteSelection(ChartDocument* document) {
  if (document == nullptr) return;
  // Finishing a step can rebuild the selection and free its member list, so this comes before the
  // members are fetched.
  FinishUndo(document);
  Handle members = SelectionMembers(document);
  if (members == nullptr) return;
  Handle copy = nullptr;
  // DeleteObjects frees the list it is given, while the member list belongs to the selection's
  // group; hence the copy. If it cannot be made, nothing is deleted.
  if (CopyObjectListHandle(document, members, &copy) != 0 || copy == nullptr) return;
  DeleteObjects(document, kChartUndoDelete, copy);
  document->lastActionKind = kActionDeleted;
}

int16_t AddObjectToChart(ChartDocument* document, Handle object) {
  if (document->objects == nullptr)
    if (const int16_t error = NewChartObjectList(0, &document->objects)) return error;
  // Appended before it is numbered, so the id the object arrives with counts towards the largest.
  // With the counter at 10, an object that comes in as 50 becomes 51.
  if (const int16_t error = AppendToChartObjectList(object, document->objects)) return error;
  SelNumberObject(document, object);
  return 0;
}

int16_t AddObjectsToChart(ChartDocument* document, Handle list) {
  if (document->objects == nullptr)
    if (const int16_t error = NewChartObjectList(0, &document->objects)) return error;
  if (const int16_t error = ConcatChartObjectLists(list, document->objects)) return error;
  // The objects are on the page by now, so their old ids are counted too: with a counter below 60,
  // two objects arriving as 50 and 60 become 61 and 62.
  RenumberObjects(document, list);
  return 0;
}

void RenumberObjects(ChartDocument* document, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n)
    if (Handle object = ListEntry(list, n)) SelNumberObject(document, object);
}

// The caller owns the list returned, but not the objects in it. Null means that nothing is
// selected or that the list could not be made.
Handle CollectSelectedObjects(ChartDocument* document, Handle list) {
  const int32_t count = ListCount(list);
  const int32_t selected = CountSelected(list);
  if (selected <= 0) return nullptr;
  Handle made = nullptr;
  if (selected == count) {
    (void)CopyChartObjectList(document, list, &made);
    return made;
  }
  if (NewChartObjectList(selected, &made) != 0) return nullptr;
  int32_t at = 0;
  // The test against selected keeps the writes within the slots the new list was made with.
  for (int32_t n = 1; n <= count && at < selected; ++n) {
    Handle object = ListEntry(list, n);
    if (SelIsSelected(object)) SetSlotHandle(SelEntrySlot(made, ++at), object);
  }
  return made;
}

// Works from the selected bits alone and draws no marks, so callers set the bits and draw the
// changes beforehand. The new group takes over the collected list; if no group can be made, the
// list is freed here and the document is left without a selection group.
void RebuildSelection(ChartDocument* document) {
  if (document == nullptr) return;
  DisposeGroupShell(document, &document->selection);
  Handle collected = CollectSelectedObjects(document, document->objects);
  if (collected == nullptr) return;
  Handle group = nullptr;
  if (NewGroupObject(document, collected, &group) != 0 || group == nullptr) {
    DisposeListShell(&collected);
    return;
  }
  document->selection = group;
}

void UpdateSelectionBounds(ChartDocument* document) {
  if (document != nullptr && document->selection != nullptr) RecomputeObjectBounds(document, document->selection);
}

Handle SelectionMembers(ChartDocument* document) {
  return document == nullptr ? nullptr : SelGroupMembers(document->selection);
}

bool IsSingleSelection(ChartDocument* document) { return ListCount(SelectionMembers(document)) == 1; }

void SelectAll(ChartDocument* document) {
  Handle list = document->objects;
  const int32_t count = ListCount(list);
  if (count == 0 || ListCount(SelectionMembers(document)) == count) return;
  bool hiddenLeft = false;
  for (int32_t n = 1; n <= count; ++n) {
    Handle object = ListEntry(list, n);
    // Objects already selected show their marks, and drawing those again would erase them.
    if (object == nullptr || SelIsSelected(object)) continue;
    if (!IsObjectVisible(object)) {
      hiddenLeft = true;
      continue;
    }
    SetObjectSelected(true, object);
    DrawObjectMarks(document, object);
  }
  // Hidden objects stay unselected, so the full list cannot serve as the member list and the
  // selection is collected from the bits.
  if (hiddenLeft) {
    RebuildSelection(document);
    return;
  }
  Handle copy = nullptr;
  if (CopyChartObjectList(document, list, &copy) != 0 || copy == nullptr) {
    RebuildSelection(document);
    return;
  }
  Handle group = nullptr;
  if (NewGroupObject(document, copy, &group) != 0 || group == nullptr) {
    DisposeListShell(&copy);
    RebuildSelection(document);
    return;
  }
  // The old shell goes only once its replacement exists.
  DisposeGroupShell(document, &document->selection);
  document->selection = group;
}

// Returns null in every case.
Handle ClearSelection(ChartDocument* document) {
  if (document == nullptr || document->selection == nullptr) return nullptr;
  Handle members = SelectionMembers(document);
  // The second drawing erases the marks, so it must come while the member list still exists.
  DrawListMarks(document, members);
  // Cleared before the text edit ends: an empty text that then leaves the document no longer
  // counts as selected, and EndTextObjectEdit does not rebuild the selection on its account.
  SetListSelected(false, members);
  EndTextObjectEdit(document, document->editingText);
  DisposeGroupShell(document, &document->selection);
  return nullptr;
}

void SelectInRect(ChartDocument* document, int16_t mode, bool deselectOutside, int16_t action, const Rect* rect) {
  if (document == nullptr || rect == nullptr) return;
  bool changed = false;
  for (int32_t n = 1; n <= ListCount(document->objects); ++n) {
    Handle object = ListEntry(document->objects, n);
    if (object == nullptr) continue;
    bool was = SelIsSelected(object);
    // A chart with a selected part is first taken back to unselected, its marks erased by
    // ClearChartPartSelection. Toggling it with action 2 therefore selects the whole chart instead
    // of deselecting it.
    if (was && ObjectKind(object) == kChartKind && ChartPartSelection(object) != 0) {
      (void)ClearChartPartSelection(object, document);
      SetObjectSelected(false, object);
      was = false;
      changed = true;
    }
    const Rect frame = GetObjectPixelFrame(document, object);
    const bool hit = mode == 0 ? SelFrameInside(frame, *rect) : SelRectsTouch(frame, *rect);
    bool now = was;
    // Action 0 gives false, 1 gives true, and any other value inverts the present state. Objects
    // not hit keep their state unless deselectOutside is set.
    if (hit) now = action == 0 ? false : action == 1 ? true : !was;
    else if (deselectOutside) now = false;
    if (!IsObjectVisible(object)) now = false;
    // An unchanged object must not be drawn, or its marks would flip while its bit stayed the
    // same.
    if (now == was) continue;
    SetObjectSelected(now, object);
    DrawObjectMarks(document, object);
    changed = true;
  }
  // Rebuilt once after the loop, however many objects changed.
  if (changed) RebuildSelection(document);
}

void SelectInRectFlag(ChartDocument* document, uint8_t touching, bool deselectOutside, int16_t action,
                      const Rect* rect) {
  SelectInRect(document, touching != 0 ? 1 : 0, deselectOutside, action, rect);
}

void SetTextEditing(Handle object, bool editing) {
  if (object != nullptr && ObjectKind(object) == kTextKind) SelSetFlagBits(object, kTextEditingFlag, editing);
}

void BeginTextObjectEdit(ChartDocument* document, Handle object) {
  if (document == nullptr) return;
  // Set before the null test, so a null object simply leaves the document with no edited text.
  document->editingText = object;
  if (object == nullptr) return;
  FinishUndo(document);
  Rect frame = GetObjectFrame(document, object);
  const Rect& c = document->layout.contentRect;
  // Clipped to the content rectangle, so the erasing cannot reach what is drawn around it. A frame
  // scrolled wholly out of it ends up empty and nothing is erased.
  frame.top = std::max(frame.top, c.top);
  frame.left = std::max(frame.left, c.left);
  frame.bottom = std::min(frame.bottom, c.bottom);
  frame.right = std::min(frame.right, c.right);
  if (SelDocumentShown(document) && frame.top < frame.bottom && frame.left < frame.right) EraseRectArea(&frame);
  // The flag goes on before the drawing, so the object is drawn in its editing state.
  SetTextEditing(object, true);
  if (SelDocumentShown(document)) DrawObject(document, object);
  ActivateText(document, true, ObjectTextEdit(object));
}

void EndTextObjectEdit(ChartDocument* document, Handle object) {
  if (document == nullptr) return;
  document->editingText = nullptr;
  if (object == nullptr) return;
  FinishUndo(document);
  SetTextEditing(object, false);
  TextEditRecord* te = ObjectTextEdit(object);
  ActivateText(document, false, te);
  InvalidateObject(document, object);
  SetObjectChanged(true, object);
  document->changeMask |= kSelTextChangeBits;
  if (te != nullptr) {
    te->selStart = 0;
    te->selEnd = 0;
  }
  const bool empty = te == nullptr || te->teLength <= 0;
  // An empty text stays while its reference field is not zero: length 0 with references 0 is
  // removed, length 0 with references 2 is kept.
  const bool referenced = U32(Bytes(object), kTextReferences) != 0;
  if (!empty || referenced) return;
  // An empty text leaves the document.
  const bool wasSelected = SelIsSelected(object);
  // This removal has no undo step, and the text is disposed of at once. The pending step was
  // finished above, so no saved list still holds the handle.
  SetObjectMark15(true, object);
  SelDropMarkedFromLinks(document);
  (void)PurgeMarkedObjects(document, true, document->objects);
  // The selected bit was read before the purge, because the object no longer exists here.
  if (wasSelected) RebuildSelection(document);
  document->lastActionKind = kActionDeleted;
}

int32_t ChartPartSelection(Handle chart) {
  Handle record = SelChartRecord(chart);
  if (record == nullptr) return 0;
  // The 16-bit casts stop sign extension: a kind of 0x8000 or more would otherwise fill the index
  // half with ones.
  return int32_t((uint32_t(uint16_t(S16(Bytes(record), kSelChartPartIndex))) << 16) |
                 uint16_t(S16(Bytes(record), kSelChartPartKind)));
}

void SetChartPartSelection(ChartDocument* document, int32_t part, Handle chart) {
  if (SelChartRecord(chart) == nullptr || ChartPartSelection(chart) == part) return;
  // Drawn once with the old part stored, which erases its marks, and once with the new part, which
  // shows them. Storing between the two calls is essential.
  DrawObjectMarks(document, chart);
  SelStoreChartPart(chart, part);
  DrawObjectMarks(document, chart);
}

// Unlike SetChartPartSelection, this draws only once and leaves the chart without marks. A caller
// that gets true must clear the selected bit or draw the marks again.
bool ClearChartPartSelection(Handle chart, ChartDocument* document) {
  if (ChartPartSelection(chart) == 0) return false;
  DrawObjectMarks(document, chart);
  SelStoreChartPart(chart, 0);
  return true;
}

void ClearChartPartSelections(ChartDocument* document) {
  Handle members = SelectionMembers(document);
  for (int32_t n = 1; n <= ListCount(members); ++n) {
    Handle object = ListEntry(members, n);
    if (object != nullptr && ObjectKind(object) == kChartKind) SetChartPartSelection(document, 0, object);
  }
}

// With flag false no hit test is made and a selected part is dropped. False comes back only when
// no part was selected and none was hit; hitting the part already selected gives true without
// redrawing.
bool ToggleChartPart(bool flag, ChartDocument* document, Handle chart, Point point) {
  int32_t part = 0;
  if (flag) HitTestChartObject(document, &part, point, chart);
  const int32_t current = ChartPartSelection(chart);
  if (part != current) {
    SetChartPartSelection(document, part, chart);
    document->menusDirty = 1;
    return true;
  }
  if (part == 0) return false;
  // Editing a part in place belongs to the chart types; none reports a
  // change yet.
  return true;
}

void DrawObjectMarks(ChartDocument* document, Handle object) {
  if (!SelDocumentShown(document) || object == nullptr) return;
  // Objects outside the visible content are skipped. Since marks are erased by repeating the call,
  // the object's bounds and the view must be the same for both calls.
  if (!SelMeetsDocRect(document, object, VisibleContentDocRect(document))) return;
  DrawObjectSelection(document, document->markStyle == 3, object);
}

void DrawListMarks(ChartDocument* document, Handle list) {
  if (!SelDocumentShown(document)) return;
  const DocRect visible = VisibleContentDocRect(document);
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object != nullptr && SelMeetsDocRect(document, object, visible))
      DrawObjectSelection(document, document->markStyle == 3, object);
  }
}

void DrawSelectionMarks(ChartDocument* document) { DrawListMarks(document, SelectionMembers(document)); }

void CloseAllLinks(ChartDocument* document) {
  for (Handle link = document->links; link != nullptr; link = NextLink(link)) {
    const ChartHotLink record = GetLinkRecord(link);
    (void)ChartHotLinkClose(&record);
  }
}

// The previous link moves on only past links that are kept. In a chain A, B, C with B empty, it
// stays at A while B is removed, and A is then joined to C.
void RemoveEmptyLinks(ChartDocument* document) {
  Handle previous = nullptr;
  Handle link = document->links;
  while (link != nullptr) {
    Handle next = NextLink(link);
    if (ListCount(SlotHandle(SlotIn(link, kLinkObjects))) > 0) {
      previous = link;
      link = next;
      continue;
    }
    // Copied out because the closing, registering and releasing calls below still need the record
    // after the link itself has been freed.
    const ChartHotLink record = GetLinkRecord(link);
    // Out of the chain, then freed alone.
    (void)TakeSlotHandle(SlotIn(link, kLinkNext));
    if (previous == nullptr) document->links = next;
    else SetSlotHandle(SlotIn(previous, kLinkNext), next);
    Handle lone = link;
    DisposeLinks(&lone);
    (void)ChartHotLinkClose(&record);
    (void)ChartHotLinkRegister(0, nullptr, &record);
    (void)ChartHotLinkRelease(&record);
    link = next;
  }
}
