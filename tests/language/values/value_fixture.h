// Small helpers of the value tests: PStrings from literals and back.
#pragma once

#include <cstring>
#include <string>

#include "platform/base/types.h"

struct PStr {
  unsigned char b[256];
  explicit PStr(const std::string& s) {
    b[0] = uint8_t(s.size() > 255 ? 255 : s.size());
    std::memcpy(b + 1, s.data(), b[0]);
  }
  operator ConstStringPtr() const { return b; }
};

inline std::string Str(ConstStringPtr p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
