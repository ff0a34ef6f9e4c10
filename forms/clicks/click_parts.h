// What the files of the click folder share: the display types and codes
// they name, and the steps one file hands to another.
#pragma once

#include <cstdint>

#include "forms/clicks/object_clicks.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"

struct FormEventContext;

// Drag flags of an object dragged from a click (in the content or on the
// object itself).
constexpr uint16_t kClickDragFlags = 0x400;

// Display types named here only (the others are in active_object_fields.h
// and box_clicks.h).
constexpr int16_t kClickPopUpMenu = 5;
constexpr int16_t kClickLookButton = 18;
constexpr int16_t kClickLookCheckBox = 19;
constexpr int16_t kClickLookRadio = 20;
constexpr int16_t kClickDropDownList = 21;
constexpr int16_t kClickPictureGrid = 22;
constexpr int16_t kClickComboBox = 25;
constexpr int16_t kClickPictureButton = 27;
constexpr int16_t kClickTabControl = 16;
constexpr int16_t kClickPicturePopUp = 17;
constexpr int16_t kClickSplitter = 29;
constexpr uint8_t kClickActionCancel = 1;

// The mark that the language's run-time error dialog puts in dataChanged on
// its message text: the text is read-only.
constexpr uint8_t kReadOnlyTextMark = 27;
// The code the dialog's hit call-back gets for a double click on a look
// button.
constexpr int16_t kDialogLookButtonHit = 25;

// Type 21, and type 26 unless its look is 1, 4 or 5: a drop-down list.
bool IsDropDownListObject(Handle object);
// The click's event record handed whole to a plug-in area; its answer 301
// runs the form event the area asked for (AreaCursorFormEvent).
void SendClickToArea(Handle object, FormEventContext* context);
// The click behaviour of the object's display type for an object that does
// not take the focus; sets press->pressed.
void RunTypeClick(Handle object, FormEventContext* context, PressRecord* press, bool byProgram);
// Step 6's hierarchical list click, shared with type 24 of the table.
void ClickListObject(Handle object, FormEventContext* context, PressRecord* press, bool realClick);
// A splitter dragged with the mouse from the event's point: the distance it
// moved (0 for a click made by program).
int16_t FollowSplitter(Handle object, FormEventContext* context);
// The context's event with its point made global (the form window's port
// gives the conversion), as the handlers that follow the mouse themselves
// from a global point take it. A marker is left as it is.
EventRecord GlobalClickEvent(const FormEventContext* context);
// The drag of an object still held down after a real click.
void StartDragIfHeld(Handle object, FormEventContext* context, bool realClick);
// lastClickTick and lastClickObject after a click.
void RememberClick(FormEventContext* context, Handle clickObject, bool realClick);
