// VDragger: the framework's mouse drag. A view that gets a mouse-down makes
// a dragger for it and calls Track, which follows the mouse until both
// buttons are up: it finds the frame under the mouse in any framework window
// (the target), scrolls a chosen scrolled view while the mouse is outside
// it, and reports start, moves, end and feedback through the operations a
// subclass supplies (the class is abstract).
//
// Feedback is drawn through a port on the screen's context, clipped to the
// feedback bounds and with its origin at the view's screen origin, so a
// subclass draws in the view's coordinates; it draws with an inverting pen
// so that drawing twice erases. Without a port the operations get null and
// must not draw. DrawFeedback(port, 0) follows BeginDrag, DrawFeedback(port,
// 1) comes before EndDrag, and AutoScroll erases and redraws around scrolling.
//
// Track polls the mouse without yielding: nothing else of the system (no
// other cooperative process) runs until the button is released. Each poll
// takes one input record and, under the virtual clock, one tick, so a test
// script plays a drag out step by step.
//
// Points: the start point in the view is in the view's coordinates; the
// point in the target is relative to the target's screen origin (-1, -1
// while no target is known); the start and current points are on the screen.
// -32000 marks a point not known yet.
//
// Ownership: the dragger owns its target resolver; the view, the target and
// the auto-scroll view are not its own. It lives for one drag. A frame
// deleted while a drag tracks (by a subclass's operation, or by a content
// rebuilt as it scrolls) is forgotten by it: the pointer becomes null.
#pragma once

#include <cstdint>

#include "framework/core/views/vmouse_event.h"
#include "framework/root/vobject.h"
#include "framework/views/geometry/vshape.h"
#include "platform/ui/native_types.h"

class VFrame;
class VPort;
class VScrolledView;
class VView;

// Finds frames under a point of a native window: the default asks the
// framework window of the handle; the shell installs one that also finds
// its own form objects. Points are in the window's client coordinates.
class VDragTargetResolver : public VObject {
 public:
  virtual VFrame* FindFrameAt(win::HWND handle, const VPoint& point);
  virtual VFrame* FindDropTargetAt(win::HWND handle, const VPoint& point, void* data, int32_t kind);
};

class VDragger : public VObject {
 public:
  // Feedback bounds kinds: the view, its window, the main window's client
  // area, the whole screen.
  enum : int32_t { kBoundsView = 0, kBoundsWindow = 1, kBoundsMainWindow = 2, kBoundsScreen = 3 };
  static constexpr int32_t kUnknownPoint = -32000;
  // Beyond this many pixels outside the auto-scroll view a page is scrolled,
  // within it a line.
  static constexpr int32_t kPageScrollDistance = 32;

  VDragger(VView* view, const VMouseEvent& mouseDown);
  ~VDragger() override;
  VDragger(const VDragger&) = delete;
  VDragger& operator=(const VDragger&) = delete;

  virtual void BeginDrag(VPort* port) = 0;
  // dx, dy: the mouse's movement since the previous call, in screen pixels.
  virtual void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) = 0;
  virtual void EndDrag(VPort* port, VFrame* target) = 0;
  virtual void DrawFeedback(VPort* port, bool erasing) = 0;
  // Erases the feedback, has the auto-scroll view scroll by (dh, dv) pixels
  // (message -987) and draws the feedback again.
  virtual void AutoScroll(VPort* port, int32_t dh, int32_t dv);
  // The point in the window's client coordinates.
  virtual VFrame* FindTargetAt(win::HWND handle, const VPoint& point);

  void Track();
  // A frame being deleted: every tracking dragger forgets it (VFrame's
  // destructor calls this).
  static void ForgetFrame(const VFrame* frame);
  // Deletes the previous resolver and keeps this one.
  void SetTargetResolver(VDragTargetResolver* resolver);
  VDragTargetResolver* GetTargetResolver() const { return resolver_; }
  // Shown at once while tracking.
  void SetDragCursor(int32_t number);
  void SetAutoScroll(VScrolledView* view, bool noHorizontal, bool noVertical);
  void SetKeyWatch(bool control, bool alt, bool shift);
  void SetFeedbackBoundsKind(int32_t kind) { boundsKind_ = kind; }
  // Current minus start point on the screen.
  void GetDelta(int32_t* dx, int32_t* dy) const;
  // With a target: the point in the target plus, for kind 1, the target's
  // origin in its window, for kind 2, its position in its parent. Without
  // one: the screen point, for kinds 1 and 2 relative to the top-level
  // window's client area plus the caption height.
  void GetDragPoint(VPoint* point, int32_t kind) const;
  // The packed value of message -987: dh in the high, dv in the low 16 bits.
  static int32_t PackScroll(int32_t dh, int32_t dv);

  VView* GetView() const { return view_; }
  VFrame* GetTarget() const { return target_; }
  const VMouseEvent& GetMouseDown() const { return mouseDown_; }
  bool IsTracking() const { return tracking_ != 0; }
  void GetStartPoint(int32_t* x, int32_t* y) const { *x = startX_, *y = startY_; }
  void GetPointInTarget(int32_t* x, int32_t* y) const { *x = targetX_, *y = targetY_; }
  void GetScreenStart(int32_t* x, int32_t* y) const { *x = screenStartX_, *y = screenStartY_; }
  void GetScreenPoint(int32_t* x, int32_t* y) const { *x = screenX_, *y = screenY_; }

 protected:
  // Looks up the frame under the current screen point into the target.
  void FindTarget();
  // The auto-scroll steps for the current point (0 when none or cancelled).
  void AutoScrollSteps(const VRect& viewOnScreen, int32_t* dh, int32_t* dv) const;
  // The point in the target from the current screen point.
  void UpdatePointInTarget();

  VDragTargetResolver* resolver_ = nullptr;
  VMouseEvent mouseDown_;
  VView* view_;
  VFrame* target_ = nullptr;
  VScrolledView* autoScrollView_ = nullptr;
  uint8_t noHorizontalScroll_ = 0;
  uint8_t noVerticalScroll_ = 0;
  int32_t startX_;
  int32_t startY_;
  int32_t targetX_ = kUnknownPoint;
  int32_t targetY_ = kUnknownPoint;
  int32_t screenStartX_ = kUnknownPoint;
  int32_t screenStartY_ = kUnknownPoint;
  int32_t screenX_ = kUnknownPoint;
  int32_t screenY_ = kUnknownPoint;
  int32_t dragCursor_;
  int32_t restoreCursor_;
  int32_t boundsKind_ = kBoundsView;
  uint8_t tracking_ = 0;
  uint8_t watchControl_ = 0;
  uint8_t watchAlt_ = 0;
  uint8_t watchShift_ = 0;

 private:
  VDragger* outerTracking_ = nullptr;  // the draggers tracking, innermost first
};
