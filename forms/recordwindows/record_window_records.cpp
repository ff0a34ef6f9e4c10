// The record side of a record window: the save step of its accept and
// navigation actions, the transaction it validates, and showing another
// record of the selection in the same form.
#include "engine/engine.h"
#include "forms/focus/data_entry.h"
#include "forms/recordwindows/record_window_steps.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/object_defaults.h"
#include "forms/runtime/runtime_tables.h"
#include "language/language.h"
#include "platform/qd/port.h"

namespace {

// Record numbers from here on are a running transaction's new records,
// which have no address slot yet.
constexpr int32_t kRecordWindowTransactionRecords = 18000000;

bool RecordWindowRecordExists(int16_t table, int32_t record) {
  if (record < 0) return false;
  if (record >= kRecordWindowTransactionRecords) return true;
  AddressEntry entry{};
  return ReadAddressEntry(table, record, &entry) == 0 && !entry.Deleted();
}

// The save of the table's current record; false when it failed, a method
// (a trigger) aborted, or the validation of the transaction failed.
bool SaveRecordWindowCurrent(RecordWindow* window) {
  const int16_t table = window->tableNumber;
  const OSErr err = SaveRecordAfterAbortReset(table, 1);
  if (err != 0 || MethodAbortCode != 0) return false;
  return !SubformRowTransactions() || ValidateFormTransaction(window) == 0;
}

}  // namespace

OSErr ValidateFormTransaction(RecordWindow* window) {
  if (!InTransaction() || (window && window->startedInTransaction)) return 0;
  const OSErr err = ValidateTransaction(1);
  CurrentFormRunState()->subformTransaction = 0;
  return err;
}

void SaveRecordWindowRecord(RecordWindow* window) { SaveRecordWindowRecordAs(window, true); }

void SaveRecordWindowRecordAs(RecordWindow* window, bool save) {
  if (!window) return;
  window->recordSaved = 0;
  if (!RecordWindowWeb()) {
    SendRecordWindowEvent(window, &window->windowEvent, kFormEventValidateQuery);
    // A refused record stays open for the user to correct, whether or not
    // the check withdrew the request itself: ending here would report an
    // unsaved record as accepted.
    if (window->windowEvent.message != 0) {
      window->closeRequested = 0;
      return;
    }
  }
  window->recordSaved = 1;
  window->recordModified = 0;
  ComputeRecordModified(window);
  if (!window->recordModified || !window->entryAllowed || !save) return;
  const int16_t table = window->tableNumber;
  const TableState* state = CurrentTableState(table);
  if (!state) return;
  SaveError = 0;
  bool saved = false;
  if (window->recordNumber != kNewRecordNumber) {
    window->pendingRecord = state->currentRecord;
    // A method made another record current: it is not this window's to save.
    if (window->pendingRecord != window->recordNumber) return;
    saved = SaveRecordWindowCurrent(window);
  } else {
    if (state->currentRecord != kNewRecordNumber) MakeCurrentRecordNew(table);
    saved = SaveRecordWindowCurrent(window);
    state = CurrentTableState(table);
    const int32_t number = state ? state->currentRecord : kNewRecordNumber;
    saved = saved && number >= 0;
    // The record was saved; a failed selection of it leaves the selection as it was.
    if (saved) (void)SelectOneRecord(table, number);
  }
  if (!saved) {
    window->recordSaved = 0;
    window->closeRequested = 0;
  }
}

void LoadRecordWindowRecord(RecordWindow* window) {
  if (!window) return;
  const int16_t table = window->tableNumber;
  TableState* state = CurrentTableState(table);
  if (!state) return;
  const bool existing = window->pendingRecord != kNewRecordNumber;
  window->existingRecord = existing ? 1 : 0;
  window->hasNext = existing && state->position < state->recordCount - 1 ? 1 : 0;
  window->hasPrevious = existing && state->position > 0 ? 1 : 0;
  UnloadRecord(table);
  // The buffer shown went with the unload.
  window->record = nullptr;
  window->recordNumber = window->pendingRecord;
  window->recordSaved = 0;
  if (!RecordWindowRecordExists(table, window->pendingRecord)) return;
  const uint8_t readOnly = state->readOnly;
  if (!window->entryAllowed) SetTableReadOnly(table, true);
  // A record that does not load is seen below through `loaded`.
  (void)GotoRecord(window->pendingRecord, table);
  SetTableReadOnly(table, readOnly != 0);
  state = CurrentTableState(table);
  if (!state || !state->loaded || state->currentRecord != window->pendingRecord || !state->recordBuffer) return;
  window->record = state->recordBuffer;
  if (state->lockedElsewhere && window->entryAllowed) {
    ReportRecordLocked(table);
  } else {
    window->recordSaved = 1;
    state->recordBuffer->eventChanged[0] &= uint8_t(~1u);
  }
  if (RecordWindowWeb()) {
    window->closeRequested = 0;
    window->cancelled = 0;
    RecordBuffer* record = state->recordBuffer;
    if (CurrentFormRunState()->dialogFormMode)
      RunDialogFormLoadMethods(window->formHeader, window->formCode, window->formCodeCount, window->formCodeId,
                               window->objects, window);
    else
      RunFormEventMethods(window->table, &record, window->formNumber, window->recordNumber, table, window->objects,
                          window);
    return;
  }
  const int16_t reloading = FormReloading;
  FormReloading = 1;
  if (window->window) {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&window->window->port);
    InvalRect(&window->contentRect);
    SetCurrentPort(saved);
  }
  SendRecordWindowEvent(window, &window->windowEvent, kFormEventRecordUnloading);
  SendRecordWindowEvent(window, &window->windowEvent, kFormEventRecordLoaded);
  FormReloading = reloading;
}
