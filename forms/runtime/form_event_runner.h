// Running form events: the object's own method, the detail form's methods of
// a subform row, the table method and the form method, each in the right
// context (table, record, subtable path, drawing origin and clip), then the
// refresh of the form. Also the entry points the rest of the run time uses
// for particular events, the set of characters a form handles itself, the
// help key and the window hooks that forward a form window's updates.
//
// A method may yield to other processes: every global set here (origin,
// clip, error code) is set again from the form after each method.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct FormWindow;
struct FormEventContext;
struct RecordBuffer;

// Object codes that stand for the whole form; they turn into events 10, 11
// and 12 with no object.
inline Handle FormLevelObject(int16_t code) { return reinterpret_cast<Handle>(intptr_t(code)); }
constexpr int16_t kFormLevelCode = -1;   // event 10
constexpr int16_t kFormLevelCode11 = -5;  // event 11
constexpr int16_t kFormLevelCode12 = -6;  // event 12

// Event codes the run time sends.
enum : int16_t {
  kEventValidateRow = 3,
  kEventClick = 4,
  kEventFormLevel = 10,
  kEventDoubleClick = 13,
  kEventLeave = 14,
  kEventDrop = 16,
  kEventKeyBefore = 17,
  kEventMenuToDialog = 18,
  kEventDataChange = 20,
  kEventClose = 24,
  kEventKeyAfter = 28,
};
constexpr int16_t kAreaDropEvent = 82;
// The transient error code cleared after a refresh.
constexpr int16_t kTransientErrorCode = -1000;

// The database's key settings (read at start): a character and a modifier
// mask for each of the subform, accept and cancel keys.
struct FormKeySettings {
  uint16_t subformKey;
  uint16_t subformModifiers;
  uint16_t acceptKey;
  uint16_t acceptModifiers;
  uint16_t cancelKey;
  uint16_t cancelModifiers;
};
extern FormKeySettings KeySettings;
// Which of the run time's two character mapping tables compares shortcuts
// (0 upper case of the Mac character set, 1 plain upper case of ASCII).
extern uint8_t KeyCharMapSwitch;
uint8_t KeyCharMap(uint8_t c);

// What the last click's methods answered (3 withdraws a close request), and
// the process's pending key byte, cleared before a form-level event.
extern int16_t MethodResultCode;
extern uint8_t PendingKeyByte;

// The call-back of a dialog built on a form, run after each event's methods.
using FormDialogCallback = void (*)(ConstStringPtr objectName, void* dialog, void* data, ConstStringPtr name,
                                    int16_t event, int16_t button);

// subformIndex 0: the main form; row -1: the subform as a whole (the origin
// of row 0). `object` is an object, null, or FormLevelObject(code).
void RunFormEvent(Handle table, RecordBuffer* record, int16_t methodNumber, int16_t subformIndex, int32_t row,
                  Handle object, int16_t event, Handle eventObject, FormWindow* form);

// Event 14 for the object in the subform row of the key (subform index in
// the high 16 bits, row in the low) or, for key 0, on the main form.
void RunLeaveEvent(int32_t key, Handle object, FormEventContext* context);
void RunClickEvent(FormEventContext* context);
// Event 28 (after) or 17 for the focused object; answers keyAccepted.
bool RunKeystrokeEvent(int32_t keyAccepted, bool after, FormEventContext* context);
void RunFormLevelEvent(FormEventContext* context);
void DeliverDrop(FormEventContext* context);
bool SendEventToEntryArea(FormEventContext* context, int16_t areaEvent);
void BuildSpecialKeySet(FormEventContext* context);
bool HelpKey(FormWindow* form, const EventRecord& key, int16_t modifiers);

// The window hooks registered at open: an update is handed to the event
// handler once the form is ready, else noted in updatePending; any other
// event only once ready.
void FormUpdateHook(FormWindow* form, WindowPtr window);
void FormEventHook(FormWindow* form, EventRecord* event);

// The whole-form event as FormRunHandlers::runFormEvent takes it.
void RunWholeFormEvent(FormEventContext* context, int16_t event);
// Fills the entries of a handler table that these steps provide (the form
// events, the release of the objects, the delivery of a drop); the program
// installs the table once every provider has filled its own.
struct FormRunHandlers;
void AddFormEventHandlers(FormRunHandlers* handlers);

// The row key of RunLeaveEvent.
inline int32_t SubformRowKey(int16_t subformIndex, int16_t row) {
  return int32_t((uint32_t(uint16_t(subformIndex)) << 16) | uint16_t(row));
}
