/*
 * Keeps a growable array of equal-sized items in one resizable handle. Adding goes through
 * MakeRoom or Reserve, which call ResizeTo and raise the capacity only when it succeeds; removing
 * lowers the count and keeps the memory, except in RemoveAll. Growth can move the block, so item
 * addresses are taken after it, and searches and sorts hold a counted lock while they use
 * addresses. Sorted arrays rely on FindSorted both for lookup and for the insertion place.
 */
#include "foundation/memory/handle_array.h"

#include "foundation/memory/mem_runs.h"
#include "platform/mem/handles.h"

// Step and item size are at least 1 because both serve as divisors, in ByteArray's growth and in
// AdoptHandle. A failed allocation here is made good by ResizeTo, which allocates when there is no
// handle.
HandleArray::HandleArray(int16_t itemSize, int16_t growthStep, uint16_t flags)
    : handle_(AllocHandle(0)),
      growthStep_(growthStep < 1 ? int16_t(1) : growthStep),
      itemSize_(itemSize < 1 ? int16_t(1) : itemSize),
      flags_(flags) {}

HandleArray::~HandleArray() {
  if (handle_) FreeHandle(handle_);
  count_ = 0;
}

// Leaves capacity_ alone; each caller that tracks it must update it after success.
bool HandleArray::ResizeTo(int64_t items) {
  int64_t bytes = items * itemSize_;
  if (items < 0 || bytes > INT32_MAX) return false;
  if (!handle_) {
    handle_ = AllocHandle(int32_t(bytes));
    return handle_ != nullptr;
  }
  ResizeHandle(handle_, int32_t(bytes));
  return LastMemoryError() == 0;
}

bool HandleArray::MakeRoom() {
  if (count_ >= capacity_ && ResizeTo(int64_t(capacity_) + growthStep_)) capacity_ += growthStep_;
  return count_ < capacity_;
}

// In a sorted array an item equal to an existing one goes in just before the one the search hit.
int32_t HandleArray::Add(const void* item) {
  if (!(flags_ & kArraySorted)) return Append(item);
  int32_t index;
  FindSorted(item, &index);
  return InsertAt(item, index) ? index : -1;
}

int32_t HandleArray::AddCount(int32_t n, bool zero) {
  if (n < 0) return -1;
  Reserve(n, false);
  // Reserve reports no failure, so the capacity is checked instead.
  if (capacity_ - count_ < n) return -1;
  int32_t first = count_;
  if (zero && n > 0) MemZero(ItemAddress(first), n * itemSize_);
  count_ += n;
  return first;
}

bool HandleArray::InsertAt(const void* item, int32_t index) {
  if (index < 0) index = 0;
  if (index >= count_) return Append(item) >= 0;
  if (!MakeRoom()) return false;
  MemMove(ItemAddress(index), ItemAddress(index + 1), (count_ - index) * itemSize_);
  MemMove(item, ItemAddress(index), itemSize_);
  ++count_;
  return true;
}

void HandleArray::GetAt(int32_t index, void* destination) {
  if (InRange(index)) MemMove(ItemAddress(index), destination, itemSize_);
}

void HandleArray::RemoveAt(int32_t index) {
  if (!InRange(index)) return;
  MemMove(ItemAddress(index + 1), ItemAddress(index), (count_ - index - 1) * itemSize_);
  --count_;
}

void HandleArray::RemoveRange(int32_t first, int32_t n) {
  if (!InRange(first) || n < 1) return;
  // With 10 items, removing 5 from index 7 removes 3.
  if (n > count_ - first) n = count_ - first;
  MemMove(ItemAddress(first + n), ItemAddress(first), (count_ - first - n) * itemSize_);
  count_ -= n;
}

void HandleArray::RemoveLast() {
  if (count_ > 0) --count_;
}

// One unlock undoes any depth of nesting, since only the first Lock locks the handle.
void HandleArray::UndoLock() {
  if (lockCount_ > 0 && handle_) UnlockHandle(handle_);
  lockCount_ = 0;
}

void HandleArray::RemoveAll() {
  UndoLock();
  if (handle_) ResizeHandle(handle_, 0);
  count_ = 0;
  capacity_ = 0;
}

// A sorted array answers whichever equal item the binary search meets, an unsorted one the first.
// The lock keeps the addresses given to Compare valid.
int32_t HandleArray::IndexOf(const void* item) {
  int32_t index;
  if (flags_ & kArraySorted) return FindSorted(item, &index) ? index : -1;
  Lock();
  index = -1;
  for (int32_t i = 0; i < count_ && index < 0; ++i)
    if (Compare(item, ItemAddress(i)) == 0) index = i;
  Unlock();
  return index;
}

void HandleArray::Reserve(int32_t n, bool extraStep) {
  int64_t want = int64_t(count_) + n;
  if (capacity_ >= want) return;
  // The extra step spares a resize soon after, but if the larger size cannot be had, nothing is
  // reserved.
  if (extraStep) want += growthStep_;
  if (want <= INT32_MAX && ResizeTo(want)) capacity_ = int32_t(want);
}

int32_t HandleArray::GetCount() const { return count_; }

void HandleArray::Lock() {
  if (!handle_) return;
  if (lockCount_++ == 0) LockHandle(handle_);
}

void HandleArray::Unlock() {
  if (!handle_ || lockCount_ < 1) return;
  if (--lockCount_ == 0) UnlockHandle(handle_);
}

void HandleArray::Sort(bool ascending) {
  Lock();
  if (count_ > 0) {
    if (ascending)
      QuickSortAscending(0, count_);
    else
      QuickSortDescending(0, count_);
  }
  Unlock();
}

int32_t HandleArray::HandleSize() const { return handle_ ? HandleByteSize(handle_) : 0; }

// Compares the two addresses, not the bytes behind them. With this ordering, IndexOf on an
// unsorted array finds an item only through a pointer into the array itself.
int32_t HandleArray::Compare(const void* a, const void* b) {
  uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

int32_t HandleArray::Append(const void* item) {
  if (!MakeRoom()) return -1;
  MemMove(item, ItemAddress(count_), itemSize_);
  return count_++;
}

void HandleArray::SwapItems(int32_t i, int32_t j) {
  char* a = ItemAddress(i);
  char* b = ItemAddress(j);
  for (int16_t k = 0; k < itemSize_; ++k) {
    char t = a[k];
    a[k] = b[k];
    b[k] = t;
  }
}

// Partitions around the first item; the smaller side is sorted by a call
// through the virtual slot and the larger one by the loop, so the recursion
// stays logarithmic.
void HandleArray::QuickSort(int32_t a, int32_t e, bool ascending) {
  // Flipping the sign of each comparison lets one partition loop serve both directions.
  int32_t sign = ascending ? 1 : -1;
  while (e - a > 1) {
    int32_t j = a + 1, i = e - 1;
    for (;;) {
      while (j < e && sign * Compare(ItemAddress(j), ItemAddress(a)) <= 0) ++j;
      while (i > a && sign * Compare(ItemAddress(i), ItemAddress(a)) >= 0) --i;
      if (j >= i) break;
      SwapItems(i, j);
    }
    if (i == a) {  // the pivot is the extreme item
      ++a;
      continue;
    }
    // The scans have crossed, so i is the last item that sorts before the pivot; this swap puts
    // the pivot in its final place, and neither side includes it again.
    SwapItems(i, a);
    // For a = 0, e = 10 and i = 7, the right side has 2 items and the left 7, so 8 to 10 is sorted
    // by the call and the loop goes on with 0 to 7.
    bool rightSmaller = i - a >= e - i - 1;
    int32_t from = rightSmaller ? i + 1 : a, to = rightSmaller ? e : i;
    if (ascending)
      QuickSortAscending(from, to);
    else
      QuickSortDescending(from, to);
    if (rightSmaller)
      e = i;
    else
      a = i + 1;
  }
}

void HandleArray::QuickSortAscending(int32_t first, int32_t end) { QuickSort(first, end, true); }

void HandleArray::QuickSortDescending(int32_t first, int32_t end) { QuickSort(first, end, false); }

void* HandleArray::Items() const { return handle_ ? *handle_ : nullptr; }

// On a miss, index is where the item belongs: 25 among 10, 20, 30 gives 2, given a Compare that
// orders by value. On a hit it is the equal item found, not necessarily the first of several.
bool HandleArray::FindSorted(const void* item, int32_t* index) {
  int32_t lo = 0, hi = count_;
  bool found = false;
  Lock();
  while (lo < hi) {
    int32_t mid = int32_t(uint32_t(lo + hi) >> 1);
    int32_t c = Compare(item, ItemAddress(mid));
    if (c < 0) {
      hi = mid;
    } else if (c == 0) {
      found = true;
      lo = mid;
      break;
    } else {
      lo = mid + 1;
    }
  }
  Unlock();
  *index = lo;
  return found;
}

Handle HandleArray::DetachHandle() {
  // The caller gets the handle as it was before the array pinned it.
  UndoLock();
  // Spare capacity is cut off so that the handle's size matches the items, which is how
  // AdoptHandle derives its count.
  if (handle_ && capacity_ > count_) ResizeTo(count_);
  Handle old = handle_;
  // The array stays usable and empty; the old handle now belongs to the caller.
  handle_ = AllocHandle(0);
  count_ = 0;
  capacity_ = 0;
  return old;
}

void HandleArray::AdoptHandle(Handle handle) {
  // Must come first, while handle_ is still the one that was locked.
  UndoLock();
  if (handle_ && handle_ != handle) FreeHandle(handle_);
  handle_ = handle;
  // Bytes short of a whole item are not counted: 10 bytes of 4-byte items make 2.
  count_ = capacity_ = handle ? HandleByteSize(handle) / itemSize_ : 0;
}

// This and the accessors below do not check the index, and each scales it by its own type's width,
// not by itemSize_.
uint8_t* HandleArray::ByteAt(int32_t i) const {
  return handle_ ? reinterpret_cast<uint8_t*>(*handle_) + i : nullptr;
}

int16_t* HandleArray::ShortAt(int32_t i) const {
  return handle_ ? reinterpret_cast<int16_t*>(*handle_) + i : nullptr;
}

int32_t* HandleArray::LongAt(int32_t i) const {
  return handle_ ? reinterpret_cast<int32_t*>(*handle_) + i : nullptr;
}

int64_t* HandleArray::Long8At(int32_t i) const {
  return handle_ ? reinterpret_cast<int64_t*>(*handle_) + i : nullptr;
}
