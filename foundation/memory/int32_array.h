// Int32Array: a handle array of signed 32-bit values, ordered by value.
#pragma once

#include "foundation/memory/handle_array.h"

class Int32Array : public HandleArray {
 public:
  Int32Array(int16_t growthStep, uint16_t flags);
  ~Int32Array() override;
  int32_t Compare(const void* a, const void* b) override;
};
