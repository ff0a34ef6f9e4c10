// Finding text inside text, and trimming and cutting length-prefixed texts.
//
// On double-byte systems (DoubleByteSystem, never set on our layer) a byte
// that belongs to a double-byte character is not matched on its own; on a
// single-byte system every byte is a character. Positions are 1-based unless
// a routine says otherwise. Nothing here allocates except the double-byte
// search of FindTextFolded.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Position of the first occurrence of the pattern in the text, byte-exact;
// 0 when absent or when the pattern is empty.
int16_t PStrFind(ConstStringPtr pattern, ConstStringPtr text);
// Position of the first occurrence of the character, or 0.
int16_t PStrFindChar(uint8_t character, ConstStringPtr text);
// The first 0-based index from start on (start below 0 counts as 0) where the
// byte occurs in the buffer's length bytes, or -1.
int32_t FindByteFrom(uint8_t byte, const void* buffer, int32_t length, int32_t start);

// Texts of equal (positive) length: 1 when they are equal through the
// equivalence table, else 0. Otherwise the position of the first place where
// the pattern matches the text through the equivalence table (case and
// accents folded), or 0; 0 for an empty pattern.
int32_t FindTextFolded(const void* pattern, const void* text, int32_t patternLength,
                       int32_t textLength);
struct TextRun {
  int32_t length;
  const void* text;
};
int32_t FindPackedTextFolded(const TextRun* pattern, const TextRun* text);

// The code of the character at the 0-based start (-1 stands for 0): its first
// byte, then (8 bits at a time) each further byte of the same character, at
// most 4 bytes and not beyond end; the bytes taken go to *byteCount. 0 when
// start >= end; 1 in place of a 0 code when a start was given.
uint32_t NextScriptToken(const void* text, int32_t start, int32_t end, int16_t* byteCount);

// Cuts a text of at least `maximum` characters to that many (one fewer on a
// double-byte system when the cut would split a character).
void PStrTruncate(StringPtr text, int16_t maximum);

// Removes leading and trailing spaces; then, unless one character or none is
// left, every character below 32 but the last becomes "_".
void TrimAndCleanPString(StringPtr text);
