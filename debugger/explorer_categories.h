// The categories of the explorer's trees (kind 1 items, codes 1 to 24):
// their labels, icons, the rows they insert and when they rebuild them.
//
//   1 current-line objects   2 variables (3 to 6 and a kind 18 row)
//   3 interprocess variables 4 process variables   5 locals of the frame
//   6 parameters of the frame (0 the result)       7 tables
//   8 semaphores  9 sets  10 processes  11 named selections
//   12 statistics (its rows come with the statistics)  13 constant groups
//   14 to 24 memory figures (their rows come with the memory figures)
//
// A category remembers the source it last built its rows from (a count, a
// frame); an open row is rebuilt at a refresh when that source changed.
#pragma once

#include <cstdint>

#include "debugger/explorer_items.h"

// The category of a code 1 to 24; none for another code.
ExplorerItem* NewCategory(int32_t code);
// A server-wide set or named selection whose name goes on, after its first
// dot, with a number written exactly as that number reads back ("a.12",
// not "a.012"): a numbered copy, which categories 9 and 11 leave out.
bool IsNumberedCopyName(ConstStringPtr name);
