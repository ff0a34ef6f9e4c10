// Small byte helpers shared by the forms tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/mem/handles.h"

inline void SetP(uint8_t* out, const char* text) {
  out[0] = uint8_t(std::strlen(text));
  std::memcpy(out + 1, text, out[0]);
}

inline std::vector<uint8_t> Bytes(Handle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + HandleByteSize(h));
}

inline Handle HandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}
