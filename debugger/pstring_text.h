// The PString copies and appends the debugger builds its texts with,
// cut to a maximum length (at most 255).
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/types.h"

inline void CopyPString(StringPtr out, ConstStringPtr text, int32_t max) {
  int32_t n = text[0] < max ? text[0] : max;
  if (n < 0) n = 0;
  out[0] = uint8_t(n);
  std::memmove(out + 1, text + 1, size_t(n));
}

inline void AppendPString(StringPtr out, ConstStringPtr text, int32_t max) {
  if (max > 255) max = 255;
  int32_t room = max - out[0];
  int32_t n = text[0] < room ? text[0] : room;
  if (n <= 0) return;
  std::memmove(out + 1 + out[0], text + 1, size_t(n));
  out[0] = uint8_t(out[0] + n);
}
