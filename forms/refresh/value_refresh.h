// The refresh after a form event: redraws exactly the field objects and
// active objects of a page whose values changed at the current event level
// (event_levels.h), then closes the level. RefreshFormValues itself is
// declared with the run time's object services (form_object_services.h),
// whose callers know it also as RefreshFormObjects.
//
// Drawing is direct when the refresh is given the form window and the form
// table is the window's own; otherwise the refresh clips to the form's
// clip rectangle within the window's visible region. Without a form window
// nothing is drawn directly: changed objects are only invalidated.
//
// The edited object's entry area is the run time's entry editor (the form
// window's entryEditor), the TextEditRecord that NewEntryArea made for it.
//
// The run time's other steps the refresh calls go through
// RefreshRunTimeSteps; each left null is skipped. The drawing of one object
// goes through RefreshDrawing, which defaults to the forms' own drawing.
#pragma once

#include <cstdint>

#include "forms/runtime/form_object_services.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

struct FormWindow;
struct RecordBuffer;
struct TextEditRecord;

// What one refresh pass carries from object to object.
struct RefreshPass {
  FormWindow* form;      // null: nothing drawn directly
  Handle table;          // the form table's definition
  RecordBuffer* record;  // the form record
  Handle editedObject;   // the object being entered, null when none
  TextEditRecord* entryArea;  // its entry area, null when none
  int16_t tableNumber;   // the form table's number
  bool direct;           // drawing into the window's own port, unclipped
  Rect clip;             // FormClipRect at the start of the pass
  Rect update;           // the run time's update rectangle (RowClipRect) at the start
};

// The drawing of one object (tests record the calls).
struct RefreshDrawing {
  void (*drawField)(Handle field, Handle table, RecordBuffer* record, FormWindow* form);
  void (*drawActive)(Handle object, Handle currentObject);
  void (*invalidate)(FormWindow* form, const Rect& rect);  // window coordinates
};
// Copied; null restores the forms' own drawing.
// test seam; default: the forms' own drawing.
void InstallRefreshDrawing(const RefreshDrawing* drawing);

constexpr int16_t kAreaViewsRefreshBegins = 0;  // a level opened
constexpr int16_t kAreaViewsRefreshRuns = 1;
constexpr int16_t kAreaViewsRefreshEnded = 2;

// The run time's steps named by their role (null: skipped).
struct RefreshRunTimeSteps {
  // A plug-in area (types 10 and 11) tells the framework views it holds of
  // the refresh (kAreaViewsRefresh...); an area without views ignores it.
  void (*notifyAreaViews)(Handle area, int16_t phase);
  void (*refreshPackageWindows)(FormWindow* form);
  void (*reselectCurrentObject)(FormWindow* form);
  void (*redrawForm)(FormWindow* form);          // within an update, after a direct refresh
  // The list an object shows, built again from its value: drop-down lists
  // (marked for rebuilding), type 16, and the hierarchical list or pop-up
  // (types 23, 24) given the object's rectangle, font and colours and
  // attached to it. Null: the forms' own RebuildObjectList
  // (forms/loadvars), which leaves type 16 alone.
  void (*rebuildObjectList)(FormWindow* form, Handle object);
  // null: the run time's RunFormEvent for the object on the main form. Both
  // take the current form event's code.
  void (*runObjectAndFormMethods)(FormWindow* form, Handle object, int16_t event);
  void (*deferObjectEvent)(FormWindow* form, Handle object, int16_t event);
  // A type-29 object and the value it was queued with, as the form's next
  // event drains the queue.
  void (*queuedObjectValue)(FormWindow* form, Handle object, int32_t value);
};
// test seam; default: none: each step takes the default stated with it (RunFormEvent, the forms' own lists).
void InstallRefreshRunTimeSteps(const RefreshRunTimeSteps* steps);  // copied; null: none
const RefreshRunTimeSteps& RefreshSteps();

// One object each: redrawn or invalidated when its value changed.
void RefreshFieldObject(Handle object, RefreshPass* pass);
void RefreshActiveObject(Handle object, RefreshPass* pass);

// Sends the current form event (CurrentFormEvent) to one object: a plug-in
// area first, then, with a form window, the object's and the form's methods
// for that event. `kind` is the area's kind argument: kSendCurrentEvent
// hands it the current event; 0, 2 and 3 are its set-up and release kinds.
constexpr int16_t kSendCurrentEvent = 1;
void SendObjectEvent(FormWindow* form, Handle object, int16_t kind);

// The table's current record followed down the process's subtable path;
// null when there is none or the process's current form window shows no
// record. `record` receives the same (may be null).
RecordBuffer* CurrentRecordOfPath(RecordBuffer** record, int16_t tableNumber);

// The lines a text takes wrapped in the rectangle's width in the font, size
// and style; 0 for an empty text.
int16_t TextLineCount(const uint8_t* text, int32_t length, const Rect& rect, int16_t font, int16_t size,
                      int16_t style);
// The scroll maximum of a text shown in an entry area of that rectangle:
// line count - visible lines, at least 0; the visible lines are the height
// divided by (ascent + descent + 1 + leading), minus 1.
int16_t TextScrollMaximum(const uint8_t* text, int32_t length, const Rect& rect, int16_t font, int16_t size,
                          int16_t style);

// The object's rectangle as shown in the form's window (moved by the scroll
// offsets, or to the subform row being drawn), grown by what it paints
// outside and widened by 16 for a scroll bar.
Rect ObjectWindowRect(FormWindow* form, Handle object);
// Invalidates that rectangle in the form's window.
void InvalObjectRect(FormWindow* form, Handle object);

// The type-29 queue of a form window: (object, value) pairs the refresh
// queues and the run time takes at its next event, first queued first.
struct QueuedObjectValue {
  Handle object;
  int32_t value;
};
// False when memory is short (the pair is not queued).
bool QueueObjectValue(FormWindow* form, Handle object, int32_t value);
// False when the queue is empty.
bool TakeQueuedObjectValue(FormWindow* form, QueuedObjectValue* entry);
int32_t QueuedObjectCount(const FormWindow* form);
// Empties the queue at the form's next event, handing each pair whose object
// is still one of the form's to the run time's step (queuedObjectValue).
void DrainObjectQueue(FormWindow* form);
void DisposeObjectQueue(FormWindow* form);
