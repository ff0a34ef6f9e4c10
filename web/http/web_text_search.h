// Text search and slicing helpers shared by the whole web server.
//
// Contract: FindText ignores letter case through the database's character
// tables and searches texts of any size; positions are 1-based there and
// 0-based for handles. Slices are new handles owned by the caller (null when
// memory fails); PString slices are the caller's to keep under 256 bytes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// 1-based position of the first occurrence, 0 when absent, when the pattern
// is empty or longer than the text.
int32_t FindText(const void* pattern, const void* text, int32_t patternLength,
                 int32_t textLength);
// 0-based position of the first occurrence in the handle, -1 when absent.
int32_t FindTextInHandle(const char* pattern, Handle text);
// 0-based position of the first single-byte character equal to `byte` at or
// after start, -1 when none.
int32_t FindByte(uint8_t byte, Handle text, int32_t start);
// Byte-exact search from `start`: 0-based position or -1.
int32_t FindBytes(const void* pattern, int32_t patternLength, Handle text, int32_t start);

// Bytes first..last inclusive (empty when last < first; brought inside the
// handle).
Handle HandleSlice(Handle text, int32_t first, int32_t last);
void HandleSliceToPStr(Handle text, int32_t first, int32_t last, StringPtr destination);
void BytesSliceToPStr(const void* bytes, int32_t first, int32_t last, StringPtr destination);
int32_t CStrLength(const char* text);
Handle PStrToHandle(ConstStringPtr text);
