// The states of the 27 automatic actions a form's buttons can carry, and the
// buttons and menus that follow them.
//
// The command state table is 28 bytes, entries 1 to 27 used (entry 0 is
// never read); each entry is 1 (enabled), 0 (disabled) or 255 (left as it
// is). An automatic button is an active object of type 2, 7, 8, 18, 27 or 28
// whose action number (1 to 27) is set; it is enabled or disabled through
// bit 15 of its variable's attribute word (set = disabled), and a change
// marks the variable's change word (-1) so that the button is drawn again.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormWindow;
struct FormEventContext;
struct FormRunHandlers;

constexpr int32_t kCommandStateTableSize = 28;
constexpr uint8_t kCommandStateLeave = 255;

// Automatic action numbers.
enum : uint8_t {
  kActionCancel = 1,
  kActionAccept = 2,
  kActionNextRecord = 3,
  kActionPreviousRecord = 4,
  kActionFirstRecord = 5,
  kActionLastRecord = 6,
  kActionDeleteRecord = 7,
  kActionNextPage = 8,
  kActionPreviousPage = 9,
  kActionFirstPage = 10,
  kActionLastPage = 11,
  kActionEditRow = 12,
  kActionRowAction13 = 13,
  kActionRowAction14 = 14,
  kActionGoToPage = 15,
  kActionSplitter = 16,
  kActionUndo = 17,
  kActionSelectAll = 22,
  kActionShowClipboard = 23,
  kActionDesign = 24,
  kActionQuitRequest = 25,
  kActionQuit = 27,
  kLastAction = 27,
};

// Display types of buttons that carry automatic actions.
bool IsAutomaticButtonType(uint8_t displayType);
// An active object of one of those types whose action is 1 to 27.
bool IsAutomaticButton(Handle object);
// The number of pages of the form's header (page 0 not counted); 0 without
// a sound header.
int16_t FormPageCount(const FormWindow* form);

// Fills the table for the form: entries 3 to 7 from the record navigation,
// 8 to 11 from the page shown, 12 to 14 from the subform focus, 16 from a
// focused plug-in area, 17 to 23 the Edit menu (only when the form's window
// is the front window), 24 design access, 25 the quit request, 26 always.
// In a dialog context entries 3 to 7 and 12 to 14 are left as they are.
void ComputeCommandStates(FormWindow* form, uint8_t table[kCommandStateTableSize]);
// Sets or clears the disabled bit of every automatic button shown whose
// entry is not 255; true when any bit changed. A button whose variable does
// not exist is left alone.
bool ApplyActionButtonStates(FormWindow* form, const uint8_t table[kCommandStateTableSize]);
// Both for the context's form window; true when a button changed.
bool UpdateActionButtons(FormEventContext* context);
// Action 25: outside form event handling and with the application's run
// mode 1, sets the application's quit request (QuitRequested).
void RequestQuit(FormEventContext* context);
// Computes the table and hands entries 17 to 23 to the Edit menu.
void UpdateEditMenu(FormWindow* form);

// The handler slots served here: refresh (automatic buttons, the Edit menu
// and the objects whose values changed) and menuStates (the Edit menu).
void AddActionHandlers(FormRunHandlers* handlers);
