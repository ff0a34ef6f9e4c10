#include "framework/views/frames/vview.h"

#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/vport.h"

VView::VView(VView* parent, const VRect* bounds) : VFrame(parent, bounds) { children_.SetNoDuplicates(true); }

VView::~VView() {
  // Each child's destructor takes its own entry out of the list.
  while (children_.GetCount() > 0) {
    VFrame* child = children_.GetFirst();
    const int32_t before = children_.GetCount();
    delete child;
    // A child that did not leave the list (no parent link) is dropped here.
    if (children_.GetCount() == before) children_.RemoveAt(1, true);
  }
}

void VView::AddChild(VFrame* frame) {
  if (frame) children_.Append(frame);
}

void VView::RemoveChild(VFrame* frame) { children_.RemoveItem(frame, true); }

void VView::UpdateOrigin(bool parentScrolled) {
  VFrame::UpdateOrigin(parentScrolled);
  const bool scrolled = IsScrolledView();
  for (int32_t i = 1; i <= children_.GetCount(); ++i) children_.GetAt(i)->UpdateOrigin(scrolled);
}

// ---- hit testing, last child first (it is on top)

VFrame* VView::FindFrameAt(const VPoint& point) {
  if (!IsVisible()) return nullptr;
  for (int32_t i = children_.GetCount(); i >= 1; --i) {
    VFrame* child = children_.GetAt(i);
    if (!child->IsVisible()) continue;
    const VPoint inChild(point.x - child->GetX(), point.y - child->GetY());
    if (VFrame* found = child->FindFrameAt(inChild)) return found;
  }
  return VFrame::FindFrameAt(point);
}

VFrame* VView::FindDropTargetAt(const VPoint& point, void* data, int32_t kind) {
  if (!IsVisible()) return nullptr;
  for (int32_t i = children_.GetCount(); i >= 1; --i) {
    VFrame* child = children_.GetAt(i);
    if (!child->IsVisible()) continue;
    const VPoint inChild(point.x - child->GetX(), point.y - child->GetY());
    if (VFrame* found = child->FindDropTargetAt(inChild, data, kind)) return found;
  }
  return VFrame::FindDropTargetAt(point, data, kind);
}

VFrame* VView::FindEventTarget(const VPoint& point, bool needEnabled) {
  if (!IsVisible()) return nullptr;
  for (int32_t i = children_.GetCount(); i >= 1; --i) {
    VFrame* child = children_.GetAt(i);
    if (!child->IsVisible() || !child->ContainsPoint(point)) continue;
    const VPoint inChild(point.x - child->GetX(), point.y - child->GetY());
    if (VFrame* found = child->FindEventTarget(inChild, needEnabled)) return found;
  }
  if (needEnabled && !IsEnabled()) return nullptr;
  return this;
}

bool VView::DispatchMouse(VMouseEvent& event) {
  for (int32_t i = children_.GetCount(); i >= 1; --i) {
    VFrame* child = children_.GetAt(i);
    if (!child->IsEnabled() || !child->IsVisible() || !child->ContainsPoint(event)) continue;
    const int32_t dx = child->GetX(), dy = child->GetY();
    event.Offset(-dx, -dy);
    if (child->DispatchMouse(event)) return true;
    event.Offset(dx, dy);
    // A child that refused the click may have closed frames of this list:
    // the walk goes on below it with what is still listed.
    const int32_t now = children_.IndexOf(child);
    if (now >= 1) i = now;
    else if (i > children_.GetCount() + 1) i = children_.GetCount() + 1;
  }
  return VFrame::DispatchMouse(event);
}

bool VView::DispatchWheel(VMouseEvent& event) {
  for (int32_t i = children_.GetCount(); i >= 1; --i) {
    VFrame* child = children_.GetAt(i);
    if (!child->IsVisible() || !child->ContainsPoint(event)) continue;
    event.Offset(-child->GetX(), -child->GetY());
    // The child under the point ends the walk, whatever it answers.
    return child->DispatchWheel(event);
  }
  return HandleWheel(event);
}

// ---- drawing: the view first, then its children first to last

void VView::DrawIfVisible(VPort* port) {
  if (!IsVisible() || !port->IsFrameVisible(this)) return;
  const int16_t look = look_ == kInheritLook ? port->GetLookIndex() : look_;
  port->SaveClip(false);
  port->ClipToFrame(this, nullptr, true);
  port->SetLook(look);
  Draw(port);
  DrawChildren(port, look);
  port->SetLook(look);
  port->RestoreClip();
}

void VView::DrawChildren(VPort* port, int16_t look) {
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    if (!child->IsVisible()) continue;
    port->PushOriginOffset(child->GetX(), child->GetY());
    port->SetLook(look);
    child->DrawIfVisible(port);
    port->PopOriginOffset();
  }
}

void VView::SubtractLaterSiblings(VFrame* child, VRegion* region) {
  if (region->IsEmpty()) return;
  const int32_t index = children_.IndexOf(child);
  if (index < 1) return;
  for (int32_t i = index + 1; i <= children_.GetCount() && !region->IsEmpty(); ++i) {
    VFrame* later = children_.GetAt(i);
    if (!later->IsVisible()) continue;
    region->SubtractFrom(VRect(later->GetOriginX(), later->GetOriginY(), later->GetWidth(), later->GetHeight()));
  }
}

// ---- broadcasts

void VView::SetWindowActive(bool flag) {
  OnWindowActivated(flag);
  for (int32_t i = 1; i <= children_.GetCount(); ++i) children_.GetAt(i)->SetWindowActive(flag);
}

void VView::Idle(int16_t flag) {
  if (!IsVisible()) return;
  OnIdle(flag);
  for (int32_t i = 1; i <= children_.GetCount(); ++i) children_.GetAt(i)->Idle(flag);
}

void VView::SetHidden(bool flag) {
  hidden_ = flag ? 1 : 0;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) children_.GetAt(i)->SetHidden(flag);
}

void VView::SetAvailable(bool flag) {
  available_ = flag ? 1 : 0;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) children_.GetAt(i)->SetAvailable(flag);
}

// ---- closing and copying

void VView::Close() {
  // Depth first: each child closes (and so empties its own list) before it
  // is deleted; its destructor takes it out of this list.
  while (children_.GetCount() > 0) {
    VFrame* child = children_.GetFirst();
    const int32_t before = children_.GetCount();
    child->Close();
    delete child;
    if (children_.GetCount() == before) children_.RemoveAt(1, true);
  }
  VFrame::Close();
}

VFrame* VView::Duplicate(VView* newParent, VPort* port) {
  auto* copy = new VView(newParent, nullptr);
  if (copy) copy->CopyFrom(newParent, this, port);
  return copy;
}

void VView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VFrame::CopyFrom(newParent, source, port);
  auto* view = dynamic_cast<VView*>(source);
  if (!view) return;
  // A copy placed inside its own source is in the source's list: copying it,
  // or the branch that holds it, would copy the copy without end. Only the
  // children listed now are copied, and that branch is left out.
  const int32_t count = view->children_.GetCount();
  for (int32_t i = 1; i <= count && i <= view->children_.GetCount(); ++i) {
    VFrame* child = view->children_.GetAt(i);
    if (child == this || (child->IsView() && IsAncestor(static_cast<VView*>(child), this, false))) continue;
    child->Duplicate(this, port);
  }
}

// ---- the frame iterator

VFrameIterator::VFrameIterator(VView* root, bool recursive) : root_(root), recursive_(recursive ? 1 : 0) {}

VFrameIterator::~VFrameIterator() { delete nested_; }

bool VFrameIterator::Accept(VFrame*) { return true; }

bool VFrameIterator::HasChildren(VFrame* frame) {
  return frame->IsView() && static_cast<VView*>(frame)->GetChildCount() > 0;
}

VFrame* VFrameIterator::StepForward() {
  if (!root_) return nullptr;
  const int32_t count = root_->GetChildCount();
  if (nested_) {
    if (VFrame* inner = nested_->StepForward()) return inner;
    delete nested_;
    nested_ = nullptr;
  } else if (recursive_ && index_ >= 1 && index_ <= count && HasChildren(root_->GetChild(index_))) {
    // A child view comes before its own frames.
    nested_ = new VFrameIterator(static_cast<VView*>(root_->GetChild(index_)), true);
    if (nested_) {
      if (VFrame* inner = nested_->StepForward()) return inner;
      delete nested_;
      nested_ = nullptr;
    }
  }
  if (index_ <= count) ++index_;
  return index_ <= count ? root_->GetChild(index_) : nullptr;
}

VFrame* VFrameIterator::StepBackward() {
  if (!root_) return nullptr;
  const int32_t count = root_->GetChildCount();
  if (nested_) {
    if (VFrame* inner = nested_->StepBackward()) return inner;
    // Past the child view's first frame: the view itself.
    delete nested_;
    nested_ = nullptr;
    return index_ >= 1 && index_ <= count ? root_->GetChild(index_) : nullptr;
  }
  if (index_ == 0 || index_ > count) index_ = count + 1;
  if (index_ >= 1) --index_;
  if (index_ < 1) return nullptr;
  VFrame* child = root_->GetChild(index_);
  if (recursive_ && HasChildren(child)) {
    // Backwards, a child view's frames come before the view itself.
    nested_ = new VFrameIterator(static_cast<VView*>(child), true);
    if (nested_) {
      if (VFrame* inner = nested_->StepBackward()) return inner;
      delete nested_;
      nested_ = nullptr;
    }
  }
  return child;
}

VFrame* VFrameIterator::First() {
  delete nested_;
  nested_ = nullptr;
  index_ = 0;
  current_ = nullptr;
  return Next();
}

VFrame* VFrameIterator::Next() {
  VFrame* frame = StepForward();
  while (frame && !Accept(frame)) frame = StepForward();
  current_ = frame;
  return frame;
}

VFrame* VFrameIterator::Previous() {
  VFrame* frame = StepBackward();
  while (frame && !Accept(frame)) frame = StepBackward();
  current_ = frame;
  return frame;
}
