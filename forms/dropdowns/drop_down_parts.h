// What the drop-down files share: reading and writing the object's array,
// its look, font and justification, choice texts and type-ahead.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

// Display types handled here.
constexpr uint8_t kDropPopUpMenuType = 5;
constexpr uint8_t kDropDownListType = 21;
constexpr uint8_t kComboBoxType = 25;
constexpr uint8_t kLookDropDownType = 26;

// The object's array (shared handles) when it is a choice array and the
// variable is not disabled; false otherwise (the value is then undefined).
bool ReadDropArray(Handle object, TaggedValue* value);
// Writes the value back to the object's variable and marks the object for
// redrawing in the running process's form window.
void WriteDropValue(Handle object, TaggedValue* value);
void InvalidateDropObject(Handle object);

bool IsComboBox(Handle object);
// 1 to 5: the object's look.
int16_t DropLookIndex(Handle object);
// The port takes the object's font, size and style.
void UseDropFont(Handle object);
// Ascent + descent + leading of the object's font (at least 1).
int16_t DropRowHeightOf(Handle object);
// The object's justification: 0 becomes 9 on a right-to-left system.
uint8_t DropJustificationOf(Handle object);
// -1 right (9), 1 centred (11), 0 left (0, 8, 10 and the rest).
int16_t DropAlignment(uint8_t justification);

// The text of choice `index` (a PString of at most 255 characters); false
// when the choice has none.
bool DropChoiceText(Handle object, TaggedValue* value, int16_t index, StringPtr text);
bool IsSeparatorText(ConstStringPtr text);

// Adds a typed character to the type-ahead text (restarted after a pause of
// more than 45 ticks) and answers the choice it selects (0 none).
int16_t TypeAheadChoice(Handle object, TaggedValue* value, uint8_t character, uint32_t ticks);

// The rectangle of the object in the current port (form coordinates moved
// by the form's origin).
Rect DropObjectRectInPort(Handle object);
