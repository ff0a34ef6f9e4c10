/*
 * Turns injected input records into window messages and keeps the key, cursor, capture and focus
 * state that goes with them. Records wait in one queue; TakeInputMessage takes the oldest, applies
 * it to the state and only then builds the message, so the message's flags already include that
 * record. Mouse messages go to the capture window or the one under the point, key messages to the
 * focus window. All of it shares the single state object behind State().
 */
#include "platform/ui/input.h"

#include <deque>

#include "platform/time/clock.h"
#include "platform/ui/native_window.h"
#include "platform/ui/native_windows.h"

namespace win {
namespace {

struct InputState {
  std::deque<InputRecord> pending;
  bool down[256] = {};
  bool capsToggle = false;
  bool numToggle = false;
  POINT cursor{0, 0};
  HWND capture = nullptr;
  HWND focus = nullptr;
  InputIdleHook idleHook = nullptr;
  InputStarvedHook starvedHook = nullptr;
};

InputState& State() {
  static InputState s;
  return s;
}

// Bit 15 makes the result negative while the key is down, so callers may test for < 0. Caps Lock
// held after its first press reads 0x8001; a key outside 0 to 255 reads 0.
int16_t KeyBits(int32_t key) {
  InputState& s = State();
  if (key < 0 || key > 255) return 0;
  int16_t bits = s.down[key] ? int16_t(0x8000) : 0;
  if (key == VK_CAPITAL && s.capsToggle) bits |= 1;
  if (key == VK_NUMLOCK && s.numToggle) bits |= 1;
  return bits;
}

WPARAM MouseKeyFlags() {
  InputState& s = State();
  WPARAM f = 0;
  if (s.down[VK_LBUTTON]) f |= MK_LBUTTON;
  if (s.down[VK_RBUTTON]) f |= MK_RBUTTON;
  if (s.down[VK_SHIFT]) f |= MK_SHIFT;
  if (s.down[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

UINT MouseMessage(const InputRecord& r, bool client) {
  bool right = r.key == VK_RBUTTON;
  switch (r.kind) {
    case InputKind::kButtonDown:
      return client ? (right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN) : (right ? 164 : WM_NCLBUTTONDOWN);
    case InputKind::kButtonUp:
      return client ? (right ? WM_RBUTTONUP : WM_LBUTTONUP) : (right ? 165 : WM_NCLBUTTONUP);
    case InputKind::kWheel:
      return WM_MOUSEWHEEL;
    default:
      return client ? WM_MOUSEMOVE : 160;  // WM_NCMOUSEMOVE
  }
}

bool MakeMouseMessage(const InputRecord& r, MSG* msg) {
  InputState& s = State();
  // Capture overrides the window under the point and also skips the hit test, so a captured drag
  // gets client messages even outside the window.
  HWND target = s.capture ? s.capture : WindowFromPoint(r.point);
  if (!target) return false;
  LPARAM screen = MAKELPARAM(r.point.x, r.point.y);
  int32_t hit = s.capture ? HTCLIENT : int32_t(SendMessageA(target, WM_NCHITTEST, 0, screen));
  // The hit test runs the window's own procedure, which may have destroyed the window.
  if (!IsWindow(target)) return false;
  msg->hwnd = target;
  msg->message = MouseMessage(r, hit == HTCLIENT);
  // The casts keep a negative distance within 16 bits: -120 becomes 0xFF88, giving 0xFF880000 when
  // no button or modifier is down.
  if (r.kind == InputKind::kWheel) {
    // The distance in the high word, the point in screen coordinates.
    msg->wParam = MouseKeyFlags() | WPARAM(uint16_t(int16_t(r.key))) << 16;
    msg->lParam = screen;
  } else if (hit == HTCLIENT) {
    POINT c = r.point;
    ScreenToClient(target, &c);
    msg->wParam = MouseKeyFlags();
    msg->lParam = MAKELPARAM(c.x, c.y);
  } else {
    // Outside the client area the word parameter carries the hit code instead of the key flags,
    // and the point stays in screen coordinates.
    msg->wParam = WPARAM(hit);
    msg->lParam = screen;
  }
  return true;
}

bool MakeKeyMessage(const InputRecord& r, bool wasDown, MSG* msg) {
  InputState& s = State();
  HWND target = s.focus;
  // Without a focus window, keys go to the first visible top-level window in sibling order.
  if (!target) {
    for (HWND t = GetTopChild(GetDesktopWindow()); t; t = GetNextSibling(t)) {
      if (IsWindowVisible(t)) {
        target = t;
        break;
      }
    }
  }
  if (!target) return false;
  // The Alt key itself is left out, so pressing it alone gives the plain key messages.
  bool alt = s.down[VK_MENU] && r.key != VK_MENU;
  bool up = r.kind == InputKind::kKeyUp;
  msg->hwnd = target;
  msg->message = up ? (alt ? WM_SYSKEYUP : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
  msg->wParam = WPARAM(r.key);
  // Without Alt, a first press gives 0x00000001, a repeat 0x40000001 and a release of a held key
  // 0xC0000001.
  uint32_t l = 1;  // repeat count
  if (alt) l |= 1u << 29;
  if (wasDown) l |= 1u << 30;
  if (up) l |= 1u << 31;
  msg->lParam = LPARAM(l);
  return true;
}

}  // namespace

void InjectInput(const InputRecord& record) { State().pending.push_back(record); }

bool InputPending() { return !State().pending.empty(); }

bool PeekInput(InputRecord* record) {
  if (State().pending.empty()) return false;
  if (record) *record = State().pending.front();
  return true;
}

// The record is used up and the state changed even when the answer is false, so a caller goes on
// with the next record rather than retrying.
bool TakeInputMessage(MSG* msg) {
  InputState& s = State();
  if (s.pending.empty()) return false;
  InputRecord r = s.pending.front();
  s.pending.pop_front();
  int32_t key = r.key & 0xFF;
  // Read before the switch changes it; afterwards a first press would look like a repeat.
  bool wasDown = s.down[key];
  switch (r.kind) {
    case InputKind::kMouseMove:
    case InputKind::kWheel: s.cursor = r.point; break;
    case InputKind::kButtonDown: s.cursor = r.point; s.down[key] = true; break;
    case InputKind::kButtonUp: s.cursor = r.point; s.down[key] = false; break;
    case InputKind::kKeyDown:
      // Only a change from up to down turns the toggle over, so repeats of a held key leave it
      // alone.
      if (key == VK_CAPITAL && !wasDown) s.capsToggle = !s.capsToggle;
      if (key == VK_NUMLOCK && !wasDown) s.numToggle = !s.numToggle;
      s.down[key] = true;
      break;
    case InputKind::kKeyUp: s.down[key] = false; break;
  }
  msg->time = CurrentMilliseconds();
  msg->pt = s.cursor;
  bool mouse = r.kind == InputKind::kMouseMove || r.kind == InputKind::kButtonDown ||
               r.kind == InputKind::kButtonUp || r.kind == InputKind::kWheel;
  return mouse ? MakeMouseMessage(r, msg) : MakeKeyMessage(r, wasDown, msg);
}

int16_t GetKeyState(int32_t key) { return KeyBits(key); }

int16_t GetAsyncKeyState(int32_t key) {
  bool button = key == VK_LBUTTON || key == VK_RBUTTON;
  // Only the buttons are cut off this way: other keys keep their state, and GetKeyState still
  // reports a held button.
  if (button && !InputPending()) return 0;
  return KeyBits(key);
}

BOOL GetCursorPos(POINT* p) {
  if (!p) return 0;
  *p = State().cursor;
  return 1;
}

HWND SetCapture(HWND hwnd) {
  HWND old = State().capture;
  // Null or a dead window ends the capture; the former holder is answered either way.
  State().capture = IsWindow(hwnd) ? hwnd : nullptr;
  return old;
}

BOOL ReleaseCapture() {
  State().capture = nullptr;
  return 1;
}

HWND GetCapture() { return State().capture; }

HWND SetFocus(HWND hwnd) {
  InputState& s = State();
  HWND old = s.focus;
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  if (old == hwnd) return old;
  // Set before the messages go out, so a handler that calls GetFocus already sees the new window.
  s.focus = hwnd;
  if (old) SendMessageA(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
  // Checked again because the WM_KILLFOCUS handler may have destroyed the new window.
  if (hwnd && IsWindow(hwnd)) SendMessageA(hwnd, WM_SETFOCUS, WPARAM(old), 0);
  return old;
}

HWND GetFocus() { return State().focus; }

void SetInputIdleHook(InputIdleHook hook) { State().idleHook = hook; }

void NoteInputIdle(uint32_t idleTicks) {
  if (State().idleHook) State().idleHook(idleTicks);
}

void SetInputStarvedHook(InputStarvedHook hook) { State().starvedHook = hook; }

bool NoteTrackingInput() {
  InputState& s = State();
  // Reads the stored button state, since GetAsyncKeyState would answer 0 in just this case, with
  // no input pending.
  if (!s.pending.empty() || !(s.down[VK_LBUTTON] || s.down[VK_RBUTTON])) return false;
  if (s.starvedHook) s.starvedHook();
  return true;
}

// Drops the references silently: no WM_KILLFOCUS is sent and no other window takes the focus.
void ForgetInputWindow(HWND hwnd) {
  InputState& s = State();
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.focus == hwnd) s.focus = nullptr;
}

void ResetInputState() {
  // The hooks outlive the reset; pending records, keys, toggles, cursor, capture and focus do not.
  InputIdleHook hook = State().idleHook;
  InputStarvedHook starved = State().starvedHook;
  State() = InputState{};
  State().idleHook = hook;
  State().starvedHook = starved;
}

}  // namespace win
