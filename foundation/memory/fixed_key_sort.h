// Sorting fixed-width keys that compare as plain bytes (memcmp order).
//
// Each key lies at keys + i * stride and is `width` bytes (width <= stride:
// the bytes after it belong to the caller). Keys should be unique (the
// caller ends each with its position or record number): the order is then
// total, and equal values keep the order those last bytes give them, which
// is what makes a sort by several levels stable without a stable sort.
//
// The keys themselves do not move: the sort orders (8-byte prefix, position)
// pairs with a byte-wise radix sort, then each run of equal prefixes by the
// next eight bytes, and small runs by comparison. It needs a scratch block of
// FixedKeySortScratchBytes(n) bytes, 8-byte aligned, given by the caller so
// that the memory is counted where the caller keeps its keys.
#pragma once

#include <cstdint>

int64_t FixedKeySortScratchBytes(int32_t n);
// order[0..n) = the positions of the keys in ascending order.
void SortFixedKeys(const uint8_t* keys, int32_t n, int32_t stride, int32_t width, void* scratch, int32_t* order);
