// Record windows: the commands that show a form in a window of their own and
// wait until the user ends it. Adding or modifying one record through the
// table's input form (OpenRecordWindow), displaying or modifying the
// selection as a list through the output form (RunSelectionWindow, which
// opens one record directly when the selection holds exactly one), and a
// form shown as a dialog (RunFormDialog).
//
// Each owns its form window for the time of the call: fills it, sends the
// open event, runs its own event loop around FormHandleEvent until the form
// asks to end, performs the save and the navigation the ending action asks
// for (endReason), sends the close event and frees it. During each step the
// process's current form window is the record's and is put back afterwards:
// other forms of the same process may run in between.
//
// A web process waits for the browser instead of reading events (the shell's
// waitForWebForm; absent: the loop ends as cancelled). A process asked to
// quit or aborting ends the loop as cancelled.
//
// Ownership: the record window record is made and freed here; its
// callerCode stays the caller's. The window it shows stays on the process's
// window stack for the next record window.
#pragma once

#include <cstdint>

#include "forms/runtime/form_window.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"

struct RecordBuffer;

// A FormWindow followed by what the record window's loop keeps.
struct RecordWindow : FormWindow {
  EventRecord windowEvent;       // handed to FormHandleEvent; the validate query answers in its message
  uint8_t recordSaved;           // the record shown was loaded, or saved after a validate
  uint8_t startedInTransaction;  // the process was in a transaction when the window opened
  Handle callerCode;             // the caller's code blocks of the input form's method (the caller's)
  int16_t callerCodeCount;
  int32_t pendingRecord;  // the record to show next (-3 a new one)
  int32_t windowTable;
};

// Kinds of PlaceRecordWindow.
enum : int16_t {
  kPlaceListWindow = 1,
  kPlaceRecordWindow = 2,
  kPlaceDialogWindow = 3,
};

// The base position of placed list and record windows, and the cascade step
// per process above process 3 (pixels).
constexpr int16_t kRecordWindowLeft = 10;
constexpr int16_t kRecordWindowTop = 45;
constexpr int16_t kCascadeRight = 10;
constexpr int16_t kCascadeDown = 20;

// The structure holds the window-placement option ("FCMP" 0): record and
// list windows are placed by PlaceRecordWindow.
bool CompatibleWindowPlacement();

// Adds (-3) or modifies a record of the table in its input form; 1 when the
// form ended without cancel. 0 at once when memory is short.
uint8_t OpenRecordWindow(Handle callerCode, int16_t callerCodeCount, Handle table, RecordBuffer* record,
                         int32_t recordNumber, int16_t tableNumber, uint8_t entryAllowed, uint8_t subrecordForm,
                         uint8_t withScrollBars);
// Displays (modify 0) or modifies the table's selection; the process's OK is
// 1 when accepted, else 0.
void RunSelectionWindow(int16_t tableNumber, uint8_t modify, uint8_t noShortcut, uint8_t withScrollBars);
// The table's form of that name as a dialog over the current record; 1 when
// accepted, 0 when cancelled, the form is not found or memory is short.
uint8_t RunFormDialog(int16_t tableNumber, ConstStringPtr formName);
// Computes the bounds of a list (kind 1), record (2) or dialog (3) window
// for the form (0: the table's current output or input form) and opens it
// on the process's window stack, unless the window on top can be reused.
void PlaceRecordWindow(int16_t formNumber, FormWindow* window, int16_t kind, uint8_t withScrollBars);
// Shows pendingRecord in the window (events 22 and 21).
void LoadRecordWindowRecord(RecordWindow* window);
// The save step of the accept and navigation actions: the validate query
// (event 19), then the save of a modified record, the transaction validated
// when the window did not start inside one. A refusal or a failed save
// clears recordSaved and closeRequested: the form stays open.
void SaveRecordWindowRecord(RecordWindow* window);
inline void AcceptRecordInWindow(RecordWindow* window) { SaveRecordWindowRecord(window); }
// Validates the process's transaction when the window did not start inside
// one (the forms' transaction mark cleared); answers the engine's error.
OSErr ValidateFormTransaction(RecordWindow* window);

// The process is inside a record window or an entry form.
bool InRecordWindow();

// What the program installs of the record windows: the command library's
// higher services for the record and list window commands, and the
// linked-record entry of the data entry.
struct RecordWindowEntries {
  // 1 accepted, 2 left because the process must end, 0 otherwise.
  int16_t (*runRecordWindow)(int16_t table, int32_t record);
  // mode 0 display, 1 modify; star: no one-record shortcut; last: scroll bars.
  void (*runListWindow)(int16_t table, int16_t mode, bool star, bool last);
  bool (*inRecordWindow)();
  // The related table's current (new) record entered in its input form.
  bool (*enterRecord)(FormWindow* callingForm, int16_t table, uint8_t withScrollBars);
};
RecordWindowEntries RecordWindowEntryPoints();
