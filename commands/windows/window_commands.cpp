// The window and screen commands: find, inspect, move, retitle, show, hide
// and redraw the layer's windows, and read the screen's geometry. Every
// window parameter goes through the one resolution of window_references.
#include "commands/windows/window_commands.h"

#include <cstring>

#include "commands/messages/message_commands.h"
#include "commands/dispatch/array_parameters.h"
#include "commands/dispatch/command_frame.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/shell_services.h"
#include "commands/windows/window_geometry.h"
#include "commands/windows/window_references.h"
#include "forms/forms.h"
#include "foundation/text/dialog_services.h"
#include "language/language.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/display_devices.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"

namespace {

constexpr int16_t kWindowKindOfPackage = 5;
constexpr int32_t kSetTitleMax = 255;
constexpr int16_t kWidestSize = 32767;


bool IsTip(WindowPtr w) { return CommandShell().isTipWindow(w); }

// What the front-window and window-list commands report: visible, no tip,
// and of layer kind 14 only when asked.
bool Reported(WindowPtr w, bool withFloating) {
  return w->visible && !IsTip(w) && (withFloating || w->windowKind != kGroupedWindowKindCode);
}

int32_t ScreenDepthOr(int32_t none) {
  const GDevice* d = MainDisplayDevice();
  return d ? d->pixels.pixelSize : none;
}

// --- Commands on one window ------------------------------------------------------

void CMD_ERASE_WINDOW(CommandFrame* f) {
  WindowPtr w = WindowParameter(f, 1);
  if (!w) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&w->port);
  const Rect all = w->port.portRect;
  EraseRectArea(&all);
  // The pen the process writes its messages at starts again at the corner
  // of its current window or of the message window once erased.
  const MessageWindowState message = MessageWindowOfProcess();
  if (w == CommandShell().currentWindow() || w == *message.window) message.pen[0] = message.pen[1] = 0;
  SetCurrentPort(saved);
}

void CMD_SET_WINDOW_TITLE(CommandFrame* f) {
  WindowPtr w = WindowParameter(f, 2);
  if (!w) return;
  Str255 title;
  CommandParamText(f, 1, title);
  if (title[0] > kSetTitleMax) title[0] = uint8_t(kSetTitleMax);
  Str255 now;
  GetWindowTitle(w, now);
  if (std::memcmp(now, title, size_t(title[0]) + 1) != 0) SetWindowTitle(w, title);
}

void CMD_GET_WINDOW_TITLE(CommandFrame* f) {
  Str255 title = {0};
  if (WindowPtr w = WindowParameter(f, 1)) GetWindowTitle(w, title);
  SetResultPString(f, title);
}

void CMD_SHOW_WINDOW(CommandFrame* f) {
  if (WindowPtr w = WindowParameter(f, 1)) CommandShell().showProcessWindow(w);
}

void CMD_HIDE_WINDOW(CommandFrame* f) {
  if (WindowPtr w = WindowParameter(f, 1)) HideWindowRecord(w);
}

void CMD_REDRAW_WINDOW(CommandFrame* f) {
  WindowPtr w = WindowParameter(f, 1);
  if (!w) return;
  const Rect all = w->port.portRect;
  CommandShell().invalWindowRect(w, &all);
}

// Only a native window with a maximise box is touched.
void ZoomNative(CommandFrame* f, bool maximize) {
  WindowPtr w = WindowParameter(f, 1);
  win::HWND native = w ? NativeWindowHandle(w) : nullptr;
  if (!native || !(win::GetWindowLongA(native, win::GWL_STYLE) & win::WS_MAXIMIZEBOX)) return;
  const bool zoomed = win::IsZoomed(native) != 0;
  if (maximize && !zoomed) win::ShowWindow(native, win::SW_SHOWMAXIMIZED);
  if (!maximize && zoomed) win::ShowWindow(native, win::SW_RESTORE);
}
void CMD_MAXIMIZE_WINDOW(CommandFrame* f) { ZoomNative(f, true); }
void CMD_RESTORE_WINDOW(CommandFrame* f) { ZoomNative(f, false); }

void CMD_WINDOW_PROCESS(CommandFrame* f) {
  WindowPtr w = WindowParameter(f, 1);
  SetResultLong(f, w ? CommandShell().windowProcess(w) : 0);
}

void CMD_WINDOW_KIND(CommandFrame* f) {
  SetResultLong(f, WindowKindCode(WindowParameter(f, 1)));
}

// --- Rectangles --------------------------------------------------------------------

void CMD_GET_WINDOW_RECT(CommandFrame* f) {
  const ResolvedWindow r = ResolveWindowParameter(f, 5);
  Rect rect;
  if (r.frame) {
    if (!FrameClientOnScreen(&rect)) return;
  } else if (r.window) {
    rect = WindowRectInFrame(r.window);
  } else {
    return;
  }
  SetParamVariableLong(f, 1, rect.left);
  SetParamVariableLong(f, 2, rect.top);
  SetParamVariableLong(f, 3, rect.right);
  SetParamVariableLong(f, 4, rect.bottom);
}

// The form's size limits, lifted for the time of a change of size.
struct LiftedLimits {
  FormWindow* form = nullptr;
  bool width = false, height = false;
  int16_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;

  explicit LiftedLimits(WindowPtr w) {
    form = FormShell().formWindowOfWindow ? FormShell().formWindowOfWindow(w) : nullptr;
    if (!form) return;
    width = form->resizableWidth != 0;
    height = form->resizableHeight != 0;
    if (width) {
      minWidth = form->minWidth, maxWidth = form->maxWidth;
      form->minWidth = 0, form->maxWidth = kWidestSize;
    }
    if (height) {
      minHeight = form->minHeight, maxHeight = form->maxHeight;
      form->minHeight = 0, form->maxHeight = kWidestSize;
    }
  }
  ~LiftedLimits() {
    if (width) form->minWidth = minWidth, form->maxWidth = maxWidth;
    if (height) form->minHeight = minHeight, form->maxHeight = maxHeight;
  }
};

// Method kinds during which a resized form gets no resize event: they run
// inside the form's own drawing and loading.
bool NoResizeEventPhase(const MethodContext* context) {
  if (!context) return false;
  const uint8_t p = context->phase;
  return p == 1 || p == 3 || p == 8 || p == 9;
}

void CMD_SET_WINDOW_RECT(CommandFrame* f) {
  WindowPtr w = WindowParameter(f, 5);
  if (!w) return;
  Rect wanted{};
  wanted.left = ClampToShort(CommandParamLong(f, 1));
  wanted.top = ClampToShort(CommandParamLong(f, 2));
  wanted.right = ClampToShort(CommandParamLong(f, 3));
  wanted.bottom = ClampToShort(CommandParamLong(f, 4));
  const Rect global = FrameRectToGlobal(w, wanted);
  const int32_t width = int32_t(wanted.right) - wanted.left;
  const int32_t height = int32_t(wanted.bottom) - wanted.top;
  bool resized = false;
  FormWindow* form = nullptr;
  {
    LiftedLimits limits(w);
    form = limits.form;
    CommandShell().selectProcessWindow(w);
    MoveWindowRecord(w, global.left, global.top, false);
    const Rect port = w->port.portRect;
    if (width != port.right - port.left || height != port.bottom - port.top) {
      ResizeWindowRecord(w, ClampToShort(width), ClampToShort(height), false);
      resized = true;
    }
  }
  if (!resized || CommandShell().windowProcess(w) != CommandShell().processNumber()) return;
  if (form && !NoResizeEventPhase(f->savedContext)) {
    EventRecord event{};
    event.kind = kFormEventResized;
    FormHandleEvent(form, &event);
  }
  if (IsLiveWindow(w)) {
    const Rect all = w->port.portRect;
    CommandShell().invalWindowRect(w, &all);
  }
}

// --- The window chain ----------------------------------------------------------------

void CMD_FRONTMOST_WINDOW(CommandFrame* f) {
  const bool withFloating = CommandParamIsKeyword(f, 1);
  FlushPendingProcessWindow();
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow)
    if (Reported(w, withFloating)) return SetResultLong(f, WindowReferenceOf(w));
  SetResultLong(f, 0);
}

void CMD_NEXT_WINDOW(CommandFrame* f) {
  WindowPtr w = WindowParameter(f, 1);
  for (w = w ? w->nextWindow : nullptr; w; w = w->nextWindow)
    if (w->visible && !IsTip(w)) return SetResultLong(f, WindowReferenceOf(w));
  SetResultLong(f, 0);
}

void CMD_WINDOW_LIST(CommandFrame* f) {
  const bool withFloating = CommandParamIsKeyword(f, 2);
  FlushPendingProcessWindow();
  int32_t count = 0;
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) count += Reported(w, withFloating) ? 1 : 0;
  TaggedValue numbers;
  if (SizeNumericArrayParam(f, 1, count, &numbers) != 0) return;
  int32_t n = 0;
  for (WindowPtr w = FirstWindowRecord(); w && n < count; w = w->nextWindow)
    if (Reported(w, withFloating)) SetNumericArrayElement(&numbers, ++n, WindowReferenceOf(w));
  StoreNumericArrayParam(f, 1, &numbers);
}

void CMD_FIND_WINDOW(CommandFrame* f) {
  FlushPendingProcessWindow();
  Point at{ClampToShort(CommandParamLong(f, 2)), ClampToShort(CommandParamLong(f, 1))};
  WindowPtr hit = nullptr;
  const int16_t part = FindWindowPart(at, &hit);
  SetParamVariableLong(f, 3, part);
  SetResultLong(f, WindowReferenceOf(hit));
}

// On the scheduler's stack: the system's own caption drag follows the mouse.
void DragByCaption(intptr_t native) {
  win::POINT at{};
  win::GetCursorPos(&at);
  win::SendMessageA(reinterpret_cast<win::HWND>(native), win::WM_NCLBUTTONDOWN, win::WPARAM(win::HTCAPTION),
                    win::MAKELPARAM(at.x, at.y));
}

void CMD_DRAG_WINDOW(CommandFrame*) {
  if (CommandShell().webProcess()) return;
  WindowPtr server = CommandShell().serverWindow();
  WindowPtr front = nullptr;
  for (WindowPtr w = FirstWindowRecord(); w && !front; w = w->nextWindow)
    if (w->visible && w != server) front = w;
  win::HWND native = front ? NativeWindowHandle(front) : nullptr;
  if (native) CommandShell().callOnSchedulerStack(DragByCaption, reinterpret_cast<intptr_t>(native));
}

// --- The screen ------------------------------------------------------------------------

void CMD_SCREEN_COUNT(CommandFrame* f) { SetResultLong(f, 1); }

void CMD_SCREEN_COORDINATES(CommandFrame* f) {
  const GDevice* d = MainDisplayDevice();
  if (!d) return;
  const Rect b = d->pixels.bounds;
  SetParamVariableLong(f, 1, b.left);
  SetParamVariableLong(f, 2, b.top);
  SetParamVariableLong(f, 3, int32_t(b.right) + 1);
  SetParamVariableLong(f, 4, int32_t(b.bottom) + 1);
}

void CMD_SCREEN_DEPTH(CommandFrame* f) {
  const GDevice* d = MainDisplayDevice();
  SetParamVariableLong(f, 1, ScreenDepthOr(-1));
  SetParamVariableLong(f, 2, d ? (d->flags & kColorDeviceFlag) : 255);
}

void CMD_MENU_BAR_HEIGHT(CommandFrame* f) { SetResultLong(f, win::GetSystemMetrics(win::SM_CYMENU)); }

void CMD_MENU_BAR_SCREEN(CommandFrame* f) {
  int32_t counted = 0;
  for (GDevice* d = FirstDisplayDevice(); d; d = NextDisplayDevice(d)) {
    if (DeviceHasAttribute(d, kScreenDeviceAttribute) && DeviceHasAttribute(d, kActiveDeviceAttribute)) ++counted;
    if (DeviceHasAttribute(d, kMainScreenAttribute)) return SetResultLong(f, counted);
  }
  SetResultLong(f, 1);
}

}  // namespace

int16_t WindowKindCode(WindowPtr window) {
  if (!window) return 0;
  if (IsPackageWindowReference(window)) return kWindowKindOfPackage;
  switch (CommandShell().windowEntryKind(window)) {
    case 1: return 8;
    case 2:
    case 3: return 14;
    case 4:
    case 5:
    case 6: return 9;
    default: return 0;
  }
}

void RegisterWindowCommands() {
  SetCommandImplementation(160, CMD_ERASE_WINDOW);
  SetCommandImplementation(213, CMD_SET_WINDOW_TITLE);
  SetCommandImplementation(435, CMD_SHOW_WINDOW);
  SetCommandImplementation(436, CMD_HIDE_WINDOW);
  SetCommandImplementation(437, CMD_SCREEN_COUNT);
  SetCommandImplementation(438, CMD_SCREEN_COORDINATES);
  SetCommandImplementation(439, CMD_SCREEN_DEPTH);
  SetCommandImplementation(440, CMD_MENU_BAR_HEIGHT);
  SetCommandImplementation(441, CMD_MENU_BAR_SCREEN);
  SetCommandImplementation(442, CMD_WINDOW_LIST);
  SetCommandImplementation(443, CMD_GET_WINDOW_RECT);
  SetCommandImplementation(444, CMD_SET_WINDOW_RECT);
  SetCommandImplementation(445, CMD_WINDOW_KIND);
  SetCommandImplementation(446, CMD_WINDOW_PROCESS);
  SetCommandImplementation(447, CMD_FRONTMOST_WINDOW);
  SetCommandImplementation(448, CMD_NEXT_WINDOW);
  SetCommandImplementation(449, CMD_FIND_WINDOW);
  SetCommandImplementation(450, CMD_GET_WINDOW_TITLE);
  SetCommandImplementation(452, CMD_DRAG_WINDOW);
  SetCommandImplementation(453, CMD_MAXIMIZE_WINDOW);
  SetCommandImplementation(454, CMD_RESTORE_WINDOW);
  SetCommandImplementation(456, CMD_REDRAW_WINDOW);
  RegisterOpenWindowCommands();
  RegisterProcessWindowCommands();
}
