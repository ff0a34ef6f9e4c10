// Raw tables behind charsets.h; use the functions there.
#pragma once

#include <cstdint>

namespace charset_tables {
extern const char16_t kMacToUnicode[256];
extern const char16_t kAnsiToUnicode[256];
extern const uint8_t kMacToAnsi[256];
extern const uint8_t kAnsiToMac[256];
}  // namespace charset_tables
