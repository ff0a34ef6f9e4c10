// VDropDragger: the dragger that moves an outline rectangle from a source
// view over candidate drop targets and lets each target draw its own drop
// feedback (VFrame::ShowDropFeedback). The shell's window classes and the
// quick-report area derive from it: they set the drag data and the outline
// and draw the outline (DrawFeedback).
//
// A target is a frame whose drop site accepts, for the drag's kind, a name
// the source view's drop site provides. Feedback states: 0 the drag enters
// the target, 1 it leaves it or is dropped, 2 it moves within it. Each step
// hands the target the outline and the point in its own coordinates and
// keeps the outline as the target leaves it (a target may snap it).
//
// The drag data is the subclass's (not owned); its first 32-bit value is
// the drag kind.
#pragma once

#include <cstdint>

#include "framework/views/frames/vdragger.h"
#include "framework/views/geometry/vshape.h"

class VDropDragger : public VDragger {
 public:
  VDropDragger(VView* view, const VMouseEvent& mouseDown);

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  VFrame* FindTargetAt(win::HWND handle, const VPoint& point) override;

  // 0 without drag data.
  int32_t GetDragKind() const;
  void* GetDragData() const { return dragData_; }
  void SetDragData(void* data) { dragData_ = data; }
  // In screen coordinates.
  const VRect& GetOutline() const { return outline_; }
  void SetOutline(const VRect& outline) { outline_ = outline; }

 protected:
  // One feedback step on the target at a screen point.
  void FeedbackStep(VPort* port, VFrame* target, int32_t px, int32_t py, int16_t state);

  VRect outline_;
  void* dragData_ = nullptr;
};
