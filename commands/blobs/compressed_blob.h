// The compressed BLOB: a BLOB's bytes packed block by block, in place of the
// plain bytes. All numbers 32-bit big-endian:
//   0 'RoVa'   4 method 'LZSS' (1: -lh5-) or 'LZ3a' (2: LZRW3-A)
//   8 plain size   12.. one block per 32000 plain bytes (the last shorter):
//     +0 stored length n, +4 checksum of the block's plain bytes, +8 checksum
//     of the stored bytes when packed (0 when stored as it was), +12 1 packed
//     / 0 stored, +16 the n bytes.
// A BLOB counts as compressed when it is at least 29 bytes long and starts
// with the magic.
//
// CompressBlob and ExpandBlob build the new bytes apart and put them into the
// handle only when complete: every failure leaves the BLOB as it was.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr OSType kCompressedBlobMagic = FourCC("RoVa");
constexpr OSType kBlobMethodLzss = FourCC("LZSS");
constexpr OSType kBlobMethodLz3a = FourCC("LZ3a");
constexpr int32_t kBlobHeaderBytes = 12;
constexpr int32_t kBlobBlockHeadBytes = 16;
constexpr int32_t kBlobBlockBytes = 32000;

constexpr int32_t kBlobNotCompressed = -1;
constexpr int32_t kBlobUnknownMethod = -2;
constexpr int32_t kBlobStoredDamaged = -3;
constexpr int32_t kBlobExpandedDamaged = -4;
constexpr int32_t kBlobTooSmall = -5;
constexpr int32_t kBlobAlreadyCompressed = -6;

// XOR of the big-endian 32-bit words, the sum rotated left one bit after
// each; then each of the last one to three bytes likewise.
uint32_t BlockChecksum(const uint8_t* data, int32_t size);

// method 1 'LZSS' (-lh5-), 2 'LZ3a' (LZRW3-A); any other is taken as 1.
// Answers the new size, or -5 (254 bytes or less), -6 (already compressed),
// or the memory error.
int32_t CompressBlob(int16_t method, Handle blob);
// Answers the plain size, or -1 not compressed, -2 unknown method, -3 stored
// data damaged, -4 expanded data damaged, or the memory error.
int32_t ExpandBlob(Handle blob);
// False for a BLOB that is not compressed. method: 1 'LZSS', 2 'LZ3a', 0
// another; plainSize: the header's size.
bool CompressedBlobInfo(Handle blob, int16_t* method, int32_t* plainSize);
