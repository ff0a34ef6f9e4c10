// Length-prefixed strings from and to std::string for the string tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/types.h"

inline void SetP(StringPtr destination, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 255);
  destination[0] = uint8_t(n);
  std::memcpy(destination + 1, text.data(), n);
}

inline std::string AsString(ConstStringPtr s) {
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
