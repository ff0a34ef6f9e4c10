/*
 * Follows a held mouse button for dragging, growing and closing windows: each tracker polls until
 * release, then works out one answer from the release point alone. The point is read with no
 * current port, which gives global coordinates, and the caller's port is put back afterwards. Drag
 * and grow pack two 16-bit numbers into one 32-bit result.
 */
#include "platform/tbx/window_tracking.h"

#include <algorithm>

#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_zoom.h"
#include "platform/ui/native_windows.h"

namespace {

// The mouse in global coordinates, whatever port is current.
Point GlobalMouse() {
  GrafPtr saved = CurrentPort();
  SetCurrentPort(nullptr);
  Point p{};
  GetMousePoint(&p);
  SetCurrentPort(saved);
  return p;
}

Point TrackToRelease() {
  while (MouseStillDown()) {
  }
  return GlobalMouse();
}

}  // namespace

RgnHandle DesktopRegion() {
  win::RECT desk{0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN)};
  // The screen size stands only when no desk window is set; otherwise the client area replaces it.
  if (win::HWND deskWindow = LayerDeskWindow()) win::GetClientRect(deskWindow, &desk);
  Rect r{int16_t(desk.top + kMenuBarHeight), int16_t(desk.left), int16_t(desk.bottom), int16_t(desk.right)};
  RgnHandle region = NewRegion();
  if (region) SetRectRegion(region, &r);
  return region;
}

int32_t DragRegionOutline(RgnHandle region, Point start, RgnHandle limit) {
  (void)region;
  Point end = TrackToRelease();
  if (limit && !PointInRegion(end, limit)) return kDragAbandoned;
  // Each offset is cut to 16 bits before packing, so a negative horizontal one cannot spill into
  // the high half: dv 5 and dh -3 give 0x0005FFFD.
  uint16_t dv = uint16_t(int16_t(end.v - start.v));
  uint16_t dh = uint16_t(int16_t(end.h - start.h));
  return int32_t((uint32_t(dv) << 16) | dh);
}

int32_t TrackGrowBox(WindowPtr window, Point start, const Rect* sizeLimits) {
  if (!window) return 0;
  Point end = TrackToRelease();
  win::RECT client{};
  win::GetClientRect(NativeWindowHandle(window), &client);
  int32_t width = client.right - client.left;
  int32_t height = client.bottom - client.top;
  int32_t newWidth = width + (end.h - start.h);
  int32_t newHeight = height + (end.v - start.v);
  if (sizeLimits) {
    // std::clamp needs low <= high, so reversed limits collapse to the minimum: left 100 with
    // right 50 gives 100.
    newWidth = std::clamp<int32_t>(newWidth, sizeLimits->left, std::max(sizeLimits->left, sizeLimits->right));
    newHeight = std::clamp<int32_t>(newHeight, sizeLimits->top, std::max(sizeLimits->top, sizeLimits->bottom));
  }
  // Compared after clamping, so a drag the limits hold back entirely also answers 0.
  if (newWidth == width && newHeight == height) return 0;
  return int32_t((uint32_t(uint16_t(newHeight)) << 16) | uint16_t(newWidth));
}

// The close box is followed as the zoom box is: by its part under the mouse.
bool TrackCloseBox(WindowPtr window, Point start) { return TrackZoomBox(window, start, kInGoAway); }
