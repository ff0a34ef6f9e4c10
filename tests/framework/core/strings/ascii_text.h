// Short ways for tests to make framework strings from ASCII text and read
// them back.
#pragma once

#include <string>

#include "framework/core/strings/vuni_string.h"

// A 255-character string holding ASCII text.
struct Text : VStr<255> {
  explicit Text(const char* text = "") { SetAnsiCString(text); }
};

inline std::string Ascii(const VString& s) {
  std::string out;
  for (int32_t i = 1; i <= s.GetLength(); ++i) out += char(s.GetUniChar(i));
  return out;
}
