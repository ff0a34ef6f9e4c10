/*
 * Keeps one current cursor image in memory, along with a hide level and counts of beeps and typing
 * notes. A change asked for through SetCursor goes to the routine in the trap table when there is
 * one, else straight to LayerSetCursor, which writes the image that GetCurrentCursor copies out.
 * Cursor resources are decoded from their big-endian bytes first and then take the same path. The
 * hide level is separate from the image, so setting a cursor does not show a hidden one.
 */
#include "platform/tbx/cursors.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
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
int32_t gHideLevel = 0;  // 0 shown, below 0 hidden that many times

// The system cursors' rows (data, then mask) and hot spots (v, h).
struct SystemCursorImage {
  uint16_t rows[32];
  int16_t hotV, hotH;
};

constexpr SystemCursorImage kSystemCursors[4] = {
    // 1: I-beam
    {{0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
      0x0100, 0x0100, 0x0100, 0x0280, 0x0C60, 0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100,
      0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0280, 0x0C60},
     7, 7},
    // 2: cross
    {{0x0400, 0x0400, 0x0400, 0x0400, 0x0400, 0xFFE0, 0x0400, 0x0400, 0x0400, 0x0400, 0x0400,
      0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0400, 0x0400, 0x0400, 0x0400, 0x0400, 0xFFE0,
      0x0400, 0x0400, 0x0400, 0x0400, 0x0400, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},
     5, 5},
    // 3: plus
    {{0x0000, 0x0380, 0x0280, 0x0280, 0x0280, 0x7EFC, 0x4004, 0x7EFC, 0x0280, 0x0280, 0x0280,
      0x0380, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0380, 0x0380, 0x0380, 0x0380, 0x7FFC,
      0x7FFC, 0x7FFC, 0x0380, 0x0380, 0x0380, 0x0380, 0x0000, 0x0000, 0x0000, 0x0000},
     6, 7},
    // 4: watch
    {{0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x4080, 0x8440, 0x8440, 0x8460, 0x9C60, 0x8040, 0x8040,
      0x4080, 0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x7F80, 0xFFC0,
      0xFFC0, 0xFFE0, 0xFFE0, 0xFFC0, 0xFFC0, 0x7F80, 0x3F00, 0x3F00, 0x3F00, 0x3F00},
     8, 8},
};

// Stored forms of the system cursors, made on first use and kept.
Handle gSystemCursorHandles[4] = {};

// `h` refers to the cache slot itself, so a successful allocation is kept for later calls and a
// failed one leaves null, to be tried again next time. The index is not checked here;
// LoadCursorResource lets only 0 to 3 through.
Handle SystemCursorHandle(int32_t index) {
  Handle& h = gSystemCursorHandles[index];
  if (h) return h;
  h = AllocHandle(kCursorResourceBytes);
  if (!h) return nullptr;
  auto* p = reinterpret_cast<uint8_t*>(*h);
  const SystemCursorImage& image = kSystemCursors[index];
  // Rows 0 to 15 are data and 16 to 31 mask, so the first mask row lands at byte 32, where
  // SetCursorShape reads it.
  for (int32_t i = 0; i < 32; ++i) StoreBE16(p + 2 * i, image.rows[i]);
  StoreBE16(p + 64, uint16_t(image.hotV));
  StoreBE16(p + 66, uint16_t(image.hotH));
  return h;
}

}  // namespace

const Cursor& ArrowCursor() {
  // Kept apart from gCurrent, which LayerSetCursor overwrites.
  static const Cursor arrow = MakeArrow();
  return arrow;
}

// Copies the image, so the caller's cursor need not outlive the call.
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

Handle LoadCursorResource(int16_t id) {
  return id >= 1 && id <= 4 ? SystemCursorHandle(id - 1) : nullptr;
}

void SetCursorShape(Handle cursor) {
  if (!cursor || !*cursor || HandleByteSize(cursor) < kCursorResourceBytes) {
    SetArrowCursor();
    return;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(*cursor);
  Cursor c{};
  for (int32_t i = 0; i < 16; ++i) {
    c.data[i] = LoadBE16(p + 2 * i);
    c.mask[i] = LoadBE16(p + 32 + 2 * i);
  }
  c.hotSpot.v = int16_t(LoadBE16(p + 64));
  c.hotSpot.h = int16_t(LoadBE16(p + 66));
  // `c` ends with this call, so a routine behind the trap must copy what it wants to keep.
  SetCursor(&c);
}

void SetArrowCursor() { SetCursor(nullptr); }

void HideCursor() { --gHideLevel; }
void ShowCursor() {
  // Stops at 0: were the level to reach 1, the next HideCursor would only bring it back to 0 and
  // the cursor would still count as visible.
  if (gHideLevel < 0) ++gHideLevel;
}
bool IsCursorVisible() { return gHideLevel == 0; }

namespace {
int16_t gLastBeepTicks = 0;
}  // namespace
void SysBeep(int16_t ticks) {
  ++gBeeps;
  gLastBeepTicks = ticks;
}
int16_t LastBeepTicks() { return gLastBeepTicks; }
int32_t BeepCount() { return gBeeps; }

namespace {
int32_t gTypingNotes = 0;
}  // namespace
void NoteTyping() { ++gTypingNotes; }
int32_t TypingNoteCount() { return gTypingNotes; }
