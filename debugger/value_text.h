// Display texts of run-time values for the debugger and its neighbours, and
// a few number formats. Texts are PStrings with an explicit maximum; the
// language's symbols come from its symbol table (STR# 104).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

// TaggedValueToText flags.
constexpr int16_t kValueTextNoQuotes = 1;
constexpr int16_t kValueTextHex = 2;
constexpr int16_t kValueTextWithType = 4;
constexpr int16_t kValueTextWithCurrent = 8;

// index: -1 the whole array, -2 its current element number, >= 0 an
// element (of an array, or a byte of a picture or BLOB).
void TaggedValueToText(const TaggedValue* value, int32_t index, StringPtr out, int16_t max, int16_t flags);
void ValueTypeName(uint8_t tag, int16_t declaredLength, StringPtr out, int16_t max);
// The declared length of alpha and fixed strings, the element width less one
// of fixed-string arrays, else 0; answers the tag.
uint8_t DeclaredLength(const TaggedValue* value, int16_t* length);
// The text of a pointer's 38-byte target (language/variables/pointer_value.h):
// the pointer word, then "$" or "<>" and a variable's name with its element
// index, or a field's table between the brackets and its field's name.
void PointerToText(const uint8_t* target, StringPtr out, int16_t max);
// Parses a display text into the value (as TaggedValueToText shows it); an
// index out of range changes nothing.
void SetValueFromText(ConstStringPtr text, TaggedValue* value, int32_t index, int32_t secondIndex);
// "0x" or "0X" and at least one more character: hexadecimal; else decimal.
int32_t TextToLong(ConstStringPtr text);
// Up to 10239 bytes with the format of STR# 852 item 12, else in units of
// 1024 with item 13.
void ByteSizeText(int32_t bytes, StringPtr out, int16_t max);
// part x 100 / whole truncated towards zero (0 for whole 0); its decimal
// text into out when given.
int32_t PercentOf(double part, double whole, StringPtr out);
