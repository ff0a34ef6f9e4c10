// Test structures written field by field in either byte order.
#pragma once

#include <string>
#include <vector>

#include "platform/base/endian.h"

// An integer of 2 or 4 bytes, or (width 0) raw bytes that no conversion touches.
struct Field {
  int width;
  uint32_t value;
  std::string raw = {};
};

inline Field Raw(const std::string& bytes) { return {0, 0, bytes}; }
// Raw bytes that may hold zeros.
template <size_t N>
inline Field Bytes(const char (&bytes)[N]) { return {0, 0, std::string(bytes, N - 1)}; }

inline std::string Encode(const std::vector<Field>& fields, bool bigEndian) {
  std::string out;
  for (const Field& f : fields) {
    char b[4];
    if (f.width == 2) bigEndian ? StoreBE16(b, uint16_t(f.value)) : StoreLE16(b, uint16_t(f.value));
    if (f.width == 4) bigEndian ? StoreBE32(b, f.value) : StoreLE32(b, f.value);
    out += f.width ? std::string(b, size_t(f.width)) : f.raw;
  }
  return out;
}
