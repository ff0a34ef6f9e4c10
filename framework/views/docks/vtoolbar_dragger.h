// VToolbarDragger: the outline that follows the mouse while a bar is moved
// to another edge of its dock or out to float. The dock gives it the
// outline sizes (floating, horizontal, vertical) and the four dock zones
// (left, top, right, bottom, in the dock's coordinates); the zone the mouse
// is in decides the outline's shape, and the zone where the drag ends is the
// bar's new position (0: floating, 1 to 4 the zones in that order).
#pragma once

#include <cstdint>

#include "framework/views/frames/vdragger.h"

class VDockView;

class VToolbarDragger : public VDragger {
 public:
  // The mouse-down in the dock's coordinates; the outline starts at the
  // bar's bounds moved by (-2, -2) in its current zone.
  VToolbarDragger(VDockView* dock, const VMouseEvent& mouseDown, const VRect& barBounds, const VPoint& floating,
                  const VPoint& horizontal, const VPoint& vertical, const VRect zones[4], int32_t startZone);
  ~VToolbarDragger() override;

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;

  int32_t GetZone() const { return zone_; }
  const VRect& GetOutline() const { return outline_; }

 private:
  VDockView* dock_;
  VRect outline_;
  VRect startOutline_;
  VPoint floating_;
  VPoint horizontal_;
  VPoint vertical_;
  VRect zones_[4];
  int32_t zone_;
};
