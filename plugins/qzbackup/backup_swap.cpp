#include "plugins/qzbackup/backup_swap.h"

#include <algorithm>

namespace qzbackup {

namespace {

void ReverseField(uint8_t* at, int32_t width) { std::reverse(at, at + width); }
void ReverseFields(uint8_t* at, int32_t count, int32_t width) {
  for (int32_t i = 0; i < count; ++i) ReverseField(at + i * width, width);
}

}  // namespace

void SwapRequestRecord(uint8_t* r) {
  ReverseFields(r, 2, 4);
  ReverseField(r + 10, 2);
  ReverseField(r + 12, 2);
  ReverseField(r + 14, 4);
  ReverseField(r + 18, 2);
  ReverseField(r + 20, 4);
}

void SwapReplyBlock(int16_t kind, uint8_t* b, int32_t length) {
  if (length >= 2) ReverseField(b, 2);
  if (length >= 6) ReverseField(b + 2, 4);
  if (kind == 10) {
    // Fourteen bytes from 6: the whole 32-bit values among them.
    for (int32_t at = 6; at + 4 <= 6 + 14 && at + 4 <= length; at += 4) ReverseField(b + at, 4);
  } else if (kind == 117) {
    for (int32_t at = 6; at + 266 <= length; at += 266) {
      ReverseField(b + at + 256, 4);
      ReverseField(b + at + 260, 2);
    }
  } else if (kind == 120) {
    if (length >= 14) ReverseField(b + 12, 2);
    if (length >= 16) ReverseField(b + 14, 2);
  }
}

void SwapInfoRecord(uint8_t* r) {
  ReverseField(r, 4);
  ReverseField(r + 10, 2);
  ReverseFields(r + 12, 12, 2);
  ReverseField(r + 36, 4);
  ReverseFields(r + 40, 4, 2);
  ReverseField(r + 254, 4);
  ReverseFields(r + 258, 6, 2);
}

void SwapWords36(uint8_t* r) { ReverseFields(r, 18, 2); }

}  // namespace qzbackup
