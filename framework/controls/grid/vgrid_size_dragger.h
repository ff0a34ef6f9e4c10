// VGridSizeDragger: follows the mouse while a column (row) border of a grid
// is dragged. Its feedback is a 3-pixel grey line drawn inverting across
// the pane, vertical for a column, horizontal for a row; the line follows
// the mouse within an interval that keeps the new size inside the track's
// limits. The distance dragged (the mouse's movement along the axis plus
// whatever the area scrolled meanwhile) is the size change.
//
// Positions are in the pane's coordinates, the dragger's view. Auto-scroll
// moves the content under the pane: the start, the interval and the line
// follow the content so that the size change counts the scrolled pixels.
#pragma once

#include <cstdint>

#include "framework/views/frames/vdragger.h"

class VGridSizeDragger : public VDragger {
 public:
  // start: the mouse-down position along the axis; lowest, highest: the
  // interval for the line (start + minimum - size .. start + maximum - size).
  VGridSizeDragger(VView* pane, const VMouseEvent& mouseDown, bool row, int32_t start, int32_t lowest,
                   int32_t highest);
  ~VGridSizeDragger() override;

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;
  void AutoScroll(VPort* port, int32_t dh, int32_t dv) override;

  bool IsRow() const { return row_ != 0; }
  int32_t GetStart() const { return start_; }
  int32_t GetPosition() const { return position_; }
  int32_t GetLowest() const { return lowest_; }
  int32_t GetHighest() const { return highest_; }
  int32_t GetDistance() const { return distance_; }

 private:
  int32_t Along(int32_t dx, int32_t dy) const { return row_ ? dy : dx; }
  // The line to start + distance within the interval, redrawn when moved.
  void FollowDistance(VPort* port);

  uint8_t row_;
  int32_t start_;
  int32_t position_;
  int32_t lowest_;
  int32_t highest_;
  int32_t distance_ = 0;
};
