#include "toolkit/sheets/counted_array.h"

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

uint8_t* HeadOf(Handle array) { return reinterpret_cast<uint8_t*>(*array); }

void SetCount(Handle array, int32_t count) { StoreLE16(HeadOf(array), uint16_t(count)); }

// Leaves -108 in LastMemoryError without touching the block: the layer refuses
// a negative size before it looks at the data. Used after the calls that put
// the handle's state back, which clear the error.
void NoteMemoryShortage(Handle array) { ResizeHandle(array, -1); }

}  // namespace

Handle NewCountedArray(int16_t itemSize) {
  Handle h = AllocZeroedHandle(kCountedArrayHead);
  if (!h) return nullptr;
  StoreLE16(HeadOf(h) + 2, uint16_t(itemSize));
  return h;
}

int16_t CountedItemCount(Handle array) {
  if (!array || HandleByteSize(array) < kCountedArrayHead) return 0;
  return int16_t(LoadLE16(HeadOf(array)));
}

int16_t CountedItemSize(Handle array) {
  if (!array || HandleByteSize(array) < kCountedArrayHead) return 0;
  return int16_t(LoadLE16(HeadOf(array) + 2));
}

void SetCountedItemSize(Handle array, int16_t itemSize) {
  if (!array || HandleByteSize(array) < kCountedArrayHead) return;
  StoreLE16(HeadOf(array) + 2, uint16_t(itemSize));
}

uint8_t* CountedItem(Handle array, int32_t index) {
  int32_t count = CountedItemCount(array);
  int32_t size = CountedItemSize(array);
  if (index < 0 || index >= count || size <= 0) return nullptr;
  int32_t offset = kCountedArrayHead + index * size;
  // A stored array whose count claims more than its bytes hold yields nothing.
  if (offset + size > HandleByteSize(array)) return nullptr;
  return HeadOf(array) + offset;
}

void GrowCountedArray(Handle array, int16_t n) {
  if (!array || n <= 0) return;
  int32_t size = HandleByteSize(array);
  int32_t count = CountedItemCount(array);
  int32_t itemSize = CountedItemSize(array);
  if (count + n > 0x7FFF || itemSize < 0) {
    // The count is a 16-bit field: more would wrap it.
    NoteMemoryShortage(array);
    return;
  }
  uint8_t state = GetHandleFlags(array);
  UnlockHandle(array);
  ResizeHandle(array, size + int32_t(n) * itemSize);
  OSErr err = LastMemoryError();
  SetHandleFlags(array, state);
  if (err != 0) {
    NoteMemoryShortage(array);
    return;
  }
  SetCount(array, count + n);
}

void AppendCountedItem(Handle array) { GrowCountedArray(array, 1); }

void DeleteCountedItems(Handle array, int32_t index, int32_t n) {
  if (!array) return;
  int32_t count = CountedItemCount(array);
  int32_t itemSize = CountedItemSize(array);
  if (itemSize <= 0) return;
  // A damaged head may claim more items than the block holds: only the
  // stored ones move.
  int32_t stored = (HandleByteSize(array) - kCountedArrayHead) / itemSize;
  if (count > stored) count = stored;
  if (index < 0) index = 0;
  if (index >= count || n <= 0) return;
  if (n > count - index) n = count - index;
  uint8_t* items = HeadOf(array) + kCountedArrayHead;
  int32_t tail = (count - index - n) * itemSize;
  CopyMemoryBlock(items + (index + n) * itemSize, items + index * itemSize, tail);
  SetCount(array, count - n);
  ResizeHandle(array, kCountedArrayHead + (count - n) * itemSize);
}
