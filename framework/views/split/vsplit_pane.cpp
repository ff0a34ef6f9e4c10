/*
 * Makes a pane work as one cell of a split view: scroll steps, live ports, box presses and content
 * changes go up to the parent, other messages to VPane. Bars can come and go while a scroll lock
 * lasts, so the lock is kept in the pane and put on each new bar.
 */
#include "framework/views/split/vsplit_pane.h"

#include "framework/views/split/vsplit_view.h"

VSplitPane::VSplitPane(VView* parent, const VRect* bounds) : VPane(parent, false, false, false, false, bounds) {}

VSplitPane::~VSplitPane() = default;

VSplitView* VSplitPane::GetSplitView() const {
  return dynamic_cast<VSplitView*>(parent_);
}

bool VSplitPane::IsActivePane() const {
  VSplitView* view = GetSplitView();
  return view && view->IsActivePane(const_cast<VSplitPane*>(this));
}

// ---- bars and locks

void VSplitPane::SetHorizontalBar(bool flag, bool relayout) {
  const VScrollBar* before = horizontalBar_;
  VPane::SetHorizontalBar(flag, relayout);
  // A bar made just now does not know of the lock; comparing with the old pointer leaves a bar
  // that was already there as it is.
  if (horizontalBar_ && horizontalBar_ != before) horizontalBar_->SetInactive(hLocked_ != 0);
}

void VSplitPane::SetVerticalBar(bool flag, bool relayout) {
  const VScrollBar* before = verticalBar_;
  VPane::SetVerticalBar(flag, relayout);
  if (verticalBar_ && verticalBar_ != before) verticalBar_->SetInactive(vLocked_ != 0);
}

void VSplitPane::SetHorizontalScrollLocked(bool flag) { SetScrollLocked(true, flag); }
void VSplitPane::SetVerticalScrollLocked(bool flag) { SetScrollLocked(false, flag); }

void VSplitPane::SetScrollLocked(bool horizontal, bool flag) {
  uint8_t& locked = horizontal ? hLocked_ : vLocked_;
  if ((locked != 0) == flag) return;
  locked = flag ? 1 : 0;
  if (VScrollBar* bar = horizontal ? horizontalBar_ : verticalBar_) bar->SetInactive(flag);
  uint8_t& saved = horizontal ? hBoxSaved_ : vBoxSaved_;
  // The box is kept away while locked and comes back as it was wished.
  if (flag) saved = (horizontal ? GetHSplitBoxWanted() : GetVSplitBoxWanted()) ? 1 : 0;
  if (flag || saved) {
    if (horizontal) SetHSplitBox(!flag, true);
    else SetVSplitBox(!flag, true);
  }
}

// ---- messages

bool VSplitPane::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (code == kMsgFrameLeaving || !parent_) return VPane::HandleMessage(sender, code, value);
  switch (code) {
    case kMsgScrollH:
    case kMsgScrollV:
    case kMsgScrollPacked:
    case kMsgTakeLivePort:
    case kMsgReleaseLivePort:
      // The view finds column and row through the sender, so the pane names itself. A box press
      // below keeps the box as sender, since the view reads its orientation and parent.
      return parent_->HandleMessage(this, code, value);
    case kMsgSplitBoxDown:
      return parent_->HandleMessage(sender, code, value);
    case kMsgContentChanged:
      // A child's change goes up to the view; coming from the view it means lay out here, and
      // sending it back would go round in circles.
      if (sender != parent_) return parent_->HandleMessage(this, code, value);
      if (content_) Layout(kInvalNative);
      return true;
    default:
      return VPane::HandleMessage(sender, code, value);
  }
}

// ---- copying

VFrame* VSplitPane::Duplicate(VView* newParent, VPort* port) {
  auto* copy = new VSplitPane(newParent, nullptr);
  if (copy) copy->CopyFrom(newParent, this, port);
  return copy;
}

void VSplitPane::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  if (auto* view = dynamic_cast<VSplitView*>(newParent)) view->AddPane(this);
  // The copy is made without bars: the split view gives it those it needs.
  VPane::CopyFrom(newParent, source, port);
  auto* pane = dynamic_cast<VSplitPane*>(source);
  if (!pane) return;
  // The locks are copied as bare flags; bars added afterwards pick them up in the bar setters.
  column_ = pane->column_, row_ = pane->row_;
  hLocked_ = pane->hLocked_, vLocked_ = pane->vLocked_;
  hBoxSaved_ = pane->hBoxSaved_, vBoxSaved_ = pane->vBoxSaved_;
}

