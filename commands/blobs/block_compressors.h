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

#include "commands/commands.h"

// LZRW3-A packed block: a 4-byte little-endian flag word (0 items follow,
// 1 the source follows unchanged), then groups of a 16-bit little-endian
// control word and up to 16 items. The destination must hold sourceSize +
// 32 bytes (Lzrw3aCompressBlock, commands/commands.h).

// -lh5- packed stream (MSB-first bits, blocks, seven 0 bits at the end).
// The bit reader supplies 0 bits past the end, which cannot form a valid
// block beyond a bounded number of items, so a cut stream is found damaged.
// The four calls and their results: commands/commands.h.
