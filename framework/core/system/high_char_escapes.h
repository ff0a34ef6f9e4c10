// A 7-bit form of Mac-set text: each byte 128-255 becomes the escape byte 27
// followed by a short sequence (a named one such as "NHA" for 128, else the
// two characters 0x20 + high nibble and 0x30 + low nibble).
//
// EscapeHighChars leaves *output null when the data has no such byte;
// otherwise *output is a new handle (the caller's) whose first *count bytes
// are the escaped text. Memory shortage: *output null and *count 0, and -108.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

OSErr EscapeHighChars(const uint8_t* data, int32_t length, Handle* output, int32_t* count);
// Bytes written; output may be data itself (the text never grows).
int32_t UnescapeHighChars(const uint8_t* data, uint8_t* output, int32_t length);
