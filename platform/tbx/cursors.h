// The cursor: a 68-byte image (16 rows of data, 16 rows of mask, the hot
// spot) that the layer keeps as the current cursor, and the beep.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct Cursor {
  uint16_t data[16];
  uint16_t mask[16];
  Point hotSpot;
};
static_assert(sizeof(Cursor) == 68, "cursors are stored as 68 bytes");

// The layer's arrow.
const Cursor& ArrowCursor();
// Null sets the arrow. SetCursor goes through the trap table (0xA851);
// LayerSetCursor is the layer's own routine behind it.
void SetCursor(const Cursor* cursor);
void LayerSetCursor(const Cursor* cursor);
void GetCurrentCursor(Cursor* cursor);

// A beep of that many ticks; there is no sound here, the layer counts them.
void SysBeep(int16_t ticks);
int32_t BeepCount();
