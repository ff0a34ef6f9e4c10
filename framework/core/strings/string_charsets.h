// Raw text routines beside the string classes: lengths and copies of
// zero-terminated and length-prefixed (PString) texts, with no string object.
//
// The string classes' exporters (VString::GetPString, GetCString,
// GetUniPString, GetUniCString, GetUniChars, GetTextBytes, GetBytes,
// CopyToHandle, NewHandleWithText, SetFromHandle, GetFourCharCode,
// WriteHtmlTo) live in string_charsets.cpp: they convert through the text
// converter straight into the caller's buffer, stop at its limit and answer
// (or store) the shorter length; the string is never changed by an export.
//
// A destination size counts every byte the routine may write, terminator or
// length byte included; a size below 1 writes nothing. A PString never takes
// more than 255 characters.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Bytes before the 0 byte.
int32_t PStringLength(const char* text);
// Units before the 0 unit.
int32_t UniCStringLength(const char16_t* text);
// The bytes and the terminator.
void CopyCString(const char* source, char* destination);
// count (cut to 0..255) as the length byte, then count bytes from source + start.
void PStringFromBytes(StringPtr destination, const void* source, int32_t start, int32_t count);
// The PString into a destination of size bytes, as a PString of at most size - 1 characters.
void CopyPStringToCString(ConstStringPtr source, StringPtr destination, int32_t size);
// The bytes up to the terminator or size - 1 of them, as a PString.
void CStringToPString(const char* source, StringPtr destination, int32_t size);
// min(length + 1, size) - 1 bytes, then a terminator.
void PStringToCString(ConstStringPtr source, char* destination, int32_t size);
