#include "plugins/qzopen/qzopen_dialogs.h"

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/display_devices.h"
#include "platform/time/clock.h"

namespace qzopen {
namespace {

constexpr uint32_t kFlashTicks = 8;
constexpr int16_t kFrameOutset = 4;
constexpr int16_t kFramePen = 3;
constexpr int16_t kFrameCorner = 16;
constexpr int32_t kDlogBoundsBytes = 8;
constexpr uint8_t kHighlighted = 1;

}  // namespace

void CenterDialogResource(int16_t id, bool horizontally, bool vertically) {
  Handle dlog = FetchResource(FourCC("DLOG"), id);
  const GDevice* screen = MainDisplayDevice();
  if (dlog == nullptr || screen == nullptr || HandleByteSize(dlog) < kDlogBoundsBytes) return;
  auto* p = reinterpret_cast<uint8_t*>(*dlog);
  int16_t top = int16_t(LoadBE16(p)), left = int16_t(LoadBE16(p + 2));
  int16_t bottom = int16_t(LoadBE16(p + 4)), right = int16_t(LoadBE16(p + 6));
  // The device's bounds keep their right and bottom edges inclusive.
  const Rect& s = screen->pixels.bounds;
  const int32_t screenWidth = s.right - s.left + 1, screenHeight = s.bottom - s.top + 1;
  if (horizontally) {
    const int32_t width = right - left;
    left = int16_t(s.left + (screenWidth - width) / 2);
    right = int16_t(left + width);
  }
  if (vertically) {
    const int32_t height = bottom - top;
    top = int16_t(s.top + (screenHeight - height) / 2);
    bottom = int16_t(top + height);
  }
  StoreBE16(p, uint16_t(top));
  StoreBE16(p + 2, uint16_t(left));
  StoreBE16(p + 4, uint16_t(bottom));
  StoreBE16(p + 6, uint16_t(right));
}

bool DialogItemRect(WindowPtr dialog, int16_t item, Rect* box) { return GetDialogItem(dialog, item, nullptr, box); }

void DialogItemSetRect(WindowPtr dialog, int16_t item, const Rect& box) { SetDialogItemBox(dialog, item, &box); }

void DialogItemSetProc(WindowPtr dialog, int16_t item, UserItemProc proc) { SetDialogUserItem(dialog, item, proc); }

void DialogItemSetHilite(WindowPtr dialog, int16_t item, uint8_t hilite) {
  SetDialogItemHilite(dialog, item, hilite);
}

void DialogButtonFlash(WindowPtr dialog, int16_t item) {
  SetDialogItemHilite(dialog, item, kHighlighted);
  DelayTicks(kFlashTicks);
  SetDialogItemHilite(dialog, item, 0);
}

void DialogFrameDefault(WindowPtr dialog, int16_t button, int16_t userItem) {
  Rect box{};
  if (!GetDialogItem(dialog, button, nullptr, &box)) return;
  box.top = int16_t(box.top - kFrameOutset);
  box.left = int16_t(box.left - kFrameOutset);
  box.bottom = int16_t(box.bottom + kFrameOutset);
  box.right = int16_t(box.right + kFrameOutset);
  SetDialogItemBox(dialog, userItem, &box);
  SetDialogUserItem(dialog, userItem, DrawDefaultFrame);
}

void DrawDefaultFrame(WindowPtr dialog, int16_t item) {
  Rect box{};
  if (!GetDialogItem(dialog, item, nullptr, &box)) return;
  SetPenSize(kFramePen, kFramePen);
  OutlineRoundRect(&box, kFrameCorner, kFrameCorner);
  SetPenSize(1, 1);
}

}  // namespace qzopen
