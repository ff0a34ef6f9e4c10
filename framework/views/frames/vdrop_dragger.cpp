#include "framework/views/frames/vdrop_dragger.h"

#include <cstring>

#include "framework/views/frames/vdrop_site.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/frames/vview.h"
#include "framework/views/port/vport.h"

namespace {
constexpr int16_t kFeedbackEnter = 0;
constexpr int16_t kFeedbackLeave = 1;
constexpr int16_t kFeedbackWithin = 2;
}  // namespace

VDropDragger::VDropDragger(VView* view, const VMouseEvent& mouseDown) : VDragger(view, mouseDown) {
  boundsKind_ = kBoundsScreen;
}

int32_t VDropDragger::GetDragKind() const {
  int32_t kind = 0;
  if (dragData_) std::memcpy(&kind, dragData_, sizeof kind);
  return kind;
}

VFrame* VDropDragger::FindTargetAt(win::HWND handle, const VPoint& point) {
  if (!resolver_) return nullptr;
  return resolver_->FindDropTargetAt(handle, point, view_ ? view_->GetDropSite() : nullptr, GetDragKind());
}

void VDropDragger::FeedbackStep(VPort* port, VFrame* target, int32_t px, int32_t py, int16_t state) {
  int32_t ox = 0, oy = 0;
  target->GetScreenOrigin(&ox, &oy);
  VRect rect(outline_.x - ox, outline_.y - oy, outline_.width, outline_.height);
  target->ShowDropFeedback(view_ ? view_->GetDropSite() : nullptr, GetDragKind(), &rect, VPoint(px - ox, py - oy),
                           state, port);
  rect.SetPosition(rect.x + ox, rect.y + oy);
  outline_.Assign(rect);
}

void VDropDragger::BeginDrag(VPort* port) {
  if (!target_) return;
  int32_t sx = 0, sy = 0;
  GetScreenPoint(&sx, &sy);
  FeedbackStep(port, target_, sx, sy, kFeedbackEnter);
}

void VDropDragger::DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) {
  int32_t sx = 0, sy = 0;
  GetScreenPoint(&sx, &sy);
  if (port) port->SaveClip(false);
  if (newTarget && newTarget == previousTarget && outline_.Contains(VPoint(sx, sy))) {
    FeedbackStep(port, newTarget, sx, sy, kFeedbackWithin);
  } else {
    if (previousTarget) FeedbackStep(port, previousTarget, sx - dx, sy - dy, kFeedbackLeave);
    if (newTarget) FeedbackStep(port, newTarget, sx, sy, kFeedbackEnter);
  }
  if (port) port->RestoreClip();
}

void VDropDragger::EndDrag(VPort* port, VFrame* target) {
  if (!target) return;
  int32_t sx = 0, sy = 0;
  GetScreenPoint(&sx, &sy);
  FeedbackStep(port, target, sx, sy, kFeedbackLeave);
}
