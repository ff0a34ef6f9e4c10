// Object names of the shell's dialogs, compared as the forms compare them:
// without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/strings/char_forms.h"

inline bool ObjectNameBegins(const char* name, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (std::strlen(name) < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (CharToUpper(uint8_t(name[i])) != CharToUpper(uint8_t(prefix[i]))) return false;
  }
  return true;
}

inline bool ObjectNameIs(const char* name, const char* expected) {
  return std::strlen(name) == std::strlen(expected) && ObjectNameBegins(name, expected);
}
