#include "platform/tbx/cursors.h"

#include <cstring>

#include "platform/tbx/trap_table.h"

namespace {

Cursor MakeArrow() {
  static const uint16_t kData[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                     0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
                                     0x0600, 0x0300, 0x0300, 0x0000};
  static const uint16_t kMask[16] = {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00,
                                     0xFF00, 0xFF80, 0xFFC0, 0xFFE0, 0xFE00, 0xEF00,
                                     0xCF00, 0x0780, 0x0780, 0x0380};
  Cursor c{};
  std::memcpy(c.data, kData, sizeof kData);
  std::memcpy(c.mask, kMask, sizeof kMask);
  c.hotSpot = Point{1, 1};
  return c;
}

Cursor gCurrent = MakeArrow();
int32_t gBeeps = 0;

}  // namespace

const Cursor& ArrowCursor() {
  static const Cursor arrow = MakeArrow();
  return arrow;
}

void LayerSetCursor(const Cursor* cursor) { gCurrent = cursor ? *cursor : ArrowCursor(); }

void SetCursor(const Cursor* cursor) {
  using SetCursorProc = void (*)(const Cursor*);
  if (auto routine = ToolboxTrap<SetCursorProc>(trap::kSetCursor)) {
    routine(cursor);
  } else {
    LayerSetCursor(cursor);
  }
}

void GetCurrentCursor(Cursor* cursor) {
  if (cursor) *cursor = gCurrent;
}

void SysBeep(int16_t) { ++gBeeps; }
int32_t BeepCount() { return gBeeps; }
