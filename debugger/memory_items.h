// The memory rows of the explorer: what the engine holds in the program's
// own heap, as block counts and bytes (each block's footprint) and as a
// share of the server's memory, and the cache's hit rates.
//
// A total (categories 15 to 23) adds the per-tag statistics of the heap
// over the tags of its figure, recomputed when the last census is more
// than 2 ticks old; with Shift held it adds the exact figures of every
// table instead. Categories 14 and 24 add other totals.
#pragma once

#include <cstdint>

#include "debugger/explorer_items.h"

class WatchRows;

struct MemoryFigure {
  int32_t blocks = 0;
  int64_t bytes = 0;
};

// The server's memory that percentages are taken of (the layer's memory in
// use unless another source is installed; null restores it).
void SetServerMemorySource(int64_t (*source)());
// The cache's hits and lookups of a group 0-5 (the engine's unless another
// source is installed; null restores it).
using HitCountSource = void (*)(int32_t group, uint32_t* hits, uint32_t* lookups);
void SetHitCountSource(HitCountSource source);
// Whether a total walks the tables exactly (Shift held, unless replaced;
// null restores it).
void SetExactWalkSource(bool (*source)());

// A memory item (kinds 30 to 41): field is the table, index or list number,
// or the group 0-5 of kind 37. None for another kind.
ExplorerItem* NewMemoryItem(int32_t kind, int32_t field);
// Category 14 to 24's total and its value text.
MemoryFigure MemoryCategoryFigure(int32_t code);
void MemoryCategoryText(int32_t code, StringPtr out, int16_t size, uint8_t flags);
// The rows of memory category 14 to 24.
void AddMemoryRows(int32_t code, WatchRows* tree, int32_t parent);
// The next census reads the heap again, however recent the last one.
void ForgetMemoryCensus();
