// Small byte helpers shared by the forms tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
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

// One random damage of a stored form: a cut, a byte anywhere (lengths,
// counts, texts) or a 32-bit value set to something large or negative.
inline std::vector<uint8_t> Damaged(const std::vector<uint8_t>& bytes, std::mt19937& random) {
  std::vector<uint8_t> damaged = bytes;
  switch (random() % 3) {
    case 0:
      damaged.resize(random() % damaged.size());
      break;
    case 1:
      damaged[random() % damaged.size()] = uint8_t(random());
      break;
    default: {
      const size_t at = random() % (damaged.size() - 4);
      const uint32_t value = (random() % 2) ? 0xFFFFFFF0u : uint32_t(random());
      std::memcpy(damaged.data() + at, &value, 4);
      break;
    }
  }
  return damaged;
}
