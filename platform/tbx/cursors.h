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

// Cursor resources: 68 bytes, big-endian as stored ('CURS'): 16 data rows,
// 16 mask rows, the hot spot (v, h).
constexpr int32_t kCursorResourceBytes = 68;
// The system's cursors 1 to 4 (I-beam, cross, plus, watch) as 'CURS' data in
// handles that the layer owns and never frees: ReleaseResourceData leaves
// them alone. Null for any other id.
Handle LoadCursorResource(int16_t id);
// Shows the cursor of 'CURS' data; null or short data show the arrow.
void SetCursorShape(Handle cursor);
void SetArrowCursor();
// Hiding nests: each HideCursor needs its ShowCursor before the cursor shows
// again; showing more than was hidden changes nothing.
void HideCursor();
void ShowCursor();
bool IsCursorVisible();

// A beep of that many ticks; there is no sound here, the layer counts them.
void SysBeep(int16_t ticks);
int32_t BeepCount();
// The ticks of the last beep (0 before any).
int16_t LastBeepTicks();

// Typing has started: a display hides the cursor until the mouse moves.
// There is no cursor to hide here; the layer counts the notes.
void NoteTyping();
int32_t TypingNoteCount();
