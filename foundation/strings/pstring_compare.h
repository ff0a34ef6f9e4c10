// Comparing and searching length-prefixed strings, byte by byte as unsigned
// values, with no case folding.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// At the first differing byte of the common length: -1 when a's is smaller,
// 1 when larger; otherwise length a - length b (0 only for equal strings).
int16_t PStrCompare(ConstStringPtr a, ConstStringPtr b);

// 1-based position of the first occurrence of pattern in text; 0 when absent
// or longer than text. The empty pattern is found at 1.
int16_t PStrPos(ConstStringPtr pattern, ConstStringPtr text);

// True when the zero-terminated string has exactly the characters of the
// length-prefixed one. Reads the zero-terminated string no further than its
// terminator or the first difference.
bool CStrEqualsPStr(const char* cString, ConstStringPtr pString);
