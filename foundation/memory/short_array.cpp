#include "foundation/memory/short_array.h"

#include <cstring>

ShortArray::ShortArray(int16_t growthStep, uint16_t flags)
    : HandleArray(int16_t(sizeof(int16_t)), growthStep, flags) {}

ShortArray::~ShortArray() = default;

int32_t ShortArray::Compare(const void* a, const void* b) {
  int16_t x, y;
  std::memcpy(&x, a, sizeof x);  // the caller's item may lie anywhere
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : x > y ? 1 : 0;
}
