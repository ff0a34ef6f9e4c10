// Entry areas: the text-edit record over the rectangle of a field object or
// an active object that the user types into. The area shows the value of the
// field or variable as text and, when the object has an entry filter, keeps
// typing inside the filter's mask: literals stay, each placeholder position
// takes one allowed character, and the caret steps from placeholder to
// placeholder, never past the mask's runs or the text's end.
//
// Ownership: the caller owns the record NewEntryArea makes (TextEditDispose)
// and every filter it passes; the routines here build and free their own.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"
#include "platform/tbx/text_edit.h"

struct RecordBuffer;

// Most characters an entry area without a filter takes from the keyboard.
constexpr int32_t kEntryAreaMaxText = 32700;
// Ticks of the beep that refuses a key.
constexpr int16_t kEntryRefusalBeep = 8;
// Keys the filter knows besides the printable characters.
constexpr int16_t kEntryKeyDelete = 127;

// The run time's keep-selection switch: while set, filling an area leaves
// its selection alone (set when an area is entered with a selection asked).
void SetEntryKeepSelection(bool on);
bool EntryKeepSelection();

// The entry area of an object: the rectangle moved by the drawing offset,
// the text raised by textOffset inside it, in the given font, size and
// style, inactive, scrolling itself. Null when memory is short.
TextEditRecord* NewEntryArea(const Rect* rect, int16_t font, int16_t size, uint8_t style, int16_t textOffset,
                             int16_t option1, int16_t option2);
// Puts a value's characters into the area: without a mask they replace the
// text; with one (the area shows the mask) each goes to the next placeholder
// position that allows it.
void FillEntryArea(const uint8_t* characters, int32_t length, TextEditRecord* area, Handle filter);
// A language value's characters as an entry area shows them without a
// display format (dates in style 7 when the filter has 8 placeholders, else
// 4); nothing for values not shown as text.
void EntryValueText(const TaggedValue* value, Handle filter, std::vector<uint8_t>* out);
// Formats a language value as text (by its tag) and fills the area with it
// under the filter of the options record.
void SetEntryAreaText(const TaggedValue* value, Handle options, TextEditRecord* area);
// The value of the active object's variable (process or interprocess).
void SetEntryAreaTextFromVariable(Handle activeObject, TextEditRecord* area);
// The value of the field object's field in the record; without a record the
// area is emptied. Picture and boolean fields leave the area alone.
void SetEntryAreaTextFromField(Handle table, const RecordBuffer* record, Handle fieldObject,
                               TextEditRecord* area);
// A click at a local point: the text-edit record places the caret, then a
// mask moves it onto a placeholder position.
void ClickInEntryArea(Point point, bool extend, TextEditRecord* area, Handle filter);
// A typed key under the filter; 1 when the key was refused or the last
// placeholder was filled, else 0.
uint8_t FilterEntryKey(int16_t character, TextEditRecord* area, int16_t modifiers, Handle filter);
