// What the dialogs need of the application shell above the forms: the
// running process's compiled-code state, its menu bar, its windows, the
// screen and the web form server. The program installs DialogShellHooks at
// start (as it installs FormShellHooks); a hook left null answers as a
// process of a server without a screen: no dialogs can be shown, no menu
// bar, no web process, nothing drawn, no database open.
//
// The process number, web process and abort tests are the forms run time's
// (FormShell()).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct DialogRecord;
struct FormWindow;

struct DialogShellHooks {
  // The server may show dialogs (not a service without the desktop).
  bool (*canShowDialogs)();
  // The running process's compiled-code entry and mode byte.
  void (*getCompiledCode)(void** entry, uint8_t* mode);
  void (*setCompiledCode)(void* entry, uint8_t mode);
  // The process's form-loading flag; answers the old value.
  uint8_t (*swapFormLoadingFlag)(uint8_t value);
  // Table 1's definition when a database with tables is open, else null.
  Handle (*firstTableDefinition)();
  int16_t (*formDisplaySetting)();
  bool (*toolbarShown)();  // null: the frame's setting (FrameKeepsToolbar)

  // The process's menu bar object (held from retain to release; null none).
  void* (*retainMenuBar)();
  void (*releaseMenuBar)(void* bar);
  bool (*barHasMenu)(void* bar, int16_t menu);
  void (*disableAllExcept)(void* bar, int16_t menu);  // 0: none spared
  void (*enableAll)(void* bar);
  void (*redrawMenuBar)(void* bar);  // only when the process owns the bar

  // Windows of processes (shown and selected through the foundation's
  // ShellDialogServices). Windows made while set are floating windows.
  void (*setFloatingCreation)(bool floating);
  // Gives a new dialog window the kind "DLQZ" in the window kinds registry.
  void (*registerDialogWindow)(WindowPtr window);
  int16_t (*nextWindowKind)();
  int16_t (*frontProcessWindowKind)();  // the kind of the process's front window entry
  void (*disposeWindow)(WindowPtr window);
  void (*hideWindow)(WindowPtr window);
  bool (*windowOfCurrentProcess)(WindowPtr window);
  void (*drawWindowNow)(WindowPtr window);
  // Routing: whether the window's entry takes menu commands, and the window
  // that receives keys.
  bool (*acceptsMenuCommands)(WindowPtr window);
  WindowPtr (*keyWindow)();

  // The web form server: the process's current web form window, the swap
  // that makes a dialog (or, put back, the form it hid) the current form
  // window while it waits, and the wait for the browser (3 validated, 14 or 15 cancelled,
  // kWebFormAborted: the dialog ends cancelled; anything else ends nothing).
  FormWindow* (*webFormWindow)();
  FormWindow* (*swapWebDialog)(FormWindow* form);
  int16_t (*waitForWebForm)(FormWindow* form);
  bool (*webConnection)();
};
void InstallDialogShellHooks(const DialogShellHooks* hooks);  // copied; null: none
const DialogShellHooks& DialogShell();

// Web answers.
constexpr int16_t kWebFormValidated = 3;
constexpr int16_t kWebFormCancelled = 14;
constexpr int16_t kWebFormCancelledToo = 15;
constexpr int16_t kWebFormAborted = -1;
