/*
 * Packs and unpacks index entries at a moving position. Sizing, writing and reading all take the
 * key width from KeyBytes, so they agree on where the record number starts and how far the
 * position moves.
 */
#include "engine/indexes/index_entry.h"

#include "platform/base/endian.h"

namespace {

constexpr uint8_t kKey32 = 1;
constexpr uint8_t kKey16 = 2;

int32_t KeyBytes(const IndexDescriptor& d) {
  if (d.keyKind == kKey32) return 4;
  if (d.keyKind == kKey16) return 2;
  return 0;
}

}  // namespace

int32_t IndexEntrySize(const IndexDescriptor& descriptor) {
  // A 16-bit key with three-byte records takes 2 + 3 = 5 bytes; no key with full records takes 4.
  return KeyBytes(descriptor) + (descriptor.threeByteRecords ? 3 : 4);
}

void PackIndexEntry(uint8_t** position, const IndexDescriptor& descriptor, const IndexEntry& entry) {
  uint8_t* p = *position;
  const int32_t keyBytes = KeyBytes(descriptor);
  if (keyBytes == 4) StoreLE32(p, uint32_t(entry.key));
  if (keyBytes == 2) StoreLE16(p, uint16_t(entry.key));
  p += keyBytes;
  const uint32_t record = uint32_t(entry.record);
  if (descriptor.threeByteRecords) {
    // The top byte is dropped without a check: record 0x01020304 is stored as 04 03 02 and reads
    // back as 0x00020304, so this layout keeps only numbers up to 16777215 intact.
    p[0] = uint8_t(record);
    p[1] = uint8_t(record >> 8);
    p[2] = uint8_t(record >> 16);
    p += 3;
  } else {
    StoreLE32(p, record);
    p += 4;
  }
  *position = p;
}

void UnpackIndexEntry(const uint8_t** position, const IndexDescriptor& descriptor, IndexEntry* entry) {
  const uint8_t* p = *position;
  const int32_t keyBytes = KeyBytes(descriptor);
  if (keyBytes == 4) entry->key = int32_t(LoadLE32(p));
  else if (keyBytes == 2) entry->key = int16_t(LoadLE16(p));  // a 16-bit key keeps its sign
  else entry->key = -1;
  p += keyBytes;
  if (descriptor.threeByteRecords) {
    entry->record = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
    p += 3;
  } else {
    entry->record = int32_t(LoadLE32(p));
    p += 4;
  }
  *position = p;
}
