/*
 * Shows a larger content through the view by adding the scroll position to points that come in and
 * subtracting it from the port's origin when drawing. Scroll keys and content size changes go to
 * the parent as messages; a VScroller parent answers by calling back for the amount that may be
 * scrolled, for the move itself or for a new layout. During a layout the GetScrollInfo methods
 * correct the position with notify off, so that the correction does not start another layout.
 * SetContentSize is where content size, view size and fit flags are brought into agreement.
 */
#include "framework/views/frames/vscrolled_view.h"

#include <algorithm>

#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/port/vport.h"

VScrolledView::VScrolledView(VView* parent, const VRect* bounds) : VView(parent, bounds) {}

VScrolledView::~VScrolledView() = default;

bool VScrolledView::GetScrollPosition(int32_t* dx, int32_t* dy) {
  *dx = scrollX_, *dy = scrollY_;
  return true;
}

// ---- size and invalidation

void VScrolledView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VFrame::SetSize(newWidth, newHeight, mode);
  // With notify on, SetContentSize derives both fit flags again from its arguments. A direction
  // that follows the view therefore has to be passed as -1; its present size would clear the flag
  // and the content would stop following.
  SetContentSize(fitWidth_ ? -1 : contentWidth_, fitHeight_ ? -1 : contentHeight_, true, 0);
}

// VFrame's version is called because this rectangle is already in frame coordinates; the override
// below would subtract the scroll position from it.
void VScrolledView::Invalidate(int16_t mode) { VFrame::InvalidateRect(0, 0, width_, height_, mode); }

void VScrolledView::InvalidateRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh, int16_t mode) {
  if (mode == kInvalNone || !parent_) return;
  // Into window coordinates, clipped to the view; touching edges count as
  // inside.
  int32_t left = rx + originX_ - scrollX_, top = ry + originY_ - scrollY_;
  // For example, a content rectangle at y 230 in a view with origin 50 and scroll position 200
  // gets its top at 80.
  int32_t right = left + rw, bottom = top + rh;
  const int32_t viewRight = originX_ + width_, viewBottom = originY_ + height_;
  if (left > viewRight || right < originX_ || top > viewBottom || bottom < originY_) return;
  left = std::max(left, originX_), top = std::max(top, originY_);
  right = std::min(right, viewRight), bottom = std::min(bottom, viewBottom);
  const VRect clipped = VRect::FromEdges(left, top, right, bottom);
  win::HWND handle = GetNativeHandle();
  if (!handle) return;
  if (mode == kInvalDeferred) {
    parent_->InvalidateLater(clipped);
    return;
  }
  bool drawn = false;
  // If no part of the rectangle is visible, this case ends without the native call. If no port can
  // be had, drawn stays false and the native call is told so.
  if (mode == kInvalDrawNow) {
    VRegion visible;
    GetVisibleRegion(&visible);
    visible.IntersectWith(clipped);
    if (visible.IsEmpty()) return;
    // The frame's own port: drawing shifts by the scroll position itself.
    if (VPort* port = VFrame::AcquirePort()) {
      drawn = true;
      port->SaveClip(false);
      port->SetClipRegion(visible, false);
      port->BeginBuffering(this);
      DrawIfVisible(port);
      port->EndBuffering(false);
      port->RestoreClip();
      ReleasePort();
    }
  }
  InvalidateNative(handle, &clipped, drawn);
}

// ---- events, in content coordinates

void VScrolledView::MouseOver(VMouseEvent& event, bool entered) {
  // The event belongs to the caller, so the shift is taken back once the base class is done with
  // it.
  event.Offset(scrollX_, scrollY_);
  VView::MouseOver(event, entered);
  event.Offset(-scrollX_, -scrollY_);
}

VFrame* VScrolledView::FindFrameAt(const VPoint& point) {
  return VView::FindFrameAt(VPoint(point.x + scrollX_, point.y + scrollY_));
}

VFrame* VScrolledView::FindDropTargetAt(const VPoint& point, void* data, int32_t kind) {
  return VView::FindDropTargetAt(VPoint(point.x + scrollX_, point.y + scrollY_), data, kind);
}

bool VScrolledView::DispatchMouse(VMouseEvent& event) {
  // The caller moves a refused event back by the view's position: it gets
  // it back as it was given.
  const int32_t sx = scrollX_, sy = scrollY_;
  event.Offset(sx, sy);
  const bool handled = VView::DispatchMouse(event);
  if (!handled) event.Offset(-sx, -sy);
  return handled;
}

bool VScrolledView::DispatchWheel(VMouseEvent& event) {
  event.Offset(scrollX_, scrollY_);
  return VView::DispatchWheel(event);
}

void VScrolledView::DispatchMouseMoved(VMouseEvent& event) {
  // MouseMoved may scroll the view, so the amounts added are kept and the same ones are taken
  // back.
  const int32_t sx = scrollX_, sy = scrollY_;
  event.Offset(sx, sy);
  MouseMoved(event);
  event.Offset(-sx, -sy);
}

VFrame* VScrolledView::FindEventTarget(const VPoint& point, bool) {
  return VView::FindEventTarget(VPoint(point.x + scrollX_, point.y + scrollY_), false);
}

void VScrolledView::GetMousePosition(int32_t* mx, int32_t* my) {
  VFrame::GetMousePosition(mx, my);
  *mx += scrollX_, *my += scrollY_;
}

// ---- drawing and ports

void VScrolledView::DrawIfVisible(VPort* port) {
  if (!IsVisible() || !port->IsFrameVisible(this)) return;
  const int16_t look = look_ == kInheritLook ? port->GetLookIndex() : look_;
  port->SaveClip(false);
  // The clip is set before the origin moves, while the port still stands at the view's own corner:
  // it bounds the visible window, not the content.
  port->ClipToFrame(this, nullptr, true);
  port->PushOriginOffset(-scrollX_, -scrollY_);
  port->SetLook(look);
  Draw(port);
  DrawChildren(port, look);
  port->PopOriginOffset();
  port->RestoreClip();
}

VPort* VScrolledView::AcquirePort() {
  // DrawIfVisible pushes the same offset itself. Code that draws through it has to take VFrame's
  // port, as InvalidateRect does, or the content would be shifted twice.
  VPort* port = VFrame::AcquirePort();
  if (port) port->PushOriginOffset(-scrollX_, -scrollY_);
  return port;
}

void VScrolledView::ScrollPixels(int32_t dx, int32_t dy, VRegion* update) {
  VFrame::ScrollPixels(dx, dy, update);
  // The update region must be given by the caller, as it is used without a null test. An empty one
  // is left where it is.
  if (!update->IsEmpty()) update->SetPosition(update->x + scrollX_, update->y + scrollY_);
}

int32_t VScrolledView::PopUpMenuAt(VResFile* resFile, int16_t menuId, int32_t px, int32_t py, int16_t checkedItem,
                                   bool small) {
  return PopUpMenu(resFile, menuId, px - scrollX_, py - scrollY_, checkedItem, small);
}

// ---- copying

VFrame* VScrolledView::Duplicate(VView* newParent, VPort* port) {
  auto* copy = new VScrolledView(newParent, nullptr);
  if (copy) copy->CopyFrom(newParent, this, port);
  return copy;
}

void VScrolledView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VView::CopyFrom(newParent, source, port);
  auto* view = dynamic_cast<VScrolledView*>(source);
  // A source of another kind gives only what VView copies. The fields below are set directly,
  // without the setters, so copying sends no message and starts no layout.
  if (!view) return;
  fitWidth_ = view->fitWidth_, fitHeight_ = view->fitHeight_;
  scrollX_ = view->scrollX_, scrollY_ = view->scrollY_;
  contentWidth_ = view->contentWidth_, contentHeight_ = view->contentHeight_;
  showBarH_ = view->showBarH_, showBarV_ = view->showBarV_;
}

// ---- keys and steps

bool VScrolledView::HandleScrollKey(VKeyEvent& event) {
  if (!parent_) return false;
  int32_t code = kMsgScrollV, amount = 0;
  switch (event.GetKeyCode()) {
    // The whole content height is more than can be scrolled; the scroller cuts it down through
    // LineScrollV. With content 1000, view 300 and position 250, asking for 1000 gives 450, which
    // ends at 700.
    case 138: amount = -contentHeight_; break;
    case 139: amount = contentHeight_; break;
    case 140: amount = -GetPageStepV(true); break;
    case 141: amount = GetPageStepV(false); break;
    case 142: code = kMsgScrollH, amount = -GetLineStepH(true); break;
    case 143: code = kMsgScrollH, amount = GetLineStepH(false); break;
    case 144: amount = -GetLineStepV(true); break;
    case 145: amount = GetLineStepV(false); break;
    default: return false;
  }
  // A known key counts as handled even when the content is already at its end and nothing moves.
  parent_->HandleMessage(this, code, amount);
  return true;
}

int32_t VScrolledView::GetLineStepV(bool) { return 20; }
int32_t VScrolledView::GetLineStepH(bool) { return 20; }
// A page step leaves 10 pixels of the previous page in sight: a view 300 wide steps by 290.
int32_t VScrolledView::GetPageStepH(bool) { return width_ - 10; }
int32_t VScrolledView::GetPageStepV(bool) { return height_ - 10; }
int32_t VScrolledView::ConstrainScrollV(int32_t delta) { return delta; }
int32_t VScrolledView::ConstrainScrollH(int32_t delta) { return delta; }

// ---- scrolling

void VScrolledView::RelayoutScroller(int16_t mode) {
  if (auto* scroller = dynamic_cast<VScroller*>(parent_)) scroller->Layout(mode);
}

// The scroller's own bars say what is shown: a view put into a scroller
// after the bars were made agrees with them.
void VScrolledView::SetScrollBarH(bool flag) {
  auto* scroller = dynamic_cast<VScroller*>(parent_);
  const bool shown = scroller ? scroller->GetHorizontalBar() != nullptr : showBarH_ != 0;
  showBarH_ = flag ? 1 : 0;
  // The scroller makes or deletes the bar and lays out again, so it is called only when the bar it
  // has differs from the flag. Without a scroller the flag is just kept.
  if (shown != flag && scroller) scroller->SetHorizontalBar(flag, true);
}

void VScrolledView::SetScrollBarV(bool flag) {
  auto* scroller = dynamic_cast<VScroller*>(parent_);
  const bool shown = scroller ? scroller->GetVerticalBar() != nullptr : showBarV_ != 0;
  showBarV_ = flag ? 1 : 0;
  if (shown != flag && scroller) scroller->SetVerticalBar(flag, true);
}

void VScrolledView::ScrollToH(int32_t sx, bool notify, int16_t value) { ScrollTo(sx, scrollY_, notify, value); }
void VScrolledView::ScrollToV(int32_t sy, bool notify, int16_t value) { ScrollTo(scrollX_, sy, notify, value); }

void VScrolledView::ScrollTo(int32_t sx, int32_t sy, bool notify, int16_t value) {
  // The inner max keeps the upper bound from falling below 0, since std::clamp has no defined
  // result when its bounds are reversed.
  sx = std::clamp(sx, 0, std::max(contentWidth_, 0));
  sy = std::clamp(sy, 0, std::max(contentHeight_, 0));
  if (sx == scrollX_ && sy == scrollY_) return;
  scrollX_ = sx, scrollY_ = sy;
  SetPosition(x_, y_, kInvalNative);
  // GetScrollInfo calls this from within a layout with notify off; a relayout there would start
  // the layout again.
  if (notify) RelayoutScroller(value);
}

void VScrolledView::ScrollBy(VPort*, int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  // The amounts are added unchecked. The scroller has already cut them to the range with
  // LineScrollH and LineScrollV, and another caller has to do the same.
  scrollX_ += dx, scrollY_ += dy;
  UpdateOrigin(parent_ && parent_->IsScrolledView());
}

void VScrolledView::ScrollByRedraw(int32_t dx, int32_t dy) {
  scrollX_ += dx, scrollY_ += dy;
  SetPosition(x_, y_, kInvalNative);
}

void VScrolledView::SetFitWidth(bool flag) {
  if ((fitWidth_ != 0) == flag) return;
  fitWidth_ = flag ? 1 : 0;
  // The content width changes only through the layout, when SetSize passes -1 for it. Turning the
  // flag off leaves the width the view last had. Without a scroller the flag takes effect at the
  // next SetSize.
  RelayoutScroller(kInvalNative);
}

void VScrolledView::SetFitHeight(bool flag) {
  if ((fitHeight_ != 0) == flag) return;
  fitHeight_ = flag ? 1 : 0;
  RelayoutScroller(kInvalNative);
}

void VScrolledView::SetContentHeight(int32_t height, bool notify, int16_t value) {
  if (height == contentHeight_) return;
  // The width is passed along as -1 while it follows the view, so that setting the height does not
  // end that.
  SetContentSize(fitWidth_ ? -1 : contentWidth_, height, notify, value);
}

void VScrolledView::SetContentWidth(int32_t width, bool notify, int16_t value) {
  if (width == contentWidth_) return;
  SetContentSize(width, fitHeight_ ? -1 : contentHeight_, notify, value);
}

void VScrolledView::SetContentSize(int32_t width, int32_t height, bool notify, int16_t value) {
  if (width == contentWidth_ && height == contentHeight_) return;
  // Without notify the flags stay as they are, and -1 stands for the view's size only in a
  // direction whose flag is already set.
  if (notify) {
    fitHeight_ = height == -1 ? 1 : 0;
    fitWidth_ = width == -1 ? 1 : 0;
  }
  if (fitHeight_) height = height_;
  if (fitWidth_) width = width_;
  // This second test compares the sizes after -1 was replaced, and it ends a recursion. The
  // message below makes the scroller lay out, which calls SetSize and comes back here; by then the
  // size is stored, so the inner call stops.
  if (width == contentWidth_ && height == contentHeight_) return;
  contentWidth_ = width, contentHeight_ = height;
  if (parent_ && notify) parent_->HandleMessage(this, kMsgContentChanged, value);
}

void VScrolledView::GetScrollInfo(bool horizontal, int32_t* position, int32_t* maximum, int32_t* page) {
  const int32_t view = horizontal ? width_ : height_;
  int32_t at = horizontal ? scrollX_ : scrollY_;
  // A content that follows the view is first made equal to it, which gives position 0 and maximum
  // 0.
  if (horizontal ? fitWidth_ : fitHeight_) {
    if (horizontal) SetContentWidth(view, false, 1);
    else SetContentHeight(view, false, 1);
    at = 0;
  }
  const int32_t content = horizontal ? contentWidth_ : contentHeight_;
  // Widened: a view beyond a content near the int32 limits must not wrap.
  if (int64_t(at) + view > content) at = content - view;
  // With content 1000, view 300 and position 800, the step above gives 700. With content 200 it
  // gives -100, which becomes 0 here.
  if (at < 0) at = 0;
  if (horizontal) ScrollToH(at, false, 1);
  else ScrollToV(at, false, 1);
  *position = at;
  *maximum = std::max(content - view, 0);
  *page = view;
}

void VScrolledView::GetScrollInfoH(int32_t* position, int32_t* maximum, int32_t* page) {
  GetScrollInfo(true, position, maximum, page);
}

void VScrolledView::GetScrollInfoV(int32_t* position, int32_t* maximum, int32_t* page) {
  GetScrollInfo(false, position, maximum, page);
}

int32_t VScrolledView::LineScroll(int32_t delta, bool horizontal) {
  if (delta == 0) return 0;
  const int64_t scroll = horizontal ? scrollX_ : scrollY_;
  // The sums are made in 64 bits, because position plus amount can pass the int32 range. The last
  // position is negative when the content is smaller than the view.
  const int64_t last = int64_t(horizontal ? contentWidth_ : contentHeight_) - (horizontal ? width_ : height_);
  int64_t d = delta;
  if (scroll + d > last) d = last - scroll;
  else if (scroll + d < 0) d = -scroll;
  // The subclass gets an amount already cut to the range, but its snapping may lead out again.
  // With position 690, last 700 and an amount snapped from 10 to 20, the final line gives 10.
  int64_t e = horizontal ? ConstrainScrollH(int32_t(d)) : ConstrainScrollV(int32_t(d));
  // This also covers content smaller than the view. With content 200, view 300 and position 0, a
  // step of 20 was cut to -100 above and becomes 0 here.
  if (e < 0 && scroll < 1) e = 0;
  if (e == 0 || (e >= 1 && scroll >= last)) return 0;
  return int32_t(std::min(last, std::max<int64_t>(0, scroll + e)) - scroll);
}

int32_t VScrolledView::LineScrollH(int32_t delta) { return LineScroll(delta, true); }
int32_t VScrolledView::LineScrollV(int32_t delta) { return LineScroll(delta, false); }
