// Subform lists: the areas of a displayed form (object kind 11) that repeat
// a subform once per row, one row per record, listing either the displayed
// chain of subrecords of a subtable field of the form's record (list number
// above 0) or the current selection of another table (list number below 0,
// minus the table number).
//
// Each area has one SubformEntry in the form window's subform table
// (form_window.h), addressed from 1. The operations here draw an area (its
// header band, its rows and its footer band), scroll it, find the row and
// object under a click and select a row; row editing builds on them.
//
// Coordinates: the area object's rectangle is in form coordinates; the area
// is shown shifted by the negated scroll offsets. The subform's objects lie
// below its header band, so a row is drawn with FormDrawOffset = (row left,
// row top - header height). The form window's update rectangle is its
// contentRect.
//
// Drawing a row changes the process's FormClipRect, FormDrawOffset, list
// context and, for a table list, the table's current record; each operation
// puts them back before it returns, and a table list never keeps a row's
// record loaded after drawing. Nothing here allocates what outlives a call.
//
// Failures: an area without an entry, an entry index of 0, a row beyond the
// row count or the selection and a subtable chain shorter than the row end
// the operation without drawing or loading anything.
#pragma once

#include <cstdint>

#include "forms/runtime/form_window.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/controls.h"

struct RecordBuffer;

// Flags of the area object's flag byte (the low byte of its subformWord).
constexpr int16_t kSubformInvertSelection = 1 << 2;
constexpr int16_t kSubformDetailModifies = 1 << 3;

// Scroll bar parts handled by SubformScrollAction.
enum : int16_t {
  kSubformPartUpArrow = 20,
  kSubformPartDownArrow = 21,
  kSubformPartPageUp = 22,
  kSubformPartPageDown = 23,
  kSubformPartThumb = 129,
};

// The marker shown left of the area being edited: icon 'ICON' 760.
constexpr int16_t kSubformMarkerIcon = 760;

// The list context of an entry: made the process's while a row is drawn;
// with it set and hasRecord 0, rows are drawn without records.
struct SubformListContext {
  uint8_t hasRecord;
};

// What a click hands the hit test and the row selection: the form window,
// the point in window coordinates, and the row word the hit test answers
// (the row under the point, -1 for none).
struct SubformClick {
  FormWindow* form;
  Point where;
  int32_t row;
};

// The area's list number (above 0 a subtable field, below 0 minus a table);
// 0 for anything that is no subform area.
int16_t SubformListNumber(Handle areaObject);
// The area object's flag byte.
int16_t SubformAreaFlags(Handle areaObject);

// 1-based index of the entry whose area object is areaObject; 0 when there
// is none or the table is empty.
int16_t SubformEntryIndex(Handle areaObject, const FormWindow* form);

// Draws the whole area; with clipToUpdate clipped to the area within the
// form window's update rectangle.
void DrawSubformArea(Handle areaObject, bool clipToUpdate, FormWindow* form);
// Draws row `row` (0-based) of entry entryIndex.
void DrawSubformRow(FormWindow* form, int16_t entryIndex, int32_t row);
// Runs a row's event `event` with the row's record: the table's second
// method (when table methods run with forms), then the subform's form
// method when the subform takes the event (a list without a header always
// does). A failed method switches the subform's form events off for later
// rows. The caller sets the process's subtable path for a subtable row;
// the form's port, origin and clip rectangle come back afterwards. Drawing
// a row sends the display event; adding one the new-row or existing-row
// event.
void RunRowDisplayEvent(FormWindow* form, const SubformEntry& entry, RecordBuffer* record, int16_t event);

// Finds the area of event->form, the row and the object under `point`
// (window coordinates) and loads that row's record (a table list settles
// the table's record first). *inOutRecord: -2 (as a pointer value) asks
// for no record; -3 for the entry's current record, answered while the row
// and the table's change stamp are still the entry's (else null); any other
// value is replaced by the row's record (null for none). event->row gets
// the row, -1 outside the rows or past the selection. Answers the last
// enterable field or active object of the row that holds the point, or
// null; its rectangle in the row goes to the form window's
// clickedObjectRect.
Handle SubformHitTest(Point point, RecordBuffer** inOutRecord, Handle* outArea, SubformClick* event);
// The two special values of SubformHitTest's record.
inline RecordBuffer* SubformNoRecord() { return reinterpret_cast<RecordBuffer*>(intptr_t(-2)); }
inline RecordBuffer* SubformEntryRecord() { return reinterpret_cast<RecordBuffer*>(intptr_t(-3)); }

// Selects the row under event->where (in the area under it, else the
// current area), inverts the old and the new selection when the area shows
// its selection inverted, makes the row's record current and runs the
// area's click event (4, or 13 when the form window marks a double click).
// A click past the last row selects nothing.
void SelectSubformRow(SubformClick* event);

// The scroll bar's action routine for the five parts; the four operations
// do one part each for entry entryIndex.
void SubformScrollAction(ControlHandle control, int16_t part, FormWindow* form);
void ScrollSubformDown(FormWindow* form, int16_t entryIndex);
void ScrollSubformUp(FormWindow* form, int16_t entryIndex);
void PageSubformDown(FormWindow* form, int16_t entryIndex);
void PageSubformUp(FormWindow* form, int16_t entryIndex);

// Enters an area from the keyboard: its first row becomes current and the
// first enterable object in it gets the focus. For anything that is no
// subform area with an entry, the marker is removed and the current area
// cleared.
void EnterSubformArea(Handle areaObject, FormWindow* form);

// Shows (and, drawn a second time, removes) the marker of the current area
// by exclusive or, flipping subformMarkerShown when it draws (nothing is
// drawn outside the update rectangle or without the icon);
// HideSubformMarker removes it when it is shown.
void DrawSubformMarker(FormWindow* form);
void HideSubformMarker(FormWindow* form);

// The form window's current subrecord of a subtable field (its table of
// current subrecords; null when none), and its setter (which also makes the
// subrecord the engine's current subrecord of the field in the form's
// record; null clears both).
RecordBuffer* FormSubrecord(const FormWindow* form, int16_t field);
void SetFormSubrecord(FormWindow* form, int16_t field, RecordBuffer* subrecord);
