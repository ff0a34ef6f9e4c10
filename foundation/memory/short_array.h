// ShortArray: a handle array of signed 16-bit values, ordered by value.
#pragma once

#include "foundation/memory/handle_array.h"

class ShortArray : public HandleArray {
 public:
  ShortArray(int16_t growthStep, uint16_t flags);
  ~ShortArray() override;
  int32_t Compare(const void* a, const void* b) override;
};
