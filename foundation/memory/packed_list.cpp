/*
 * Stores variable-length items as one run of bytes plus a list of start offsets, so an item's
 * length is never stored but follows from the next offset. Each edit therefore has two halves,
 * changing the bytes and shifting the offsets of the items behind, and both must be done before
 * lengths are read again. SlotPackedList leaves emptied slots in place and lists their indexes in
 * free_, from which Add takes the last one.
 */
#include "foundation/memory/packed_list.h"

#include <cstdint>


PackedList::PackedList(int16_t itemStep, int16_t byteStep, uint16_t flags)
    : offsets_(itemStep, 0), bytes_(byteStep), flags_(flags) {}

PackedList::~PackedList() = default;

int32_t PackedList::ItemLength(int32_t i) const {
  // Offsets 0, 3, 3 with 8 bytes stored give lengths 3, 0 and 5.
  int32_t end = i + 1 < Slots() ? OffsetAt(i + 1) : bytes_.GetCount();
  return end - OffsetAt(i);
}

void PackedList::ShiftOffsets(int32_t first, int32_t delta) {
  for (int32_t j = first; j < Slots(); ++j) *offsets_.LongAt(j) += delta;
}

void PackedList::ClearItem(int32_t index) {
  // The length is taken first because removing the bytes makes the offsets behind stale. The
  // item's own offset stays: clearing item 1 of offsets 0, 3, 7 leaves 0, 3, 3.
  int32_t length = ItemLength(index);
  bytes_.RemoveBytes(OffsetAt(index), length);
  ShiftOffsets(index + 1, -length);
}

int32_t PackedList::Add(const void* data, int32_t length) {
  if ((flags_ & kArraySorted) == 0) return Append(data, length);
  int32_t index = 0;
  // Whether an equal item was found does not matter here: a duplicate is inserted in front of the
  // one the search hit.
  FindSorted(data, length, &index);
  return InsertAt(data, index, length) ? index : -1;
}

bool PackedList::InsertAt(const void* data, int32_t index, int32_t length) {
  // The position past the last item has no offset to read, so it is handled as an append.
  if (index == Slots()) return Append(data, length) >= 0;
  if (index < 0 || index > Slots() || length < 0) return false;
  int32_t start = OffsetAt(index);
  // The new item takes over the start of the item it displaces; until the shift below, both have
  // the same offset.
  if (!offsets_.InsertAt(&start, index)) return false;
  if (!bytes_.InsertBytes(data, start, length)) {
    offsets_.RemoveAt(index);
    return false;
  }
  ShiftOffsets(index + 1, length);
  return true;
}

void PackedList::GetItem(int32_t index, void* destination, int32_t maximum, int32_t* length) {
  if (index < 0 || index >= Slots()) return;
  int32_t n = ItemLength(index);
  if (n > maximum) n = maximum < 0 ? 0 : maximum;
  bytes_.ReadBytes(destination, OffsetAt(index), n);
  *length = n;
}

void PackedList::RemoveAt(int32_t index) {
  if (index < 0 || index >= Slots()) return;
  // Nothing follows the last item, so cutting the tail is enough and no offsets need shifting.
  if (index == Slots() - 1) {
    RemoveLast();
    return;
  }
  ClearItem(index);
  offsets_.RemoveAt(index);
}

void PackedList::RemoveLast() {
  if (Slots() == 0) return;
  // The bytes go first, because the length is worked out from the offset that the next line drops.
  bytes_.Shrink(ItemLength(Slots() - 1));
  offsets_.RemoveLast();
}

void PackedList::RemoveRange(int32_t first, int32_t n) {
  // The sum is made in 64 bits so that it cannot overflow; a range reaching past the end is
  // refused whole, not shortened.
  if (n < 1 || first < 0 || int64_t(first) + n > Slots()) return;
  int32_t start = OffsetAt(first);
  int32_t end = first + n < Slots() ? OffsetAt(first + n) : bytes_.GetCount();
  bytes_.RemoveBytes(start, end - start);
  // This must precede the removal of the offsets, while first + n still names the follower. With
  // offsets 0, 3, 7, 9, removing items 1 and 2 turns 9 into 3 and leaves 0, 3.
  ShiftOffsets(first + n, start - end);
  offsets_.RemoveRange(first, n);
}

void PackedList::RemoveAll() {
  offsets_.RemoveAll();
  bytes_.RemoveAll();
}

bool PackedList::SetItem(int32_t index, const void* data, int32_t length) {
  if (index < 0 || index >= Slots() || length < 0) return false;
  ClearItem(index);
  if (length == 0) return true;
  if (!bytes_.InsertBytes(data, OffsetAt(index), length)) return false;
  ShiftOffsets(index + 1, length);
  return true;
}

int32_t PackedList::GetCount() const { return Slots(); }

int32_t PackedList::ByteSize() const { return bytes_.GetCount(); }

void PackedList::Lock() {
  offsets_.Lock();
  bytes_.Lock();
}

void PackedList::Unlock() {
  offsets_.Unlock();
  bytes_.Unlock();
}

void PackedList::Reserve(int32_t itemCount, int32_t byteCount, bool extraStep) {
  offsets_.Reserve(itemCount, extraStep);
  bytes_.Reserve(byteCount, extraStep);
}

const void* PackedList::ItemPointer(int32_t index, int32_t* length) {
  if (index < 0 || index >= Slots()) return nullptr;
  *length = ItemLength(index);
  return bytes_.ByteAt(OffsetAt(index));
}

bool PackedList::FindSorted(const void* data, int32_t length, int32_t* index) {
  // The lock keeps the item pointers handed to Compare valid during the search.
  Lock();
  int32_t low = 0, high = Slots();
  bool found = false;
  while (low < high) {
    int32_t mid = low + (high - low) / 2;
    int32_t itemLength = 0;
    const void* item = ItemPointer(mid, &itemLength);
    int32_t order = Compare(data, length, item, itemLength);
    if (order == 0) {
      low = mid;
      found = true;
      break;
    }
    // On a miss, low ends at the position where the data would keep the order, which Add uses for
    // its insertion.
    if (order < 0)
      high = mid;
    else
      low = mid + 1;
  }
  Unlock();
  *index = low;
  return found;
}

int32_t PackedList::Compare(const void* a, int32_t lengthA, const void* b, int32_t lengthB) {
  uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

int32_t PackedList::Append(const void* data, int32_t length) {
  int32_t start = bytes_.AppendBytes(data, length);
  if (start < 0) return -1;
  int32_t index = offsets_.Add(&start);
  // Without its offset the appended run would become part of the last item, so it is cut off
  // again.
  if (index < 0) bytes_.Shrink(length);
  return index;
}

SlotPackedList::SlotPackedList(int16_t itemStep, int16_t byteStep, uint16_t flags)
    : PackedList(itemStep, byteStep, flags), free_(itemStep, 0) {}

SlotPackedList::~SlotPackedList() = default;

int32_t SlotPackedList::Add(const void* data, int32_t length) {
  int32_t freed = free_.GetCount();
  if (freed == 0) return PackedList::Add(data, length);
  int32_t index = *free_.LongAt(freed - 1);
  // The slot leaves the free list only after the store succeeds, so a failure keeps it available.
  if (!SetItem(index, data, length)) return -1;
  free_.RemoveLast();
  return index;
}

void SlotPackedList::RemoveAt(int32_t index) {
  // An index already in the free list is turned away, otherwise two later Adds could be given the
  // same slot.
  if (index < 0 || index >= Slots() || free_.IndexOf(&index) >= 0) return;
  ClearItem(index);
  free_.Add(&index);
}

void SlotPackedList::RemoveAll() {
  PackedList::RemoveAll();
  // The freed indexes name slots that no longer exist, so they must go too.
  free_.RemoveAll();
}

// Counts live items, not the index limit: with 5 slots and 2 freed it answers 3, yet index 4 can
// still be in use.
int32_t SlotPackedList::GetCount() const { return Slots() - free_.GetCount(); }
