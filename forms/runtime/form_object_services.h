// The object services of the form run time: drawing objects and subform
// rows, refreshing changed values, the controls kept per page, an object's
// rectangle and drag test, and the area events sent to plug-in areas.
//
// The object drawing here is a stand-in that later work replaces with the
// drawing of each kind: it frames each visible object's rectangle in its
// colours (fore colour frame over its back colour). Callers depend on the
// names and arguments only. Where the callers of this run time know these
// operations by another name, the alias below keeps that name.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/controls.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/drawing/page_controls.h"

struct FormWindow;

// The rectangle in which an object is drawn: its stored rectangle (a hidden
// object's is kept 10000 pixels up and left of where it would appear).
Rect ObjectRect(Handle object);
// A hidden object (its hidden byte set).
bool ObjectIsHidden(Handle object);
// How far up and left of its place a hidden object's rectangle is kept.
constexpr int16_t kHiddenObjectShift = 10000;
// Where the object appears (a hidden one: where it would), and the setter
// that stores such a rectangle, kept off the form while the object hides.
Rect ApparentObjectRect(Handle object);
void SetApparentObjectRect(Handle object, const Rect& rect);
// Whether the object may be dragged from the point (form coordinates):
// field objects and active objects only, through the installed drag test;
// false for other kinds and while no test is installed.
using ObjectDragTest = bool (*)(Handle object, Point pointInObject);
void InstallObjectDragTest(ObjectDragTest test);  // null: nothing drags
bool CanDragObject(Handle object, FormWindow* form, Point point, int16_t flag);

// Draws a chain of objects at the form's origin (FormOriginH, FormOriginV)
// in the current port: the drawing handler installed in FormRunHandlers
// when there is one, else the stand-in. Hidden objects are not drawn.
void DrawFormObjects(Handle table, void* record, Handle objects, int16_t mode, int16_t flag, FormWindow* form);
void DrawFormObject(Handle object, int16_t mode, int16_t flag);
// Redraws the objects of the list whose values changed at the current event
// level and closes the level, always (forms/refresh/value_refresh.h); null objects
// only leave the window's pending update region to the next update.
void RefreshFormValues(FormWindow* form, Handle objects, Handle table, void* record, Handle focused, Handle editor,
                       int16_t tableNumber);
inline void RefreshFormObjects(FormWindow* form, Handle objects, Handle table, void* record, Handle focused,
                               Handle editor, int16_t tableNumber) {
  RefreshFormValues(form, objects, table, record, focused, editor, tableNumber);
}
// Draws a subform area (its header, rows and footer) clipped to the area
// within the form's content: the subform lists' drawing.
void DrawSubformArea(Handle area, FormWindow* form);
inline void DrawSubformRows(Handle area, FormWindow* form) { DrawSubformArea(area, form); }
// Prepares the variables shown by the active objects before drawing (the
// button-like objects' values become numbers, forms/loadvars); false when
// no database is open.
bool PrepareObjectValues(Handle objects, Handle table, void* record);

// Sends area event `event` with its argument to a plug-in area object
// (display types 10 and 11) through the shell's area hook; answers the
// area's reply, 0 when it takes no events.
intptr_t SendAreaEventToObject(FormWindow* form, Handle area, int16_t event, intptr_t argument);
// The same with a record of its own as the event's data (the drop record
// of event 82), handed to the area as it is.
intptr_t SendAreaEventRecord(FormWindow* form, Handle area, int16_t event, const void* record);
// An active object that is a plug-in area.
bool IsPluginAreaObject(Handle object);
// Whether the object is one of an opened form window's objects (its page's
// and its extra chains, group members included). Only handles of those
// live chains are read, so `object` may be one freed meanwhile.
bool FormWindowHoldsObject(const FormWindow* form, Handle object);

// The controls of an object: the text scroll bar of a field object or an
// active object (none for plug-in areas).
ControlHandle ObjectScrollBar(Handle object);
// Moves a scroll bar object's control to the object's rectangle at the
// origin.
void RepositionScrollBarObject(Handle object);
// The control of entry i of objectControls, null past the end.
ControlHandle ObjectControlAt(FormWindow* form, int16_t index);
