// The detail form of a subform list: opening a row in it, ending its row by
// the action that closed it, navigating and reopening.
//
// Invariants kept between the calls: while a subrecord row is open, the
// entry's editedSubrecord is the subrecord in both chains of the field and
// backupCopy (when set) a deep copy of it as it was when the row opened,
// owned by the entry; a table row's record is the table's current record
// until the row ends, when it is saved (accepted) and unloaded.
#include <cstring>

#include "engine/engine.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "forms/sublists/subrecord_chain.h"
#include "forms/subrows/subform_row_steps.h"
#include "forms/subrows/subform_rows.h"
#include "forms/subrows/subform_row_support.h"
#include "foundation/memory/engine_error.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/qd/port.h"
#include "platform/tbx/window_records.h"

namespace {

// Sends an event that carries nothing but its kind; the other fields are zero. The detailEvent
// step is called without a test, so it has to be installed before a detail form is used.
void SendDetailEvent(FormWindow* detail, int16_t kind) {
  EventRecord event{};
  event.kind = uint16_t(kind);
  SubformRowStep().detailEvent(detail, &event);
}

// Enters (leaving false) or leaves the process's modal interaction.
void CountModal(bool leaving) {
  // Each entering call needs a leaving one for the same process; OpenSubformDetail makes both
  // within one call. Without a shell callback for the number, process 1 is counted.
  if (!DialogServices().CountProcessModal) return;
  const int16_t process = FormShell().processNumber ? FormShell().processNumber() : 1;
  DialogServices().CountProcessModal(process, leaving ? 1 : 0);
}

void ShowDetailPort(FormWindow* detail) {
  // Setting the origin to (0, 0) renumbers portRect, so the rectangle is read after it. InvalRect
  // works on the current port, which is why the port is set first.
  if (!detail->window) return;
  SetCurrentPort(&detail->window->port);
  SetPortOrigin(0, 0);
  const Rect whole = detail->window->port.portRect;
  InvalRect(&whole);
}

// A header that is absent, too short or of another kind counts as one page, as does a page count
// below 1, so page navigation has a valid range to stay in.
int16_t DetailPageCount(const FormWindow* detail) {
  Handle header = detail->formHeader;
  if (!header || !*header || HandleByteSize(header) < int32_t(sizeof(FormObjectHead)) ||
      ObjectHead(header)->kind != kObjFormHeader)
    return 1;
  const int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
  return pages < 1 ? 1 : pages;
}

// Makes the record the table's current one and lets the detail form point at the table's own
// buffer, not at a copy. detail->record stays null when nothing could be loaded. OpenSubformDetail
// must have set entryAllowed before, since this can only take it away.
void OpenTableRow(int32_t record, int16_t table, FormWindow* form, FormWindow* detail, FormEventContext* context) {
  const SubformRowSteps& steps = SubformRowStep();
  if (steps.setCurrentListTable) steps.setCurrentListTable(form, table);
  detail->recordNumber = record;
  detail->record = nullptr;
  if (record == kNewRecordNumber) {
    // A new record that cannot be made leaves no buffer, seen below.
    (void)GotoRecord(kNewRecordNumber, table);
    // Automatic relations are filled for a new record only while the form is not in a list
    // transaction.
    if (!form->inListTransaction) FillAutomaticRelations(table, context);
    RecordBuffer* made = TableRecord(table);
    // Bit 0 of eventChanged marks a row that was newly made. EndCancelledRow reads it to recognise
    // a row that was never saved; opening an existing row clears it.
    if (made) made->eventChanged[0] = uint8_t(made->eventChanged[0] | 1);
    detail->record = made;
    return;
  }
  // A record that does not load is seen below through `loaded`.
  (void)GotoRecord(record, table);
  const TableState* state = CurrentTableState(table);
  if (!state || !state->loaded || !state->recordBuffer) return;
  detail->record = state->recordBuffer;
  // A record locked elsewhere is still shown, but entry is switched off for this row. The message
  // appears only if entry had been allowed until then.
  if (state->lockedElsewhere) {
    if (detail->entryAllowed && steps.lockedRecordMessage) steps.lockedRecordMessage(form, table);
    detail->entryAllowed = 0;
  } else {
    state->recordBuffer->eventChanged[0] = uint8_t(state->recordBuffer->eventChanged[0] & ~1);
  }
}

// Works on the caller's copy of the entry, which the caller must store afterwards. An existing row
// is taken from entry->rowRecord, not found by number, so callers store the wanted subrecord there
// first and pass 0 as the record.
void OpenSubtableRow(int32_t record, int16_t field, SubformEntry* entry, FormWindow* form, FormWindow* detail) {
  RecordBuffer* parent = static_cast<RecordBuffer*>(form->record);
  Handle subtable = entry->table;
  RecordBuffer* row = nullptr;
  // A copy still held from an earlier opening of the row is the entry's own.
  DisposeRecordBuffer(subtable, static_cast<RecordBuffer*>(entry->backupCopy));
  // Cleared at once, so that a failed copy below does not leave the disposed buffer in the entry
  // to be disposed again.
  entry->backupCopy = nullptr;
  if (record == kNewRecordNumber) {
    // A buffer that was made but could not be appended belongs to no chain and is disposed here;
    // once appended it belongs to the parent record.
    if (NewRecordBuffer(subtable, &row) == 0 && AppendSubrecord(form->table, parent, field, row) != 0) {
      DisposeRecordBuffer(subtable, row);
      row = nullptr;
    }
    if (row) row->eventChanged[0] = uint8_t(row->eventChanged[0] | 1);
  } else {
    row = static_cast<RecordBuffer*>(entry->rowRecord);
    if (row) {
      RecordBuffer* copy = nullptr;
      // Without memory for the copy a cancel could not put the row back:
      // the row is shown but not modifiable.
      if (DuplicateRecordBuffer(subtable, row, &copy) == 0) {
        // The copy gets the same cleared bit as the row, so a row put back by a cancel does not
        // look newly made.
        copy->eventChanged[0] = uint8_t(copy->eventChanged[0] & ~1);
        entry->backupCopy = copy;
      } else {
        detail->entryAllowed = 0;
      }
      row->eventChanged[0] = uint8_t(row->eventChanged[0] & ~1);
    }
  }
  // -1 marks a row opened without a subrecord.
  entry->editedSubrecord = row ? static_cast<void*>(row) : reinterpret_cast<void*>(intptr_t(-1));
  entry->rowRecord = row;
  detail->record = row;
  detail->recordNumber = record;
  // Also makes the row the engine's current subrecord. CloseSubformDetail compares editedSubrecord
  // with that one before it restores the row or clears its change bits, so leaving this out would
  // turn both off.
  SetFormSubrecord(form, field, row);
}

// Needs detail->record and detail->adding already set for the row. The three flags are cleared
// first, so each early return leaves navigation off; a row being added has no neighbours to go to.
void SetNavigation(const SubformEntry* entry, int16_t list, FormWindow* form, FormWindow* detail) {
  detail->existingRecord = 0;
  detail->hasNext = 0;
  detail->hasPrevious = 0;
  if (detail->adding || !entry || !detail->record) return;
  detail->existingRecord = 1;
  if (list < 0) {
    const TableState* state = CurrentTableState(int16_t(-list));
    if (!state) return;
    // Positions count from 0: with 5 records, position 4 has no next and position 0 no previous.
    detail->hasNext = state->position < state->recordCount - 1;
    detail->hasPrevious = state->position > 0;
  } else {
    const RecordBuffer* row = static_cast<const RecordBuffer*>(detail->record);
    detail->hasNext = row->shown != nullptr;
    detail->hasPrevious = SubrecordBefore(form, list, row) != nullptr;
  }
}

// The list shows no row after its detail form ended.
void ForgetListRow(FormWindow* form, int16_t index) {
  SubformEntry entry;
  if (!GetSubformEntry(form, index, &entry)) return;
  entry.currentRow = -1;
  entry.rowRecord = nullptr;
  entry.selection = 0;
  // Stored before the recount, which is given only the form and the index and not this local copy.
  PutSubformEntry(form, index, entry);
  RecountRows(form, index);
}

// The row a cancelled or deleted detail form leaves is taken out of the list.
void DeleteDetailRow(FormWindow* form, int16_t index, RecordBuffer* row) {
  // `row` matters only for a subtable list; for a table list the row is whatever record the table
  // has loaded, which is why CloseSubformDetail leaves it loaded for a delete.
  SubformEntry entry;
  if (!GetSubformEntry(form, index, &entry)) return;
  const int16_t list = SubformListNumber(entry.areaObject);
  if (list < 0) {
    const int16_t table = int16_t(-list);
    const TableState* state = CurrentTableState(table);
    if (!state || !state->loaded) return;
    // A new record was never stored: it is dropped, and the record at the
    // selection position, another one, stays.
    if (state->currentRecord == kNewRecordNumber) {
      UnloadRecord(table);
      form->detailWindow->record = nullptr;
      return;
    }
    // The record at the selection position must be the loaded one. If position 3 holds record 12
    // while record 9 is loaded, nothing is deleted.
    const int32_t position = state->position;
    if (position < 0 || position >= state->recordCount || GetSelectedRecord(position, table) != state->currentRecord)
      return;
    if (DeleteTableRow(table, position) != 0) return;
    form->detailWindow->record = nullptr;
  } else if (row && SubrecordInList(form, list, row)) {
    // The subrecord leaves the chain before it is dropped. After that `row` is only compared as an
    // address and no longer read through.
    UnlinkSubrecord(form->table, static_cast<RecordBuffer*>(form->record), list, row);
    DropRemovedSubrecord(form->table, static_cast<RecordBuffer*>(form->record), list, row);
    // The entry is read again after the removal, and its pointers to the removed row are cleared
    // so that a later close or reopening does not follow them.
    if (GetSubformEntry(form, index, &entry)) {
      if (entry.rowRecord == row) entry.rowRecord = nullptr;
      if (entry.editedSubrecord == row) entry.editedSubrecord = nullptr;
      PutSubformEntry(form, index, entry);
    }
    if (FormSubrecord(form, list) == row) SetFormSubrecord(form, list, nullptr);
  }
  RecountRows(form, index);
}

// Opens the row the navigation action aims at; false when there is none.
bool OpenNavigationTarget(uint8_t action, FormWindow* form, int16_t index, FormEventContext* context) {
  // Runs after the old row was ended with the window kept open. A false answer has changed neither
  // the entry nor the selection position, so the caller can reopen the old row.
  SubformEntry entry;
  if (!GetSubformEntry(form, index, &entry)) return false;
  FormWindow* detail = form->detailWindow;
  const int16_t list = SubformListNumber(entry.areaObject);
  if (list < 0) {
    const int16_t table = int16_t(-list);
    const TableState* state = CurrentTableState(table);
    if (!state) return false;
    const int32_t position = state->position, count = state->recordCount;
    // -1 means no target. With 5 records and position 4, "next" leaves it at -1 and the answer is
    // false, while "first" gives 0 and "last" gives 4.
    int32_t target = -1;
    if (action == kEndNextRecord && position < count - 1) target = position + 1;
    if (action == kEndPreviousRecord && position > 0) target = position - 1;
    if (action == kEndFirstRecord && count > 0) target = 0;
    if (action == kEndLastRecord && count > 0) target = count - 1;
    if (target < 0) return false;
    // The position is set before the row opens, because SetNavigation works out next and previous
    // from it.
    SetSelectionPosition(table, target);
    entry.currentRow = target;
    PutSubformEntry(form, index, entry);
    OpenSubformDetail(GetSelectedRecord(target, table), detail->currentPage, false, context);
    return true;
  }
  RecordBuffer* current = static_cast<RecordBuffer*>(entry.rowRecord);
  RecordBuffer* target = nullptr;
  // Next and previous need a current row that is still in the displayed chain; first and last work
  // without one.
  const bool listed = SubrecordInList(form, list, current);
  if (action == kEndNextRecord && listed) target = current->shown;
  if (action == kEndPreviousRecord && listed) target = SubrecordBefore(form, list, current);
  if (action == kEndFirstRecord) target = NthSubrecord(form, list, 0);
  if (action == kEndLastRecord) target = LastSubrecord(form, list);
  if (!target) return false;
  SetFormSubrecord(form, list, target);
  // OpenSubtableRow takes the row from the stored entry, so the target has to be stored there
  // before the call with record 0.
  entry.rowRecord = target;
  PutSubformEntry(form, index, entry);
  detail->record = target;
  OpenSubformDetail(0, detail->currentPage, false, context);
  return true;
}

// Without a target the detail form stays on its row. The row was ended
// (a table row saved and unloaded, a subrecord's backup dropped), so it is
// loaded again, with a new backup copy.
void KeepDetailRow(FormWindow* form, int16_t index, FormEventContext* context) {
  FormWindow* detail = form->detailWindow;
  SubformEntry entry;
  if (!GetSubformEntry(form, index, &entry)) return;
  const int16_t list = SubformListNumber(entry.areaObject);
  if (list < 0) {
    if (detail->recordNumber >= 0) OpenSubformDetail(detail->recordNumber, detail->currentPage, false, context);
    return;
  }
  // The entry is pointed back at the detail form's own record, since the reopening takes its row
  // from there.
  entry.rowRecord = detail->record;
  PutSubformEntry(form, index, entry);
  if (detail->record) OpenSubformDetail(0, detail->currentPage, false, context);
}

// Ends the row through CloseSubformDetail and then removes it from the list if it was deleted or
// never saved.
void EndCancelledRow(FormWindow* form, int16_t index, FormEventContext* context) {
  FormWindow* detail = form->detailWindow;
  const uint8_t lastAction = detail->endReason;
  const bool modifiable = detail->entryAllowed != 0;
  RecordBuffer* row = static_cast<RecordBuffer*>(detail->record);
  // Worked out before the close, which for a cancelled table row unloads the record and clears
  // detail->record.
  const bool neverSaved = row && (row->eventChanged[0] & 1) && detail->recordNumber == kNewRecordNumber;
  CloseSubformDetail(lastAction, true, context);
  // The caller's `index` still names the entry, so the form's own index can be cleared before the
  // row is removed.
  form->detailRowIndex = 0;
  form->detailShown = 0;
  // The subtable row a delete or an added row's cancel leaves is the detail
  // form's record after the close; a table row is the table's. A row never
  // saved goes even from a detail form that may not modify: it holds
  // nothing stored, and would stay behind as a blank row.
  if (index > 0 && (neverSaved || (detail->endReason == kEndDeleteRecord && modifiable)))
    DeleteDetailRow(form, index, static_cast<RecordBuffer*>(detail->record));
  RecountRows(form, index);
}

// What the detail form's last action asks, once it has handled its event.
void ActOnDetailAction(FormWindow* form, FormEventContext* context) {
  // The order of the tests decides: keepOpen swallows the action once, a requested close makes the
  // list forget its row, and a cancel ends the row whatever the action was. Only then is the
  // action itself looked at.
  FormWindow* detail = form->detailWindow;
  if (detail->keepOpen) {
    detail->keepOpen = 0;
    return;
  }
  const int16_t index = form->detailRowIndex;
  if (detail->closeRequested) ForgetListRow(form, index);
  if (detail->cancelled) {
    EndCancelledRow(form, index, context);
    return;
  }
  const uint8_t action = detail->endReason;
  switch (action) {
    case kEndAccept:
      if ((detail->adding && detail->addAnother) || (detail->recordNumber == kNewRecordNumber && !detail->addAnother)) {
        // Passing false ends the row but keeps the window, so the next new row opens in the same
        // detail form and on the same page.
        CloseSubformDetail(action, false, context);
        OpenSubformDetail(kNewRecordNumber, detail->currentPage, false, context);
      } else {
        CloseSubformDetail(action, true, context);
        form->detailRowIndex = 0;
        form->detailShown = 0;
      }
      break;
    case kEndNextRecord:
    case kEndPreviousRecord:
    case kEndFirstRecord:
    case kEndLastRecord:
      // The old row is ended before the target is opened, because the entry holds only one edited
      // row and one backup, and a table has only one current record.
      CloseSubformDetail(action, false, context);
      if (!OpenNavigationTarget(action, form, index, context)) KeepDetailRow(form, index, context);
      break;
    case kEndNextPage:
    case kEndPreviousPage:
    case kEndFirstPage:
    case kEndLastPage: {
      const int16_t pages = DetailPageCount(detail);
      int16_t page = detail->currentPage;
      // Pages count from 1 and stop at both ends: with 3 pages, "next" on page 3 stays on 3 and
      // "previous" on page 1 stays on 1.
      if (action == kEndNextPage && page < pages) page = int16_t(page + 1);
      if (action == kEndPreviousPage && page >= 2) page = int16_t(page - 1);
      if (action == kEndFirstPage) page = 1;
      if (action == kEndLastPage) page = pages;
      // Set before the reopening, which reads the page from here. A page action at either end
      // still closes and reopens the form.
      detail->currentPage = page;
      ReopenSubformDetail(context);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// With `open` true the detail form is prepared first; with false the one already there takes
// another row. form->detailRowIndex must name the list's entry beforehand, or be 0 for a detail
// form without a list. For a subtable an existing row is opened with record 0, its subrecord being
// in the entry.
void OpenSubformDetail(int32_t record, int16_t page, bool open, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const SubformRowSteps& steps = SubformRowStep();
  form->detailSettingUp = 1;
  // The detail window is read only after this step; if there is none then, the setting-up mark is
  // taken back and nothing else has been changed.
  if (open) steps.prepareDetailForm(form, form->detailRowIndex);
  FormWindow* detail = form->detailWindow;
  if (!detail) {
    form->detailSettingUp = 0;
    return;
  }
  EngineError = 0;
  MethodAbortCode = 0;
  CountModal(false);
  detail->inTransactionAtOpen = InTransaction() ? 1 : 0;
  ShowDetailPort(detail);

  SubformEntry entry{};
  const int16_t index = form->detailRowIndex;
  const bool listed = index > 0 && GetSubformEntry(form, index, &entry);
  const int16_t list = listed ? SubformListNumber(entry.areaObject) : 0;
  // Without a list entry the detail form takes over the form's own table and entry permission, and
  // no row is loaded.
  if (!listed) {
    form->detailShown = 1;
    detail->tableNumber = form->tableNumber;
    detail->table = form->table;
    detail->entryAllowed = form->entryAllowed;
  } else {
    detail->tableNumber = list < 0 ? int16_t(-list) : form->tableNumber;
    detail->table = entry.table;
    // Entry needs both the area's flag and the form's permission. Opening the row can still
    // withdraw it, for a locked record or when no backup copy could be made.
    detail->entryAllowed = (SubformAreaFlags(entry.areaObject) & kSubformDetailModifies) && form->entryAllowed;
  }
  std::memset(detail->detailStates, 0, sizeof detail->detailStates);
  detail->adding = record == kNewRecordNumber;

  if (list < 0) {
    OpenTableRow(record, int16_t(-list), form, detail, context);
  } else if (list > 0) {
    OpenSubtableRow(record, list, &entry, form, detail);
    // Stored even when no row could be opened, since the entry then carries the -1 mark that the
    // close looks for.
    PutSubformEntry(form, index, entry);
  }
  // Comes after the row is opened, because it reads the record and, for a table, the position.
  SetNavigation(listed ? &entry : nullptr, list, form, detail);
  detail->currentPage = page;

  if (open) {
    // A table list sets the form's page block aside and writes page 0 while the detail form is up;
    // a subtable list pushes its field as event object instead. CloseSubformDetail undoes either
    // one when it closes the window.
    if (list < 0 && steps.readPageBlock) {
      steps.readPageBlock(form->savedPageNumbers, &form->savedCurrentPage);
      if (steps.writePageBlock) steps.writePageBlock(form->savedPageNumbers, 0);
    } else if (list > 0 && steps.pushEventObject) {
      steps.pushEventObject(form, list);
    }
    SendDetailEvent(detail, kFormEventOpen);
  } else {
    // The window stays, so no open event is sent: the form gets an unload and then a load event
    // for the new row, with the redraw switch on around the two.
    if (steps.setRedrawSwitch) steps.setRedrawSwitch(true);
    SendDetailEvent(detail, kFormEventRecordUnloading);
    SendDetailEvent(detail, kFormEventRecordLoaded);
    if (steps.setRedrawSwitch) steps.setRedrawSwitch(false);
  }
  form->detailSettingUp = 0;
  CountModal(true);
}

// Opens the current row of the form's entry area, or a new row when there is none and adding is
// allowed. Without an `enterable` callback adding counts as allowed.
void EditSelectedSubformRow(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const int16_t index = SubformEntryIndex(form->entrySubform, form);
  SubformEntry entry;
  if (!GetSubformEntry(form, index, &entry)) return;
  const int16_t list = SubformListNumber(entry.areaObject);
  const bool mayAdd = !FormRun().enterable || FormRun().enterable(context, entry.areaObject);
  // Set before opening, because OpenSubformDetail finds the entry through it; it goes back to 0
  // when nothing is opened.
  form->detailRowIndex = index;
  if (list < 0) {
    const int16_t table = int16_t(-list);
    const TableState* state = CurrentTableState(table);
    // With 5 records, rows 0 to 4 are opened; -1 or 5 falls through to adding a row. A subrecord
    // no longer in the displayed chain does the same.
    if (entry.currentRow >= 0 && state && entry.currentRow < state->recordCount) {
      SetSelectionPosition(table, entry.currentRow);
      OpenSubformDetail(GetSelectedRecord(entry.currentRow, table), 1, true, context);
      return;
    }
  } else if (list > 0 && SubrecordInList(form, list, static_cast<RecordBuffer*>(entry.rowRecord))) {
    OpenSubformDetail(0, 1, true, context);
    return;
  }
  if (list != 0 && mayAdd)
    OpenSubformDetail(kNewRecordNumber, 1, true, context);
  else
    form->detailRowIndex = 0;
}

// Ends the open row, and with `close` true the window as well. A cancelled row is put back or left
// for the caller to delete; an accepted one is saved or loses its backup. The entry is changed in
// a local copy and stored once the row has ended.
void CloseSubformDetail(uint8_t action, bool close, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  FormWindow* detail = form->detailWindow;
  if (!detail) return;
  const SubformRowSteps& steps = SubformRowStep();
  LastRuntimeError = 0;
  SendDetailEvent(detail, kFormEventAreasRefresh);

  const int16_t index = form->detailRowIndex;
  SubformEntry entry{};
  const bool listed = index > 0 && GetSubformEntry(form, index, &entry);
  const int16_t list = listed ? SubformListNumber(entry.areaObject) : 0;
  RecordBuffer* parent = static_cast<RecordBuffer*>(form->record);
  if (detail->cancelled) {
    if (list < 0) {
      // A delete leaves the record loaded, because DeleteDetailRow works on the table's loaded
      // record.
      if (action != kEndDeleteRecord) {
        UnloadRecord(int16_t(-list));
        detail->record = nullptr;
      }
      if (SubformRowTransactions() && form->inListTransaction) CancelSubformTransaction(detail);
    } else if (list > 0 && entry.editedSubrecord == reinterpret_cast<void*>(intptr_t(-1))) {
      // The -1 mark is no address, so it is sorted out before the branch that reads
      // editedSubrecord as a subrecord.
      entry.editedSubrecord = nullptr;
    } else if (list > 0 && entry.editedSubrecord) {
      RecordBuffer* edited = static_cast<RecordBuffer*>(entry.editedSubrecord);
      RecordBuffer* backup = static_cast<RecordBuffer*>(entry.backupCopy);
      // A cancelled new row has no earlier state to return to. The cancel is turned into a delete,
      // and EndCancelledRow sees that in endReason and removes the row.
      if (detail->adding) {
        action = kEndDeleteRecord;
        detail->endReason = kEndDeleteRecord;
      } else if (CurrentSubrecord(parent, list) != edited || !backup) {
        // Without a backup, or when the engine's current subrecord is another one, the row keeps
        // its present contents and the copy is dropped.
        DisposeRecordBuffer(entry.table, backup);
        entry.backupCopy = nullptr;
      } else if (ReplaceSubrecord(form->table, parent, list, edited, backup)) {
        // The row is as it was before the detail form opened.
        DisposeRecordBuffer(entry.table, edited);
        // The backup now stands in the chains in place of the edited subrecord and belongs to the
        // parent record. The entry gives it up here, or a later opening would dispose a subrecord
        // still in use.
        entry.backupCopy = nullptr;
        // The old subrecord is gone, so the entry, the detail form and the form's current
        // subrecord all move to the one that replaced it.
        entry.editedSubrecord = backup;
        entry.rowRecord = backup;
        detail->record = backup;
        SetFormSubrecord(form, list, backup);
      }
      if (action == kEndDeleteRecord) entry.rowRecord = detail->record;
    }
  } else if (list < 0) {
    AcceptTableRow(int16_t(-list), form, detail, context);
  } else if (list > 0) {
    // An accepted row needs no way back, so its copy is disposed; the edited subrecord is already
    // in place in the chain.
    DisposeRecordBuffer(entry.table, static_cast<RecordBuffer*>(entry.backupCopy));
    entry.backupCopy = nullptr;
    RecordBuffer* edited = static_cast<RecordBuffer*>(entry.editedSubrecord);
    if (edited && edited != reinterpret_cast<RecordBuffer*>(intptr_t(-1)) && edited == CurrentSubrecord(parent, list)) {
      edited->changed[0] = uint8_t(edited->changed[0] & ~1);
      edited->eventChanged[0] = uint8_t(edited->eventChanged[0] & ~1);
    }
  }
  // Stored before the close event and the area steps below, which work from the form and not from
  // this local copy.
  if (listed) PutSubformEntry(form, index, entry);
  if (!close) return;

  SendDetailEvent(detail, kFormEventClose);
  // The page is lost here, which is why ReopenSubformDetail reads it before it calls the close.
  detail->currentPage = 0;
  if (steps.releaseDetailForm) steps.releaseDetailForm(form);
  form->entrySuspended = 0;
  if (list < 0 && steps.writePageBlock)
    steps.writePageBlock(form->savedPageNumbers, form->savedCurrentPage);
  else if (list > 0 && steps.popEventObject)
    steps.popEventObject(form);
  if (steps.restoreEntryState) steps.restoreEntryState(form);
  if (form->window) {
    SetCurrentPort(&form->window->port);
    // The form is drawn shifted by its scroll offsets, so the origin goes back to them before the
    // area is redrawn and portRect is read.
    SetPortOrigin(form->scrollH, form->scrollV);
    if (listed && steps.redrawArea) steps.redrawArea(form, entry.areaObject);
    const Rect whole = form->window->port.portRect;
    InvalRect(&whole);
  }
  if (listed) steps.areaEvent(form, entry.areaObject, kEventAreaAfterDetail);
}

// Closes and opens the detail form on the same row, which is how a page change takes effect.
void ReopenSubformDetail(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  FormWindow* detail = form->detailWindow;
  if (!detail) return;
  const int16_t page = detail->currentPage;
  CloseSubformDetail(detail->endReason, true, context);
  SubformEntry entry;
  const int16_t index = form->detailRowIndex;
  if (GetSubformEntry(form, index, &entry)) {
    const int16_t list = SubformListNumber(entry.areaObject);
    if (list < 0) {
      const TableState* state = CurrentTableState(int16_t(-list));
      // The row's record may be unloaded by now, so it is found again through the selection
      // position, which must still lie within the selection.
      if (state && state->position >= 0 && state->position < state->recordCount) {
        OpenSubformDetail(GetSelectedRecord(state->position, int16_t(-list)), page, true, context);
        return;
      }
    } else if (list > 0 && form->detailWindow && form->detailWindow->record &&
               form->detailWindow->record == entry.rowRecord) {
      OpenSubformDetail(0, page, true, context);
      return;
    }
  }
  // The row could not be opened again, so the form is left without a detail row. `index` was kept
  // to redraw the area it came from.
  form->detailRowIndex = 0;
  form->detailShown = 0;
  if (GetSubformEntry(form, index, &entry) && SubformRowStep().redrawArea)
    SubformRowStep().redrawArea(form, entry.areaObject);
}

void EndSubformDetailAction(int16_t event, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  FormWindow* detail = form->detailWindow;
  if (!detail) return;
  // The list's own events reach the detail form as they came; its unload
  // (22) closes the detail form.
  if (event == kFormEventRecordUnloading || !context->event || context->event->kind != uint16_t(event))
    SendDetailEvent(detail, event == kFormEventRecordUnloading ? int16_t(kFormEventClose) : event);
  else
    SubformRowStep().detailEvent(detail, context->event);
  // A close event is only passed on; acting on it would start another close from within this one.
  if (event == kFormEventClose) return;
  ActOnDetailAction(form, context);
  // An action is acted on once: the events after it find none.
  detail->endReason = 0;
}

// Sets only the detailEvent handler and leaves the others in the table as they are. A context
// without an event is ignored.
void AddSubformRowHandlers(FormRunHandlers* handlers) {
  handlers->detailEvent = [](FormEventContext* context) {
    if (context->event) EndSubformDetailAction(int16_t(context->event->kind), context);
  };
}
