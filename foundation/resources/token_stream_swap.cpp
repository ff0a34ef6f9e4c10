#include "foundation/resources/token_stream_swap.h"

#include "foundation/resources/swap_layout.h"
#include "foundation/resources/swap_templates.h"

namespace {
// The bytes of the token at `at` (nothing converted yet); 0 when malformed.
int32_t TokenSize(SwapLayout& s, int32_t at) {
  const uint8_t* t = s.At(at);
  int32_t left = s.Size() - at;
  auto pstring = [&](int32_t offset) {
    return left > offset ? offset + ((1 + t[offset] + 1) & ~1) : 0;
  };
  switch (t[0]) {
    case 0: case 1: case 13: return 4;
    case 2:
      if (left < 3) return 0;
      switch (t[2]) {
        case 0: return pstring(4);
        case 1: return 14;
        case 4: return 10;
        case 9: case 11: return 8;
        case 25: return 12;
        default: return 0;
      }
    case 3: {
      int32_t path = left >= 8 ? s.Peek16(at + 6) : -1;
      return path >= 0 ? 8 + 2 * path : 0;
    }
    case 9: case 11: case 26: case 35: case 22: case 36: return pstring(2);
    case 23: case 27: return pstring(4);
    case 10: return 0;
    default: return t[0] >= 37 ? 0 : 2;
  }
}

void ConvertToken(SwapLayout& s, int32_t at) {
  const uint8_t* t = s.At(at);
  switch (t[0]) {
    case 1: case 13: s.S16(at + 2); break;
    case 2:
      if (t[2] == 4) s.R16(at + 4, 6);
      if (t[2] == 9 || t[2] == 11) s.S32(at + 4);
      break;
    case 3: {
      int32_t path = s.Peek16(at + 6);
      s.R16(at + 2, 6);
      s.R16(at + 8, 2 * path);
      break;
    }
    case 22: case 36:
      if ((t[2] == 5 || t[2] == 7) && t[3] == 2) s.R16(at + 4, 4);
      break;
    default: break;
  }
}
}  // namespace

int16_t SwapTokenStream(int16_t direction, int32_t size, Ptr tokens) {
  SwapLayout s(tokens, size, direction != 0);
  for (int32_t at = 0; at < s.Size();) {
    int32_t bytes = TokenSize(s, at);
    if (bytes <= 0 || !s.Fits(at, bytes)) {
      SwapOverflow = 1;
      return 1;
    }
    ConvertToken(s, at);
    at += bytes;
  }
  return 0;
}
