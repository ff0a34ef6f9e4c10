// OwningList: a handle array of objects that it owns. Every removal deletes
// the removed objects, one item at a time through RemoveAt; Add is refused
// (objects enter through Append and InsertAt).
#pragma once

#include "foundation/memory/handle_array.h"

class OwningList : public HandleArray {
 public:
  explicit OwningList(int16_t growthStep);
  ~OwningList() override;

  int32_t Add(const void* item) override;  // always -1
  void RemoveAt(int32_t index) override;
  void RemoveRange(int32_t first, int32_t n) override;
  void RemoveLast() override;
  void RemoveAll() override;
};
