// The root resource 'QZDR' 0 of the data file and of each segment: what
// says that a resource file holds this engine's pages, and whose.
// 32 bytes, little-endian whatever the file's order:
//   +0 u32 magic 0x52445A51 ("QZDR" as bytes)  +4 u16 version (1)  +6 u16 0
//   +8 u32 page size (8192)  +12 u32 superblock address (the segment's head page)
//   +16 u64 database identity  +24 u16 segment number  +26 u16 0
//   +28 u32 CRC-32C of bytes 0..27
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace storage {

constexpr ResType kRootResourceType = 0x515A4452;  // 'QZDR'
constexpr int16_t kRootResourceId = 0;
constexpr int32_t kRootResourceSize = 32;
constexpr uint16_t kStorageVersion = 1;

struct DataRoot {
  uint16_t version;
  uint32_t pageSize;
  int32_t headAddress;
  uint64_t identity;
  uint16_t segment;
};

void EncodeDataRoot(const DataRoot& root, uint8_t out[kRootResourceSize]);
// kErrDamaged for a wrong size, magic, checksum, version or page size.
OSErr DecodeDataRoot(const uint8_t* bytes, int32_t size, DataRoot* root);

// Reads or writes the root of an open resource file (by reference number).
// A write is followed by the file's update.
OSErr ReadDataRoot(int16_t refNum, DataRoot* root);
OSErr WriteDataRoot(int16_t refNum, const DataRoot& root);

}  // namespace storage
