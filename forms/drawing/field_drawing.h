// Drawing of database fields (kind 1) on a form, with or without their
// record's data, and the click or key handling of a boolean field.
//
// Everything draws into the current port, shifted by the process's
// FormDrawOffset, and ends black on white in text mode 1. Looks draw the
// boolean parts and the borders: the record is filled here and handed to
// the field's look routine, or to LookDraw when it has none.
#pragma once

#include <cstdint>

#include "foundation/text/colour_codes.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"

struct FormWindow;
struct RecordBuffer;

// The record argument of DrawFieldObject that asks for no data: the field
// is drawn without its value.
inline RecordBuffer* NoFieldData() { return reinterpret_cast<RecordBuffer*>(intptr_t(-1)); }

// Draws one field object. `table` is the definition (TableDescriptor
// handle) of the form's table; a field of another table uses that table's
// current record in the current process. A null record draws no value
// either. `formWindow` (may be null) gives the current object for the
// focus mark.
void DrawFieldObject(Handle field, Handle table, RecordBuffer* record, FormWindow* formWindow);

// Draws one field object of a form shown without a record: its value comes
// from valueTexts, one 32-bit entry per field of `table` (a text handle, or
// for a boolean field 0 undefined, 1 true, 2 false).
void DrawFieldObjectFromText(Handle field, Handle table, Handle valueTexts);

// The new value of a boolean field after a mouse down (kind 1) or a key
// (kinds 3 and 5) in `rect`; other events keep the value. `labels` is the
// field's format (true and false labels around ";"); empty takes the
// default labels. In three-state mode -1 is the undefined value. `handled`
// (may be null) tells whether the event was taken.
int16_t TrackBooleanField(const EventRecord* event, const Rect& rect, int16_t value, ConstStringPtr labels,
                          LookRoutine lookRoutine, Handle object, bool threeState, bool* handled);
