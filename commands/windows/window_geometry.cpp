#include "commands/windows/window_geometry.h"

#include <algorithm>

#include "commands/dispatch/shell_services.h"
#include "platform/qd/port.h"
#include "platform/ui/native_windows.h"

namespace {

win::HWND Frame() { return static_cast<win::HWND>(CommandShell().frameWindow()); }

// The top-level window whose client coordinates a method's rectangles are
// in: the frame for a pop-up, else the first parent that is no child; null
// (the screen) when there is neither.
win::HWND OwnerOf(WindowPtr window) {
  win::HWND native = NativeWindowHandle(window);
  if (!native) return nullptr;
  if (win::GetWindowLongA(native, win::GWL_STYLE) & win::WS_POPUP) return Frame();
  win::HWND top = native;
  while (top && (win::GetWindowLongA(top, win::GWL_STYLE) & win::WS_CHILD)) {
    win::HWND parent = win::GetParent(top);
    if (!parent) break;
    top = parent;
  }
  return top;
}

}  // namespace

int16_t ClampToShort(int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

Rect WindowRectInFrame(WindowPtr window) {
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  Point corners[2] = {{window->port.portRect.top, window->port.portRect.left},
                      {window->port.portRect.bottom, window->port.portRect.right}};
  LocalToGlobalPoint(&corners[0]);
  LocalToGlobalPoint(&corners[1]);
  SetCurrentPort(saved);
  win::POINT screen[2] = {GlobalToScreen(corners[0]), GlobalToScreen(corners[1])};
  if (win::HWND owner = OwnerOf(window)) win::MapWindowPoints(nullptr, owner, screen, 2);
  return Rect{ClampToShort(screen[0].y + kMenuBarAllowance), ClampToShort(screen[0].x),
              ClampToShort(screen[1].y + kMenuBarAllowance), ClampToShort(screen[1].x)};
}

Rect FrameRectToGlobal(WindowPtr window, const Rect& given) {
  win::POINT screen[2] = {{given.left, int32_t(given.top) - kMenuBarAllowance},
                          {given.right, int32_t(given.bottom) - kMenuBarAllowance}};
  if (win::HWND owner = OwnerOf(window)) win::MapWindowPoints(owner, nullptr, screen, 2);
  const Point a = ScreenToGlobal(screen[0]);
  const Point b = ScreenToGlobal(screen[1]);
  return Rect{a.v, a.h, b.v, b.h};
}

bool FrameClientOnScreen(Rect* rect) {
  win::HWND frame = Frame();
  if (!frame || !win::IsWindow(frame)) return false;
  win::RECT client{};
  win::GetClientRect(frame, &client);
  win::POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  win::MapWindowPoints(frame, nullptr, corners, 2);
  *rect = Rect{ClampToShort(corners[0].y), ClampToShort(corners[0].x), ClampToShort(corners[1].y),
               ClampToShort(corners[1].x)};
  return true;
}
