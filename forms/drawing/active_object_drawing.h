// Drawing of active objects (kind 9, bound to a variable): variables shown
// or entered, buttons, check boxes, radio buttons, pop-up menus, scrollable
// areas, indicators, plug-in areas, hierarchical lists and the types the
// form run time draws itself; the recolouring of selected list rows in the
// system highlight colours; and an object's value as the text it shows.
//
// Values are formatted with the foundation's display formats; a value of
// an undefined or unexpected kind shows as an empty text. Everything draws
// into the current port, shifted by the process's FormDrawOffset, and ends
// black on white.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

// What the pieces of DrawActiveObject share for one object: its value (a
// shallow copy of the variable's; the handles stay the variable's), its
// rectangles, the text made from the value and how it is justified, and
// the object (locked while drawn).
struct ActiveDrawWork {
  TaggedValue value;
  Rect rect;      // shifted by FormDrawOffset
  Rect textRect;
  uint8_t text[256];  // PString
  int16_t length;
  int16_t justification;  // -1 right, 0 left, 1 centred
  Handle object;
};

// The drawing the form run time does itself: the types 16 to 22 and 25 to
// 27 (`routine` 16, 17 with mode 0 for type 17 and 1 for 27, 18 for the
// state objects 18 to 20 with the type as mode, 21 for the drop-down lists
// with the type as mode, 22 with the value as a 16-bit number), the
// hierarchical list of a value that draws itself, and the current item of
// an object's choice list (false when it has none). A null entry draws
// nothing, but for the hierarchical list, which then draws itself where
// the list display set it up (HListDraw).
struct ActiveObjectRunTimeDrawing {
  void (*drawOwnType)(Handle object, const ActiveDrawWork* work, int16_t routine, int16_t mode, bool disabled);
  void (*drawList)(Handle object, struct HList* list);
  bool (*choiceItemText)(Handle object, const TaggedValue* value, StringPtr text);
};
void InstallActiveObjectRunTimeDrawing(const ActiveObjectRunTimeDrawing* drawing);  // copied; null: none
// The entries installed now, so that one routine can be filled in alone.
ActiveObjectRunTimeDrawing CurrentActiveObjectRunTimeDrawing();

// The area event kind with which plug-in areas are asked to draw.
constexpr int16_t kAreaUpdateEvent = 6;

// Draws one active object. `currentObject` is the form window's current
// object (null when none): it takes the focus and the default ring.
// With skipPlugInAreas plug-in areas get no update event.
void DrawActiveObject(Handle object, Handle currentObject, bool skipPlugInAreas);

// Row `element` (1-based) of a scrollable area at the port's pen position.
void DrawListRow(int32_t element, ActiveDrawWork* work, bool transparent);
// The value as text in the object's rectangle.
void DrawValueText(ActiveDrawWork* work);
void DrawPopupMenuObject(ActiveDrawWork* work, bool disabled);
void DrawHListPopup(ActiveDrawWork* work, bool disabled);

// Recolours a drawn rectangle to (select) or from (not select) the system
// highlight colours. With `quick` deselecting only erases, selecting does
// nothing.
void HighlightWithSystemColors(const Rect& rect, bool select, bool quick);

// A new non-relocatable block (AllocBlock; the caller frees it) with the value
// formatted as the object shows it, the bytes without a length byte;
// `length` receives the count. Null for values not shown as text.
Ptr FormatObjectValueText(Handle object, const TaggedValue* value, int32_t* length);

// Types 21, and 26 unless its look is 1, 4 or 5.
bool ObjectIsDropDownList(Handle object);
// An active object whose variable carries the disabled mark; false for
// other kinds.
bool ActiveObjectIsDisabled(Handle object);
