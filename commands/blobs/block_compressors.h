// The two block compressors: LZRW3-A (2-byte copy items over a 4096-entry
// hash table seeded with "123456789012345678") and -lh5- (LZSS over an
// 8192-byte window with static Huffman blocks). Shared by the plug-in
// call-back's block compression code and the compressed BLOB routines.
// Neither keeps state between calls; working memory comes from AllocBlock
// and is freed before the call returns.
//
// The packed data carries no plain size: the caller keeps both sizes.
// Expanders trust nothing in the packed data: every index, length, code
// length and read is bounded by the packed size and every write by the
// destination's size. Damaged data answers kPackedDataDamaged and may leave
// part-written bytes in the destination, never bytes outside it.
#pragma once

#include <cstdint>

constexpr int32_t kPackedDataDamaged = -1;
constexpr int32_t kCompressorMemoryShort = -108;
// Room an LZRW3-A destination needs beyond the source size.
constexpr int32_t kLzrw3aDestinationSlack = 32;

// LZRW3-A packed block: a 4-byte little-endian flag word (0 items follow,
// 1 the source follows unchanged), then groups of a 16-bit little-endian
// control word and up to 16 items. The destination must hold sourceSize +
// 32 bytes. Answers the packed size; data that does not shrink gives the
// copy-flag form (sourceSize + 4). kCompressorMemoryShort when the hash
// table cannot be had.
int32_t Lzrw3aCompressBlock(const uint8_t* source, uint8_t* destination, int32_t sourceSize);
// Answers the plain size produced (at most destinationSize), or
// kPackedDataDamaged, or kCompressorMemoryShort.
int32_t Lzrw3aExpandBlock(const uint8_t* packed, uint8_t* destination, int32_t packedSize,
                          int32_t destinationSize);

// -lh5- packed stream (MSB-first bits, blocks, seven 0 bits at the end).
// Stops and answers 0 when the output would pass destinationSize; else the
// packed size, or kCompressorMemoryShort.
int32_t LzhCompressBlock(const uint8_t* source, uint8_t* destination, int32_t sourceSize,
                         int32_t destinationSize);
// Produces exactly plainSize bytes: answers plainSize, kPackedDataDamaged
// (also when the stream ends before plainSize bytes were decoded: the bit
// reader supplies 0 bits past the end, which cannot form a valid block
// beyond a bounded number of items) or kCompressorMemoryShort.
int32_t LzhExpandBlock(const uint8_t* packed, uint8_t* destination, int32_t plainSize,
                       int32_t packedSize);
