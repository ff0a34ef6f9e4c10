// Characters of words, and the vowel-and-path character set.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// 256-bit sets: bit c is bit (c % 8) of byte c / 8.
using CharSet256 = uint8_t[32];

// The characters that belong to words when the layer has no word-break table
// for the system script: letters, digits, bytes 128 to 159, "$", "_", "[",
// "]", the apostrophe and the Mac bytes 167, 174, 190, 203, 204, 205 and 215.
// Built on the first IsWordDelimiter.
extern CharSet256 WordCharSet;

// Upper-case vowels with their accented forms, the space and "\", ":", "?",
// "/" and "*". Filled by InitVowelAndPathCharSet.
extern CharSet256 VowelAndPathCharSet;
void InitVowelAndPathCharSet();

// True when the character at the 0-based position does not belong to a word.
// A "<" followed by ">", and a ">" preceded by "<", belong to a word. The
// layer's word-break table ('wbrk', id of the system script; bit 0 is the high
// bit of its first byte) is used when present, else WordCharSet.
bool IsWordDelimiter(ConstStringPtr text, int16_t position);
