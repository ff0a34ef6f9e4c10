// Bit arrays in two numberings, and the scans over record bitmaps.
//
// Forward numbering (record bitmaps, changed-field bitmaps, sets): bit n is
// bit n % 8 of byte n / 8, least significant first. Numbering from the end
// (small flag fields of size bytes): bit n is bit n % 8 of byte
// size - 1 - n / 8; n outside 0..size*8-1 is ignored and tests false.
//
// Contract: nothing allocates or fails; the caller keeps every bit number and
// count inside its bitmap. Scans skip all-zero and all-one bytes and words at
// once, since bitmaps hold one bit per record.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Single-bit masks and their complements, indexed by bit % 8.
inline constexpr uint8_t kBitMasks[8] = {1, 2, 4, 8, 16, 32, 64, 128};
inline constexpr uint8_t kBitClearMasks[8] = {254, 253, 251, 247, 239, 223, 191, 127};

bool BitTest(const void* bits, int32_t n);
inline bool BitStringTest(const void* bits, int32_t n) { return BitTest(bits, n); }
void BitSet(void* bits, int32_t n);
void BitClear(void* bits, int32_t n);
// Bit n keeps its value; the seven other bits of its byte become 0.
void BitKeepOnly(void* bits, int32_t n);
// On the bit array held in the handle's data.
void BitAssignInHandle(Handle h, int32_t n, int32_t value);

// Set bits among bits 0..count-1.
int32_t BitCount(const void* bits, int32_t count);
// Writes the numbers of the set bits among 0..count-1 in increasing order;
// answers how many it wrote.
int32_t BitListAll(const void* bits, int32_t* out, int32_t count);

// Position of a listing that continues across calls. Start with cursor on
// the bitmap's first byte and bitIndex and runningNumber at 0. bitIndex 8
// means the cursor's byte is finished. The caller owns the position, so
// several listings (one per process) can be under way at once.
struct BitListPosition {
  const uint8_t* cursor;
  int16_t bitIndex;
  int32_t runningNumber;
};
// Writes the next count set-bit numbers; the bitmap must hold that many more.
void BitListNext(BitListPosition* position, int32_t* out, int32_t count);

// Number of the set bit of 0-based rank n; the bitmap must hold more than n.
int32_t BitFindNth(const void* bits, int32_t n);
// First set bit in [from, limit), or -1.
int32_t BitFindNextSet(const void* bits, int32_t from, int32_t limit);
// Longest run of clear bits in the 512-byte (4096-bit) block of the handle:
// room in one page of the data file's allocation bitmap.
int16_t LongestZeroRun(Handle h);

void BitSetFromEnd(void* field, int16_t n, int32_t size);
void BitClearFromEnd(void* field, int16_t n, int32_t size);
bool BitTestFromEnd(const void* field, int16_t n, int32_t size);
// Sets first..last, clipped to the field (first below 0 counts as 0).
void BitSetRangeFromEnd(void* field, int16_t first, int16_t last, int32_t size);
