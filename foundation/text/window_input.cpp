/*
 * Answers questions about the mouse, keys and events by asking the layer or the system afresh at
 * each call; the one thing kept between calls is the installed wait call.
 */
#include "foundation/text/window_input.h"

#include "platform/qd/port.h"
#include "platform/ui/input.h"

namespace {

constexpr int16_t kShiftKeyBit = 56;
constexpr int16_t kOptionKeyBit = 58;

bool KeyMapBit(int16_t k) {
  KeyMap keys = {};
  ReadKeyboardState(keys);
  // The map holds eight keys to a byte, lowest bit first: key 58 is bit 2 of byte 7.
  return (keys[k / 8] >> (k % 8)) & 1;
}

}  // namespace

WindowPtr WindowUnderMouse() {
  Point mouse;
  // The current port is set aside so that the point comes out in global coordinates, and put back
  // before the window is looked up.
  GrafPtr saved = CurrentPort();
  SetCurrentPort(nullptr);
  GetMousePoint(&mouse);
  SetCurrentPort(saved);
  WindowPtr under = nullptr;
  FindWindowPart(mouse, &under);
  return under;
}

void SetCursorForWindow(const Cursor* cursor, WindowPtr window) {
  if (window && WindowUnderMouse() != window) return;
  SetCursor(cursor);
}

void GetArrowCursor(Cursor* destination) { *destination = ArrowCursor(); }

bool MouseButtonState(GrafPtr port, Point* mouse) {
  if (port) SetCurrentPort(port);
  if (mouse) GetMousePoint(mouse);
  return MouseStillDown();
}

uint8_t MouseStillDownAt(GrafPtr port, Point* mouse) { return MouseButtonState(port, mouse) ? 1 : 0; }

bool OptionKeyDown() { return KeyMapBit(kOptionKeyBit); }
bool ShiftKeyDown() { return KeyMapBit(kShiftKeyBit); }
// The high bit tells that the key is down now; for caps lock, below, the low bit tells that it is
// toggled on.
bool ControlKeyDown() { return (win::GetAsyncKeyState(win::VK_CONTROL) & 0x8000) != 0; }
bool CapsLockOn() { return (win::GetKeyState(win::VK_CAPITAL) & 1) != 0; }

bool IsControlClick(const EventRecord* event) {
  return event->kind == kMouseDown && (event->modifiers & kControlKey) != 0;
}

namespace {
void (*eventWaitCall)() = nullptr;
}  // namespace

void InstallEventWaitCall(void (*call)()) { eventWaitCall = call; }

int16_t WaitNextEventFor(int16_t mask, EventRecord* event, uint32_t ticks, void*) {
  if (eventWaitCall != nullptr) eventWaitCall();
  return WaitForEvent(mask, event, ticks, nullptr) ? kEventCame : 0;
}

int16_t WaitNextEventQuick(int16_t mask, EventRecord* event) {
  return WaitNextEventFor(mask, event, 0, nullptr);
}
