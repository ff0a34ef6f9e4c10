// One array value record as a two-dimensional array holds its rows: the array
// part of the language's value record, in machine order, with the element
// handle widened to 64 bits (in-process only, never written out as it lies):
//   +0 tag (14 = real array)  +1 flag  +2 count c, 32-bit (elements 0..c)
//   +6 element handle         +14 current element, 16-bit      16 bytes
// A row of m elements has count m - 1.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/types.h"

constexpr int32_t kArrayRecordSize = 16;
constexpr uint8_t kRealArrayTag = 14;

struct ArrayRecord {
  uint8_t tag;
  int32_t count;
  Handle elements;
  int16_t current;
};

inline ArrayRecord LoadArrayRecord(const void* record) {
  const uint8_t* p = static_cast<const uint8_t*>(record);
  ArrayRecord r;
  r.tag = p[0];
  std::memcpy(&r.count, p + 2, 4);
  std::memcpy(&r.elements, p + 6, sizeof(Handle));
  std::memcpy(&r.current, p + 14, 2);
  return r;
}

// Leaves the flag byte as it is.
inline void StoreArrayRecord(void* record, const ArrayRecord& r) {
  uint8_t* p = static_cast<uint8_t*>(record);
  p[0] = r.tag;
  std::memcpy(p + 2, &r.count, 4);
  std::memcpy(p + 6, &r.elements, sizeof(Handle));
  std::memcpy(p + 14, &r.current, 2);
}
