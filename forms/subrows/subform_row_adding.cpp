// Rows added in place and the deletion of the selected row.
#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/model/form_object.h"
#include "forms/model/form_walk.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "forms/sublists/subrecord_chain.h"
#include "forms/subrows/subform_row_steps.h"
#include "forms/subrows/subform_row_support.h"
#include "forms/subrows/subform_rows.h"
#include "language/language.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

namespace {

ControlHandle ScrollBarOf(const SubformEntry& entry) { return reinterpret_cast<ControlHandle>(entry.scrollBar); }

// The row's rectangle in the window (clipped to the rows rectangle).
Rect AddedRowRect(const FormWindow* form, const SubformEntry& entry, int32_t row) {
  const Rect rows = SubformRowBand(form, entry);
  Rect r = rows;
  // Rows are placed by their distance from the first visible one. With rows from 100 to 190,
  // rowHeight 20 and firstRow 3, row 5 spans 140 to 160, while row 7 starts at 180 and is cut off
  // at 190.
  r.top = int16_t(rows.top + (row - entry.firstRow) * entry.rowHeight);
  const int32_t bottom = r.top + entry.rowHeight;
  r.bottom = int16_t(bottom < rows.bottom ? bottom : rows.bottom);
  return r;
}

// With withRecord false the objects are drawn without a record. The drawing flag is saved and put
// back, so a call made while a row is already being drawn leaves it set.
void DrawRowObjects(FormWindow* form, const SubformEntry& entry, bool withRecord) {
  RecordBuffer* record = withRecord ? static_cast<RecordBuffer*>(entry.rowRecord) : nullptr;
  const bool drawing = FormRowBeingDrawn();
  SetFormRowBeingDrawn(true);
  DrawFormObjects(entry.table, record, entry.detailObjects, record != nullptr, true, form, false, nullptr);
  SetFormRowBeingDrawn(drawing);
}

// The first field or active object of the row that the run time lets the
// user enter gets the focus.
void EnterRow(FormWindow* form, const SubformEntry& entry) {
  EventRecord event{};
  FormEventContext context;
  InitFormEventContext(&context, form, &event);
  Handle first = nullptr;
  ForEachFormObject(entry.detailObjects, [&](Handle object) {
    const uint8_t kind = ObjectHead(object)->kind;
    // The callback cannot stop the walk, so once an object is found the later ones are passed over
    // here.
    if (first || (kind != kObjField && kind != kObjVariable)) return;
    if (!FormRun().enterable || FormRun().enterable(&context, object)) first = object;
  });
  if (first && FormRun().enterObject) FormRun().enterObject(&context, first);
}

// Scrolls the list so that the row is its last visible one when it lies
// below the visible rows; answers whether it scrolled.
bool ScrollToRow(FormWindow* form, SubformEntry* entry, int32_t row) {
  const Rect rows = SubformRowBand(form, *entry);
  const int32_t height = entry->rowHeight > 0 ? entry->rowHeight : 1;
  int32_t visible = (rows.bottom - rows.top) / height;
  if (visible < 1) visible = 1;
  // Only a row past the last whole visible one scrolls; a row above firstRow also answers false.
  // With 90 pixels, rowHeight 20 and firstRow 3, four rows fit, so row 6 stays put and row 7 makes
  // first 4 and moved 1.
  if (row < entry->firstRow + visible) return false;
  const int32_t first = row - visible + 1;
  const int32_t moved = first - entry->firstRow;
  // A move of one row shifts the pixels already drawn; a longer one has the whole band redrawn.
  if (moved > 1 || !form->window) {
    if (form->window) InvalRect(&rows);
  } else {
    ScrollRectArea(&rows, 0, int16_t(-height * moved), nullptr);
  }
  entry->firstRow = int16_t(first);
  if (entry->scrollBar) SetControlRecordValue(ScrollBarOf(*entry), entry->firstRow);
  return true;
}

// Runs the row's display event and draws it, then gives it the focus.
void ShowAddedRow(FormWindow* form, int16_t index, int32_t row, bool isNew) {
  const SubformRowSteps& steps = SubformRowStep();
  SubformEntry entry;
  if (!GetSubformEntry(form, index, &entry)) return;
  const bool scrolled = ScrollToRow(form, &entry, row);
  // The steps below get only the index, so the scrolled entry must be stored before they run.
  PutSubformEntry(form, index, entry);
  const int16_t list = SubformListNumber(entry.areaObject);
  const Rect rowRect = AddedRowRect(form, entry, row);
  const Rect savedClip = FormClipRect();
  const Point savedOffset = FormDrawOffset();
  SetFormClipRect(rowRect);
  SetFormDrawOffset(rowRect.left, int16_t(rowRect.top - entry.headerHeight));
  form->inSubformMethod = 1;
  // A positive list is a subtable field and needs the event object moved to it; the pop further
  // down has the same condition, so the two stay paired.
  if (list > 0 && steps.pushEventObject) steps.pushEventObject(form, list);
  if (steps.rowDisplayEvent) steps.rowDisplayEvent(form, index, row, isNew ? kEventNewRow : kEventExistingRow);
  if (isNew && steps.newRowStep) steps.newRowStep(form, index, row);
  if (list > 0 && steps.popEventObject) steps.popEventObject(form);
  form->inSubformMethod = 0;
  // The steps may have run methods that changed the stored entry, so the local copy is read again
  // before drawing.
  GetSubformEntry(form, index, &entry);
  if (steps.drawRow)
    steps.drawRow(form, index, row, true);
  else
    DrawRowObjects(form, entry, true);
  const Rect rows = SubformRowBand(form, entry);
  // After a scroll a partial row can show under the new one. In a band from 100 to 190 with rows
  // of 20, a new row ending at 180 leaves 180 to 190, which is drawn as row + 1 without a record.
  if (scrolled && rowRect.bottom < rows.bottom) {
    const Rect next = AddedRowRect(form, entry, row + 1);
    SetFormClipRect(next);
    SetFormDrawOffset(next.left, int16_t(next.top - entry.headerHeight));
    if (steps.drawRow)
      steps.drawRow(form, index, row + 1, false);
    else
      DrawRowObjects(form, entry, false);
  }
  SetFormDrawOffset(savedOffset.h, savedOffset.v);
  SetFormClipRect(savedClip);
  if (steps.enterRow)
    steps.enterRow(form, index, row);
  else
    EnterRow(form, entry);
}

// A new table record saved at once and appended to the selection; the row
// number, or -1 when nothing was added.
int32_t AddTableRow(int16_t table, SubformEntry* entry, FormEventContext* context) {
  if (!UserInGroup(TableAccessGroup(table, 3))) {
    SubformRowStep().showMessage(kSubformAccessList, kSubformNoCreateAccessItem);
    return -1;
  }
  if (GotoRecord(kNewRecordNumber, table) != 0 || !TableRecord(table)) return -1;
  RecordBuffer* made = TableRecord(table);
  // Fields count from 1 and field n uses bit n % 8 of byte n / 8, so bit 0 of the first byte
  // belongs to no field. It marks the record itself, even if no field gets a value.
  made->changed[0] = uint8_t(made->changed[0] | 1);
  // Without a transaction the row is saved directly, as with the setting off.
  if (SubformRowTransactions()) (void)StartSubformTransaction();
  FillAutomaticRelations(table, context);
  // A save that fails keeps the record new, which is seen below.
  (void)SaveNewRecord(table);
  const TableState* state = CurrentTableState(table);
  if (!state || !state->loaded || state->currentRecord == kNewRecordNumber) {
    // A save that keeps the record new adds no row.
    entry->currentRow = -1;
    entry->rowRecord = nullptr;
    UnloadRecord(table);
    return -1;
  }
  // The new record goes last: a selection of 5 becomes 6 and the row is 5, since rows count from
  // 0. The state is fetched again after each call that can change it.
  AppendSelectedRecord(table, state->currentRecord);
  state = CurrentTableState(table);
  const int32_t row = state->recordCount - 1;
  SetSelectionPosition(table, row);
  state = CurrentTableState(table);
  entry->currentRow = row;
  entry->rowRecord = state->recordBuffer;
  entry->selectionStamp = state->changeCounter;
  return row;
}

int32_t AddSubtableRow(int16_t field, SubformEntry* entry, FormWindow* form) {
  RecordBuffer* row = nullptr;
  if (NewRecordBuffer(entry->table, &row) != 0) return -1;
  // This bit tells DropRemovedSubrecord that the row was never stored, so deleting it later frees
  // the buffer instead of putting it on the parent's deleted list.
  row->changed[0] = uint8_t(row->changed[0] | 1);
  if (AppendSubrecord(form->table, static_cast<RecordBuffer*>(form->record), field, row) != 0) {
    DisposeRecordBuffer(entry->table, row);
    return -1;
  }
  SetFormSubrecord(form, field, row);
  entry->rowRecord = row;
  entry->currentRow = SubrecordIndex(form, field, row);
  return entry->currentRow;
}

void AddRowInPlace(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (FormRun().leaveEntry && !FormRun().leaveEntry(context)) return;
  const int16_t index = SubformEntryIndex(form->entrySubform, form);
  SubformEntry entry;
  if (!GetSubformEntry(form, index, &entry)) return;
  const int16_t list = SubformListNumber(entry.areaObject);
  if (list > 0 && entry.rowRecord && !SubrecordInList(form, list, static_cast<RecordBuffer*>(entry.rowRecord)))
    entry.rowRecord = nullptr;
  int32_t row = -1;
  // The sign of list picks the kind: -4 adds a record to table 4, 4 adds a subrecord to field 4 of
  // the form's record, and 0 adds nothing.
  if (list < 0)
    row = AddTableRow(int16_t(-list), &entry, context);
  else if (list > 0)
    row = AddSubtableRow(list, &entry, form);
  if (row >= 0) {
    // Count and scroll bar maximum grow before ShowAddedRow, whose scrolling may set the bar to a
    // new first row.
    entry.rowCount = int16_t(entry.rowCount + 1);
    if (entry.scrollBar) SetControlRecordMaximum(ScrollBarOf(entry), entry.rowCount);
  }
  PutSubformEntry(form, index, entry);
  if (row >= 0) ShowAddedRow(form, index, row, true);
}

}  // namespace

void AddSubformRowInPlace(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (FormRun().enterable && !FormRun().enterable(context, form->entrySubform)) return;
  const SubformRowSteps& steps = SubformRowStep();
  int32_t first = 0, second = 0, ignored = 0;
  // Both settings are 0 while the row is added; their old values are kept for the call that puts
  // them back.
  if (steps.swapWindowSettings && form->window) steps.swapWindowSettings(form->window, 0, 0, &first, &second);
  AddRowInPlace(context);
  if (steps.swapWindowSettings && form->window)
    steps.swapWindowSettings(form->window, first, second, &ignored, &ignored);
}

void AddSubformRow(FormEventContext* context) { AddSubformRowInPlace(context); }

void DeleteSelectedSubformRow(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const int16_t index = SubformEntryIndex(form->entrySubform, form);
  SubformEntry entry;
  if (!GetSubformEntry(form, index, &entry)) return;
  const int16_t list = SubformListNumber(entry.areaObject);
  if (list < 0) {
    // currentRow is a position in the selection, with -1 for none. DeleteTableRow shows the
    // message for a locked record itself, so nothing more is reported here.
    if (entry.currentRow < 0 || DeleteTableRow(int16_t(-list), entry.currentRow) != 0) return;
  } else if (list > 0) {
    RecordBuffer* row = static_cast<RecordBuffer*>(entry.rowRecord);
    RecordBuffer* parent = static_cast<RecordBuffer*>(form->record);
    // The row has to leave the parent's chains first, because DropRemovedSubrecord either frees it
    // or reuses its next link for the deleted list.
    if (!row || !UnlinkSubrecord(form->table, parent, list, row)) return;
    DropRemovedSubrecord(form->table, parent, list, row);
    if (FormSubrecord(form, list) == row) SetFormSubrecord(form, list, nullptr);
  } else {
    return;
  }
  GetSubformEntry(form, index, &entry);
  ControlHandle bar = ScrollBarOf(entry);
  int32_t first = bar ? GetControlRecordValue(bar) : entry.firstRow;
  const int32_t count = SubformRowCount(form, entry);
  // If the deleted row was the last one and also the first visible, the list moves back by one:
  // first 4 with 4 rows left becomes 3. A first of 0 stays 0 when the list is empty.
  if (first > 0 && first >= count) --first;
  entry.firstRow = int16_t(first);
  entry.rowCount = int16_t(count);
  if (bar) {
    SetControlRecordMaximum(bar, int16_t(count));
    SetControlRecordValue(bar, int16_t(first));
  }
  entry.rowRecord = nullptr;
  entry.currentRow = -1;
  entry.selection = 0;
  PutSubformEntry(form, index, entry);
  if (form->window) {
    // Taking the scroll off the object's rectangle gives its place in the window. The whole area
    // is redrawn because the rows below the deleted one move up.
    const Rect area = ShiftedRect(ObjectRect(entry.areaObject), -form->scrollH, -form->scrollV);
    InvalRect(&area);
  }
  form->entryObject = nullptr;
  form->pendingEntry[0] = 0;
  form->pendingEntry[1] = 0;
}
