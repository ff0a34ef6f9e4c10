// The text an object shows for a value, as its display format makes it.
// Shared by the field, active object and list row drawing and by the
// commands that read an object's text.
//
// Every kind the object does not show as text gives an empty text: nothing
// is read from a value whose tag does not say what it holds.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

// The text of one value: short texts in `text`; a long text (a text value
// shown without a format) stays in its handle, which `handle` names with its
// `length` (the caller locks it while drawing).
struct ValueText {
  uint8_t text[256 + 8];  // PString, with room behind it for a number's value
  Handle handle;
  int32_t length;
  int16_t justification;  // the kind's default: -1 numbers, 0 texts
  bool shown;             // false for kinds shown as no text
};

// Where a value is shown: the rules differ a little between an object's own
// value and a row of a list.
enum class ValueTextUse : uint8_t { kObject, kListRow, kFormatted };

// The date code and the time code a format gives: its first character when
// below 32, else its length byte. Without a format: `absent`.
int16_t FormatCode(ConstStringPtr format, int16_t absent);

// Makes the text for the value with the format (null: none). Booleans use
// `format` as their labels in list rows.
void MakeValueText(const TaggedValue* value, ConstStringPtr format, ValueTextUse use, ValueText* out);

// The number's text with the number itself behind it, where display formats
// read the exact value.
void NumberText(double number, StringPtr text);
void LongText(int32_t number, StringPtr text);
