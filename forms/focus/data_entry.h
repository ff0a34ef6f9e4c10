// Data entry focus: which objects of a displayed form may take the keyboard
// focus and which comes next, the check run when the focus leaves an object
// (the typed text checked and stored, the related-field rules, the data
// change event), the release of the focus, and the form's record-modified
// flag.
//
// Invariants:
// - A refused value keeps the focus: LeaveEntry answers false and changes
//   neither entryObject nor the editor; the caller does not move on.
// - recordModified is only ever set here, never cleared.
// - Every routine that draws or runs a method here restores RowClipRect,
//   the drawing clip, the port and its clip before it returns.
// - A refused value runs no data change method, and the editor keeps the
//   text as typed (unless the related-field rules emptied it).
//
// The entry editor (FormWindow::entryEditor) is the TextEditRecord itself
// carried in the handle-typed field, as the refresh reads it; its release
// goes through FormRunHandlers::disposeTextEditor. An active object's
// activation state and the other readers of object records the focus uses
// are in entry_objects.h.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormWindow;
struct FormEventContext;
struct FormRunHandlers;
struct FormRunTimeServices;
struct RecordBuffer;

// Whether the object can take the focus. moving: the focus moves through the
// objects with the keyboard (false for a click or a request of the
// language). *isPicture / *isBoolean (each may be null) report a picture or
// boolean field. `table` is the table of the object's context (the form's,
// or the subform row's being handled); null: the form's.
bool ObjectIsEnterable(Handle table, Handle object, bool moving, FormWindow* form, bool* isPicture,
                       bool* isBoolean);
// Whether a click on the object is handled as a click for entry.
bool ObjectAcceptsClick(Handle object, FormEventContext* context);
// Whether the object can hold the focus at all.
bool ObjectCanHoldFocus(Handle object);
// From `start` (inclusive) the first object of kind 1 or 9 (11 too when
// listHead is the form's displayed list) that is enterable for a move,
// walking forward along the chain or backward towards listHead; null when
// none.
Handle FindEnterableObject(Handle table, Handle listHead, Handle start, bool forward, FormWindow* form);
// The first enterable object of the current page (its own objects first),
// else of the whole displayed list; skipPage searches the whole list only.
Handle FirstEnterableObject(FormWindow* form, bool skipPage);

// False when the last method assigned exactly this object's field or
// variable (FormChanges, cleared by SnapshotFormState); true otherwise.
bool ObjectNotTouchedByMethod(Handle object, FormEventContext* context);

// The check when the focus leaves an object or its value must be confirmed;
// true when the value was accepted or nothing was to be checked.
// subformIndex 0 and row -1: the main form; otherwise the 1-based entry and
// the row (the related table's current row, or the subrecord's position).
// rowTable is the table of the subform row (a related table or a subtable
// definition), null on the main form; tableNumber the table number of the
// object's context (negative for a subtable row).
bool ValidateEntryValue(Handle table, RecordBuffer* record, Handle object, Handle editor, int16_t subformIndex,
                        int32_t row, Handle rowTable, int16_t tableNumber, bool forceDataChange,
                        FormEventContext* context);
// Takes the focus away from entryObject (and, with leaveRow, commits the
// related subform row it was in); false when a check refused the value.
bool LeaveEntry(bool leaveRow, FormEventContext* context);
// Confirms the focused object's value without leaving it; true when valid.
bool ValidateEntryInPlace(FormEventContext* context);
// The row of the focus subform: the related table's current row, or the
// position of the subtable's current subrecord; *subformIndex its 1-based
// entry. -1 and 0 when the focus is on the main form.
int32_t FocusSubformRow(FormWindow* form, int16_t* subformIndex);
// Ends the item editing of the hierarchical list the object shows.
void EndListItemEditing(Handle object);
// The focused object's modified flag (and dataChanged for a field) set; its
// text scroll bar brought up to date.
void MarkEntryModified(FormEventContext* context);
// Sets recordModified when the record (or a subrecord) changed, the focus
// is inside a subform, or a subform-row transaction runs.
void ComputeRecordModified(FormWindow* form);
// Marks the window as taking keyboard input when it has an object to enter,
// a type-28 button or an object with a shortcut character.
void UpdateWindowKeyInput(FormWindow* form);
// The date style in which a date is put into the editor on entry: 7 or 4.
// displayFormat is a PString (null counts as empty).
int16_t DateEntryStyle(Handle entryFilter, ConstStringPtr displayFormat);

// Where the scrolling-text code brings an object's text scroll bar up to
// date for the editor (installed by that code; null: nothing is done).
using TextScrollBarUpdate = void (*)(FormEventContext* context, Handle editor, Handle scrollBar, Handle object);
void InstallTextScrollBarUpdate(TextScrollBarUpdate update);

// Where a combo box (type 25) hands the text pending in its editor to its
// list before its value is checked (installed by the combo box code; null:
// nothing is handed over).
using ComboTextHandOver = void (*)(Handle object, FormEventContext* context);
void InstallComboTextHandOver(ComboTextHandOver handOver);

// Makes the language tell the form run time of every field and variable a
// method assigns (FormChanges), which ObjectNotTouchedByMethod reads.
void InstallAssignmentTracking();

// Fills the handler slots these steps provide: leaveEntry, validateEntry,
// objectNotTouched, enterable and endListItemEditing.
void AddDataEntryHandlers(FormRunHandlers* handlers);
// Fills FormRunTimeServices::confirmEntryValue.
void AddDataEntryServices(FormRunTimeServices* services);
