#include "foundation/text/small_icon.h"

#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resources.h"

namespace {
constexpr int32_t kIconBytes = 32;
constexpr int16_t kIconSide = 16;
}  // namespace

void DrawSmallIcon(int16_t listId, int16_t index, int32_t position, int16_t flag) {
  Handle icons = FetchResource(FourCC("SICN"), listId);
  if (icons == nullptr || *icons == nullptr || index < 0) return;
  if ((int32_t(index) + 1) * kIconBytes > HandleByteSize(icons)) return;
  GrafPtr port = CurrentPort();
  if (port == nullptr) return;
  uint8_t state = GetHandleFlags(icons);
  LockHandle(icons);
  int16_t left = int16_t(uint32_t(position) >> 16);
  int16_t top = int16_t(position & 0xFFFF);
  if (flag == 0) {
    left = int16_t(left - kIconSide);
    top = int16_t(top - kIconSide);
  }
  BitMap icon{*icons + int32_t(index) * kIconBytes, 2, Rect{0, 0, kIconSide, kIconSide}};
  Rect source{0, 0, kIconSide, kIconSide};
  Rect destination{top, left, int16_t(top + kIconSide), int16_t(left + kIconSide)};
  CopyBitmapArea(&icon, &port->portBits, &source, &destination, 1, nullptr);
  SetHandleFlags(icons, state);
}
