#include "framework/core/object/vmem_bytes.h"

#include <cstring>

void MoveBytes(const void* source, void* destination, int32_t byteCount) {
  if (byteCount <= 0 || !source || !destination) return;
  // Compared as integers: the ranges may belong to unrelated objects.
  uintptr_t from = reinterpret_cast<uintptr_t>(source);
  uintptr_t to = reinterpret_cast<uintptr_t>(destination);
  uintptr_t n = uintptr_t(byteCount);
  if (from < to + n && to < from + n)
    std::memmove(destination, source, n);
  else
    std::memcpy(destination, source, n);
}

void FillBytes(void* address, int32_t byteCount, uint8_t value) {
  if (byteCount <= 0 || !address) return;
  uint8_t* p = static_cast<uint8_t*>(address);
  uint8_t* end = p + byteCount;
  while (p < end && (reinterpret_cast<uintptr_t>(p) & 3) != 0) *p++ = value;
  const uint32_t word = uint32_t(value) * 0x01010101u;
  for (; end - p >= 4; p += 4) std::memcpy(p, &word, 4);
  while (p < end) *p++ = value;
}
