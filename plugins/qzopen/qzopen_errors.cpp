#include "plugins/qzopen/qzopen_errors.h"

#include <cstdio>
#include <cstring>

#include "foundation/foundation.h"

namespace qzopen {
namespace {

constexpr int16_t kOwnTexts = 10129;
constexpr int16_t kSessionTexts = 10130;
constexpr int16_t kServerTexts = 10131;
constexpr int16_t kGeneralTexts = 10133;

}  // namespace

void ErrorText(int32_t code, Str255 text) {
  text[0] = 0;
  if (code >= 10128 && code <= 10256) GetIndexedString(text, kOwnTexts, int16_t(code - 10127));
  else if (code >= -10054 && code <= -10001) GetIndexedString(text, kSessionTexts, int16_t(-code - 10000));
  else if (code >= -10000 && code <= -9944) GetIndexedString(text, kServerTexts, int16_t(-code - 9943));
  if (text[0] != 0) return;
  GetIndexedString(text, kGeneralTexts, 1);
  char number[16];
  const int n = std::snprintf(number, sizeof number, "%d.", int(code));
  const int room = 255 - text[0];
  const int take = n < room ? n : room;
  std::memcpy(text + 1 + text[0], number, size_t(take));
  text[0] = uint8_t(text[0] + take);
}

}  // namespace qzopen
