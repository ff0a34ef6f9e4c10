// A counted array in a relocatable handle: a 16-bit item count, a 16-bit item
// size (both in machine order), then count x size bytes of items.
//
// The caller owns the handle (FreeHandle). Every call that resizes reports
// through LastMemoryError; a failed growth leaves the count as it was.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kCountedArrayHead = 4;

// A 4-byte handle with count 0; null when memory is short.
Handle NewCountedArray(int16_t itemSize);
// Resizes to its size plus n items and adds n to the count when that worked.
// The handle's lock state is kept.
void GrowCountedArray(Handle array, int16_t n);
void AppendCountedItem(Handle array);
// A negative index counts as 0; an index beyond the last item deletes
// nothing; n is cut to the items that exist. The rest moves down and the
// handle shrinks to the head plus count x item size.
void DeleteCountedItems(Handle array, int32_t index, int32_t n);

int16_t CountedItemCount(Handle array);
int16_t CountedItemSize(Handle array);
void SetCountedItemSize(Handle array, int16_t itemSize);
// The item's bytes, valid until the handle moves; null when out of range.
uint8_t* CountedItem(Handle array, int32_t index);
