// The map of an open resource file in memory, and its codec to and from the
// map's bytes in the file.
//
// A map is a handle holding a head (type count, map-changed byte) and one
// handle per type; each type's handle holds a head (entry count, type) and
// its ResEntry records in map order. Everything in memory is in machine
// order; MapFromBytes and MapToBytes are the only places that see the file's
// order. A map read from a file has passed every bound check: its counts fit
// the bytes they came from and each entry's data lie inside the file.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/resources/res_format.h"
#include "platform/base/types.h"

struct ResTypeList {
  int16_t typeCount;
  uint8_t mapChanged;
  uint8_t spare;
  uint32_t padding;  // the type handles follow on an 8-byte boundary
};
struct ResTypeBlock {
  int16_t entryCount;
  int16_t padding;
  ResType type;
};

// A new empty map (null and -108 when memory is short).
Handle MapNew();
// Frees the map, its blocks and every loaded resource handle.
void RFFreeMap(Handle map);

int16_t MapTypeCount(Handle map);
bool MapChanged(Handle map);
void MapSetChanged(Handle map, bool changed);
// The type block at a 1-based index.
Handle MapBlock(Handle map, int16_t index);
int16_t BlockCount(Handle block);
ResType BlockType(Handle block);
// The entries of a block; valid until the block is resized.
ResEntry* BlockEntries(Handle block);

// The 1-based index of the last block of the type, 0 when none.
int16_t MapFindType(Handle map, ResType type);
// Appends an empty block of the type; its index, or 0 when memory is short.
int16_t MapAppendType(Handle map, ResType type);
// Takes a block out of the list and frees it (not its entries' handles).
void MapRemoveType(Handle map, int16_t index);
// Appends an entry to a block; false when memory is short.
bool BlockAppendEntry(Handle block, const ResEntry& entry);
// Takes the entry at a 0-based index out (later entries move down).
void BlockRemoveEntry(Handle block, int32_t index);

// The byte size of the map in the file: 2 + the sum of (6 + 20 n).
int32_t MapByteSize(Handle map);
// The map's bytes in the file's order.
void MapToBytes(Handle map, bool native, std::vector<uint8_t>* bytes);
// Reads a map from `size` bytes. Entries whose data do not lie between 64
// and `dataEnd`, counts that run past the bytes, and a map that would not fit
// `size` make it fail with -2 (-108 when memory is short). Time stamps of -1
// become `now` unless `keepStamps`. `usedSize` receives the map's own size.
OSErr MapFromBytes(const uint8_t* bytes, int32_t size, bool native, int32_t dataEnd, uint32_t now,
                   bool keepStamps, Handle* map, int32_t* usedSize);
