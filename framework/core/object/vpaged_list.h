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
  ~VPagedList() override;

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
