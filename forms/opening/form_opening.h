// Opening a form window and the records it shows: the open event (16) sets
// up the run-time record, chooses and loads the form, checks the user's
// access, takes the window stack and the menus, runs the load event, makes
// the window scroll bars and enters the first object; the record-loaded
// event (21) shows the table's current record in the form already open; the
// record-unloading event (22) leaves the record shown. The close (17) is
// CloseFormWindow (forms/runtime/form_window.h).
//
// The caller fills the FormWindow first: window, table, record, tableNumber,
// recordNumber, currentPage or requestedPage, entryAllowed, subrecordForm,
// hasNext, hasPrevious, existingRecord, withScrollBars, fieldsLocked,
// listMode, listEditing and formNumber (0: the table's default form).
//
// Failures (no form, a form that cannot be loaded, the form's or the table's
// access refused) are reported to the user, leave opened 0 and set
// closeRequested and cancelled: the caller's loop then closes the window.
// A failed open builds nothing the close would have to release.
//
// The shell is reached through FormShellHooks: the window's hooks and
// registration, the window stack and the menus of its bar (taken only for
// the process's current form port or its auxiliary window), the form's menu
// bar, the tables in use, the window stack count and the windows the load
// methods left above it, the banner option and the count of forms opened
// while stopping. A null hook does what a process without a screen does.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormEventContext;
struct FormRunHandlers;
struct FormWindow;

// Kind 16.
void OpenFormWindow(FormEventContext* context);
// Kind 21: the record now current in the table's state, in the same form.
void ShowNextRecord(FormEventContext* context);
// Kind 22.
void LeaveShownRecord(FormEventContext* context);

// Installs open, recordLoaded and recordUnloading.
void AddOpeningHandlers(FormRunHandlers* handlers);

// The form chosen for the open: formNumber; when it is 0, the input form
// (the output form in list mode) the current process chose for the table
// (SET INPUT FORM, SET OUTPUT FORM), else the table's default one. 0 when
// the table has none.
int16_t ChooseFormNumber(Handle table, int16_t tableNumber, int16_t formNumber, bool listMode);

// Codes the open leaves in RuntimeErrorCode.
constexpr int16_t kFormAccessRefusedCode = -9991;
constexpr int16_t kFormNotLoadedCode = -9988;
// The alert of a form the user may not open: messages 5 and 6 of list 56
// joined; RuntimeErrorCode -9991.
void ReportFormAccessRefused();

// The menus of the layer's menu bar, as the shell installs them for the open
// and the close (saveAndDisableMenus, restoreMenuStates): each menu's enabled
// state saved in a new handle of (menu handle, enabled byte) entries of
// kMenuStateEntryBytes ended by a null entry, and every menu disabled but
// the Edit menu (262, else the older 259: neither saved nor dimmed); the
// restore gives each menu still in the bar its saved state. Null when memory
// is short (nothing is disabled then).
constexpr int32_t kMenuStateEntryBytes = 16;
Handle SaveMenuBarStates();
void RestoreMenuBarStates(Handle states);
