// VArrayItems: the untyped storage of an array list, and VArrayCursor, the
// index walk of an array iterator.
//
// Items of itemSize bytes lie back to back in one movable block of the
// framework memory manager, item 1 first. The block is locked only for the
// span of one operation and left as it was found. It grows by ten places
// beyond the count when full and does not shrink on removal, except that
// RemoveAll empties it and SetCount fits it to the count.
//
// Growth failures leave the items as they were and answer 0 (false). Without
// a memory manager the list stays empty. Item equality and release are the
// list's (VListBase hooks), passed in by each operation that needs them.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class VListBase;

class VArrayItems {
 public:
  explicit VArrayItems(int32_t itemSize);
  // A duplicate of the block with the same count, capacity and flag; when
  // the block cannot be duplicated the copy is empty.
  VArrayItems(const VArrayItems& other);
  VArrayItems& operator=(const VArrayItems& other);
  // Frees the block; releases no item.
  virtual ~VArrayItems();

  int32_t GetCount() const { return count_; }
  int32_t GetCapacity() const { return capacity_; }
  int32_t GetItemSize() const { return itemSize_; }
  bool GetNoDuplicates() const { return noDuplicates_ != 0; }
  void SetNoDuplicates(bool flag) { noDuplicates_ = flag ? 1 : 0; }

  // First position where the list finds the items equal, else 0.
  int32_t IndexOf(const VListBase& list, const void* item) const;
  // Copies the item at the position into out; false outside 1..count.
  bool GetAt(int32_t position, void* out) const;
  // With no-duplicates set and the item present: its position, nothing added.
  // Otherwise the position is brought into 1..count + 1 and the answer is the
  // new count, or 0 when the block cannot grow.
  int32_t InsertAt(const VListBase& list, const void* item, int32_t position);
  // Outside 1..count nothing is written.
  void SetAt(const void* item, int32_t position);
  // Answers the count afterwards; outside 1..count nothing happens.
  int32_t RemoveAt(VListBase& list, int32_t position, bool keep);
  // Releases from the last item to the first unless keep; the block is cut
  // to 0 bytes.
  void RemoveAll(VListBase& list, bool keep);
  // Grows with zero bytes or cuts (releasing the cut items from the last,
  // unless keep); capacity ends equal to the count.
  bool SetCount(VListBase& list, int32_t count, bool keep);
  // Does nothing unless first..first + number - 1 lies inside 1..count.
  void RemoveRange(VListBase& list, int32_t first, int32_t number, bool keep);
  void Sort(int (*compare)(const void*, const void*));

 private:
  // Resizes the block to hold the places; false leaves everything as it was.
  bool Resize(int32_t places);

  Handle storage_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t itemSize_;
  uint8_t noDuplicates_ = 0;
};

// Index of an array iterator: -1 before the first item, 1..count on an item,
// 0 off either end. Each step answers the new index (0: nothing there).
class VArrayCursor {
 public:
  virtual ~VArrayCursor() = default;

  void Start() { index_ = -1; }
  int32_t Next(int32_t count);
  int32_t Current(int32_t count);
  int32_t Previous(int32_t count);
  int32_t First(int32_t count);
  int32_t Last(int32_t count);
  void SetIndex(int32_t index, int32_t count);
  void SetFound(int32_t index) { index_ = index; }
  int32_t GetIndex() const { return index_; }

 private:
  int32_t index_ = -1;
};
