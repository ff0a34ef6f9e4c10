// Conversions between length-prefixed and zero-terminated strings.
//
// A zero-terminated string is read no further than 255 characters: longer
// ones are cut there, so a length byte never wraps.
#pragma once

#include "platform/base/types.h"

// destination := the characters of cString, its length in front and a 0 byte
// behind them: the destination must hold length + 2 bytes.
void CStrToPStr(const char* cString, StringPtr destination);

// Turns the zero-terminated string in buffer into a length-prefixed one in the
// same bytes; answers the buffer, or null for a null buffer.
StringPtr CStrToPStrInPlace(char* buffer);

// destination := the characters of source and a 0 byte (length + 1 bytes).
void PStrToCStr(ConstStringPtr source, char* destination);

// Turns the length-prefixed string in buffer into a zero-terminated one in the
// same bytes; answers the buffer.
char* PStrToCStrInPlace(StringPtr buffer);

// As PStrToCStr; does nothing when destination is null.
void PStrCopyToCStr(ConstStringPtr source, char* destination);
