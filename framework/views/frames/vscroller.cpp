/*
 * Holds one content view and up to two scroll bars as children and keeps their sizes, ranges and
 * positions in agreement. Requests arrive in HandleMessage: a scroll amount goes to
 * ScrollContentBy, which asks the content how much it accepts, moves the bars by that and then
 * repaints, while a changed content size goes to Layout. Between the messages that take and
 * release the live port, the scroll steps draw through that one port, and AcquirePort and
 * ReleasePort leave it open. Otherwise a step takes a port of its own and gives it back.
 */
#include "framework/views/frames/vscroller.h"

#include <algorithm>

#include "framework/views/port/vport.h"

VScroller::VScroller(VView* parent, bool verticalBar, bool horizontalBar, const VRect* bounds)
    : VView(parent, bounds) {
  // Layout returns at once while there is no content, so the bars get their places when SetContent
  // lays out.
  SetHorizontalBar(horizontalBar, true);
  SetVerticalBar(verticalBar, true);
}

// The content and the bars are children: the view's destructor deletes them.
VScroller::~VScroller() = default;

VScrolledView* VScroller::GetContent(bool) { return content_; }

// ---- set-up

void VScroller::SetBar(VScrollBar** slot, bool horizontal, bool flag, bool relayout) {
  if (flag && !*slot) {
    *slot = new VScrollBar(this, horizontal);
  } else if (!flag && *slot) {
    VScrollBar* bar = *slot;
    *slot = nullptr;
    // The slot is already null here, so a message or layout that comes while the bar closes cannot
    // reach it through the scroller.
    bar->Close();
    delete bar;
  }
  if (relayout) Layout(kInvalNative);
}

void VScroller::SetHorizontalBar(bool flag, bool relayout) { SetBar(&horizontalBar_, true, flag, relayout); }
void VScroller::SetVerticalBar(bool flag, bool relayout) { SetBar(&verticalBar_, false, flag, relayout); }

void VScroller::SetContent(VScrolledView* view, bool relayout) {
  // The scroller owns its content: a replaced view is closed and deleted, while setting the same
  // view again keeps it. A null view leaves the scroller empty.
  if (content_ && content_ != view) {
    VScrolledView* old = content_;
    content_ = nullptr;
    old->Close();
    delete old;
  }
  content_ = view;
  if (view) view->SetParent(this);
  if (relayout) Layout(kInvalNative);
}

void VScroller::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  // The scroller's own resize invalidates nothing, because Layout does that with the caller's mode
  // once the children are placed.
  VFrame::SetSize(newWidth, newHeight, kInvalNone);
  Layout(mode);
}

void VScroller::Close() {
  // A live port still held must be given back first, while the scroller has a parent: without one
  // HandleMessage returns before it gets to the port.
  HandleMessage(this, kMsgReleaseLivePort, 0);
  VView::Close();
}

// ---- layout

void VScroller::PlaceBar(VScrollBar* bar, int32_t position, int32_t maximum, int32_t page) {
  // The maximum is 0 when the content fits the view, for example content 200 in a view of 300. The
  // bar keeps its place but cannot scroll.
  if (maximum == 0) {
    bar->SetScrollable(false, kInvalNative);
    return;
  }
  bar->SetScrollable(true, kInvalNative);
  bar->SetPage(page, kInvalNative);
  bar->SetMaximum(maximum, kInvalNative);
  bar->SetValue(position, kInvalNative);
}

void VScroller::Layout(int16_t mode) {
  if (!content_) return;
  const int32_t hb = horizontalBar_ ? horizontalBar_->GetHeight() : 0;
  const int32_t vb = verticalBar_ ? verticalBar_->GetWidth() : 0;
  growBoxCorner_ = IsAtWindowCorner() ? 1 : 0;
  // With one bar at the window's grow box, the bar stops short of the box.
  const int32_t corner = growBoxCorner_ && hb != vb ? std::max(hb, vb) : 0;
  const int32_t contentWidth = std::max(width_ - vb, 0);
  const int32_t contentHeight = std::max(height_ - hb, 0);
  content_->SetPosition(0, 0, kInvalNative);
  // The content is sized before its scroll info is read, since position, maximum and page are
  // worked out from its new size. This call can send a content change message and run Layout once
  // more inside this one.
  content_->SetSize(contentWidth, contentHeight, kInvalNative);
  int32_t position = 0, maximum = 0, page = 0;
  if (verticalBar_) {
    content_->GetScrollInfoV(&position, &maximum, &page);
    verticalBar_->SetPosition(contentWidth, 0, kInvalNative);
    // With both bars present each is one pixel longer than the content and runs into the other's
    // strip. At height 300 with a horizontal bar of 16, the content gets 284 and the vertical bar
    // 285.
    verticalBar_->SetSize(vb, contentHeight + (horizontalBar_ ? 1 : 0) - corner, kInvalNative);
    PlaceBar(verticalBar_, position, maximum, page);
  }
  if (horizontalBar_) {
    content_->GetScrollInfoH(&position, &maximum, &page);
    horizontalBar_->SetPosition(0, contentHeight, kInvalNative);
    horizontalBar_->SetSize(contentWidth + (verticalBar_ ? 1 : 0) - corner, hb, kInvalNative);
    PlaceBar(horizontalBar_, position, maximum, page);
  }
  if (IsVisible()) Invalidate(mode);
}

// ---- drawing

int16_t VScroller::DrawingLook(VPort* port) const { return look_ == kInheritLook ? port->GetLookIndex() : look_; }

void VScroller::Draw(VPort* port) {
  port->SetFillColor(18);
  port->SetFillPattern(6);
  port->PaintRect(0, 0, width_, height_);
  // HandleMessage has no case for this code and passes it on to the parent, with the port carried
  // as an integer.
  if ((horizontalBar_ || verticalBar_) && growBoxCorner_)
    HandleMessage(this, kMsgDrawGrowBox, reinterpret_cast<intptr_t>(port));
}

void VScroller::RedrawBar(VScrollBar* bar) {
  if (!bar) return;
  // While a live port is held, the bar is drawn through it and not through a port of its own.
  if (!livePort_) {
    bar->Invalidate(kInvalDrawNow);
    return;
  }
  VPort* port = livePort_;
  const int16_t look = DrawingLook(port);
  port->SaveClip(false);
  port->PushOriginOffset(bar->GetX(), bar->GetY());
  port->ClipToFrame(bar, nullptr, true);
  port->SetLook(look);
  bar->DrawIfVisible(port);
  port->SetLook(look);
  port->PopOriginOffset();
  port->RestoreClip();
  // The origin is back at the scroller's corner, so the rectangle is given in the scroller's
  // coordinates.
  const VRect inScroller(bar->GetX(), bar->GetY(), bar->GetWidth(), bar->GetHeight());
  port->EndBufferingInRect(&inScroller, true);
}

// ---- ports

VPort* VScroller::AcquirePort() { return livePort_ ? livePort_ : VView::AcquirePort(); }

void VScroller::ReleasePort() {
  // A live port stays open here; it is let go after kMsgReleaseLivePort has cleared the field.
  if (!livePort_) VView::ReleasePort();
}

// ---- messages

VPort* TakeLivePort(VFrame* frame) {
  // This runs while livePort_ is still null, so the scroller's AcquirePort gets a real port.
  // GiveBackLivePort undoes these steps in reverse. On null no live port is held and scroll steps
  // take their own.
  VPort* port = frame->AcquirePort();
  if (!port) return nullptr;
  port->SaveClip(false);
  port->ClipToFrame(frame, nullptr, true);
  port->BeginBuffering(frame);
  return port;
}

void GiveBackLivePort(VFrame* frame, VPort* port) {
  // What each scroll step drew was already copied out.
  port->CancelBuffering();
  port->RestoreClip();
  frame->ReleasePort();
}

bool VScroller::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // A content or bar that leaves (deleted or moved elsewhere) is forgotten,
  // so that no pointer outlives the frame.
  if (code == kMsgFrameLeaving && sender) {
    if (sender == content_) content_ = nullptr;
    if (sender == horizontalBar_) horizontalBar_ = nullptr;
    if (sender == verticalBar_) verticalBar_ = nullptr;
  }
  // A leaving frame is forgotten above even without a parent; the messages below are refused then.
  if (!parent_) return false;
  switch (code) {
    case kMsgScrollH:
      ScrollContentBy(int32_t(value), 0, kInvalDrawNow);
      return true;
    case kMsgScrollV:
      ScrollContentBy(0, int32_t(value), kInvalDrawNow);
      return true;
    case kMsgScrollPacked: {
      const int32_t packed = int32_t(value);
      // The high 16 bits are the horizontal amount and the low 16 the vertical one, both signed.
      // 0x0005FFEC gives 5 and, through the int16_t cast, -20.
      ScrollContentBy(packed >> 16, int16_t(packed & 0xFFFF), kInvalDrawNow);
      return true;
    }
    case kMsgContentChanged:
      Layout(int16_t(value));
      return true;
    case kMsgTakeLivePort:
      // A second request keeps the port already held, so one release is enough.
      if (!livePort_) livePort_ = TakeLivePort(this);
      return true;
    case kMsgReleaseLivePort:
      if (VPort* port = livePort_) {
        livePort_ = nullptr;  // so that ReleasePort lets it go
        GiveBackLivePort(this, port);
      }
      return true;
    default:
      return parent_->HandleMessage(sender, code, value);
  }
}

// ---- scrolling

void VScroller::ScrollContentBy(int32_t dx, int32_t dy, int16_t mode) {
  if (!content_) return;
  // Content and bar move by the same accepted amount: if 20 is asked and 12 are left, both move by
  // 12. The bars are not invalidated here, because the repaint that follows draws the children.
  dx = content_->LineScrollH(dx);
  if (horizontalBar_ && dx != 0) horizontalBar_->SetValue(horizontalBar_->GetValue() + dx, kInvalNone);
  dy = content_->LineScrollV(dy);
  if (verticalBar_ && dy != 0) verticalBar_->SetValue(verticalBar_->GetValue() + dy, kInvalNone);
  if (mode != kInvalDrawNow) ScrollContentByRedraw(dx, dy);
  else if (redrawChildren_) LiveScrollWithMarks(dx, dy);
  else PlainRedrawScroll(dx, dy);
}

void VScroller::ScrollContentByRedraw(int32_t dx, int32_t dy) {
  if (content_) content_->ScrollByRedraw(dx, dy);
}

void VScroller::DrawScrolled(VPort* port, int32_t dx, int32_t dy) {
  if (!content_ || (dx == 0 && dy == 0)) return;
  // ScrollBy has not yet added the amounts, so they are subtracted here to set the origin where
  // the content will stand. At position 100 with a step of 20 the vertical offset is -120 for
  // content at 0.
  port->PushOriginOffset(content_->GetX() - content_->GetScrollX() - dx,
                         content_->GetY() - content_->GetScrollY() - dy);
  content_->ScrollBy(port, dx, dy);
  port->PopOriginOffset();
}

VPort* VScroller::TakeStepPort() {
  // A live port was clipped and put into buffering when it was taken, so it is used as it is.
  // GiveBackStepPort likewise leaves it alone.
  if (livePort_) return livePort_;
  VPort* port = AcquirePort();
  if (!port) return nullptr;
  port->SaveClip(false);
  VRegion visible;
  GetVisibleRegion(&visible);
  port->SetClipRegion(visible, false);
  port->BeginBuffering(this);
  return port;
}

void VScroller::GiveBackStepPort(VPort* port) {
  if (port == livePort_) return;
  port->RestoreClip();
  ReleasePort();
}

void VScroller::PlainRedrawScroll(int32_t dx, int32_t dy) {
  VPort* port = TakeStepPort();
  // Without a port the content still scrolls, so that it stays in step
  // with the bars already moved; it is drawn at the next update.
  ScrollContentByRedraw(dx, dy);
  if (!port) return;
  // The whole scroller is drawn again, the bars with their new values included.
  DrawIfVisible(port);
  port->EndBuffering(port == livePort_);
  GiveBackStepPort(port);
}

void VScroller::LiveScrollWithMarks(int32_t dx, int32_t dy) {
  VPort* port = TakeStepPort();
  if (!port) {
    ScrollContentByRedraw(dx, dy);
    return;
  }
  // The marks show what still has to be drawn. A child whose mark is cleared during DrawScrolled,
  // such as content that moved its own pixels, is skipped in the second loop. The list counts from
  // 1.
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    if (child->IsVisible()) child->SetRedrawMark(true);
  }
  const int16_t look = DrawingLook(port);
  port->SetLook(look);
  DrawScrolled(port, dx, dy);
  VRegion update;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    if (!child->IsRedrawMarked() || !child->IsVisible()) continue;
    // The look is set again for each child because drawing the previous one may have changed it.
    port->SetLook(look);
    port->PushOriginOffset(child->GetX(), child->GetY());
    child->DrawIfVisible(port);
    port->PopOriginOffset();
    child->SetRedrawMark(false);
    update.UnionWith(VRect(child->GetX(), child->GetY(), child->GetWidth(), child->GetHeight()));
  }
  port->SetLook(look);
  const bool live = port == livePort_;
  // With nothing redrawn, a step's own buffer is dropped, but the live port's buffer has to last
  // until the port is released.
  if (update.IsEmpty()) {
    if (!live) port->CancelBuffering();
  } else {
    port->EndBufferingInRegion(&update, live);
  }
  GiveBackStepPort(port);
}
