// HandleArray: fixed-size items stored back to back in one relocatable
// handle, grown by a step of items, optionally kept sorted by Compare.
//
// Item i lives at byte i * item size of the handle's block; items are copied
// as bytes. The array owns its handle (until DetachHandle). Its lock count
// pins the handle: item addresses stay valid while the array is locked or no
// call that may resize runs. A null handle (after AdoptHandle(null)) holds
// nothing; the next growth gives the array a new one.
//
// Shortage shows only in results (-1 or false; capacity unchanged) and the
// items already held are kept. Out-of-range indexes are ignored.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/memory/stream_item.h"
#include "platform/base/types.h"

// Bit of the flags: the array stays ordered by Compare.
constexpr uint16_t kArraySorted = 0x0001;

// Compare for items that are one value of type T; the caller's item may lie
// at any alignment.
template <typename T>
int32_t CompareValues(const void* a, const void* b) {
  T x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : x > y ? 1 : 0;
}

class HandleArray : public StreamItem {
 public:
  // An item size or growth step below 1 is taken as 1.
  HandleArray(int16_t itemSize, int16_t growthStep, uint16_t flags);
  ~HandleArray() override;
  HandleArray(const HandleArray&) = delete;
  HandleArray& operator=(const HandleArray&) = delete;

  // Appends, or inserts at the sorted place: an item equal to a stored one
  // goes before it. The item's index, or -1 without room.
  virtual int32_t Add(const void* item);
  // n more items (zero-filled when asked); index of the first, or -1.
  virtual int32_t AddCount(int32_t n, bool zero);
  // A negative index is 0; at or past the count appends.
  virtual bool InsertAt(const void* item, int32_t index);
  virtual void GetAt(int32_t index, void* destination);
  virtual void RemoveAt(int32_t index);
  // A range past the end is cut at the last item.
  virtual void RemoveRange(int32_t first, int32_t n);
  virtual void RemoveLast();
  // Also undoes an outstanding lock and empties the handle.
  virtual void RemoveAll();
  // The index of an equal item (by Compare), or -1.
  virtual int32_t IndexOf(const void* item);
  // Room for n more items (plus one growth step when asked).
  virtual void Reserve(int32_t n, bool extraStep);
  virtual int32_t GetCount() const;
  virtual void Lock();
  virtual void Unlock();
  virtual void Sort(bool ascending);
  virtual int32_t HandleSize() const;
  // -1, 0 or 1. The base compares the two addresses themselves.
  virtual int32_t Compare(const void* a, const void* b);
  virtual int32_t Append(const void* item);
  // Sort items first .. end-1 in place (not stable).
  virtual void QuickSortAscending(int32_t first, int32_t end);
  virtual void QuickSortDescending(int32_t first, int32_t end);

  // Address of item 0, or null without a handle.
  void* Items() const;
  // Binary search; without a match *index is where the item would go.
  bool FindSorted(const void* item, int32_t* index);
  // Hands the handle (cut to the items) to the caller; the array goes on
  // empty with a new handle.
  Handle DetachHandle();
  // Frees the current handle and takes the given one (or null) with all its
  // whole items.
  void AdoptHandle(Handle handle);

  // Item addresses for arrays of 1-, 2-, 4- and 8-byte items.
  uint8_t* ByteAt(int32_t i) const;
  int16_t* ShortAt(int32_t i) const;
  int32_t* LongAt(int32_t i) const;
  int64_t* Long8At(int32_t i) const;

 protected:
  char* ItemAddress(int32_t i) const { return *handle_ + int64_t(i) * itemSize_; }
  bool InRange(int32_t i) const { return i >= 0 && i < count_; }
  // Resizes the handle to hold `items`; false (capacity unchanged) on failure.
  bool ResizeTo(int64_t items);
  // One growth step when full; true when there is room for one more.
  bool MakeRoom();

  int32_t count_ = 0;
  int32_t capacity_ = 0;
  Handle handle_ = nullptr;
  int16_t growthStep_;
  int16_t itemSize_;
  int16_t lockCount_ = 0;
  uint16_t flags_;

 private:
  void UndoLock();
  void SwapItems(int32_t i, int32_t j);
  void QuickSort(int32_t first, int32_t end, bool ascending);
};
