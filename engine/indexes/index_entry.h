// The entries of the engine's index pages: an optional key value, then a
// record number. The index descriptor chooses the layout: key kind 1 a 32-bit
// key, kind 2 a 16-bit key, any other kind no key; a non-zero flag stores
// only the record number's three low bytes (read back with a zero high byte).
// Bytes are in machine order (little-endian), written with explicit codecs.
//
// The caller owns the buffer and guarantees room for one entry (at most
// kMaxIndexEntryBytes); both routines advance the position by what they
// wrote or read.
#pragma once

#include <cstdint>

struct IndexDescriptor {
  uint8_t keyKind;         // 1 = 32-bit key, 2 = 16-bit key, other = none
  uint8_t threeByteRecords;
};

struct IndexEntry {
  int32_t key;     // -1 when the index stores no key value
  int32_t record;
};

constexpr int32_t kMaxIndexEntryBytes = 8;

// Bytes one entry takes under a descriptor (3 to 8).
int32_t IndexEntrySize(const IndexDescriptor& descriptor);
void PackIndexEntry(uint8_t** position, const IndexDescriptor& descriptor, const IndexEntry& entry);
void UnpackIndexEntry(const uint8_t** position, const IndexDescriptor& descriptor, IndexEntry* entry);
