// What the alerts, the error dialogs and the window helpers use of the
// application shell: its form dialogs, its scheduler's window calls and the
// running process's fields. The shell sits above the foundation, so it
// installs these entries at start; the foundation never calls upward.
//
// Contract:
// - An entry left null is skipped, and a skipped entry answers what a process
//   without a screen gets: no dialog opens, a form dialog ends at once as
//   cancelled, the main screen is empty, the process is the scheduler (0),
//   shows no dialogs and records no error codes.
// - ProcessShowsDialogs() is the check every routine that would show a dialog
//   makes first: the process has a screen and is not marked as having none.
// - Main thread only; the table is copied on install.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

struct DialogRecord;  // the shell's dialog record, filled before DlgOpen
struct EventRecord;
struct ChosenDocument;  // alerts.h
using FormDialog = void*;

// The running process's fields these routines read.
struct ProcessFields {
  int16_t number = 0;           // 0 for the scheduler itself
  uint8_t noDialog = 1;         // no screen (web connections and the like)
  uint8_t noErrorDialog = 0;    // set around calls whose errors are handled otherwise
  int16_t holdErrors = 0;       // set by the web server for the time of a call
  uint8_t recordsErrors = 0;    // the process keeps an error code of its own
  uint8_t inTransaction = 0;
  int16_t currentTable = 0;
  uint8_t rebuildsIndexes = 0;  // the index-rebuilding process of the server window
};

struct ShellDialogServices {
  // Form dialogs (the shell's Dlg calls).
  DialogRecord* (*DlgNew)();
  void (*DlgSetText)(DialogRecord* record, const char* object, ConstStringPtr text);
  FormDialog (*DlgOpen)(const char* form, const Rect* rect, int16_t a, int16_t b, int16_t c,
                        DialogRecord* record, int16_t d);
  // Non-zero when the dialog has ended; `cancelled` 1 for a cancel.
  int16_t (*DlgModalDialog)(FormDialog dialog, StringPtr hitObject, uint8_t* cancelled,
                            void* filter);
  void (*DlgGetText)(FormDialog dialog, const char* object, StringPtr text);
  void (*DlgClose)(FormDialog dialog);
  // Frees a record from DlgNew that no dialog took (its DlgOpen failed).
  void (*DlgFreeRecord)(DialogRecord* record);
  // Enables or disables an object of an open dialog (a button, a list).
  void (*DlgEnableObject)(FormDialog dialog, const char* object, bool enabled);
  // Gives an object of an open dialog the focus.
  void (*DlgSelectObject)(FormDialog dialog, const char* object);
  // A hierarchical list of `count` rows (texts, each with its reference) in
  // the object's variable, before DlgOpen; it stays until DlgReleaseList.
  void (*DlgSetList)(DialogRecord* record, const char* object, const ConstStringPtr* texts,
                     const int32_t* references, int32_t count);
  // The reference of the list's current row; false when none is selected.
  bool (*DlgGetListSelection)(FormDialog dialog, const char* object, int32_t* reference);
  void (*DlgReleaseList)(DialogRecord* record, const char* object);
  // Offers an event to the open dialogs (modeless ones first); answers
  // whether one took it.
  uint8_t (*DlgRouteEvent)(EventRecord* event);
  // False once the record has been freed (its dialog closed).
  bool (*DialogIsLive)(const DialogRecord* record);

  // The scheduler's window calls.
  void (*GetMainScreenRect)(Rect* rect, bool wholeScreen);
  void (*ShowProcessWindow)(WindowPtr window);
  int16_t (*SelectProcessWindow)(WindowPtr window);
  void (*SetNextWindowKind)(int16_t kind);
  void (*FlushPendingWindow)();
  void (*CloseSplashWindow)();
  // One step of a layer dialog's modal loop; answers the item hit, 0 for none.
  int16_t (*ModalDialogStep)(WindowPtr dialog);
  void (*CountProcessModal)(int16_t process, int16_t leaving);
  // The document dialog: 0 cancelled, 1 nothing chosen, 2 chosen (filled).
  int16_t (*ChooseDocument)(ChosenDocument* chosen);

  // The running process.
  void (*GetProcessFields)(ProcessFields* fields);
  void (*SetProcessErrorCode)(int16_t code);
};

// Null uninstalls everything (tests).
void InstallShellDialogServices(const ShellDialogServices* services);
const ShellDialogServices& DialogServices();

ProcessFields CurrentProcessFields();
bool ProcessShowsDialogs();
// Empty when the shell has no screen to report.
Rect MainScreenRect();
