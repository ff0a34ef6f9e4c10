#include "foundation/memory/int32_array.h"

#include <cstring>

Int32Array::Int32Array(int16_t growthStep, uint16_t flags)
    : HandleArray(int16_t(sizeof(int32_t)), growthStep, flags) {}

Int32Array::~Int32Array() = default;

int32_t Int32Array::Compare(const void* a, const void* b) {
  int32_t x, y;
  std::memcpy(&x, a, sizeof x);  // the caller's item may lie anywhere
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : x > y ? 1 : 0;
}
