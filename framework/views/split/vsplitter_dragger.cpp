/*
 * Moves an inverting band along with the mouse: each move adds its raw delta to a running sum,
 * clamps the sum and repaints only if the clamped place changed. Since painting inverts, a second
 * paint over the same rectangle removes the band, so the old one must be painted again before
 * PlaceFeedback overwrites feedback_. BeginDrag sets the port up for this and EndDrag sets the
 * solid pattern and copy mode.
 */
#include "framework/views/split/vsplitter_dragger.h"

#include <algorithm>

#include "framework/views/frames/vview.h"
#include "framework/views/port/vport.h"

namespace {

constexpr int32_t kSplitterBandThickness = 5;
constexpr int16_t kSplitterBandColor = 10;
constexpr int16_t kSplitterGreyPattern = 3;
constexpr int16_t kSplitterSolidPattern = 6;
constexpr int16_t kSplitterInvertingPen = 2;
constexpr int16_t kSplitterCopyPen = 0;

}  // namespace

VSplitterDragger::VSplitterDragger(VView* view, const VMouseEvent& mouseDown, int32_t start, int32_t lowest,
                                   int32_t highest, int16_t orientation)
    : VDragger(view, mouseDown),
      orientation_(orientation),
      start_(start),
      accumulated_(start),
      current_(start),
      lowest_(lowest),
      highest_(highest) {
  PlaceFeedback(start);
}

VSplitterDragger::~VSplitterDragger() = default;

// Orientation 1 gives a band as wide as the view at y = position, any other value one as high as
// the view at x = position.
void VSplitterDragger::PlaceFeedback(int32_t position) {
  const int32_t across = view_ ? (orientation_ == 1 ? view_->GetWidth() : view_->GetHeight()) : 0;
  if (orientation_ == 1) feedback_.SetPositionAndSize(0, position, across, kSplitterBandThickness);
  else feedback_.SetPositionAndSize(position, 0, kSplitterBandThickness, across);
}

void VSplitterDragger::BeginDrag(VPort* port) {
  if (!port) return;
  port->SetFillColor(kSplitterBandColor);
  port->SetFillPattern(kSplitterGreyPattern);
  port->SetPenMode(kSplitterInvertingPen);
}

void VSplitterDragger::DrawFeedback(VPort* port, bool) {
  if (port) port->PaintRect(feedback_.x, feedback_.y, feedback_.width, feedback_.height);
}

void VSplitterDragger::EndDrag(VPort* port, VFrame*) {
  if (!port) return;
  port->SetFillPattern(kSplitterSolidPattern);
  port->SetPenMode(kSplitterCopyPen);
}

void VSplitterDragger::DragMoved(VPort* port, VFrame*, VFrame*, int32_t dx, int32_t dy) {
  const int32_t delta = orientation_ == 1 ? dy : dx;
  // The mouse's own path is kept, so that the band comes back only when
  // the mouse does.
  accumulated_ += delta;
  if ((current_ == lowest_ && delta < 0) || (current_ == highest_ && delta > 0)) return;
  // std::clamp needs ordered bounds, hence std::max. With limits 20 and 100 and the sum at 90, a
  // move of +30 makes 120 and the band 100; then -10 makes 110, still 100, and -15 makes 95.
  const int32_t position = std::clamp(accumulated_, lowest_, std::max(lowest_, highest_));
  if (position == current_) return;
  DrawFeedback(port, true);
  current_ = position;
  PlaceFeedback(position);
  DrawFeedback(port, false);
}

int32_t VSplitterDragger::GetMovement() const {
  int32_t dx = 0, dy = 0;
  GetDelta(&dx, &dy);
  return orientation_ == 1 ? dy : dx;
}
