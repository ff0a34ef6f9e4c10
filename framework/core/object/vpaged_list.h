// VPagedList: a list value whose items are framework objects at 1-based
// positions, kept in sparse index tables (vsparse_table.h), so a few items at
// large positions cost only a few small tables. The item at position n has
// the key n - 1.
//
// The largest position given at construction picks the depth of the tree
// (its top shift) and with it the capacity. The list does not own its items:
// destroying it frees its tables only.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue_multiple.h"

struct SparseTable;

class VPagedList : public VValueMultiple {
 public:
  // Top shift 24 from 16,777,216 up (the value read as unsigned), else 16
  // when any of bits 16-23 is set, else 8 for bits 8-15, else 0.
  explicit VPagedList(int32_t largestPosition);
  // Same shift and items (shared, not copied); empty when memory runs out.
  VPagedList(const VPagedList& other);
  VPagedList& operator=(const VPagedList&) = delete;
  ~VPagedList() override;

  // Item operations; positions run from 1. A position beyond the capacity
  // stores nothing and finds nothing.
  VObject* ItemAt(int32_t position) const;
  // Replaces without deleting; null removes without deleting. Pages are made
  // only for a non-null item and freed as soon as they are empty.
  void Store(VObject* item, int32_t position);
  // Takes the item out, deleting it unless keep is set.
  void Remove(int32_t position, bool keep);
  void RemoveAll(bool keep);
  // 0 when absent (a linear search: for small lists).
  int32_t IndexOf(const VObject* item) const;
  VObject* Contains(const VObject* item) const;
  void RemoveItem(VObject* item, bool keep);
  // Store at the position after (before) the item's; nothing when the item is
  // absent (or, before, at position 1).
  void StoreAfter(VObject* value, const VObject* item);
  void StoreBefore(VObject* value, const VObject* item);
  VObject* First() const;
  VObject* Last() const;
  VObject* PreviousItem(const VObject* item) const;
  VObject* NextItem(const VObject* item) const;
  // The first item at *position or after; the last item before *position.
  // *position becomes the item's; null (unchanged) when none.
  VObject* SeekFrom(int32_t* position) const;
  VObject* SeekBefore(int32_t* position) const;
  // Items at at or beyond move up by n.
  void InsertGap(int32_t at, int32_t n);
  // Items first .. first + n - 1 go (deleted unless keep); later ones move
  // down by n.
  void RemoveRange(int32_t first, int32_t n, bool keep);
  // A new shift from the largest position; items stored again when it
  // changes.
  void SetMaxIndex(int32_t largestPosition);
  int32_t GetShift() const { return shift_; }

  int32_t GetCount() const override;  // items stored
  // 256 << shift; 2,147,483,647 for shift 24.
  int32_t GetCapacity() const;
  // The first item at *position or after it, *position becoming its
  // position; null when nothing follows. Positions below 1 start at 1.
  VObject* NextFrom(int32_t* position) const;
  bool IsEmpty() const { return count_ == 0; }

 protected:
  int32_t shift_;
  int32_t count_ = 0;
  SparseTable* root_ = nullptr;  // null while empty
};
