// The sort and its comparisons that the start-up uses to build the collation
// tables and the sorted name lists (shell/system/collation_lists.h), and the
// rebuilding of the menu bar.
//
// A comparison receives two pointers to the entries being sorted (16-bit item
// numbers of a string list, or single characters) and answers a negative,
// zero or positive value for ascending order.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/menus.h"

using EntryCompare = int16_t (*)(const void* first, const void* second);

// Items of string list 8 (command names) and 4 (command themes) by the text
// comparison in mode 1: 0 equal, -1 when the first sorts first, else 1.
int16_t CompareListEightText(const void* first, const void* second);
int16_t CompareListFourText(const void* first, const void* second);
// Items of string list 104 byte by byte, and by the big-endian code of their
// first four characters (first minus second).
int16_t CompareListNameBytes(const void* first, const void* second);
int16_t CompareListCodeValue(const void* first, const void* second);
// Two characters by the layer's comparison of one-character texts.
int16_t CompareCharacters(const void* first, const void* second);

// Sorts `count` entries of `width` bytes in ascending order; entries that
// compare equal keep their order.
void SortEntries(void* entries, int32_t count, int32_t width, EntryCompare compare);

// The program's menus in bar order (menu 1 first), and how many of them are
// in the bar.
constexpr int16_t kProgramMenuSlots = 32;
extern MenuHandle ProgramMenus[kProgramMenuSlots];
extern int16_t ProgramMenusInBar;
// Empties the layer's bar, inserts menus 1 to count - 1 at its end and keeps
// count - 1 as the number in the bar.
void RebuildMenuBar(int16_t count);
