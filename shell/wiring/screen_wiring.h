// The server window process's dialogs on a screen: fills the network's
// ServerScreenHooks with the shell's forms "Server Window", "Cache Window",
// "ServerQuit" and "Shutting Down Server". The server's main calls it at
// start; it stands above every layer, as the main does.
#pragma once

#include <cstdint>

struct DialogEntryServices;
struct DialogRecord;
struct FormShellHooks;

// `canShowDialogs` null: the program's own test (CanShowDialogs).
void InstallServerScreens(bool (*canShowDialogs)() = nullptr);

// The dialogs open now (null when closed), for the tests.
DialogRecord* ServerWindowDialog();
DialogRecord* CacheWindowDialog();
DialogRecord* ShutdownWindowDialog();
// The reference the tasks list gives a row: group and process.
constexpr int32_t TaskRowReference(int16_t group, int16_t process) {
  return int32_t(uint32_t(uint16_t(group)) << 16 | uint16_t(process));
}

// The form run time's services of the running process's windows, filled
// into `hooks` (forms/runtime/form_host.h): the process's window stack (its
// current window, depth, top entry, the push of a record window over it and
// the close down to a level), the form window shown in a window of the
// stack (each form names its window from its open to its close) and the
// process's front form, the activation of a window for its process,
// the stack space left, the menus of the bar (when the process owns the bar
// on screen) disabled while a form opened in the process's current window
// or a page change runs (restored by its close or the page's end), the size
// box and the clipboard window's own activation and boxes.
void FillFormWindowShellHooks(FormShellHooks* hooks);
// The end of a process closes the forms shown in the windows of its stack
// through their own close and forgets those it showed elsewhere.
void InstallProcessWindowClosers();

// The plug-ins' dialog codes (plugins/host/callback/dialog_entries.h) served
// by the forms' dialogs: every slot of `entries` filled.
void FillDialogEntryServices(DialogEntryServices* entries);
