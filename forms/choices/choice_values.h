// Values of array-bound objects: pop-up menus, drop-down lists, combo boxes
// and tab controls are active objects whose variable holds their choices,
// either as an array (the current element is the choice; element 0 exists
// but is no choice) or as a number holding the token of a hierarchical list
// (its current item is the choice; the list counts only while it is live).
//
// Choice n is enabled unless a boolean array named like the object's
// variable followed by "_" exists and has bit n clear; choices beyond that
// array's count are enabled.
//
// Texts of choices are made on demand for every row drawn and every width
// measured, so they come back in one shared buffer or, for a text element
// shown without a format, in the element's own characters: no allocation
// per call.
#pragma once

#include <cstdint>

#include "forms/drawing/drawing_support.h"  // IsBangFormat
#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

// The shared text of the last choice asked for (a PString); it stays valid
// until the next call of GetChoiceItemText.
extern Str255 ChoiceTextBuffer;
// What the user typed so far in a drop-down list (a PString of at most 10
// characters), filled by the drop-down keys and read by FindItemByPrefix.
constexpr int16_t kTypeAheadMax = 10;
extern uint8_t TypeAheadText[kTypeAheadMax + 1];

// The text of choice `index` of the object whose variable holds `value`.
// True when that choice exists and has a text. `text` and `length` receive
// the characters: in ChoiceTextBuffer, or inside `scratch`, which receives
// the element read and must be released by the caller (ClearValue) once the
// text is no longer used. `picture` (may be null) receives the picture
// reference of a hierarchical list item, else 0. A negative index, an index
// past the count and a value that holds no choices give false with an empty
// text; index 0 of an array gives element 0.
bool GetChoiceItemText(Handle object, int16_t index, const TaggedValue* value, TaggedValue* scratch,
                       const uint8_t** text, int16_t* length, int32_t* picture);

// Reads the object's variable into `value` (its handles stay the
// variable's) and tells whether it is an array of numbers, dates, pictures
// or texts.
bool ReadObjectArray(Handle object, TaggedValue* value);
// Reads the variable named like the object's followed by "_" (its handles
// stay the variable's) and tells whether it is a boolean array.
bool ReadEnabledArray(Handle object, TaggedValue* value);
// Whether choice `index` is enabled by the boolean array `enabled` (any
// other value, and an index past its count, enable it).
bool IsChoiceEnabled(const TaggedValue* enabled, int16_t index);

// Copies element `index` over element 0. Both elements of a picture array
// then own a picture of their own (element 0's old one is freed); texts are
// copied the same way. Values of other kinds, and positions outside the
// array, are left as they are.
void CopyElementToFirst(TaggedValue* array, int16_t index);

// Choice `index` has a text and that text is not the separator "-".
bool IsSelectableItem(const TaggedValue* value, Handle object, int16_t index);
// From `from`, steps by `step` (+1 or -1) to the first selectable choice;
// at either end the last position reached is answered (which may be `from`
// itself or a separator).
int16_t NextSelectableItem(Handle object, const TaggedValue* value, int16_t step, int16_t from);
// The choice that TypeAheadText selects: of the choices whose text sorts
// after the typed text (NameCompare), the one that sorts first; 0 when none,
// and always for a live hierarchical list.
int16_t FindItemByPrefix(const TaggedValue* value, Handle object);

// IsBangFormat (the display format is exactly "!") is the object drawing's
// (forms/drawing/drawing_support.h, included above).

// The text of the current choice (the current element of an array, the
// current item of a live list) as a PString of at most 255 characters;
// false, with an empty text, when there is none. The shape of the active
// object drawing's choiceItemText.
bool CurrentChoiceItemText(Handle object, const TaggedValue* value, StringPtr text);
// Puts CurrentChoiceItemText into the active object drawing, keeping the
// drawing's other routines.
void InstallChoiceItemTextDrawing();
