#include "foundation/memory/int32_array.h"

Int32Array::Int32Array(int16_t growthStep, uint16_t flags)
    : HandleArray(int16_t(sizeof(int32_t)), growthStep, flags) {}

Int32Array::~Int32Array() = default;

int32_t Int32Array::Compare(const void* a, const void* b) {
  return CompareValues<int32_t>(a, b);
}
