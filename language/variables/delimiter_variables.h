// The delimiter variables: the process variables "FLDdelimit" and
// "RECdelimit" hold the field and record delimiters of imports and exports
// (tab 9 and carriage return 13 by default).
#pragma once

#include <cstdint>

constexpr uint8_t kDefaultFieldDelimiter = 9;
constexpr uint8_t kDefaultRecordDelimiter = 13;

// Each variable keeps its type: a real, longint or eight-byte number takes
// the code, a text or fixed-length string the one character; a variable of
// any other type (or none) becomes a one-character text.
void SetDelimiterVariables(uint8_t field, uint8_t record);
// A real gives its rounded value, a longint its low byte, a text, alpha or
// fixed-length string its first character; an empty text, any other type or
// a missing variable gives the default.
void GetDelimiterSettings(uint8_t* field, uint8_t* record);
void DefaultDelimiters(uint8_t* field, uint8_t* record);
