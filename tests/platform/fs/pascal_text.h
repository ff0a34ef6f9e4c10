// Length-prefixed texts for the tests of the file module.
#pragma once

#include <cstring>
#include <string>

#include "platform/base/types.h"

struct PStr {
  Str255 bytes;
  explicit PStr(const std::string& s) {
    bytes[0] = uint8_t(s.size());
    std::memcpy(bytes + 1, s.data(), s.size());
  }
};

inline std::string TextOf(ConstStringPtr p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
