/*
 * Lies over all panes of a split view, draws the separators and turns the mouse on them into
 * messages. Hit tests fail off a separator, which lets those events reach the panes below. A press
 * finds its separator, tracks the drag within its neighbours and reports the distance; the view
 * then decides whether to move or remove it. Positions and fixed flags are parallel arrays and
 * must grow and shrink together.
 */
#include "framework/views/split/vsplit_separators.h"

#include "framework/core/views/vcursor.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"
#include "framework/views/split/vsplit_pane.h"
#include "framework/views/split/vsplit_view.h"
#include "framework/views/split/vsplitter_dragger.h"

namespace {

// Look kinds and the colour of a separator's far edge.
constexpr int16_t kSeparatorFace = 0;
constexpr int16_t kSeparatorEdge = 16;
constexpr int16_t kSeparatorLine = 10;

// A separator more than this many pixels thick is drawn as a raised bar.
constexpr int16_t kThinSeparator = 3;

// The first separator whose band [s, s + thickness] holds the point; the
// search stops at the first separator beyond it.
int32_t SeparatorAt(const VWordArray& positions, int32_t point, int32_t thickness) {
  // Needs ascending positions. With separators at 100 and 200 and a thickness of 5, point 105
  // still answers 1, while 106 answers 0 as soon as 200 is seen to lie beyond it.
  for (int32_t i = 1; i <= positions.GetCount(); ++i) {
    const int32_t at = positions.GetWord(i);
    if (at > point) return 0;
    if (point <= at + thickness) return i;
  }
  return 0;
}

// Packs a separator position (negated for a row) and a delta into the
// value of messages -976 and -975.
intptr_t PackSeparator(int32_t position, int32_t delta) {
  // Row position 120 moved by -8 packs -120 and -8 into 0xFF88FFF8. The unsigned casts keep the
  // sign of the low half out of the high half. Both numbers must fit in 16 bits.
  return intptr_t(int32_t(uint32_t(uint16_t(int16_t(position))) << 16 | uint16_t(int16_t(delta))));
}

}  // namespace

VSplitSeparators::VSplitSeparators(VSplitView* view) : VFrame(view, nullptr), view_(view) {
  rowFixed_.Detach(&rows_);
  columnFixed_.Detach(&columns_);
}

VSplitSeparators::~VSplitSeparators() = default;

void VSplitSeparators::Draw(VPort* port) {
  const int32_t thickness = view_->GetThickness();
  auto bar = [&](int32_t bx, int32_t by, int32_t bw, int32_t bh, bool row) {
    if (thickness > kThinSeparator) {
      const VRect face(bx, by, bw, bh);
      DrawLookPart(port, kSeparatorFace, 0, &face, 0);
      DrawLookPart(port, kSeparatorEdge, 0, &face, 0);
      port->SetPenColor(kSeparatorLine);
      port->SetPenWidth(1);
      if (row) port->DrawLine(bx, by + bh - 1, bx + bw - 1, by + bh - 1);
      else port->DrawLine(bx + bw - 1, by, bx + bw - 1, by + bh - 1);
    } else {
      port->SetFillColor(kSeparatorLine);
      port->PaintRect(bx, by, bw, bh);
    }
  };
  // Rows come first, so the column separators are drawn over them where they cross.
  for (int32_t i = 1; i <= rows_.GetCount(); ++i) bar(0, RowAt(i), width_ - 1, thickness, true);
  for (int32_t i = 1; i <= columns_.GetCount(); ++i) bar(ColumnAt(i), 0, thickness, height_ - 1, false);
}

int32_t VSplitSeparators::RowSeparatorAt(int32_t y) const { return SeparatorAt(rows_, y, view_->GetThickness()); }

int32_t VSplitSeparators::ColumnSeparatorAt(int32_t x) const {
  return SeparatorAt(columns_, x, view_->GetThickness());
}

bool VSplitSeparators::IsRowSeparatorMovable(int32_t index) const {
  if (rowFixed_.GetBoolean(index)) return false;
  return !(index == rows_.GetCount() && lastRowFixed_);
}

bool VSplitSeparators::IsColumnSeparatorMovable(int32_t index) const {
  if (columnFixed_.GetBoolean(index)) return false;
  return !(index == columns_.GetCount() && lastColumnFixed_);
}

bool VSplitSeparators::OnSeparator(const VPoint& point) const {
  return RowSeparatorAt(point.y) != 0 || ColumnSeparatorAt(point.x) != 0;
}

bool VSplitSeparators::ContainsLocalPoint(const VPoint& point) {
  return VFrame::ContainsLocalPoint(point) && OnSeparator(point);
}

bool VSplitSeparators::ContainsPoint(const VPoint& point) {
  // This point is in the parent's coordinates; the separators are measured from the frame's own
  // corner.
  return VFrame::ContainsPoint(point) && OnSeparator(VPoint(point.x - x_, point.y - y_));
}

VFrame* VSplitSeparators::FindEventTarget(const VPoint& point, bool needEnabled) {
  return OnSeparator(point) ? VFrame::FindEventTarget(point, needEnabled) : nullptr;
}

int32_t VSplitSeparators::GetCursorAt(VMouseEvent& event) {
  // Where a row and a column separator cross, the row wins, here as in MouseDown.
  if (const int32_t row = RowSeparatorAt(event.y)) return IsRowSeparatorMovable(row) ? VCursor::kResizeRows : 0;
  if (const int32_t column = ColumnSeparatorAt(event.x)) {
    return IsColumnSeparatorMovable(column) ? VCursor::kResizeColumns : 0;
  }
  return 0;
}

bool VSplitSeparators::MouseDown(VMouseEvent& event) {
  bool rows = true;
  int32_t index = RowSeparatorAt(event.y);
  if (index == 0) {
    rows = false;
    index = ColumnSeparatorAt(event.x);
  }
  if (index == 0) return false;
  // A fixed separator still swallows the press, so that it does not count as unhandled.
  if (rows ? !IsRowSeparatorMovable(index) : !IsColumnSeparatorMovable(index)) return true;
  const VWordArray& positions = rows ? rows_ : columns_;
  const int32_t position = positions.GetWord(index);
  const int32_t signedPosition = rows ? -position : position;
  if (event.IsMultiClick()) {
    view_->HandleMessage(this, kMsgSplitBarDoubleClick, signedPosition);
    return true;
  }
  const int32_t thickness = view_->GetThickness();
  // The drag is held between the neighbours: with separators at 100, 200 and 300 and a thickness
  // of 5, the second can go from 105 to 295. The last one also stops short of the scroll bars.
  const int32_t lowest = index == 1 ? 0 : positions.GetWord(index - 1) + thickness;
  int32_t highest = 0;
  if (index < positions.GetCount()) {
    highest = positions.GetWord(index + 1) - thickness;
  } else {
    highest = (rows ? height_ : width_) - thickness;
    if (rows ? view_->HasHorizontalBars() : view_->HasVerticalBars()) highest -= GetLook()->GetItemMetric(2);
  }
  VSplitterDragger dragger(view_, event, position, lowest, highest, rows ? 1 : 0);
  dragger.Track();
  const int32_t delta = dragger.GetMovement();
  // The message goes out even for a movement of 0. The view looks the separator up by its old
  // position, which is therefore sent unchanged beside the delta.
  view_->HandleMessage(this, kMsgMoveSeparator, PackSeparator(signedPosition, delta));
  return true;
}

int32_t VSplitSeparators::InsertSeparator(bool rows, int32_t position, bool fixed) {
  VWordArray& positions = rows ? rows_ : columns_;
  VBooleanArray& flags = rows ? rowFixed_ : columnFixed_;
  int32_t at = 1;
  while (at <= positions.GetCount() && positions.GetWord(at) < position) ++at;
  // Inserting 200 between 100 and 300 gives index 2. If the flag array cannot grow, the position
  // is taken out again, so both arrays keep the same length; 0 reports the failure.
  if (!positions.InsertElements(at, 1, true)) return 0;
  if (!flags.InsertElements(at, 1, true)) {
    positions.DeleteElements(at, 1);
    return 0;
  }
  positions.SetWord(int16_t(position), at);
  flags.SetBoolean(fixed ? 1 : 0, at);
  return at;
}

void VSplitSeparators::DeleteSeparator(bool rows, int32_t index) {
  (rows ? rows_ : columns_).DeleteElements(index, 1);
  (rows ? rowFixed_ : columnFixed_).DeleteElements(index, 1);
}
