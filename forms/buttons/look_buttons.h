// Look buttons (display types 18 to 20), highlight buttons (8), radio
// pictures (9) and picture grids (22): the clicks the object click switch
// hands them, their drawing through the look, and the radio groups they
// clear.
//
// Every value is read and written through the object's variable (process or
// interprocess, as the object says); a disabled variable ignores clicks. A
// number written keeps the variable's type: a longint holds it, an 8-byte
// number holds it in its upper 32 bits, anything else is cleared and becomes
// a real. Rectangles handed to the drawing are in the port's coordinates;
// the clicks place the object at the form origin (FormOriginH, FormOriginV).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/colour_codes.h"
#include "platform/base/types.h"

struct FormWindow;

// Highlight styles of types 8 and 9 (ActiveHighlightMode), decided at the
// first click.
constexpr uint8_t kHighlightUndecided = 0;
constexpr uint8_t kHighlightPlain = 1;
constexpr uint8_t kHighlightColour = 2;

// Numbers in the variables of these objects: a longint holds the number, a
// real a double, an 8-byte number its upper 32 bits; they are read with
// FormNumberOf and written by the forms' one writer, StoreFormNumber.
// LookValueNonZero tells a set value (an 8-byte number with either half
// non-zero).
bool LookValueNonZero(const TaggedValue* value);

// The ObjectOptions byte of a look button that makes its tracking end once
// the mouse is more than 5 pixels outside (option byte A, set).
bool LookButtonTracksNearOnly(Handle object);

// Types 18 to 20: the look's answer, 1 when released inside (the variable
// is then written). pressOnly and contextClick are handed to the look
// (state2 bits 0 and 1).
uint8_t ClickLookButton(Handle object, uint8_t pressOnly, FormWindow* formWindow, uint8_t contextClick);
void DrawLookButton(Handle object, const Rect& rect);
// The picture-button part (sub-kind 15) drawn by `look` (null: LookDraw).
void LookButtonPart(const Rect& rect, uint8_t on, uint8_t disabled, LookRoutine look);
// Lightens the face grey of what the port shows in the rectangle; nothing
// on an off-screen or printing port.
void LightenArea(const Rect& rect);

// Type 8: 1 when released inside (the variable then holds 1).
uint8_t ClickHighlightButton(Handle object);
// Type 9: 1 when released inside (the variable toggles and its group is
// cleared).
uint8_t ClickRadioPicture(FormWindow* formWindow, Handle object);
// Sets to 0 every other member of the object's group on the window's
// displayed objects: the same display type and the same upper-cased first
// character of the variable's name; each one changed is invalidated.
void ClearRadioGroup(FormWindow* formWindow, Handle object);

// Whether the automatic action sets the variable back to 0 after the
// object's action: types 2, 7, 8, 18, 28, 29, and picture buttons that
// switch back when released.
uint8_t ResetsAfterAction(Handle object);

// Type 22: the value is the current cell; the display format goes to the
// look. The click answers 1 when another cell was chosen.
void DrawPictureGrid(Handle object, const Rect& rect);
uint8_t ClickPictureGrid(Handle object);

// A group box part (sub-kind 3, enabled, without focus) through `look` or
// LookDraw.
void LookGroupBox(const Rect& rect, ConstStringPtr title, int16_t justification, LookRoutine look);
