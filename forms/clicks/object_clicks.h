// Clicks on form objects: the one routine that takes a click on a displayed
// form once the window routing found it on the form's content, and the
// behaviours it runs for the objects that do not take the focus.
//
// FormObjectClick finds the object clicked, tells double clicks, moves the
// keyboard focus (leaving the old entry object, entering the new one, also
// into the rows of subform areas), opens a subform row in full page on a
// double click, hands the click to the focused object, and for the others
// runs the click behaviour of their display type; then the object's click
// methods run through the button action (RunButtonAction), which runs form
// event 20 instead of 4 when the press record reports a changed value.
//
// Clicks made by program carry a marker in the event's horizontal where:
// kWhereEntryObject (the entry object), kWhereSubformArea (the entry's
// subform area), or any value of kProgramClickLimit or less, which concerns
// the object the caller put into the context's hitObject. They never track
// the mouse, never start a drag and run no first-stage button behaviour; a
// button clicked so from -999 up is pressed without tracking (a key acting
// on it). Values from -999 up count as real clicks for double clicks.
//
// Every routine here is called with the form origin globals and the port
// set, and leaves the clip at contentRect (the list clip in list mode).
#pragma once

#include <cstdint>

#include "forms/actions/button_actions.h"  // PressRecord
#include "platform/base/types.h"

struct FormEventContext;
struct FormRunHandlers;
struct FormWindow;
struct HList;

// Options of a subform area (its subformWord): a double click opens the row
// in full page; a click selects rows (kSubformRowsSelectable, 0x0400, is in
// forms/runtime/form_geometry.h).
constexpr int16_t kSubformDoubleClickDetail = 0x1000;

// The click in the event of `context` on its form window (the event's point
// in the window's coordinates, or a marker). Sets the
// context's hitObject, hitTable and hitRecord.
void FormObjectClick(FormEventContext* context);

// Makes `object` the entry object and lets it behave as clicked by program
// (marker -1000 when `table` is the form's table, -1001 otherwise; modifiers
// 0). A subform area is handed to the subform lists instead.
void EnterObjectAndClick(Handle table, void* record, Handle object, FormEventContext* context);

// Tracks a button (types 2 and 28) and, when released inside, sets its
// variable to 1 and performs its standard action, whose answer becomes
// press->pressed. A disabled variable gives no press.
void PressButton(Handle object, PressRecord* press);

// The standard action of an active object (its `action` byte): cancel,
// accept, delete, the page actions, the edit commands, the clipboard, quit.
// Answers whether the object's methods may run after it. `press` may be
// null.
bool PerformStandardAction(int16_t action, Handle object, FormEventContext* context, PressRecord* press);

// Drags the value of an indicator (types 12 bar, 13 ruler, 14 dial) while
// the mouse is down; `point` is the first point (window coordinates).
void TrackIndicator(Handle object, Point point, FormEventContext* context);

// Lets the user pick a value of choice list `listNumber` for the entry
// object and puts it into the text being entered. False for list -1 or when
// nothing was picked.
bool EnterFromChoiceList(FormEventContext* context, int16_t listNumber);

// The indicator value for a position along it (types 12, 13) or an angle
// (type 14, degrees from 0 to 180): rounded to the step when the step is
// above 0 and held at the maximum.
double IndicatorValueAt(int16_t displayType, double minimum, double maximum, double step, double position,
                        double unitsPerPixel);
// The dial's angle of a point around a centre: the angle plus 90, modulo
// 360, with 181 to 270 taken as 180 and 271 to 359 as 0.
int16_t DialAngle(Point centre, Point point);

// The form's entry follows the list object that holds it: the list's editor
// (editing or not), and the object's font, size and face as the edit
// commands read them.
void TakeListEntryEditor(FormWindow* form, Handle object, HList* list);

// Fills objectClick (FormObjectClick) of the run time's handlers.
void AddClickHandlers(FormRunHandlers* handlers);
