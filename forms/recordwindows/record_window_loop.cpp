// The event loops of record windows, list windows and form dialogs, and the
// entries the program installs for the commands and the linked records.
//
// Each step of a loop takes one event (or, on the web, the browser's
// answer) and hands it to FormHandleEvent with the window as the process's
// current form window; the loop runs until the form asks to end and the
// ending action leaves it ended. A process that must end ends the loop as
// cancelled.
#include <memory>
#include <new>

#include "engine/engine.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/recordwindows/record_window_steps.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/runtime_tables.h"
#include "foundation/memory/engine_error.h"
#include "foundation/text/window_input.h"
#include "language/language.h"
#include "platform/qd/port.h"
#include "platform/tbx/window_records.h"

namespace {

constexpr uint32_t kRecordWindowWaitTicks = 3;
constexpr int16_t kWebRowChosen = 6;
// A window parked off screen lies above this top and is moved back by
// kParkedWindowShift both ways.
constexpr int16_t kParkedWindowTop = -5000;
constexpr int16_t kParkedWindowShift = 10000;

bool RecordWindowDialogMode() { return CurrentFormRunState()->dialogFormMode != 0; }

// A timer of 1 to 3 ticks, or one that fires every pass, waits for nothing.
bool RecordWindowPolls() {
  const FormWindow* current = RunningFormWindow();
  if (!current) return false;
  const int32_t t = current->timerInterval;
  return t == -1 || (t >= 1 && t <= 3);
}

void EndRecordWindowCancelled(FormWindow* form) {
  form->closeRequested = 1;
  form->cancelled = 1;
  form->endReason = kEndCancel;
}

// One step of the loop; on the web answers the browser's state (the chosen
// row in *chosenRow), else 0.
int16_t RecordWindowStep(FormWindow* form, EventRecord* event, int32_t* chosenRow) {
  FormRunState* state = CurrentFormRunState();
  FormWindow* const saved = state->currentFormWindow;
  state->currentFormWindow = form;
  int16_t answer = 0;
  if (RecordWindowWeb()) {
    const FormShellHooks& shell = FormShell();
    answer = shell.waitForWebForm ? shell.waitForWebForm(form, chosenRow) : kWebFormAborted;
    if (answer == kWebFormAborted || FormProcessEnding()) {
      EndRecordWindowCancelled(form);
    } else if (answer == kWebFormValidated) {
      SendRecordWindowEvent(form, event, kFormEventWebAccept);
    } else if (answer == kWebFormCancelled || answer == kWebFormCancelledToo) {
      SendRecordWindowEvent(form, event, kFormEventWebCancel);
    }
    if (FormProcessEnding()) EndRecordWindowCancelled(form);
  } else {
    *event = EventRecord{};
    if (WaitNextEventFor(kEveryEvent, event, RecordWindowPolls() ? 0 : kRecordWindowWaitTicks, nullptr) == 0 ||
        event->kind == kNullEvent) {
      *event = EventRecord{};
      event->kind = kFormEventIdle;
    }
    if (form->window) SetCurrentPort(&form->window->port);
    FormHandleEvent(form, event);
    // Nobody answers a process that must end.
    if (FormProcessEnding()) EndRecordWindowCancelled(form);
  }
  CurrentFormRunState()->currentFormWindow = saved;
  return answer;
}

// The window the form is shown in: the process's, else the current port's,
// brought back on screen, shown and wholly invalidated.
WindowPtr PrepareRecordWindowPort(WindowPtr preferred) {
  WindowPtr window = preferred;
  if (!window) {
    WindowPtr port = reinterpret_cast<WindowPtr>(CurrentPort());
    window = IsLiveWindow(port) ? port : nullptr;
  }
  if (!window) return nullptr;
  SetCurrentPort(&window->port);
  if (!RecordWindowWeb()) {
    if (window->contRgn) {
      const Rect content = window->contRgn->Bounds();
      if (content.top < kParkedWindowTop) {
        MoveWindowRecord(window, int16_t(content.left + kParkedWindowShift), int16_t(content.top + kParkedWindowShift),
                         false);
      }
    }
    if (!window->visible) ShowWindowRecord(window);
  }
  const Rect whole = window->port.portRect;
  InvalRect(&whole);
  return window;
}

bool CurrentPortShowsForms() {
  WindowPtr port = reinterpret_cast<WindowPtr>(CurrentPort());
  if (!IsLiveWindow(port)) return false;
  return !FormShell().serverMainWindow || port != FormShell().serverMainWindow();
}

WindowPtr RecordWindowOfProcess() {
  if (RecordWindowWeb()) return nullptr;
  return FormShell().processWindow ? FormShell().processWindow() : nullptr;
}

void ActivateRecordWindow(FormWindow* form) {
  if (RecordWindowWeb() || RecordWindowDialogMode() || !form->window) return;
  if (FormShell().activateWindow) FormShell().activateWindow(form->window);
}

void InvalidateRecordWindow(FormWindow* form) {
  if (RecordWindowWeb() || !form->window) return;
  SetCurrentPort(&form->window->port);
  const Rect whole = form->window->port.portRect;
  InvalRect(&whole);
}

// The forms' mark of the transaction goes with it, as after a validation.
void CancelRecordWindowTransaction(const RecordWindow* window) {
  if (!SubformRowTransactions() || !InTransaction() || window->startedInTransaction) return;
  CancelTransaction();
  CurrentFormRunState()->subformTransaction = 0;
}

// Position p leaves the selection: the later records move down one place.
void RemoveRecordWindowPosition(int16_t table, int32_t p) {
  const TableState* state = CurrentTableState(table);
  if (!state || p < 0 || p >= state->recordCount) return;
  const int32_t count = state->recordCount;
  for (int32_t q = p; q + 1 < count; ++q)
    if (SetSelectedRecord(q, table, GetSelectedRecord(q + 1, table)) != 0) return;
  // Shrinking a selection allocates nothing.
  (void)SetSelectionSize(table, count - 1);
}

void ShowRecordWindowPosition(RecordWindow* window, int32_t position) {
  const int16_t table = window->tableNumber;
  SetSelectionPosition(table, position);
  window->pendingRecord = GetSelectedRecord(position, table);
  LoadRecordWindowRecord(window);
}

// The delete action: the current record goes, and its place in the
// selection with it. Only a record the engine really deleted leaves the
// selection.
void DeleteRecordWindowRecord(RecordWindow* window) {
  const int16_t table = window->tableNumber;
  const TableState* state = CurrentTableState(table);
  if (!state || !state->loaded) return;
  const int32_t p = state->position;
  if (p < 0 || p >= state->recordCount) return;
  if (DeleteRecords(int16_t(-table)) == 0) RemoveRecordWindowPosition(table, p);
  // A deleted record's buffer went with it; a refused one stays shown.
  state = CurrentTableState(table);
  if (!state || !state->loaded) window->record = nullptr;
}

// What the ending action asks for, once the form asked to end.
void ActOnRecordWindowEnd(RecordWindow* window, bool save) {
  if (window->subrecordForm) return;
  const int16_t table = window->tableNumber;
  if (window->cancelled) {
    CancelRecordWindowTransaction(window);
    if (window->endReason != kEndDeleteRecord) return;
    if (!window->entryAllowed) {
      window->closeRequested = 0;
      window->cancelled = 0;
      return;
    }
    DeleteRecordWindowRecord(window);
    return;
  }
  const uint8_t reason = window->endReason;
  if (reason < kEndAccept || reason > kEndLastRecord) return;
  SaveRecordWindowRecordAs(window, save);
  if (reason == kEndAccept || !window->recordSaved || !window->closeRequested) return;
  const TableState* state = CurrentTableState(table);
  if (!state) return;
  const int32_t p = state->position, count = state->recordCount;
  switch (reason) {
    case kEndNextRecord:
      if (p < count - 1) ShowRecordWindowPosition(window, p + 1);
      break;
    case kEndPreviousRecord:
      if (p > 0) ShowRecordWindowPosition(window, p - 1);
      break;
    case kEndFirstRecord:
      if (count >= 1) ShowRecordWindowPosition(window, 0);
      break;
    default:
      if (count >= 1) ShowRecordWindowPosition(window, count - 1);
      break;
  }
}

uint8_t RunRecordWindowLoop(Handle callerCode, int16_t callerCodeCount, Handle table, RecordBuffer* record,
                            int32_t recordNumber, int16_t tableNumber, uint8_t entryAllowed, uint8_t subrecordForm,
                            uint8_t withScrollBars, bool save) {
  std::unique_ptr<RecordWindow> owned(new (std::nothrow) RecordWindow{});
  RecordWindow* window = owned.get();
  if (!window) return 0;
  window->callerCode = callerCode;
  window->callerCodeCount = callerCodeCount;
  window->pendingRecord = recordNumber;
  window->windowTable = tableNumber;
  window->table = table;
  window->tableNumber = tableNumber;
  const bool web = RecordWindowWeb();
  if (!web && CompatibleWindowPlacement()) PlaceRecordWindow(0, window, kPlaceRecordWindow, withScrollBars);
  window->startedInTransaction = InTransaction() ? 1 : 0;
  window->window = PrepareRecordWindowPort(RecordWindowOfProcess());
  window->record = record;
  window->recordNumber = recordNumber;
  window->entryAllowed = entryAllowed;
  window->subrecordForm = subrecordForm;
  if (recordNumber != kNewRecordNumber) {
    window->existingRecord = 1;
    if (const TableState* state = CurrentTableState(tableNumber)) {
      window->hasNext = state->position < state->recordCount - 1 ? 1 : 0;
      window->hasPrevious = state->position > 0 ? 1 : 0;
    }
  }
  window->withScrollBars = withScrollBars;
  ActivateRecordWindow(window);
  SendRecordWindowEvent(window, &window->windowEvent, kFormEventOpen);
  int32_t chosen = -1;
  while (!window->closeRequested) {
    RecordWindowStep(window, &window->windowEvent, &chosen);
    if (!window->closeRequested) continue;
    SendRecordWindowEvent(window, &window->windowEvent, kFormEventAreasRefresh);
    ActOnRecordWindowEnd(window, save);
  }
  SendRecordWindowEvent(window, &window->windowEvent, kFormEventClose);
  const uint8_t accepted = window->cancelled ? 0 : 1;
  InvalidateRecordWindow(window);
  CancelRecordWindowTransaction(window);
  return accepted;
}

// A row chosen in the browser's list: its record in a record window.
void OpenChosenWebRow(int16_t table, uint8_t modify, int32_t position) {
  if (position >= 0) SetSelectionPosition(table, position);
  const TableState* state = CurrentTableState(table);
  if (!state) return;
  EngineError = GotoRecord(GetSelectedRecord(state->position, table), table);
  state = CurrentTableState(table);
  if (EngineError == 0 && state && state->loaded) {
    if (state->lockedElsewhere && modify) ReportRecordLocked(table);
    const uint8_t entry = modify && !state->lockedElsewhere ? 1 : 0;
    OpenRecordWindow(nullptr, 0, TableDescriptorOf(table), state->recordBuffer, state->currentRecord, table, entry,
                     0, 1);
    UnloadRecord(table);
  }
  EngineError = 0;
}

uint8_t RunSelectionList(int16_t tableNumber, uint8_t modify) {
  std::unique_ptr<FormWindow> owned(new (std::nothrow) FormWindow{});
  FormWindow* form = owned.get();
  if (!form) return 0;
  form->table = TableDescriptorOf(tableNumber);
  form->entryAllowed = modify;
  form->recordNumber = kNewRecordNumber;
  form->tableNumber = tableNumber;
  form->withScrollBars = 1;
  form->listMode = 1;
  if (CompatibleWindowPlacement()) PlaceRecordWindow(0, form, kPlaceListWindow, 1);
  form->window = PrepareRecordWindowPort(RecordWindowOfProcess());
  EventRecord event{};
  SendRecordWindowEvent(form, &event, kFormEventOpen);
  int32_t chosen = -1;
  while (!form->closeRequested) {
    const int16_t answer = RecordWindowStep(form, &event, &chosen);
    if (answer == kWebRowChosen && !form->closeRequested) OpenChosenWebRow(tableNumber, modify, chosen);
    if (form->closeRequested) SendRecordWindowEvent(form, &event, kFormEventAreasRefresh);
  }
  form->recordModified = 0;
  SendRecordWindowEvent(form, &event, kFormEventClose);
  InvalidateRecordWindow(form);
  return form->cancelled ? 0 : 1;
}

}  // namespace

bool RecordWindowWeb() { return FormShell().webProcess && FormShell().webProcess(); }

void SendRecordWindowEvent(FormWindow* form, EventRecord* event, int16_t kind) {
  FormRunState* state = CurrentFormRunState();
  FormWindow* const saved = state->currentFormWindow;
  state->currentFormWindow = form;
  *event = EventRecord{};
  event->kind = kind;
  FormHandleEvent(form, event);
  CurrentFormRunState()->currentFormWindow = saved;
}

uint8_t OpenRecordWindow(Handle callerCode, int16_t callerCodeCount, Handle table, RecordBuffer* record,
                         int32_t recordNumber, int16_t tableNumber, uint8_t entryAllowed, uint8_t subrecordForm,
                         uint8_t withScrollBars) {
  return RunRecordWindowLoop(callerCode, callerCodeCount, table, record, recordNumber, tableNumber, entryAllowed,
                             subrecordForm, withScrollBars, true);
}

void RunSelectionWindow(int16_t tableNumber, uint8_t modify, uint8_t noShortcut, uint8_t withScrollBars) {
  const TableState* state = CurrentTableState(tableNumber);
  uint8_t result = 0;
  if (state && !noShortcut && state->recordCount == 1) {
    SetSelectionPosition(tableNumber, 0);
    // A record that does not load is seen below through `loaded`.
    (void)GotoRecord(GetSelectedRecord(0, tableNumber), tableNumber);
    state = CurrentTableState(tableNumber);
    if (state && state->loaded) {
      // Displayed or modified, the user learns who holds the record.
      if (state->lockedElsewhere) ReportRecordLocked(tableNumber);
      const uint8_t entry = modify && !state->lockedElsewhere ? 1 : 0;
      result = OpenRecordWindow(nullptr, 0, TableDescriptorOf(tableNumber), state->recordBuffer, state->currentRecord,
                                tableNumber, entry, 0, withScrollBars);
    }
  } else if (state) {
    result = RunSelectionList(tableNumber, modify);
  }
  SetOKValue(result);
}

uint8_t RunFormDialog(int16_t tableNumber, ConstStringPtr formName) {
  std::unique_ptr<FormWindow> owned(new (std::nothrow) FormWindow{});
  FormWindow* form = owned.get();
  if (!form || !formName) return 0;
  Handle table = TableDescriptorOf(tableNumber);
  const int16_t found = table ? FindFormByName(table, formName) : int16_t(0);
  if (found == 0) return 0;
  form->table = table;
  form->tableNumber = tableNumber;
  const bool web = RecordWindowWeb();
  if (CompatibleWindowPlacement() && !web) PlaceRecordWindow(found, form, kPlaceDialogWindow, 0);
  WindowPtr preferred = RecordWindowOfProcess();
  if (!preferred && !web && FormShell().lastDialogWindow) preferred = FormShell().lastDialogWindow();
  // With no window of its own the process would show the form in the
  // current port; when that is no window, or the server's parked main
  // window (which nobody looks at), the dialog gets a window of its own.
  if (!preferred && !web && !CurrentPortShowsForms()) {
    PlaceRecordWindow(found, form, kPlaceDialogWindow, 0);
    preferred = RecordWindowOfProcess();
  }
  form->window = PrepareRecordWindowPort(preferred);
  if (form->window && !web) SelectWindowRecord(form->window);
  if (const TableState* state = CurrentTableState(tableNumber)) {
    form->record = state->recordBuffer;
    form->recordNumber = state->loaded ? -1 : state->currentRecord;
  }
  form->entryAllowed = 1;
  form->fieldsLocked = 1;
  form->formNumber = found;
  EventRecord event{};
  SendRecordWindowEvent(form, &event, kFormEventOpen);
  ActivateRecordWindow(form);
  int32_t chosen = -1;
  while (!form->closeRequested) RecordWindowStep(form, &event, &chosen);
  SendRecordWindowEvent(form, &event, kFormEventAreasRefresh);
  form->recordModified = 0;
  SendRecordWindowEvent(form, &event, kFormEventClose);
  if (!web && form->window) InvalidateRecordWindow(form);
  return form->cancelled ? 0 : 1;
}

bool InRecordWindow() { return RunningFormWindow() != nullptr; }

RecordWindowEntries RecordWindowEntryPoints() {
  RecordWindowEntries entries{};
  entries.runRecordWindow = [](int16_t table, int32_t record) -> int16_t {
    const TableState* state = CurrentTableState(table);
    if (!state) return 0;
    if (OpenRecordWindow(nullptr, 0, TableDescriptorOf(table), state->recordBuffer, record, table, 1, 0, 1)) return 1;
    return FormProcessEnding() ? 2 : 0;
  };
  entries.runListWindow = [](int16_t table, int16_t mode, bool star, bool last) {
    RunSelectionWindow(table, mode != 0 ? 1 : 0, star ? 1 : 0, last ? 1 : 0);
  };
  entries.inRecordWindow = InRecordWindow;
  // The linked record is saved by its caller (in a transaction when the
  // structure asks for one): the window validates it but does not save it.
  entries.enterRecord = [](FormWindow*, int16_t table, uint8_t withScrollBars) {
    const TableState* state = CurrentTableState(table);
    if (!state) return false;
    return RunRecordWindowLoop(nullptr, 0, TableDescriptorOf(table), state->recordBuffer, kNewRecordNumber, table,
                               1, 0, withScrollBars, false) == 1;
  };
  return entries;
}
