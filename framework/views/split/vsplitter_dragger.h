// VSplitterDragger: tracks a split box, a split bar or a split view's
// separator along one direction (orientation 1: vertically, 0:
// horizontally). Its feedback is a 5-pixel grey band across the whole view,
// drawn inverting, that follows the mouse clamped to [lowest, highest].
// The caller reads the mouse's own movement afterwards (GetDelta), which is
// not clamped.
#pragma once

#include <cstdint>

#include "framework/views/frames/vdragger.h"

class VSplitterDragger : public VDragger {
 public:
  VSplitterDragger(VView* view, const VMouseEvent& mouseDown, int32_t start, int32_t lowest, int32_t highest,
                   int16_t orientation);
  ~VSplitterDragger() override;

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;

  // The mouse's movement along the orientation, end minus start.
  int32_t GetMovement() const;
  int32_t GetCurrentPosition() const { return current_; }
  const VRect& GetFeedbackRect() const { return feedback_; }

 private:
  void PlaceFeedback(int32_t position);

  int16_t orientation_;
  int32_t start_;
  int32_t accumulated_;
  int32_t current_;
  int32_t lowest_;
  int32_t highest_;
  VRect feedback_;
};
