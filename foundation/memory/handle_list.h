// HandleList: a handle array of handles, ordered by address. When it owns
// them, destroying the list frees every handle it still holds.
#pragma once

#include "foundation/memory/handle_array.h"

class HandleList : public HandleArray {
 public:
  HandleList(int16_t growthStep, bool ownsHandles);
  ~HandleList() override;
  int32_t Compare(const void* a, const void* b) override;

  // Frees the handle of every item, last first, and sets each item to null.
  void FreeAllHandles();

 private:
  uint8_t ownsHandles_;
};
