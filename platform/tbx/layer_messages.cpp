/*
 * Turns native window messages into toolbox events and keeps in one state object what has to wait
 * between messages. A window procedure, the built-in one or the program's, passes each message to
 * a handler; mouse and key handlers post events, while paints go to TakeNativeUpdate. Menu
 * commands are queued here and announced by a posted click, then handed out oldest first by
 * TakeLayerMenuCommand. A key down leaves its code for the character message after it, so key
 * messages must arrive in their native order.
 */
#include "platform/tbx/layer_messages.h"

#include <deque>
#include <string>
#include <vector>

#include "platform/tbx/events.h"
#include "platform/tbx/layer_traps.h"
#include "platform/text/charsets.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/clipboard_store.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/win_clipboard.h"
#include "platform/tbx/window_records.h"

namespace {

constexpr const char* kBuiltInClass = "QZLayerWindow";

struct MessageState {
  std::string className;
  uint8_t lastKeyCode = 0xFF;  // of the key down whose character follows
  std::deque<int32_t> menuCommands;
  std::vector<std::string> openDocuments;
  int32_t openDocumentBegins = 0;
  bool sessionEnding = false;
  int32_t fullFrameWidth = 0;
  int32_t fullFrameHeight = 0;
  int32_t wheelLeft = 0;  // wheel distance short of a notch
};

MessageState& State() {
  static MessageState s;
  return s;
}

win::LRESULT BuiltInWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                               win::LPARAM lParam) {
  using namespace win;
  switch (message) {
    case WM_NCHITTEST:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
      return LayerMouseMessage(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return LayerKeyMessage(hwnd, message, wParam, lParam);
    case 28:  // application activation
      return LayerActivateMessage(hwnd, message, wParam, lParam);
    case WM_PAINT:
      // A window without a toolbox record must reach the default procedure, which validates the
      // update region; a region left invalid makes the system send WM_PAINT again and again.
      if (LayerPaintMessage(hwnd)) return 0;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    default: {
      bool runDefault = false;
      LRESULT r = LayerGeneralMessage(hwnd, message, wParam, lParam, &runDefault);
      return runDefault ? DefWindowProcA(hwnd, message, wParam, lParam) : r;
    }
  }
}

void PostMouse(int16_t kind, win::POINT screen, bool rightButton) {
  EventRecord e{};
  e.kind = kind;
  e.ticks = CurrentTicks();
  e.point = ScreenToGlobal(screen);
  e.modifiers = CurrentModifiers();
  if (rightButton) e.modifiers |= kControlKey;
  // A full queue drops the event, as it drops any input the program is too
  // slow to take (here and below).
  (void)PostEventRecordFull(e);
}

// Whole notches only: what is left of a turn waits for the rest of it.
void PostWheel(win::POINT screen, int16_t distance) {
  constexpr int32_t kNotch = 120;
  // The remainder lasts between messages and is shared by the layer's windows. Three turns of 50
  // bring it to 50, 100 and 150: the first two post nothing, the third posts one notch and leaves
  // 30. Division rounds toward zero, so -150 likewise gives -1 and leaves -30.
  int32_t& left = State().wheelLeft;
  left += distance;
  const int32_t notches = left / kNotch;
  if (notches == 0) return;
  left -= notches * kNotch;
  EventRecord e{};
  e.kind = kMouseWheelEvent;
  // The signed count goes into the low 16 bits: -1 is stored as 0xFFFF, not sign-extended. A
  // reader has to narrow it to int16_t to get the direction back.
  e.message = intptr_t(uint16_t(int16_t(notches)));
  e.ticks = CurrentTicks();
  e.point = ScreenToGlobal(screen);
  e.modifiers = CurrentModifiers();
  (void)PostEventRecordFull(e);
}

void PostKey(int16_t kind, uint8_t character, uint8_t keyCode) {
  (void)PostEventRecord(kind, KeyMessage(character, keyCode));
}

// Character codes of keys that type none on the native side.
uint8_t SpecialKeyCharacter(int32_t vk) {
  switch (vk) {
    case win::VK_LEFT: return 28;
    case win::VK_RIGHT: return 29;
    case win::VK_UP: return 30;
    case win::VK_DOWN: return 31;
    case win::VK_HOME: return 1;
    case win::VK_END: return 4;
    case win::VK_PRIOR: return 11;
    case win::VK_NEXT: return 12;
    case win::VK_DELETE: return 127;
    // F1 to F12 share character 16, so only the key code tells them apart; 0 marks an ordinary
    // key.
    default: return vk >= win::VK_F1 && vk < win::VK_F1 + 12 ? 16 : 0;
  }
}

bool IsModifierKey(int32_t vk) {
  return vk == win::VK_SHIFT || vk == win::VK_CONTROL || vk == win::VK_MENU || vk == win::VK_CAPITAL;
}

}  // namespace

// An empty name falls back to the built-in class. A name set by the program must already be
// registered, since only the built-in class is registered here. The pointer holds until the name
// is next set.
const char* LayerWindowClassName() {
  MessageState& s = State();
  if (s.className.empty()) s.className = kBuiltInClass;
  if (s.className == kBuiltInClass) {
    // Registered whenever asked for: a reset of the native windows forgets
    // every class, and a window of a forgotten class cannot be made.
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = &BuiltInWindowProc;
    wc.cbWndExtra = 36;
    wc.lpszClassName = kBuiltInClass;
    win::RegisterClassA(&wc);  // already there: fine
  }
  return s.className.c_str();
}

void SetLayerWindowClassName(const char* name) { State().className = name ? name : ""; }

win::LRESULT LayerMouseMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                               win::LPARAM lParam) {
  using namespace win;
  // The coordinates are signed 16-bit halves. While the mouse is captured a point can lie left of
  // the window: a low half of 0xFFFB must read as -5, not 65531.
  POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_NCHITTEST:
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // Client-area button messages carry client coordinates and need converting; non-client and
      // wheel messages already carry screen coordinates and are posted as they come.
      ClientToScreen(hwnd, &screen);
      // Capture brings the button-up here even when the button is released outside the window;
      // without it a mouse-down could stay without its mouse-up.
      SetCapture(hwnd);
      PostMouse(kMouseDown, screen, message == WM_RBUTTONDOWN);
      return 0;
    case WM_NCLBUTTONDOWN:
      PostMouse(kMouseDown, screen, false);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      ClientToScreen(hwnd, &screen);
      ReleaseCapture();
      PostMouse(kMouseUp, screen, message == WM_RBUTTONUP);
      return 0;
    case WM_NCLBUTTONUP:
      PostMouse(kMouseUp, screen, false);
      return 0;
    case WM_MOUSEWHEEL:
      PostWheel(screen, int16_t(HIWORD(wParam)));
      return 0;
    default:
      return 0;
  }
}

// A key down posts at once for special keys and for letters held with Control; for other keys it
// just records the key code, and the character message posts the event.
win::LRESULT LayerKeyMessage(win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  using namespace win;
  int32_t vk = int32_t(wParam);
  // Bit 30 of lParam says the key was already down; character messages carry the same bit.
  bool repeat = (uint32_t(lParam) >> 30) & 1;
  int16_t downKind = repeat ? kAutoKey : kKeyDown;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // This must return before lastKeyCode is set: a Shift pressed between a key and its
      // character would otherwise replace the code that character needs.
      if (IsModifierKey(vk)) return 0;
      uint8_t code = MacKeyCode(vk);
      State().lastKeyCode = code;
      if (uint8_t c = SpecialKeyCharacter(vk)) {
        PostKey(downKind, c, code);
      } else if (GetKeyState(VK_CONTROL) < 0 && vk >= 'A' && vk <= 'Z') {
        // With the command key the event carries the letter itself.
        bool upper = (GetKeyState(VK_SHIFT) < 0) != bool(GetKeyState(VK_CAPITAL) & 1);
        // Shift and Caps Lock cancel each other. For vk 83 ('S') with neither on, 83 - 65 + 97
        // gives 115, 's'.
        PostKey(downKind, uint8_t(upper ? vk : vk - 'A' + 'a'), code);
      }
      return 0;  // other keys wait for their character message
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      if (GetKeyState(VK_CONTROL) < 0 && wParam < 32 && wParam != 13 && wParam != 27 &&
          wParam != 8 && wParam != 9) {
        return 0;  // the control letter was posted with its key
      }
      uint8_t c = uint8_t(wParam);
      TextFromNative(&c, &c, 1);
      PostKey(downKind, c, State().lastKeyCode);
      return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // An ordinary key is released with character 0, as no character message follows a key up;
      // its key code identifies it.
      if (!IsModifierKey(vk)) PostKey(kKeyUp, SpecialKeyCharacter(vk), MacKeyCode(vk));
      return 0;
    default:
      return 0;
  }
}

win::LRESULT LayerActivateMessage(win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  constexpr win::UINT kActivateApp = 28;
  if (message == kActivateApp) {
    (void)PostEventRecord(kOSEvent, kSuspendResumeMessage | (wParam ? 1 : 0));
  }
  return 0;
}

bool LayerPaintMessage(win::HWND hwnd) {
  WindowPtr w = WindowFromNative(hwnd);
  if (!w) return false;
  TakeNativeUpdate(w);
  return true;
}

// Only close and system-command messages to a toolbox window are held back. The default procedure
// would answer WM_CLOSE by destroying the native window behind its toolbox record.
win::LRESULT LayerGeneralMessage(win::HWND hwnd, win::UINT message, win::WPARAM, win::LPARAM,
                                 bool* runDefault) {
  bool toolbox = WindowFromNative(hwnd) != nullptr;
  *runDefault = !(toolbox && (message == win::WM_CLOSE || message == win::WM_SYSCOMMAND));
  return 0;
}

win::LRESULT LayerActivationMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam) {
  switch (message) {
    case win::WM_ACTIVATEAPP: return LayerActivateMessage(hwnd, message, wParam, lParam);
    case win::WM_MOUSEACTIVATE: return 1;  // activate
    case win::WM_NCACTIVATE: return 1;     // go on with the change
    default: return 0;
  }
}

win::LRESULT LayerNonClientMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                   win::LPARAM lParam) {
  if (message == win::WM_NCACTIVATE) return 1;
  return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

win::LRESULT LayerSizingMessage(win::HWND hwnd, win::UINT message, win::WPARAM, win::LPARAM,
                                bool* taken) {
  *taken = message != win::WM_GETMINMAXINFO;
  // 1 tells the system that the background is dealt with; 0 leaves another window marked as still
  // needing an erase.
  if (message == win::WM_ERASEBKGND) return WindowFromNative(hwnd) ? 1 : 0;
  return 0;
}

win::LRESULT LayerMenuDrawMessage(win::HWND, win::UINT, win::WPARAM, win::LPARAM) { return 0; }
win::LRESULT LayerMenuSelectMessage(win::HWND, win::WPARAM, win::LPARAM) { return 0; }
win::LRESULT LayerMenuIdleMessage(win::HWND, win::WPARAM, win::LPARAM) { return 0; }

// A menu or item of 0 is not a toolbox command. wParam 0x8103 gives menu 129 and item 3, kept as
// 0x810003. The command is pushed before the click is posted, so whoever reads the click finds it
// waiting.
win::LRESULT LayerMenuCommand(win::HWND, win::WPARAM wParam, int32_t flag) {
  const uint32_t id = win::LOWORD(wParam);
  const int32_t menu = int32_t(id >> 8), item = int32_t(id & 0xFF);
  if (menu == 0 || item == 0) return 0;
  if (flag == 0) return 1;
  State().menuCommands.push_back((menu << 16) | item);
  EventRecord click{};
  click.kind = kMouseDown;
  click.point = Point{0, kKeptMenuCommandH};
  click.ticks = CurrentTicks();
  // A full queue drops the click, as it drops any input; the command is then
  // handed out by the next click in the bar.
  (void)PostEventRecordFull(click);
  return 1;
}

bool TakeLayerMenuCommand(int32_t* command) {
  auto& q = State().menuCommands;
  if (q.empty()) return false;
  if (command) *command = q.front();
  q.pop_front();
  return true;
}

win::LRESULT LayerSystemCommand(win::HWND, win::WPARAM, win::LPARAM, int32_t) { return 0; }
bool LayerWindowSystemCommandHook(win::HWND, win::WPARAM, win::LPARAM) { return false; }

win::LRESULT LayerMenuSetup(win::HWND, win::WPARAM, win::LPARAM, win::HWND* focus) {
  if (focus) *focus = nullptr;
  return 0;
}

win::LRESULT LayerControlColourMessage(win::HWND, win::UINT, win::WPARAM, win::LPARAM) { return 0; }
win::LRESULT LayerOwnerDrawMessage(win::HWND, win::UINT, win::WPARAM, win::LPARAM) { return 0; }
win::LRESULT LayerCommandMessage(win::HWND, win::WPARAM, win::LPARAM) { return 0; }
win::LRESULT LayerSystemColourChange() { return 0; }
win::LRESULT LayerSettingsChange(const char*) { return 0; }
win::LRESULT LayerPaletteMessage(win::HWND, win::UINT, win::WPARAM, win::LPARAM) { return 0; }

win::LRESULT LayerClipboardChanged() {
  win::LRESULT taken = 0;
  for (win::UINT f = win::EnumClipboardFormats(0); f != 0; f = win::EnumClipboardFormats(f)) {
    taken += ScrapClipboardChanged(f);
  }
  return taken;
}

win::LRESULT LayerFrameMoved(win::HWND, int32_t) { return 0; }

void LayerReactivateFrontWindow() {
  WindowPtr front = FrontWindow();
  if (front) PostWindowActivation(nullptr, front);
}

bool LayerRunsNatively() { return false; }

// Counts the request but leaves earlier paths in place; they pile up until
// ClearLayerOpenDocuments.
void LayerBeginOpenDocuments() { ++State().openDocumentBegins; }
void LayerOpenDocument(const char* path) { State().openDocuments.emplace_back(path ? path : ""); }
int32_t LayerOpenDocumentBegins() { return State().openDocumentBegins; }
int32_t LayerOpenDocumentCount() { return int32_t(State().openDocuments.size()); }
// The pointer goes stale when a document is added or the list is cleared, since a growing vector
// moves its strings.
const char* LayerOpenDocumentAt(int32_t index) {
  const auto& d = State().openDocuments;
  return index >= 0 && size_t(index) < d.size() ? d[size_t(index)].c_str() : nullptr;
}
void ClearLayerOpenDocuments() {
  State().openDocuments.clear();
  State().openDocumentBegins = 0;
}

void SetLayerSessionEnding(bool on) { State().sessionEnding = on; }
bool LayerSessionEnding() { return State().sessionEnding; }

// The link to the next record is read after TakeNativeUpdate, so that call must leave the record
// in place. Windows with nothing to update are skipped.
void LayerUpdateWindows() {
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (!win::NativeUpdateRegion(NativeWindowHandle(w)).IsEmpty()) TakeNativeUpdate(w);
  }
}

void SetLayerFullFrameSize(int32_t width, int32_t height) {
  State().fullFrameWidth = width;
  State().fullFrameHeight = height;
}

void GetLayerFullFrameSize(int32_t* width, int32_t* height) {
  if (width) *width = State().fullFrameWidth;
  if (height) *height = State().fullFrameHeight;
}
