#include "foundation/memory/short_array.h"

ShortArray::ShortArray(int16_t growthStep, uint16_t flags)
    : HandleArray(int16_t(sizeof(int16_t)), growthStep, flags) {}

ShortArray::~ShortArray() = default;

int32_t ShortArray::Compare(const void* a, const void* b) {
  return CompareValues<int16_t>(a, b);
}
