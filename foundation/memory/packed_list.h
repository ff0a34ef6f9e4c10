// PackedList: variable-length byte items kept in two handle arrays, the
// items' 32-bit start offsets and their bytes back to back.
//
// Item i is bytes offsets[i] up to offsets[i + 1] (the byte count for the
// last). Offsets never decrease; an item may be empty. Every change keeps the
// offsets in agreement with the byte store: a failed insertion is undone, and
// a SetItem that cannot store its new bytes leaves the item empty.
// With kArraySorted in the flags, Add keeps the items ordered by Compare.
//
// SlotPackedList keeps item indexes stable: a removed item leaves an empty
// slot that the next Add reuses (the most recently freed first).
#pragma once

#include <cstdint>

#include "foundation/memory/byte_array.h"
#include "foundation/memory/int32_array.h"
#include "framework/root/vobject.h"

class PackedList : public VObject {
 public:
  PackedList(int16_t itemStep, int16_t byteStep, uint16_t flags);
  ~PackedList() override;

  // The item's index, or -1 without memory.
  virtual int32_t Add(const void* data, int32_t length);
  virtual bool InsertAt(const void* data, int32_t index, int32_t length);
  // Copies at most maximum bytes; *length is what was copied (untouched for
  // an index outside the items).
  virtual void GetItem(int32_t index, void* destination, int32_t maximum, int32_t* length);
  virtual void RemoveAt(int32_t index);
  virtual void RemoveLast();
  virtual void RemoveRange(int32_t first, int32_t n);
  virtual void RemoveAll();
  virtual bool SetItem(int32_t index, const void* data, int32_t length);
  virtual int32_t GetCount() const;
  virtual int32_t ByteSize() const;
  virtual void Lock();
  virtual void Unlock();
  virtual void Reserve(int32_t itemCount, int32_t byteCount, bool extraStep);
  // Valid while the list is locked; null outside the items.
  virtual const void* ItemPointer(int32_t index, int32_t* length);
  virtual bool FindSorted(const void* data, int32_t length, int32_t* index);
  // -1, 0 or 1; the base orders by the addresses themselves.
  virtual int32_t Compare(const void* a, int32_t lengthA, const void* b, int32_t lengthB);
  virtual int32_t Append(const void* data, int32_t length);

  // Start offset of item i in the byte store (for callers and tests that
  // look at the layout).
  int32_t OffsetAt(int32_t i) const { return *offsets_.LongAt(i); }

 protected:
  int32_t Slots() const { return offsets_.GetCount(); }
  int32_t ItemLength(int32_t i) const;
  // Adds delta to the offsets of the items from `first` on.
  void ShiftOffsets(int32_t first, int32_t delta);
  // Removes the item's bytes; its slot stays, empty.
  void ClearItem(int32_t index);

  Int32Array offsets_;
  ByteArray bytes_;
  uint16_t flags_;
};

class SlotPackedList : public PackedList {
 public:
  SlotPackedList(int16_t itemStep, int16_t byteStep, uint16_t flags);
  ~SlotPackedList() override;

  int32_t Add(const void* data, int32_t length) override;
  void RemoveAt(int32_t index) override;
  void RemoveAll() override;
  int32_t GetCount() const override;

 private:
  Int32Array free_;
};
