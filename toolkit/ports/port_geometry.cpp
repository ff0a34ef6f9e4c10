/*
 * Works out rectangles against the current port and the main screen, and sets the port's clip and
 * pen. CenterRectOnScreen builds on IsTitleBarOnScreen, so a window whose title strip shows even
 * partly is left where it is. Functions that need the port act on the current one, except
 * GetPortGlobalRect, which switches ports and switches back.
 */
#include "toolkit/ports/port_geometry.h"

#include "foundation/text/colour_codes.h"
#include "framework/core/system/toolbox_shims.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/system_settings.h"

namespace {

// Both comparisons are strict: rectangles that only share an edge do not meet, and an empty one
// meets nothing.
bool RectsMeet(const Rect& a, const Rect& b) {
  int16_t top = a.top > b.top ? a.top : b.top;
  int16_t left = a.left > b.left ? a.left : b.left;
  int16_t bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  int16_t right = a.right < b.right ? a.right : b.right;
  return top < bottom && left < right;
}

// The main screen as the layer reports it (the shell's screen service may be
// absent; the layer always answers).
Rect LayerScreenRect() {
  // Rect runs top, left, bottom, right, so the height comes before the width.
  return Rect{0, 0, int16_t(win::GetSystemMetrics(win::SM_CYSCREEN)),
              int16_t(win::GetSystemMetrics(win::SM_CXSCREEN))};
}

}  // namespace

void ClipToRectInRegion(RgnHandle region, const Rect* rect) {
  RgnHandle clip = NewRegion();
  // Without a temporary region the port's clip stays as it was.
  if (!clip) return;
  SetRectRegion(clip, rect);
  SectRegion(clip, region, clip);
  SetClipRegion(clip);
  FreeRegion(clip);
}

Rect NormalizeRect(Rect r) {
  if (r.top > r.bottom) {
    int16_t t = r.top;
    r.top = r.bottom;
    r.bottom = t;
  }
  if (r.left > r.right) {
    int16_t t = r.left;
    r.left = r.right;
    r.right = t;
  }
  return r;
}

bool IsTitleBarOnScreen(const Rect* rect) {
  // A top of 100 gives a strip from 85 to 95. A rectangle 20 pixels wide or less gives an empty
  // strip and so counts as off screen.
  Rect strip{int16_t(rect->top - 15), int16_t(rect->left + 10), int16_t(rect->top - 5),
             int16_t(rect->right - 10)};
  return RectsMeet(strip, LayerScreenRect());
}

void CenterRectOnScreen(Rect* rect) {
  if (IsTitleBarOnScreen(rect)) return;
  Rect screen = LayerScreenRect();
  int32_t width = rect->right - rect->left;
  int32_t height = rect->bottom - rect->top;
  int32_t screenWidth = screen.right - screen.left;
  int32_t screenHeight = screen.bottom - screen.top;
  int32_t left, top;
  // A 400 x 300 rectangle on a 1000 x 800 screen goes to left 300, top 250. One exactly as wide or
  // as tall as the screen takes the corner position instead.
  if (width < screenWidth && height < screenHeight) {
    left = screen.left + (screenWidth - width) / 2;
    top = screen.top + (screenHeight - height) / 2;
  } else {
    left = screen.left + 10;
    top = screen.top + 10;
  }
  *rect = Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

int16_t ScrollBarWidth() { return int16_t(win::GetSystemMetrics(win::SM_CXVSCROLL)); }

int32_t SetIfZero(int32_t value, int32_t* slot) {
  if (*slot == 0) *slot = value;
  return *slot;
}

int32_t DefaultMemoryValue() { return 6000000; }

GrafPtr PrintPort = nullptr;

void ResetPenAndColors() {
  ResetPen();
  const uint8_t* runtime = GetRuntimePattern();
  bool set = false;
  // Eight zero bytes count as not set up, and so does a null pattern.
  for (int i = 0; i < 8 && runtime; ++i) set = set || runtime[i] != 0;
  // Until the program sets its patterns up, the plain black pattern.
  SetPenPattern(set ? reinterpret_cast<const Pattern*>(runtime) : &gfx::kBlackPattern);
  SetBlackOnWhite();
}

void GetPortGlobalRect(GrafPtr port, Rect* rect) {
  *rect = Rect{0, 0, 0, 0};
  if (!port) return;
  GrafPtr saved = CurrentPort();
  // The conversion uses the current port's origin, so the port is made current for both corners.
  SetCurrentPort(port);
  Point topLeft{port->portRect.top, port->portRect.left};
  Point bottomRight{port->portRect.bottom, port->portRect.right};
  LocalToGlobalPoint(&topLeft);
  LocalToGlobalPoint(&bottomRight);
  *rect = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  SetCurrentPort(saved);
}
