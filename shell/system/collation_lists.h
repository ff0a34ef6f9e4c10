// The tables built once at start-up that order characters in comparisons and
// sorts, and the sorted lists of the language's command names and themes
// (shown by the formula editor, the method explorer and the debugger).
//
// The order comes from the program's resources ('TRIC' 0 lists the
// characters in sorting order, 'TRIC' 1 and 2 and 'TRI2' 3 go with it) or,
// when 'TRIC' 0 is missing or the script is double-byte, from the layer's own
// comparison of one-character texts. This program has no 'TRIC' 0, so the
// order is the layer's, the one the text comparison uses; nothing changes
// the order of an existing index.
//
// Every table is a handle owned here for the whole run (DisposeCollationLists
// frees them); a string list the resources lack gives an empty list.
#pragma once

#include <cstdint>

#include "language/language.h"
#include "platform/base/types.h"

constexpr int16_t kCommandThemeList = 4;
constexpr int16_t kNameList104 = 104;
constexpr int16_t kCommandThemesId = 4;     // 'FON#': one theme byte per command
constexpr int32_t kThemeSlots = 50;         // commands kept per theme
constexpr int32_t kThemeEntryBytes = 2 + 2 * kThemeSlots;

// 256 bytes each: the rank of each character; the layer's mode-1
// transform of each character; the character each one is compared as.
extern Handle CharacterOrder;
extern Handle CharacterTransform;
extern Handle ComparisonMapping;
// Set when the order came from the resources, with what came with it.
extern bool CollationFromResources;
extern int16_t CollationNumber;       // first value of 'TRI2' 3
extern Handle CollationUpperTable;    // 'TRIC' 1, kept resident
extern Handle CollationClassTable;    // 'TRIC' 2, kept resident

// A 16-bit count and that many 16-bit item numbers of list 8, sorted.
extern Handle SortedCommandList;
// A 16-bit theme count n, then n entries of a 16-bit command count and 50
// 16-bit command numbers; theme t is entry t.
extern Handle CommandThemeTable;
// A 16-bit count and the numbers of the themes that have commands, sorted.
extern Handle SortedThemeList;
// List 104 sorted by bytes and by code (double-byte systems only; else a
// count of 0).
extern Handle SortedNamesByBytes;
extern Handle SortedNamesByCode;

// Builds every table above from the program's resources (made current for
// the build and put back after). Called once by the start-up; a second call
// rebuilds.
void BuildCollationTables();
void DisposeCollationLists();

// True when the program's resources hold 'BROM' 128: the data opening then
// does not compare the data file's collation number before offering to
// rebuild the indexes.
bool HasCollationOverride();

// Copies the n-th text of a string-list handle; the text is empty without a
// handle and left as it is when the list has fewer than n entries.
void GetListEntry(StringPtr text, Handle list, int16_t n);
