/*
 * Runs a mouse drag from the press to the release. Track is a modal loop: it prepares a port on
 * the screen, then follows the mouse while the button is down, scrolls a view when the pointer
 * leaves it, finds the frame under the pointer and reports each step through DragMoved. BeginDrag,
 * DrawFeedback and EndDrag are called around that loop. Cursor, bounds, scrolling, watched keys
 * and resolver are best set before Track. Running draggers form a chain, through which ForgetFrame
 * clears pointers to frames that go away.
 */
#include "framework/views/frames/vdragger.h"

#include "framework/core/views/vcursor.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/frames/vscrolled_view.h"
#include "framework/views/frames/vview.h"
#include "framework/views/port/vport.h"
#include "framework/views/windows/vwindow.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/screen_port.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"

// ---- target resolver

namespace {

int32_t CurrentCursorNumber() { return gCursor ? gCursor->GetNumber() : VCursor::kArrow; }

void ShowCursorNumber(int32_t number) {
  if (gCursor) gCursor->Set(number);
}

// The high bit of the 16-bit answer means the key is down now, which makes the number negative.
bool KeyDown(int32_t key) { return win::GetAsyncKeyState(key) < 0; }

// The draggers whose Track runs, innermost first (main thread only).
VDragger* gTrackingDraggers = nullptr;

// The main window's client area on the screen: the layer's desk, or the
// whole screen when the layer runs on the screen itself.
VRect MainWindowRect() {
  if (win::HWND desk = LayerDeskWindow()) {
    win::RECT client{};
    win::GetClientRect(desk, &client);
    win::POINT corner{0, 0};
    win::ClientToScreen(desk, &corner);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height VRect
    // takes. A desk of 800 by 600 whose corner is at 100, 80 gives (100, 80, 800, 600).
    return VRect(corner.x, corner.y, client.right, client.bottom);
  }
  return VRect(0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN));
}

}  // namespace

VFrame* VDragTargetResolver::FindFrameAt(win::HWND handle, const VPoint& point) {
  VWindow* window = VWindow::FindByHandle(handle);
  return window ? window->FindFrameAt(point) : nullptr;
}

VFrame* VDragTargetResolver::FindDropTargetAt(win::HWND handle, const VPoint& point, void* data, int32_t kind) {
  VWindow* window = VWindow::FindByHandle(handle);
  return window ? window->FindDropTargetAt(point, data, kind) : nullptr;
}

// ---- the dragger

VDragger::VDragger(VView* view, const VMouseEvent& mouseDown)
    : mouseDown_(mouseDown),
      view_(view),
      startX_(mouseDown.x),
      startY_(mouseDown.y),
      dragCursor_(CurrentCursorNumber()),
      restoreCursor_(dragCursor_) {}

VDragger::~VDragger() { delete resolver_; }

// The dragger owns the resolver and deletes it. Passing the current one again must not delete it,
// and null is allowed: Track then makes a default one.
void VDragger::SetTargetResolver(VDragTargetResolver* resolver) {
  if (resolver == resolver_) return;
  delete resolver_;
  resolver_ = resolver;
}

void VDragger::SetDragCursor(int32_t number) {
  dragCursor_ = number;
  if (tracking_) ShowCursorNumber(number);
}

void VDragger::SetAutoScroll(VScrolledView* view, bool noHorizontal, bool noVertical) {
  autoScrollView_ = view;
  noHorizontalScroll_ = noHorizontal ? 1 : 0;
  noVerticalScroll_ = noVertical ? 1 : 0;
}

void VDragger::SetKeyWatch(bool control, bool alt, bool shift) {
  watchControl_ = control ? 1 : 0;
  watchAlt_ = alt ? 1 : 0;
  watchShift_ = shift ? 1 : 0;
}

void VDragger::GetDelta(int32_t* dx, int32_t* dy) const {
  *dx = screenX_ - screenStartX_;
  *dy = screenY_ - screenStartY_;
}

// With a target, the point is relative to it, moved by its origin (kind 1) or position (kind 2).
// Without one it is the screen point, which kinds 1 and 2 make relative to the outermost window:
// at 300, 200 with a client corner of 100, 80 and a caption of 23 the result is 200, 143.
void VDragger::GetDragPoint(VPoint* point, int32_t kind) const {
  if (target_) {
    int32_t bx = 0, by = 0;
    if (kind == 1) target_->GetOrigin(&bx, &by);
    else if (kind == 2) target_->GetPosition(&bx, &by);
    point->Set(bx + targetX_, by + targetY_);
    return;
  }
  int32_t px = screenX_, py = screenY_;
  if (kind == 1 || kind == 2) {
    if (win::HWND top = LayerDeskWindow()) {
      while (win::HWND parent = win::GetParent(top)) top = parent;
      win::POINT corner{0, 0};
      win::ClientToScreen(top, &corner);
      px -= corner.x;
      py -= corner.y;
    }
    py += win::GetSystemMetrics(win::SM_CYCAPTION);
  }
  point->Set(px, py);
}

int32_t VDragger::PackScroll(int32_t dh, int32_t dv) {
  // Each step keeps its low 16 bits, so it must fit a signed 16-bit number. Masking stops a
  // negative dv from spilling into dh: -16 and 10 give 0xFFF0000A.
  return int32_t((uint32_t(dh) & 0xFFFFu) << 16 | (uint32_t(dv) & 0xFFFFu));
}

VFrame* VDragger::FindTargetAt(win::HWND handle, const VPoint& point) {
  return resolver_ ? resolver_->FindFrameAt(handle, point) : nullptr;
}

void VDragger::FindTarget() {
  target_ = nullptr;
  WindowPtr window = nullptr;
  const Point global = ScreenToGlobal(win::POINT{screenX_, screenY_});
  FindWindowPart(global, &window);
  win::HWND handle = window ? NativeWindowHandle(window) : nullptr;
  if (!handle) return;
  GrafPtr saved = CurrentPort();
  // GlobalToLocalPoint works in the current port, so the window's port is made current for the
  // conversion and the caller's put back.
  SetCurrentPort(&window->port);
  Point local = global;
  GlobalToLocalPoint(&local);
  SetCurrentPort(saved);
  target_ = FindTargetAt(handle, VPoint(local.h, local.v));
}

// Needs a target; callers test target_ first.
void VDragger::UpdatePointInTarget() {
  int32_t ox = 0, oy = 0;
  target_->GetScreenOrigin(&ox, &oy);
  targetX_ = screenX_ - ox;
  targetY_ = screenY_ - oy;
}

void VDragger::AutoScrollSteps(const VRect& area, int32_t* dh, int32_t* dv) const {
  // One axis: minus a page or a line before the view, plus one after it.
  auto step = [](int32_t at, int32_t start, int32_t size, int32_t pageBack, int32_t lineBack, int32_t pageOn,
                 int32_t lineOn) {
    // The page test comes first, since a point that far out passes the line test too. For a view
    // from 100 with size 200, 99 gives a line back, 300 still gives 0 and 301 a line on.
    if (at < start - kPageScrollDistance) return -pageBack;
    if (at < start) return -lineBack;
    if (at > start + size + kPageScrollDistance) return pageOn;
    if (at > start + size) return lineOn;
    return 0;
  };
  VScrolledView* v = autoScrollView_;
  *dh = *dv = 0;
  if (!noHorizontalScroll_)
    *dh = step(screenX_, area.x, area.width, v->GetPageStepH(true), v->GetLineStepH(true), v->GetPageStepH(false),
               v->GetLineStepH(false));
  if (!noVerticalScroll_)
    *dv = step(screenY_, area.y, area.height, v->GetPageStepV(true), v->GetLineStepV(true), v->GetPageStepV(false),
               v->GetLineStepV(false));
  // Nothing to scroll towards an end already reached.
  if ((*dh < 0 && v->GetScrollX() == 0) || (*dh > 0 && v->GetScrollX() + v->GetWidth() >= v->GetContentWidth()))
    *dh = 0;
  if ((*dv < 0 && v->GetScrollY() == 0) || (*dv > 0 && v->GetScrollY() + v->GetHeight() >= v->GetContentHeight()))
    *dv = 0;
}

void VDragger::AutoScroll(VPort* port, int32_t dh, int32_t dv) {
  if (!autoScrollView_) return;
  // The feedback call with true comes before the scroll and the one with false after it, as at the
  // end and start of Track, so the view does not scroll with feedback drawn over it.
  DrawFeedback(port, true);
  autoScrollView_->HandleMessage(view_, kMsgScrollPacked, PackScroll(dh, dv));
  DrawFeedback(port, false);
}

// Covers nested drags by walking the whole chain. Frames are only compared, not used, so this may
// run while the frame is being destroyed.
void VDragger::ForgetFrame(const VFrame* frame) {
  for (VDragger* dragger = gTrackingDraggers; dragger; dragger = dragger->outerTracking_) {
    if (dragger->target_ == frame) dragger->target_ = nullptr;
    if (dragger->view_ == frame) dragger->view_ = nullptr;
    if (dragger->autoScrollView_ == frame) dragger->autoScrollView_ = nullptr;
  }
}

void VDragger::Track() {
  if (!resolver_) resolver_ = new VDragTargetResolver;
  if (!view_) return;
  tracking_ = 1;
  outerTracking_ = gTrackingDraggers;
  // From here ForgetFrame reaches this dragger; the end of Track must take it off the chain again.
  gTrackingDraggers = this;

  GrafPtr savedPort = CurrentPort();
  GrafPtr screen = GetScreenPort();
  SetCurrentPort(screen);
  win::HDC screenDC = NativeDeviceContext(screen);
  // The port stays null without a device context. The drag still runs, and the drag methods then
  // receive a null port.
  VPort* port = screenDC ? new VPort(screenDC, true) : nullptr;

  VFrame* windowFrame = view_->GetWindowFrame();
  int32_t wx = 0, wy = 0;
  if (windowFrame) {
    windowFrame->GetScreenOrigin(&wx, &wy);
    if (WindowPtr record = windowFrame->GetWindowRecord()) SetCurrentPort(&record->port);
  }
  int32_t vx = 0, vy = 0;
  view_->GetScreenOrigin(&vx, &vy);

  // The press is in the view's coordinates; adding the view's screen origin makes it comparable
  // with GetCursorPos.
  screenStartX_ = screenX_ = startX_ + vx;
  screenStartY_ = screenY_ = startY_ + vy;
  FindTarget();
  if (target_) UpdatePointInTarget();

  VRect bounds;
  switch (boundsKind_) {
    case kBoundsWindow:
      if (windowFrame) bounds = VRect(wx, wy, windowFrame->GetWidth(), windowFrame->GetHeight());
      break;
    case kBoundsMainWindow: bounds = MainWindowRect(); break;
    case kBoundsScreen:
      bounds = VRect(0, 0, win::GetSystemMetrics(win::SM_CXSCREEN) - 1, win::GetSystemMetrics(win::SM_CYSCREEN) - 1);
      break;
    default: bounds = VRect(vx, vy, view_->GetWidth(), view_->GetHeight()); break;
  }
  SetCurrentPort(screen);
  if (port) {
    // The bounds are in screen coordinates, so the clip is set before the origin is moved to the
    // view's corner.
    port->ClipToDeviceRect(bounds, false);
    port->PushOriginOffset(vx, vy);
  }

  VRect scrollArea;
  if (autoScrollView_) {
    int32_t ax = 0, ay = 0;
    autoScrollView_->GetScreenOrigin(&ax, &ay);
    scrollArea = VRect(ax, ay, autoScrollView_->GetWidth(), autoScrollView_->GetHeight());
  }

  ShowCursorNumber(dragCursor_);
  SetCurrentPort(screen);
  BeginDrag(port);
  // The current port is set again after calls that may have changed it.
  SetCurrentPort(screen);
  DrawFeedback(port, false);

  int32_t previousX = screenStartX_, previousY = screenStartY_;
  // The key states start from the press, so a key held since then does not count as a change.
  bool control = mouseDown_.IsCommandKey(), alt = mouseDown_.IsOptionKey(), shift = mouseDown_.IsShiftKey();
  // Each IsButtonDown takes one input record (and one tick of the virtual clock).
  while (IsButtonDown()) {
    SetCurrentPort(screen);
    win::POINT mouse{};
    win::GetCursorPos(&mouse);
    screenX_ = mouse.x;
    screenY_ = mouse.y;

    // Tested before the check for a resting mouse, so scrolling goes on while the pointer is held
    // still outside the view.
    if (autoScrollView_ && !scrollArea.Contains(VPoint(screenX_, screenY_))) {
      int32_t dh = 0, dv = 0;
      AutoScrollSteps(scrollArea, &dh, &dv);
      if (dh || dv) {
        SetCurrentPort(screen);
        AutoScroll(port, dh, dv);
      }
    }

    if (screenX_ == previousX && screenY_ == previousY) {
      bool changed = false;
      auto watch = [&changed](uint8_t watched, int32_t key, bool* state) {
        if (!watched) return;
        const bool now = KeyDown(key);
        if (now != *state) changed = true;
        *state = now;
      };
      watch(watchControl_, win::VK_CONTROL, &control);
      watch(watchAlt_, win::VK_MENU, &alt);
      watch(watchShift_, win::VK_SHIFT, &shift);
      // A resting mouse is reported only when a watched key changed; DragMoved then gets a
      // distance of 0, 0.
      if (!changed) continue;
    }

    VFrame* previousTarget = target_;
    target_ = nullptr;
    // Without a target the point in it stays -1, -1.
    targetX_ = targetY_ = -1;
    if (port) port->SaveClip(false);
    FindTarget();
    if (port) port->RestoreClip();
    if (target_) UpdatePointInTarget();
    // The distance is counted from the last report, not from the press; GetDelta gives the total.
    DragMoved(port, previousTarget, target_, screenX_ - previousX, screenY_ - previousY);
    previousX = screenX_;
    previousY = screenY_;
  }

  SetCurrentPort(screen);
  DrawFeedback(port, true);
  SetCurrentPort(screen);
  // EndDrag still gets the port, so the port is deleted only afterwards.
  EndDrag(port, target_);
  delete port;
  SetCurrentPort(screen);
  FlushPortDrawing();
  SetCurrentPort(savedPort);

  // Read again after EndDrag: the dragger is still on the chain, so ForgetFrame may have cleared
  // the target meanwhile.
  if (target_) {
    VMouseEvent over(mouseDown_);
    over.Set(targetX_, targetY_);
    target_->MouseOver(over, true);
  } else {
    ShowCursorNumber(restoreCursor_);
  }
  // Nested drags end innermost first, so the outer dragger becomes the head again.
  gTrackingDraggers = outerTracking_;
  outerTracking_ = nullptr;
  tracking_ = 0;
}
