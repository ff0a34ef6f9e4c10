// Register blocks: the damage registers that the verification and repair
// dialogs keep as resources of a database file (the resource type is the
// register's tag, e.g. "RegR").
//
// A block is a 40-byte header, then the register's own data. In a handle the
// header's fields are 32-bit machine-order values (the resource layer
// converts a file of the other byte order as it reads and writes it):
//   0 format (256)   4 tag   8 checksum   12 size of the whole block
//   16 year  20 month  24 day  28 hour  32 minute  36 second of the last change
// The checksum is the exclusive-or of every 16-bit word of the block (an odd
// last byte left out) taken with the checksum field at 0; its upper 16 bits
// are 0.
//
// The record register ("RegR") holds a 32-bit count, a 32-bit capacity of 50
// and 50 record numbers, -1 for an empty place: 248 bytes in all.
//
// A block shorter than its header is refused by every call: stamping and
// sealing leave it alone, checking fails.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kRegisterFormat = 256;
constexpr int32_t kRegisterHeaderSize = 40;
constexpr int32_t kRegisterFormatOffset = 0;
constexpr int32_t kRegisterTagOffset = 4;
constexpr int32_t kRegisterChecksumOffset = 8;
constexpr int32_t kRegisterSizeOffset = 12;
constexpr int32_t kRegisterDateOffset = 16;  // six 32-bit fields, year first

constexpr ResType kRecordRegisterTag = FourCC("RegR");
constexpr int32_t kRecordRegisterCapacity = 50;
constexpr int32_t kRecordRegisterSize = kRegisterHeaderSize + 8 + 4 * kRecordRegisterCapacity;

// The current date and time into the six date fields.
void StampRegisterBlock(Handle block);
// Size field := the handle's size; checksum := the block's checksum.
void SealRegisterBlock(Handle block);
// True when the size field is the handle's size, the stored checksum is the
// block's and the tag field is the tag. The block is left as it was.
bool CheckRegisterBlock(Handle block, ResType tag);

// The checksum of the block as SealRegisterBlock stores it (the checksum
// field counted as 0); 0 for a null handle.
uint16_t RegisterBlockChecksum(Handle block);

// A new block of `size` bytes (at least the header) with the format and tag
// set and the data cleared; a record register starts empty (count 0, every
// place -1). Null without memory.
Handle NewRegisterBlock(ResType tag, int32_t size);
// The register (tag, id) of the current resource file chain, accepted only
// when its block checks; otherwise the resource is released and a fresh block
// of `size` bytes is answered, not yet a resource. Null without memory.
Handle ReadRegisterBlock(ResType tag, int16_t id, int32_t size);
// Stamps and seals the block, then writes it: a fetched register is marked
// changed and written; a fresh one is added to the current resource file
// first (the file then owns it; when the add is refused, e.g. by a read-only
// file, the block stays the caller's). Answers the layer's resource error.
OSErr WriteRegisterBlock(Handle block, ResType tag, int16_t id);
