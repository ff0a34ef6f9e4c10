// Lookups of list 104 (the names of the language) by first character, for
// double-byte systems. Start-up builds NameIndexByFirstChar when
// DoubleByteSystem is set: a handle of 16-bit entry numbers of list 104,
// position 0 holding the count, sorted by FirstCharCode of each entry's text.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kNameList = 104;

extern Handle NameIndexByFirstChar;

// The first character of the text as a code: its first byte, then (8 bits at
// a time) each further byte of the same character, at most 4 bytes and never
// beyond the text; only the first 20 characters are looked at. 0 for an
// empty text.
uint32_t FirstCharCode(ConstStringPtr text);

// The entry number of list 104 whose text starts with the character of that
// code, by binary search over NameIndexByFirstChar; 0 when none (or when no
// index was built). Reads the list through the string-list cache.
int16_t FindNameByFirstChar(uint32_t code);
