/*
 * Draws the two drag handles of a pane and reports presses on them. Neither handle moves anything
 * itself: the parent gets a message with the handle as its sender and does the tracking. The
 * orientation is set once, at construction, and picks both the cursor and the drawn form.
 */
#include "framework/views/split/vsplit_bar.h"

#include "framework/core/views/vcursor.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vview.h"
#include "framework/views/port/vport.h"

namespace {

// Look kinds of the handles.
constexpr int16_t kSplitFacePart = 0;
constexpr int16_t kSplitRaisedEdgePart = 16;
constexpr int16_t kSplitBoxAbovePart = 24;
constexpr int16_t kSplitBoxBesidePart = 25;
constexpr int16_t kSplitEdgeColor = 10;

}  // namespace

// Any orientation other than 1 counts as side by side.
int32_t SplitCursorFor(int16_t orientation) {
  return orientation == 1 ? VCursor::kResizeRows : VCursor::kResizeColumns;
}

// ---- the box

VSplitBox::VSplitBox(VView* parent, int16_t orientation) : VFrame(parent, nullptr), orientation_(orientation) {
  SetCursor(SplitCursorFor(orientation));
}

VSplitBox::~VSplitBox() = default;

void VSplitBox::Draw(VPort* port) {
  DrawLookPart(port, orientation_ == 1 ? kSplitBoxAbovePart : kSplitBoxBesidePart, 0, nullptr, 0);
}

bool VSplitBox::MouseDown(VMouseEvent& event) {
  // The value points at the caller's event, so it holds only while this call runs; a receiver must
  // copy what it wants to keep.
  if (parent_) parent_->HandleMessage(this, kMsgSplitBoxDown, reinterpret_cast<intptr_t>(&event));
  return true;
}

VFrame* VSplitBox::Duplicate(VView* newParent, VPort* port) {
  // CopyFrom is the base's and knows nothing of orientation_, so the orientation has to come in
  // through the constructor.
  auto* copy = new VSplitBox(newParent, orientation_);
  if (copy) copy->CopyFrom(newParent, this, port);
  return copy;
}

// ---- the bar

VSplitBar::VSplitBar(VView* parent, int16_t orientation) : VFrame(parent, nullptr), orientation_(orientation) {
  SetCursor(SplitCursorFor(orientation));
}

VSplitBar::~VSplitBar() = default;

void VSplitBar::Draw(VPort* port) {
  // The face and raised edge leave the far pixel column (row) to a dark
  // line.
  const bool above = orientation_ == 1;
  const VRect face(0, 0, above ? width_ - 1 : width_, above ? height_ : height_ - 1);
  DrawLookPart(port, kSplitFacePart, 0, &face, 0);
  DrawLookPart(port, kSplitRaisedEdgePart, 0, &face, 0);
  port->SetPenColor(kSplitEdgeColor);
  port->SetPenWidth(1);
  if (above) port->DrawLine(width_ - 1, 0, width_ - 1, height_ - 1);
  else port->DrawLine(0, height_ - 1, width_ - 1, height_ - 1);
}

bool VSplitBar::MouseDown(VMouseEvent& event) {
  if (!parent_) return true;
  // A double click sends 0 instead of an event address, so its handler must not read an event from
  // the value.
  if (event.IsMultiClick()) parent_->HandleMessage(this, kMsgSplitBarDoubleClick, 0);
  else parent_->HandleMessage(this, kMsgSplitBarDown, reinterpret_cast<intptr_t>(&event));
  return true;
}

VFrame* VSplitBar::Duplicate(VView* newParent, VPort* port) {
  auto* copy = new VSplitBar(newParent, orientation_);
  if (copy) copy->CopyFrom(newParent, this, port);
  return copy;
}
