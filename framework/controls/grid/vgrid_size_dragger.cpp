#include "framework/controls/grid/vgrid_size_dragger.h"

#include <algorithm>

#include "framework/views/frames/vscrolled_view.h"
#include "framework/views/frames/vview.h"
#include "framework/views/port/vport.h"

namespace {

constexpr int16_t kSizeLineColor = 10;
constexpr int16_t kSizeLineGrey = 3;
constexpr int16_t kSizeLineSolid = 6;
constexpr int16_t kSizeLineInverting = 2;
constexpr int16_t kSizeLineCopy = 0;
constexpr double kSizeLineWidth = 3.0;

}  // namespace

VGridSizeDragger::VGridSizeDragger(VView* pane, const VMouseEvent& mouseDown, bool row, int32_t start,
                                   int32_t lowest, int32_t highest)
    : VDragger(pane, mouseDown),
      row_(row ? 1 : 0),
      start_(start),
      position_(std::clamp(start, lowest, std::max(lowest, highest))),
      lowest_(lowest),
      highest_(highest) {}

VGridSizeDragger::~VGridSizeDragger() = default;

void VGridSizeDragger::BeginDrag(VPort* port) {
  if (!port) return;
  port->SetPenMode(kSizeLineInverting);
  port->SetPenColor(kSizeLineColor);
  port->SetPenPattern(kSizeLineGrey);
  port->SetPenWidth(kSizeLineWidth);
}

void VGridSizeDragger::EndDrag(VPort* port, VFrame*) {
  if (!port) return;
  port->SetPenMode(kSizeLineCopy);
  port->SetPenPattern(kSizeLineSolid);
  port->SetPenWidth(1.0);
}

// Inverting: the same line drawn again erases it.
void VGridSizeDragger::DrawFeedback(VPort* port, bool) {
  if (!port || !view_) return;
  if (row_) port->DrawLine(0, position_, view_->GetWidth(), position_);
  else port->DrawLine(position_, 0, position_, view_->GetHeight());
}

void VGridSizeDragger::DragMoved(VPort* port, VFrame*, VFrame*, int32_t dx, int32_t dy) {
  const int32_t delta = Along(dx, dy);
  // The mouse's whole path counts, so that the line comes back from an end
  // only once the mouse does.
  distance_ += delta;
  if ((position_ == lowest_ && delta < 0) || (position_ == highest_ && delta > 0)) return;
  FollowDistance(port);
}

void VGridSizeDragger::FollowDistance(VPort* port) {
  const int32_t position = std::clamp(start_ + distance_, lowest_, std::max(lowest_, highest_));
  if (position == position_) return;
  DrawFeedback(port, true);
  position_ = position;
  DrawFeedback(port, false);
}

void VGridSizeDragger::AutoScroll(VPort* port, int32_t dh, int32_t dv) {
  VScrolledView* area = autoScrollView_;
  if (!area) return;
  const int32_t wanted = row_ ? area->ConstrainScrollV(dv) : area->ConstrainScrollH(dh);
  if (wanted == 0) return;
  const int32_t before = row_ ? area->GetScrollY() : area->GetScrollX();
  VDragger::AutoScroll(port, row_ ? 0 : wanted, row_ ? wanted : 0);
  // The area may have been deleted while it scrolled.
  area = autoScrollView_;
  if (!area) return;
  const int32_t scrolled = (row_ ? area->GetScrollY() : area->GetScrollX()) - before;
  if (scrolled == 0) return;
  // The border moved with the content while the mouse stayed: the start and
  // the interval follow the content and the size grows by what scrolled.
  start_ -= scrolled;
  lowest_ -= scrolled;
  highest_ -= scrolled;
  distance_ += scrolled;
  FollowDistance(port);
}
