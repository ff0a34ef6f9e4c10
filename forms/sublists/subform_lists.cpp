/*
 * Draws, scrolls, hit-tests and selects the rows of a list embedded in a form. The rows are either
 * the records of a table's selection or the subrecords of one field, and the sign of the area's
 * list number decides which. Painting goes through DrawSubformRow, called for a whole area or for
 * the strip that a one-line scroll uncovers. The routines share the form's entry for the area: its
 * first row, current row, record and selection. Row methods run during drawing and may move the
 * block holding the entries, so an entry pointer must be fetched again by index afterwards.
 */
#include "forms/sublists/subform_lists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_subtable_path.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/run_time_services.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subrecord_chain.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resources.h"

namespace {

// Declared ahead of its definition because DrawSubformArea clears a slot with it.
void PutFormSubrecord(FormWindow* form, int16_t field, RecordBuffer* subrecord);

constexpr int16_t kDisplayEvent = 8;
constexpr int16_t kTransferCopy = 0;
constexpr int16_t kTransferXor = 2;
constexpr int32_t kMarkerIconBytes = 128;  // 32 by 32, one bit deep
constexpr int16_t kMarkerSize = 16;

bool IsSubformArea(Handle object) { return SubformListNumber(object) != 0; }

// The listed table of a table list; 0 for a subtable list.
int16_t ListedTable(const SubformEntry& entry) {
  // The list number is negative for a table: -5 answers 5 here and 0 from ListedField, while 5
  // does the reverse. An object that is no subform has number 0 and gets 0 from both.
  const int16_t n = SubformListNumber(entry.areaObject);
  return n < 0 ? int16_t(-n) : int16_t(0);
}
// The subtable field of a subtable list; 0 for a table list.
int16_t ListedField(const SubformEntry& entry) {
  const int16_t n = SubformListNumber(entry.areaObject);
  return n > 0 ? n : int16_t(0);
}

// The form window's update rectangle: the part of the window the form
// draws in.
Rect UpdateRect(const FormWindow* form) { return form->listMode ? form->listContentRect : form->contentRect; }

// Rows count from 0 over the whole list, so firstRow is taken off first. With area.top 100,
// headerHeight 20, rowHeight 15 and firstRow 3, row 5 runs from 150 to 165. The bottom is cut at
// the end of the row band, so a row below the band comes out with its bottom above its top, which
// has no area.
Rect RowRect(const FormWindow* form, const SubformEntry& entry, int32_t row) {
  const Rect area = SubformAreaRect(form, entry);
  const Rect rows = SubformRowBand(form, entry);
  const int32_t top = int32_t(area.top) + entry.headerHeight + (row - entry.firstRow) * int32_t(entry.rowHeight);
  const int32_t bottom = std::min<int32_t>(top + entry.rowHeight, rows.bottom);
  // The arithmetic is done in 32 bits and clamped here, because a row far from firstRow would
  // otherwise wrap around in a 16-bit coordinate and seem to be on screen.
  auto clamp = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); };
  return Rect{clamp(top), area.left, clamp(bottom), area.right};
}

ControlHandle BarOf(const SubformEntry& entry) { return reinterpret_cast<ControlHandle>(entry.scrollBar); }
// The limit for firstRow in ScrollSubformDown. An entry without a scroll bar falls back on its
// rowCount.
int16_t BarMaximum(const SubformEntry& entry) {
  return entry.scrollBar ? GetControlRecordMaximum(BarOf(entry)) : entry.rowCount;
}
void SetBarValue(const SubformEntry& entry, int32_t value) {
  if (entry.scrollBar) SetControlRecordValue(BarOf(entry), int16_t(value));
}

// A null context answers false, so DrawSubformRow then loads the row's record. Only a context
// whose hasRecord is 0 keeps it from loading and unloading records.
bool ListContextHasNoRecord(const void* context) {
  return context && static_cast<const SubformListContext*>(context)->hasRecord == 0;
}

// The mark belongs to the header object that starts the subform's object chain, so the kind and
// the size are checked before the handle is read as a FormHeader.
void SwitchSubformEventsOff(Handle objects) {
  if (objects && *objects && ObjectHead(objects)->kind == kObjFormHeader &&
      HandleByteSize(objects) >= int32_t(sizeof(FormHeader)))
    ObjectAs<FormHeader>(objects)->eventsOff = 1;
}

// A context for the run time's handlers (enterability, focus).
void ContextFor(FormWindow* form, FormEventContext* context, EventRecord* event) {
  *event = EventRecord{};
  // The event has just been cleared, so a caller that needs a click position sets it after this
  // call, as SubformHitTest does.
  InitFormEventContext(context, form, event);
}

// Without an installed enterability handler every object counts as enterable.
bool ObjectEnterable(FormWindow* form, Handle object) {
  if (!FormRun().enterable) return true;
  FormEventContext context;
  EventRecord event;
  ContextFor(form, &context, &event);
  return FormRun().enterable(&context, object);
}

// The first field or active object of the subform that may be entered.
Handle FirstEnterableRowObject(FormWindow* form, const SubformEntry& entry) {
  for (Handle o = entry.detailObjects; o && *o; o = HandleFromBits(ObjectHead(o)->next)) {
    const uint8_t kind = ObjectHead(o)->kind;
    if ((kind == kObjField || kind == kObjVariable) && ObjectEnterable(form, o)) return o;
  }
  return nullptr;
}

void GiveFocus(FormWindow* form, Handle object) {
  if (!object || !FormRun().enterObject) return;
  FormEventContext context;
  EventRecord event;
  ContextFor(form, &context, &event);
  FormRun().enterObject(&context, object);
}

// Loads the record at a selection position of a table list as the table's
// current record; answers the buffer, null when none could be loaded.
RecordBuffer* LoadSelectedRecord(int16_t table, int32_t position) {
  const int32_t number = GetSelectedRecord(position, table);
  // A negative record number means there is nothing to load at that position. The table's record
  // is unloaded too, so that the one loaded before is not taken for this row's.
  if (number < 0) {
    UnloadRecord(table);
    return nullptr;
  }
  // A record that does not load is answered as none below.
  (void)GotoRecord(number, table);
  const TableState* state = CurrentTableState(table);
  return state && state->loaded ? state->recordBuffer : nullptr;
}

// The table's change counter, stored beside a row's record. SubformHitTest hands out the stored
// record only while the two still match.
int32_t TableStamp(int16_t table) {
  const TableState* state = CurrentTableState(table);
  return state ? state->changeCounter : 0;
}

// The settling of a table list's record with the area as the current area
// for the time of it.
void SettleWithArea(FormWindow* form, Handle area, int16_t table) {
  // The area is swapped in only for the commit and the earlier one put back, so that settling a
  // clicked list does not move the entry focus to it.
  const Handle saved = form->entrySubform;
  form->entrySubform = area;
  CommitSubformRow(table, form);
  form->entrySubform = saved;
}

// Sets the rows' current row and record back to none.
void ResetCurrentRow(FormWindow* form, int16_t index) {
  SubformEntry* entry = SubformEntryAt(form, index);
  if (!entry) return;
  entry->currentRow = -1;
  entry->rowRecord = nullptr;
}

// A drawn row's display event: its methods run inside the subform and, for
// a subtable row, one level down the process's subtable path.
void RunDrawnRowDisplayEvent(FormWindow* form, const SubformEntry& entry, RecordBuffer* record) {
  const int16_t field = ListedField(entry);
  const uint8_t running = form->inSubformMethod;
  form->inSubformMethod = 1;
  // The path is captured before the field is pushed, so Restore brings back the path as it was,
  // whatever the row's methods did to it. The running mark likewise returns to its former value
  // and not to 0, because this call may be nested in another subform method.
  const ProcessSubtablePath path;
  if (field > 0) PushSubtablePath(field);
  RunRowDisplayEvent(form, entry, record, kDisplayEvent);
  path.Restore();
  form->inSubformMethod = running;
}

// Draws the subform's objects without a record at every row position from
// the first, or, when the first row is wholly visible, once and copies its
// pixels down the rows.
void DrawEmptyRowFrames(FormWindow* form, const SubformEntry& entry, const Rect& rows, const Rect& area) {
  if (entry.rowHeight <= 0) return;
  GrafPtr port = CurrentPort();
  Rect first{rows.top, rows.left, int16_t(std::min<int32_t>(rows.top + entry.rowHeight, rows.bottom)), rows.right};
  bool whole = false;
  if (port && port->clipRegion && port->visRegion) {
    RgnHandle shown = NewRegion();
    RgnHandle wanted = NewRegion();
    SetRectRegion(wanted, &first);
    SectRegion(wanted, port->clipRegion, shown);
    SectRegion(shown, port->visRegion, shown);
    // What is left of the first row after taking away its visible, unclipped part must be empty:
    // pixels that are hidden cannot serve as the source of a copy. The row must also have its full
    // height, since one cut off by the band lacks the lower part.
    DiffRegion(wanted, shown, wanted);
    whole = EmptyRegion(wanted) && first.bottom - first.top == entry.rowHeight;
    FreeRegion(wanted);
    FreeRegion(shown);
  }
  const Rect savedClip = FormClipRect();
  for (int32_t top = rows.top; top < rows.bottom; top += entry.rowHeight) {
    const Rect row{int16_t(top), rows.left, int16_t(std::min<int32_t>(top + entry.rowHeight, rows.bottom)),
                   rows.right};
    if (whole && top > rows.top) {
      // The source is shortened to the height of the target, so the last, partial row is cut and
      // not squeezed. In a band 75 pixels high with rows of 30, the third row copies only the top
      // 15 pixels of the first.
      const Rect from{first.top, first.left, int16_t(first.top + (row.bottom - row.top)), first.right};
      CopyBitmapArea(&port->portBits, &port->portBits, &from, &row, kTransferCopy, nullptr);
      continue;
    }
    SetFormClipRect(row);
    // The objects' coordinates include the header band, so the origin lies headerHeight above the
    // row: an object at y = headerHeight lands on the row's top edge. The offset is left changed,
    // and DrawSubformArea restores it.
    SetFormDrawOffset(area.left, int16_t(top - entry.headerHeight));
    DrawFormObjects(entry.table, nullptr, entry.detailObjects, false, true, form, false, nullptr);
  }
  SetFormClipRect(savedClip);
}

}  // namespace

// Runs the table's method first and then the detail form's, the latter only if the detail form has
// the event. The drawing origin and clip are saved around both, because the row is still to be
// drawn when this returns.
void RunRowDisplayEvent(FormWindow* form, const SubformEntry& entry, RecordBuffer* record, int16_t event) {
  const int16_t field = ListedField(entry);
  // A subtable row's methods reach the form's table through the subtable
  // path the caller set.
  const int16_t table = field > 0 ? int16_t(-std::abs(form->tableNumber)) : ListedTable(entry);
  const int16_t savedH = FormOriginH, savedV = FormOriginV;
  const Rect savedClip = FormClipRect();
  // The code that stopped an enclosing method stays for it.
  const int16_t enclosingAbort = MethodAbortCode;
  MethodAbortCode = 0;
  if (TableMethodInForms && entry.tableCode)
    RunMethodCode(entry.tableCode, entry.tableCodeCount, entry.table, record, entry.detailObjects, 1, table, event,
                  form, false, entry.tableCodeId);
  if (entry.detailCode && FormHasEvent(entry.detailObjects, event))
    RunMethodCode(entry.detailCode, entry.detailCodeCount, entry.table, record, entry.detailObjects, 1, table, event,
                  form, false, entry.detailCodeId);
  // A failing method marks the subform's header with eventsOff. The error is then cleared, so that
  // it does not carry over into the drawing of the rows that follow.
  if (MethodAbortCode != 0 || LastRuntimeError != 0) SwitchSubformEventsOff(entry.detailObjects);
  MethodAbortCode = enclosingAbort;
  LastRuntimeError = 0;
  // A method may have drawn elsewhere or yielded: the form's port and the
  // row's drawing state come back.
  if (form->window) SetCurrentPort(&form->window->port);
  if (FormRunTime().flushPendingWindow) FormRunTime().flushPendingWindow();
  FormOriginH = savedH;
  FormOriginV = savedV;
  SetFormClipRect(savedClip);
}

// Answers 0 for a null or emptied handle, a block too short for a subform object, or an object of
// another kind, so callers can pass whatever object they found.
int16_t SubformListNumber(Handle areaObject) {
  if (!areaObject || !*areaObject || HandleByteSize(areaObject) < int32_t(sizeof(SubformObject)) ||
      ObjectHead(areaObject)->kind != kObjSubform)
    return 0;
  return ObjectAs<SubformObject>(areaObject)->subformTable;
}

int16_t SubformAreaFlags(Handle areaObject) {
  if (!areaObject || !*areaObject || HandleByteSize(areaObject) < int32_t(sizeof(SubformObject)) ||
      ObjectHead(areaObject)->kind != kObjSubform)
    return 0;
  return int16_t(ObjectAs<SubformObject>(areaObject)->subformWord & 0xFF);
}

// Entries count from 1, and 0 stands for no entry.
int16_t SubformEntryIndex(Handle areaObject, const FormWindow* form) {
  if (!form || !areaObject || !form->subforms || form->subformCount <= 0) return 0;
  return SubformEntryOfArea(form, areaObject);
}

void DrawSubformArea(Handle areaObject, bool clipToUpdate, FormWindow* form) {
  if (!form) return;
  const uint8_t suspended = form->entrySuspended;
  // Suspension is lifted while the area is drawn, and both ways out of the function put the
  // earlier value back.
  form->entrySuspended = 0;
  const int16_t index = SubformEntryIndex(areaObject, form);
  SubformEntry* found = SubformEntryAt(form, index);
  if (!found) {
    form->entrySuspended = suspended;
    return;
  }
  FormRunState* run = CurrentFormRunState();
  void* const savedContext = run->listContext;
  const Point savedOffset = FormDrawOffset();
  const Rect savedClip = FormClipRect();
  ClipSaver clipSaver;
  // A copy, because the methods of the rows drawn below may move the entry's block. The geometry
  // and the first row thus stay the same for the whole pass.
  const SubformEntry entry = *found;
  if (form->entryEditor && form->entrySubform == areaObject && FormRunTime().confirmEntryValue) {
    // The value still being typed in a row goes to its record before the
    // rows are drawn again.
    FormEventContext context;
    EventRecord event;
    ContextFor(form, &context, &event);
    FormRunTime().confirmEntryValue(&context);
  }
  const Rect area = SubformAreaRect(form, entry);
  const Rect rows = SubformRowBand(form, entry);
  // When this is false, the clip the caller has set stays in force, as in the paging routines.
  if (clipToUpdate) {
    const Rect clip = IntersectRects(area, UpdateRect(form));
    ClipToRect(&clip);
  }
  EraseRectArea(&area);
  const int16_t table = ListedTable(entry);
  const int16_t field = ListedField(entry);
  // While the process has the listed table in use, the area is only erased: no header, footer or
  // row is drawn and the table's record is not touched.
  if (!(table > 0 && ProcessTableInUse(table))) {
    // Header and footer bands.
    SetFormClipRect(Rect{area.top, area.left, int16_t(area.top + entry.headerHeight), area.right});
    SetFormDrawOffset(area.left, area.top);
    DrawFormObjects(entry.table, nullptr, entry.detailObjects, false, true, form, false, nullptr);
    SetFormClipRect(Rect{int16_t(area.bottom - entry.footerHeight), area.left, area.bottom, area.right});
    // Places the footer objects, which follow header and row in the detail form's coordinates.
    // With heights 20, 15 and 10 and area.bottom 300 the offset is 255, so an object at y = 35
    // lands at 290, the top of the footer band.
    SetFormDrawOffset(area.left,
                      int16_t(area.bottom - entry.footerHeight - entry.rowHeight - entry.headerHeight));
    DrawFormObjects(entry.table, nullptr, entry.detailObjects, false, true, form, false, nullptr);
    SetFormClipRect(rows);
    const int32_t count = SubformRowCount(form, entry);
    const int16_t savedWord = run->listWord;
    if (table > 0) run->listWord = entry.listWord;
    // The empty frames come first, so that positions beyond the last record still show the
    // subform's objects. The rows that have records are then drawn over them.
    DrawEmptyRowFrames(form, entry, rows, area);
    for (int32_t row = entry.firstRow; row < count && entry.rowHeight > 0; ++row) {
      if (RowRect(form, entry, row).top >= rows.bottom) break;
      DrawSubformRow(form, index, row);
    }
    run->listWord = savedWord;
    // Clears only the form's own slot. SetFormSubrecord would also clear the engine's current
    // subrecord, which DrawSubformRow has already put back after each row.
    if (field > 0) PutFormSubrecord(form, field, nullptr);
  }
  run->listContext = savedContext;
  SetFormDrawOffset(savedOffset.h, savedOffset.v);
  SetFormClipRect(savedClip);
  form->entrySuspended = suspended;
}

void DrawSubformRow(FormWindow* form, int16_t entryIndex, int32_t row) {
  if (!form || row < 0) return;
  SubformEntry* found = SubformEntryAt(form, entryIndex);
  if (!found || found->rowHeight <= 0) return;
  // An error left from earlier work would otherwise be taken for a failure of this row's methods
  // by RunRowDisplayEvent, which would then switch the subform's events off.
  LastRuntimeError = 0;
  const SubformEntry entry = *found;
  FormRunState* run = CurrentFormRunState();
  const Point savedOffset = FormDrawOffset();
  const Rect savedClip = FormClipRect();
  void* const savedContext = run->listContext;
  const Rect rowRect = RowRect(form, entry, row);
  SetFormClipRect(rowRect);
  SetFormDrawOffset(rowRect.left, int16_t(rowRect.top - entry.headerHeight));
  run->listContext = entry.listContext;
  const bool noRecords = ListContextHasNoRecord(entry.listContext);
  const int16_t table = ListedTable(entry);
  const int16_t field = ListedField(entry);
  const Rect shown = IntersectRects(rowRect, UpdateRect(form));
  // A subtable row is the engine's current subrecord only while it is drawn.
  RecordBuffer* const parent = field > 0 ? static_cast<RecordBuffer*>(form->record) : nullptr;
  RecordBuffer* const current = parent ? CurrentSubrecord(parent, field) : nullptr;
  // A row with no part in the window's drawing area loads no record and runs no methods.
  if (RectHasArea(shown)) {
    SetFormClipRect(shown);
    RecordBuffer* record = nullptr;
    // Positions count from 0, so row 10 of a selection of 10 records is already beyond the end.
    // The frame drawn earlier by DrawSubformArea then stays on screen.
    bool beyond = false;  // a row past the selection or the chain is not drawn
    if (!noRecords && table > 0) {
      const TableState* state = CurrentTableState(table);
      beyond = !state || row >= state->recordCount;
      if (!beyond) record = LoadSelectedRecord(table, row);
      else UnloadRecord(table);
    } else if (!noRecords && field > 0) {
      record = NthSubrecord(form, field, row);
      beyond = !record;
    }
    if (beyond) {
      SetFormDrawOffset(savedOffset.h, savedOffset.v);
      SetFormClipRect(savedClip);
      run->listContext = savedContext;
      return;
    }
    // A row that cannot be made current leaves the one before, which the next draw shows.
    if (record && parent) (void)SetCurrentSubrecord(parent, field, record);
    if (record) {
      PrepareObjectValues(entry.detailObjects, entry.table, record);
      // This writes to the entry itself and not to the copy, so that the row's methods find their
      // row and record there. For a table list both are reset after drawing, when the record is
      // unloaded.
      SubformEntry* e = SubformEntryAt(form, entryIndex);
      if (table > 0) {
        SetSelectionPosition(table, row);
        e->currentRow = row;
        e->rowRecord = record;
        e->selectionStamp = TableStamp(table);
      } else {
        SetFormSubrecord(form, field, record);
        e->rowRecord = record;
      }
      if (entry.detailCode || entry.tableCode || CompiledModeFlag()) {
        RunDrawnRowDisplayEvent(form, entry, record);
        // The methods may have changed the row's record.
        if (table > 0) {
          const TableState* state = CurrentTableState(table);
          record = state && state->loaded ? state->recordBuffer : nullptr;
        } else if (form->record) {
          record = CurrentSubrecord(static_cast<RecordBuffer*>(form->record), field);
        }
      }
    }
    const uint8_t drawing = run->drawingRow;
    run->drawingRow = 1;
    DrawFormObjects(entry.table, record, entry.detailObjects, record != nullptr || noRecords, true, form, false,
                    nullptr);
    run->drawingRow = drawing;
    // The row's methods may have moved the table's block: the entry is read again.
    const SubformEntry* now = SubformEntryAt(form, entryIndex);
    // The selection counts from 1 and rows from 0, so selection 3 inverts row 2, and selection 0
    // matches no row.
    if (now && now->selection == row + 1 && (SubformAreaFlags(entry.areaObject) & kSubformInvertSelection)) {
      ClipSaver saver;
      ClipToRect(&shown);
      InvertRectArea(&shown);
    }
  }
  if (table > 0 && !noRecords) {
    ResetCurrentRow(form, entryIndex);
    UnloadRecord(table);
  }
  // Puts back the subrecord that was current before the row was drawn, but only if the form still
  // has the same parent record. A row method may have replaced it, and the saved pointers would
  // then belong to another record.
  if (parent && form->record == parent) (void)SetCurrentSubrecord(parent, field, current);
  SetFormDrawOffset(savedOffset.h, savedOffset.v);
  SetFormClipRect(savedClip);
  run->listContext = savedContext;
}

// What inOutRecord holds on entry chooses the mode. SubformNoRecord() asks only for area and row
// and loads nothing, so no object is answered. For a table list, SubformEntryRecord() accepts only
// the record already current. Any other value loads the row's record. outArea is set even when the
// point lies on no row of the area.
Handle SubformHitTest(Point point, RecordBuffer** inOutRecord, Handle* outArea, SubformClick* event) {
  if (outArea) *outArea = nullptr;
  FormWindow* form = event ? event->form : nullptr;
  RecordBuffer* const asked = inOutRecord ? *inOutRecord : nullptr;
  const bool noRecord = asked == SubformNoRecord();
  const bool entryRecord = asked == SubformEntryRecord();
  auto answer = [&](RecordBuffer* record) {
    if (inOutRecord) *inOutRecord = record;
  };
  if (event) event->row = -1;
  if (!form) {
    answer(nullptr);
    return nullptr;
  }
  Handle area = nullptr;
  {
    FormEventContext context;
    EventRecord click;
    ContextFor(form, &context, &click);
    click.point = point;
    area = FindClickableObjectAt(point, &context);
  }
  const int16_t index = SubformEntryIndex(area, form);
  SubformEntry* found = SubformEntryAt(form, index);
  if (!IsSubformArea(area) || !found || found->rowHeight <= 0) {
    answer(nullptr);
    return nullptr;
  }
  if (outArea) *outArea = area;
  const SubformEntry entry = *found;
  const Rect areaRect = SubformAreaRect(form, entry);
  const Rect rows = SubformRowBand(form, entry);
  // The division drops the fraction towards zero, so a point up to one row height above the band
  // also gives 0; that is why the rectangle is tested as well. With area.top 100, header 20 and
  // rows of 15, v = 137 gives 17 / 15 = 1, while v = 110 in the header gives 0.
  const int32_t shownRow = (int32_t(point.v) - areaRect.top - entry.headerHeight) / entry.rowHeight;
  if (!(PointInFormRect(point, rows) && shownRow < entry.rowCount)) {
    if (!noRecord && !entryRecord) {
      answer(nullptr);
      found->currentRow = -1;
    }
    return nullptr;
  }
  const int32_t row = shownRow + entry.firstRow;
  const int16_t table = ListedTable(entry);
  const int16_t field = ListedField(entry);
  RecordBuffer* record = nullptr;
  if (table > 0) {
    const TableState* state = CurrentTableState(table);
    if (!state || row >= state->recordCount) {
      answer(nullptr);
      return nullptr;
    }
    if (event) event->row = row;
    if (entryRecord) {
      // The stored record counts only if the same row is current and the table has not changed
      // since. With a stored stamp of 7 and a change counter of 8 the answer is null.
      record = row == entry.currentRow && TableStamp(table) == entry.selectionStamp
                   ? static_cast<RecordBuffer*>(entry.rowRecord)
                   : nullptr;
      answer(record);
    } else if (!noRecord) {
      // Settling has to come before the load, which makes another record the table's current one.
      SettleWithArea(form, area, table);
      record = LoadSelectedRecord(table, row);
      SetSelectionPosition(table, row);
      answer(record);
    }
  } else {
    if (event) event->row = row;
    if (!noRecord) {
      record = NthSubrecord(form, field, row);
      answer(record);
      if (!record) return nullptr;
      // The row is one of the field's own subrecords, so the link is set.
      if (record != entry.rowRecord && form->record)
        (void)SetCurrentSubrecord(static_cast<RecordBuffer*>(form->record), field, record);
    }
  }
  if (!record) return nullptr;
  const Rect rowRect = RowRect(form, entry, row);
  const int16_t dh = rowRect.left, dv = int16_t(rowRect.top - entry.headerHeight);
  Handle hit = nullptr;
  // The search does not stop at the first match: where objects overlap, the last enterable one in
  // the chain wins, and clickedObjectRect holds its rectangle in window coordinates.
  for (Handle o = entry.detailObjects; o && *o; o = HandleFromBits(ObjectHead(o)->next)) {
    const uint8_t kind = ObjectHead(o)->kind;
    if (kind != kObjField && kind != kObjVariable) continue;
    const Rect shifted = ShiftedRect(ObjectRect(o), dh, dv);
    if (!PointInFormRect(point, shifted) || !ObjectEnterable(form, o)) continue;
    hit = o;
    form->clickedObjectRect = shifted;
  }
  return hit;
}

void SelectSubformRow(SubformClick* event) {
  FormWindow* form = event ? event->form : nullptr;
  if (!form) return;
  Handle area = nullptr;
  {
    FormEventContext context;
    EventRecord click;
    ContextFor(form, &context, &click);
    area = FindClickableObjectAt(event->where, &context);
  }
  // A click that finds no subform area is tried on the area that has the entry focus. Its row band
  // is still tested against the point below.
  if (!IsSubformArea(area)) area = form->entrySubform;
  const int16_t index = SubformEntryIndex(area, form);
  SubformEntry* entry = SubformEntryAt(form, index);
  if (!entry || entry->rowHeight <= 0) return;
  const Rect rows = SubformRowBand(form, *entry);
  if (!PointInFormRect(event->where, rows)) return;
  const Rect update = UpdateRect(form);
  Rect oldRect{0, 0, 0, 0};
  // The old row's rectangle has to be worked out before the selection changes, because it is
  // needed to take the highlight off.
  if (entry->selection > 0)
    oldRect = IntersectRects(IntersectRects(RowRect(form, *entry, entry->selection - 1), update), rows);
  const int32_t count = SubformRowCount(form, *entry);
  // The result counts from 1. With rows.top 120, rowHeight 15 and firstRow 3, v = 137 gives 17 /
  // 15 + 3 + 1 = 5, which is row 4. A click below the last row exceeds the count and clears the
  // selection.
  const int32_t chosen = (int32_t(event->where.v) - rows.top) / entry->rowHeight + entry->firstRow + 1;
  Rect newRect{0, 0, 0, 0};
  if (chosen < 1 || chosen > count) {
    entry->selection = 0;
  } else {
    entry->selection = int16_t(chosen);
    newRect = IntersectRects(IntersectRects(RowRect(form, *entry, chosen - 1), update), rows);
  }
  if (SubformAreaFlags(area) & kSubformInvertSelection) {
    ClipSaver saver;
    // Inverting removes the highlight from the old row and puts it on the new one. If the selected
    // row is clicked again, the same rectangle is inverted twice and looks unchanged.
    for (const Rect& r : {oldRect, newRect}) {
      if (!RectHasArea(r)) continue;
      ClipToRect(&r);
      InvertRectArea(&r);
    }
  }
  const int16_t table = ListedTable(*entry);
  const int16_t field = ListedField(*entry);
  const int32_t selection = entry->selection;
  if (table > 0) {
    RecordBuffer* record = nullptr;
    if (selection > 0) {
      SetSelectionPosition(table, selection - 1);
      record = LoadSelectedRecord(table, selection - 1);
    } else {
      UnloadRecord(table);
      const TableState* state = CurrentTableState(table);
      // With nothing selected, the position goes one past the last record, so it points at none of
      // them.
      SetSelectionPosition(table, state ? state->recordCount : 0);
    }
    entry = SubformEntryAt(form, index);
    entry->selectionStamp = TableStamp(table);
    entry->rowRecord = record;
    entry->currentRow = selection - 1;
  } else {
    RecordBuffer* subrecord = selection > 0 ? NthSubrecord(form, field, selection - 1) : nullptr;
    entry->rowRecord = subrecord;
    SetFormSubrecord(form, field, subrecord);
  }
  // The click is reported as an event of the whole area, with the form's own table and record. It
  // runs last, so the methods find the new selection and record in place.
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), 0, 0, -1, area,
               form->doubleClick ? kEventDoubleClick : kEventClick, nullptr, form);
}

void SubformScrollAction(ControlHandle control, int16_t part, FormWindow* form) {
  if (!form || !control) return;
  int16_t index = 0;
  // The bar is the only link back to its area, so the entries are searched for it. An entry
  // without a bar never matches, since the control is not null here.
  for (int16_t i = 1; i <= form->subformCount && index == 0; ++i) {
    const SubformEntry* e = SubformEntryAt(form, i);
    if (e && BarOf(*e) == control) index = i;
  }
  SubformEntry* entry = SubformEntryAt(form, index);
  if (!entry) return;
  switch (part) {
    case kSubformPartUpArrow:
      ScrollSubformUp(form, index);
      break;
    case kSubformPartDownArrow:
      ScrollSubformDown(form, index);
      break;
    case kSubformPartPageUp:
      PageSubformUp(form, index);
      break;
    case kSubformPartPageDown:
      PageSubformDown(form, index);
      break;
    case kSubformPartThumb:
      // The bar already shows the new position after a thumb drag, so firstRow follows the bar.
      // For arrows and pages it is the other way round.
      entry->firstRow = GetControlRecordValue(control);
      DrawSubformArea(entry->areaObject, true, form);
      ResetCurrentRow(form, index);
      break;
    default:
      break;
  }
  const Rect update = UpdateRect(form);
  // The clip is left at the form's update rectangle, not at what it was before, after any part.
  ClipToRect(&update);
}

void ScrollSubformDown(FormWindow* form, int16_t entryIndex) {
  SubformEntry* entry = form ? SubformEntryAt(form, entryIndex) : nullptr;
  if (!entry || entry->rowHeight <= 0 || entry->firstRow >= BarMaximum(*entry)) return;
  entry->firstRow = int16_t(entry->firstRow + 1);
  const Rect rows = SubformRowBand(form, *entry);
  {
    const Rect moved = IntersectRects(rows, UpdateRect(form));
    // The pixels still on screen move up by one row, so only the strip at the bottom needs
    // drawing.
    ScrollRectArea(&moved, 0, int16_t(-entry->rowHeight), nullptr);
  }
  SetBarValue(*entry, entry->firstRow);
  const Rect band{int16_t(rows.bottom - entry->rowHeight), rows.left, rows.bottom, rows.right};
  void* const context = entry->listContext;
  // Without a list context the rows drawn here load their own records. The context is put back at
  // the end, through an entry pointer read again.
  entry->listContext = nullptr;
  {
    ClipSaver saver;
    const Rect clip = IntersectRects(band, UpdateRect(form));
    ClipToRect(&clip);
    const Rect area = SubformAreaRect(form, *entry);
    // Finds the row that covers the top of the uncovered strip. In a band 50 pixels high with rows
    // of 15, the strip begins at 35 and 35 / 15 = 2, so the third visible row is drawn. It ends at
    // 45, so the partial row below it is drawn too.
    const int32_t row = (int32_t(band.top) - area.top - entry->headerHeight) / entry->rowHeight + entry->firstRow;
    DrawSubformRow(form, entryIndex, row);
    entry = SubformEntryAt(form, entryIndex);
    if (RowRect(form, *entry, row).bottom < rows.bottom) DrawSubformRow(form, entryIndex, row + 1);
  }
  entry = SubformEntryAt(form, entryIndex);
  entry->listContext = context;
  ResetCurrentRow(form, entryIndex);
}

void ScrollSubformUp(FormWindow* form, int16_t entryIndex) {
  SubformEntry* entry = form ? SubformEntryAt(form, entryIndex) : nullptr;
  if (!entry || entry->rowHeight <= 0 || entry->firstRow <= 0) return;
  entry->firstRow = int16_t(entry->firstRow - 1);
  const Rect rows = IntersectRects(SubformRowBand(form, *entry), UpdateRect(form));
  // The pixels move down by one row and uncover just the first row's place, so one row is enough
  // here.
  ScrollRectArea(&rows, 0, entry->rowHeight, nullptr);
  {
    ClipSaver saver;
    const Rect first = IntersectRects(RowRect(form, *entry, entry->firstRow), UpdateRect(form));
    ClipToRect(&first);
    DrawSubformRow(form, entryIndex, entry->firstRow);
  }
  ResetCurrentRow(form, entryIndex);
  entry = SubformEntryAt(form, entryIndex);
  SetBarValue(*entry, entry->firstRow);
}

namespace {

// Whole rows that fit in the rows rectangle.
int32_t RowsThatFit(const FormWindow* form, const SubformEntry& entry) {
  const Rect rows = SubformRowBand(form, entry);
  return std::max<int32_t>(0, (rows.bottom - rows.top) / entry.rowHeight);
}

}  // namespace

void PageSubformDown(FormWindow* form, int16_t entryIndex) {
  SubformEntry* entry = form ? SubformEntryAt(form, entryIndex) : nullptr;
  if (!entry || entry->rowHeight <= 0) return;
  const int32_t count = SubformRowCount(form, *entry);
  if (entry->firstRow + 1 >= count) return;
  // The last row can become the first one shown but can never be passed: with 20 rows, firstRow 15
  // and 6 rows fitting, the result is 19 and not 21.
  entry->firstRow = int16_t(std::min<int32_t>(entry->firstRow + RowsThatFit(form, *entry), count - 1));
  SetBarValue(*entry, entry->firstRow);
  DrawSubformArea(entry->areaObject, false, form);
  ResetCurrentRow(form, entryIndex);
}

void PageSubformUp(FormWindow* form, int16_t entryIndex) {
  SubformEntry* entry = form ? SubformEntryAt(form, entryIndex) : nullptr;
  if (!entry || entry->rowHeight <= 0 || entry->firstRow <= 0) return;
  // Stops at the top: from row 4 with 6 rows fitting, the result is 0.
  entry->firstRow = int16_t(std::max<int32_t>(entry->firstRow - RowsThatFit(form, *entry), 0));
  SetBarValue(*entry, entry->firstRow);
  DrawSubformArea(entry->areaObject, false, form);
  ResetCurrentRow(form, entryIndex);
}

// Makes the area the place of entry, scrolled to the top with its first record current and the
// focus in the first enterable object. A null handle or another kind of object means leaving: the
// marker is removed and no subform keeps the entry.
void EnterSubformArea(Handle areaObject, FormWindow* form) {
  if (!form) return;
  const Rect update = UpdateRect(form);
  ClipToRect(&update);
  const int16_t index = SubformEntryIndex(areaObject, form);
  SubformEntry* entry = IsSubformArea(areaObject) ? SubformEntryAt(form, index) : nullptr;
  if (!entry) {
    if (form->subformMarkerShown) DrawSubformMarker(form);
    form->subformMarkerShown = 0;
    form->entrySubform = nullptr;
    return;
  }
  form->entrySubform = areaObject;
  if (entry->firstRow != 0) {
    entry->firstRow = 0;
    SetBarValue(*entry, 0);
    DrawSubformArea(areaObject, true, form);
  }
  const int16_t table = ListedTable(*SubformEntryAt(form, index));
  const int16_t field = ListedField(*SubformEntryAt(form, index));
  RecordBuffer* record = nullptr;
  if (table > 0) {
    // The row edited before is settled while its record is still current, before the position
    // moves to the first record.
    CommitSubformRow(table, form);
    entry = SubformEntryAt(form, index);
    const TableState* state = CurrentTableState(table);
    if (state && state->recordCount > 0) {
      SetSelectionPosition(table, 0);
      record = LoadSelectedRecord(table, 0);
    }
    entry = SubformEntryAt(form, index);
    entry->currentRow = record ? 0 : -1;
    entry->rowRecord = record;
    entry->selectionStamp = TableStamp(table);
    if (!record) entry->selection = 0;
  } else {
    record = NthSubrecord(form, field, 0);
    entry = SubformEntryAt(form, index);
    // Without subrecords no row is current: a row made current before
    // may since have left the chain.
    entry->rowRecord = record;
    entry->currentRow = record ? 0 : -1;
    if (!record) return;
    SetFormSubrecord(form, field, record);
  }
  // The focus comes last, when the row's record is in place. If no object may be entered,
  // GiveFocus gets null and does nothing.
  if (record) GiveFocus(form, FirstEnterableRowObject(form, *SubformEntryAt(form, index)));
}

// Works as a toggle: the icon is combined with the screen by exclusive or, so a second call at the
// same place erases it, and subformMarkerShown flips with each drawing. When nothing is drawn, the
// flag stays as it was.
void DrawSubformMarker(FormWindow* form) {
  if (!form || !form->entrySubform || !*form->entrySubform) return;
  GrafPtr port = CurrentPort();
  if (!port) return;
  const Rect area = ShiftedRect(ObjectRect(form->entrySubform), -form->scrollH, -form->scrollV);
  // The marker stands left of the area's top left corner: for an area at left 100 and top 50 it
  // covers 84 to 100 across and 50 to 66 down.
  const Rect square{area.top, int16_t(area.left - kMarkerSize), int16_t(area.top + kMarkerSize), area.left};
  if (!RectsMeet(square, UpdateRect(form))) return;
  Handle icon = FetchResource(FourCC("ICON"), kSubformMarkerIcon);
  if (!icon) return;
  if (HandleByteSize(icon) >= kMarkerIconBytes) {
    const BitMap bits{*icon, 4, Rect{0, 0, 32, 32}};
    const Rect to{square.top, square.left, int16_t(square.top + 32), int16_t(square.left + 32)};
    RgnHandle mask = NewRegion();
    // The icon is copied at its full 32 by 32 size, and the mask lets only its upper left quarter
    // through, so the area itself is not painted over.
    SetRectRegion(mask, &square);
    CopyBitmapArea(&bits, &port->portBits, &bits.bounds, &to, kTransferXor, mask);
    FreeRegion(mask);
    form->subformMarkerShown = uint8_t(!form->subformMarkerShown);
  }
  ReleaseResourceData(icon);
}

void HideSubformMarker(FormWindow* form) {
  if (!form || !form->subformMarkerShown) return;
  DrawSubformMarker(form);
  // Cleared even if nothing could be drawn, for instance because the entry area is gone, so the
  // flag cannot stay set.
  form->subformMarkerShown = 0;
}

RecordBuffer* FormSubrecord(const FormWindow* form, int16_t field) {
  if (!form || field < 1 || !form->currentSubrecords) return nullptr;
  // Fields count from 1 and each has one pointer in the block. With 8-byte pointers, field 3 sits
  // at offset 16 and needs 24 bytes; a shorter block means that no subrecord was stored for it.
  if (HandleByteSize(form->currentSubrecords) < int32_t(field * sizeof(RecordBuffer*))) return nullptr;
  RecordBuffer* r = nullptr;
  std::memcpy(&r, *form->currentSubrecords + (field - 1) * int32_t(sizeof r), sizeof r);
  return r;
}

namespace {

// Writes the form window's table of current subrecords alone.
void PutFormSubrecord(FormWindow* form, int16_t field, RecordBuffer* subrecord) {
  if (!form || field < 1) return;
  const int32_t needed = int32_t(field * sizeof(RecordBuffer*));
  if (!form->currentSubrecords) {
    // A missing slot already reads as null in FormSubrecord, so storing null never creates or
    // enlarges the block.
    if (!subrecord) return;
    form->currentSubrecords = AllocHandle(0);
    if (!form->currentSubrecords) return;
  }
  const int32_t size = HandleByteSize(form->currentSubrecords);
  if (size < needed) {
    if (!subrecord) return;
    ResizeHandle(form->currentSubrecords, needed);
    // If the block could not grow, the subrecord is not stored, and the slots already there keep
    // their values.
    if (HandleByteSize(form->currentSubrecords) != needed) return;
    // The slots between the old end and the new field are zeroed, so fields never set read as null
    // and not as leftover bytes.
    std::memset(*form->currentSubrecords + size, 0, size_t(needed - size));
  }
  std::memcpy(*form->currentSubrecords + (field - 1) * int32_t(sizeof subrecord), &subrecord, sizeof subrecord);
}

}  // namespace

// Keeps the form's slot and the engine's current subrecord in step. Without a form record only the
// slot is written.
void SetFormSubrecord(FormWindow* form, int16_t field, RecordBuffer* subrecord) {
  if (!form || field < 1) return;
  PutFormSubrecord(form, field, subrecord);
  if (form->record) (void)SetCurrentSubrecord(static_cast<RecordBuffer*>(form->record), field, subrecord);
}
