/*
 * Moves an outline with the mouse by drawing it in an inverting pen, so drawing the same rectangle
 * twice removes it. Each move runs in a fixed order: erase at the old state, find the zone, move
 * and reshape, draw again. The zone and the outline are the shared state, and the drawing step
 * takes its pen width from the zone.
 */
#include "framework/views/docks/vtoolbar_dragger.h"

#include "framework/core/views/vcursor.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/port/vport.h"

namespace {

constexpr int32_t kBarDragCursor = 9001;
constexpr int16_t kInvertingPen = 2;
constexpr int16_t kOutlineColor = 10;  // look colour of the grey outline
constexpr int16_t kGreyPattern = 3;
constexpr int16_t kPlainPattern = 6;

// The right and bottom edges are outside: with x 10 and width 5, 10 to 14 hit and 15 misses.
bool ZoneHas(const VRect& zone, int32_t px, int32_t py) {
  return px >= zone.x && px < zone.x + zone.width && py >= zone.y && py < zone.y + zone.height;
}

}  // namespace

// The outline must stay declared before its start copy, because members are initialized in
// declaration order and the copy reads it.
VToolbarDragger::VToolbarDragger(VDockView* dock, const VMouseEvent& mouseDown, const VRect& barBounds,
                                 const VPoint& floating, const VPoint& horizontal, const VPoint& vertical,
                                 const VRect zones[4], int32_t startZone)
    : VDragger(dock, mouseDown),
      dock_(dock),
      outline_(barBounds.x - 2, barBounds.y - 2, barBounds.width, barBounds.height),
      startOutline_(outline_),
      floating_(floating),
      horizontal_(horizontal),
      vertical_(vertical),
      zone_(startZone) {
  for (int32_t i = 0; i < 4; ++i) zones_[i] = zones[i];
}

VToolbarDragger::~VToolbarDragger() = default;

void VToolbarDragger::BeginDrag(VPort* port) {
  if (gCursor) gCursor->Set(kBarDragCursor);
  if (!port) return;
  port->SetPenMode(kInvertingPen);
  port->SetPenColor(kOutlineColor);
  port->SetPenPattern(kGreyPattern);
}

void VToolbarDragger::DragMoved(VPort* port, VFrame*, VFrame* newTarget, int32_t, int32_t) {
  // This must come before the zone or the outline changes; otherwise the second drawing would not
  // match the first and would leave traces.
  DrawFeedback(port, true);
  const int32_t previousZone = zone_;
  const bool overDock = newTarget && (newTarget == dock_ || VFrame::IsAncestor(dock_, newTarget, false));
  if (overDock) {
    int32_t sx = 0, sy = 0, ox = 0, oy = 0;
    GetScreenPoint(&sx, &sy);
    dock_->GetScreenOrigin(&ox, &oy);
    const int32_t px = sx - ox, py = sy - oy;
    // The current zone is kept while the point is still inside it, so overlapping zones do not
    // flicker. In a corner shared by left and top, a drag already in 2 stays in 2, while one
    // coming from 0 gets 1, the first match.
    if (zone_ == 0 || !ZoneHas(zones_[zone_ - 1], px, py)) {
      zone_ = 0;
      for (int32_t i = 0; i < 4; ++i) {
        if (ZoneHas(zones_[i], px, py)) {
          zone_ = i + 1;
          break;
        }
      }
    }
  } else {
    zone_ = 0;
  }
  // The outline keeps the grab offset as it follows the mouse.
  int32_t dx = 0, dy = 0;
  GetDelta(&dx, &dy);
  outline_.x = startOutline_.x + dx;
  outline_.y = startOutline_.y + dy;
  if (zone_ != previousZone) {
    // The zone's own shape picks the size: 600 by 20 gives the horizontal one, and a square zone
    // counts as vertical.
    const VPoint& size = zone_ == 0                                                ? floating_
                         : zones_[zone_ - 1].width > zones_[zone_ - 1].height ? horizontal_
                                                                                : vertical_;
    outline_.width = size.x;
    outline_.height = size.y;
  }
  DrawFeedback(port, false);
}

void VToolbarDragger::EndDrag(VPort* port, VFrame*) {
  if (port) {
    port->SetPenMode(0);
    port->SetPenPattern(kPlainPattern);
  }
  if (gCursor) gCursor->Set(VCursor::kArrow);
}

void VToolbarDragger::DrawFeedback(VPort* port, bool) {
  if (!port) return;
  // Thin over a dock zone, thick while the bar would float.
  port->SetPenWidth(zone_ == 0 ? 4.0 : 1.0);
  port->FrameRectValues(outline_.x, outline_.y, outline_.width, outline_.height);
}
