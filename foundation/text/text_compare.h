// Comparing texts: one routine, CompareText, in two modes. Mode 0 orders texts
// for sorting; mode 1 compares a value with a pattern in which the wildcard
// character ("@") matches any run of characters (queries, name lookups).
//
// Every comparison answers 0 when the texts are equal (or the value matches
// the pattern), 1 when the first sorts after the second, 2 when before.
// Which collation is used follows collation_tables.h and CollationParameter.
// Comparisons never fail; allocation failures on the conversion paths are
// left in LastOSError and the comparison goes on with the texts as they are.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kTextsEqual = 0;
constexpr int16_t kTextAfter = 1;
constexpr int16_t kTextBefore = 2;

constexpr uint8_t kCompareForSort = 0;
constexpr uint8_t kCompareWithPattern = 1;

// The character of patterns that matches any run: "@" on single-byte systems.
extern uint8_t WildcardChar;
// When set, the wildcard counts only as the first or last character of a
// pattern; read from the database's settings ('cnfs' -1) when the data file
// is opened.
extern uint8_t WildcardAtEndsOnly;
// The length of the last text given to ConvertTextInPlace or
// NormalizeTextForSearch, after the call.
extern int32_t ConvertedLength;

int16_t CompareText(const void* first, const void* second, int32_t firstLength,
                    int32_t secondLength, uint8_t mode);
int16_t CompareTextMode1(const void* first, const void* second, int32_t firstLength,
                         int32_t secondLength);
// The form of a text that sorts as plain bytes: two keys made with the same
// `chars` compare (memcmp) as CompareText mode 0 compares the texts cut to
// `chars` characters. TextSortKeyBytes(chars) bytes: the characters' class
// ranks, the length, the characters' own ranks, each padded with zeros.
// False (the key left as it was) when the collation in force has no such
// form (the resource tables order a character by itself, not by its class).
constexpr int32_t TextSortKeyBytes(int32_t chars) { return 2 * chars + 1; }
bool TextSortKeysAvailable();
bool TextSortKey(const void* text, int32_t length, int32_t chars, uint8_t* key);

int16_t ComparePStrText(ConstStringPtr first, ConstStringPtr second, uint8_t mode);
int16_t ComparePStrTextMode1(ConstStringPtr first, ConstStringPtr second);

// A text kept in a handle with its length beside it; the handle may be null
// for an empty text.
struct PackedText {
  int16_t length;
  Handle text;
};
// Mode 1 comparison of two packed texts; each handle is locked for the call
// and its state put back afterwards.
int16_t CompareHandleText(const PackedText* first, const PackedText* second);

// A language value as these routines see it: its kind (2 = text), its length
// and the handle of its characters.
constexpr uint8_t kTextValueKind = 2;
struct TextValue {
  uint8_t kind;
  int16_t length;
  Handle text;
};
// True unless both are texts of the same length and the same bytes.
bool TextValuesDiffer(const TextValue* first, const TextValue* second);
// True unless both have the same length and the same bytes.
bool PackedTextsDiffer(const PackedText* first, const PackedText* second);

// Normalises a text in place for comparing and searching (case and accents
// folded); the new length goes to ConvertedLength.
void ConvertTextInPlace(void* buffer, int32_t length);
// The layer's search normalisation in place; the length goes to
// ConvertedLength unchanged.
void NormalizeTextForSearch(void* buffer, int32_t length);

// The comparisons CompareText chooses among, for the callers that need one of
// them directly. Value first, pattern second for the wildcard forms.
int16_t TableCompare(const uint8_t* first, const uint8_t* second, int32_t firstLength,
                     int32_t secondLength);
int16_t TableWildcardCompare(const uint8_t* value, const uint8_t* pattern, int32_t valueLength,
                             int32_t patternLength);
int16_t SharpSCompare(const uint8_t* first, const uint8_t* second, int32_t firstLength,
                      int32_t secondLength, bool withWildcards);
int16_t WildcardCompareDoubleByte(const uint8_t* value, const uint8_t* pattern,
                                  int32_t valueLength, int32_t patternLength);
