/*
 * Keeps a grid of scrolling panes and its separators in step. The separator positions, held by the
 * overlay frame, are the source of the layout: LayoutPanes derives each pane's place from them,
 * and dragging, splitting and removing change positions or counts first and lay out afterwards.
 * Panes sit in one list in the order they were added and are found by column and row, both counted
 * from 1. A scroll step enters through HandleMessage, is held to what its pane can scroll, and
 * then reaches the panes of the same column with dx and those of the same row with dy.
 */
#include "framework/views/split/vsplit_view.h"

#include <cstdlib>
#include <vector>

#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vscrolled_view.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/split/vsplit_bar.h"
#include "framework/views/split/vsplit_pane.h"
#include "framework/views/split/vsplit_separators.h"
#include "framework/views/split/vsplitter_dragger.h"

VSplitView::VSplitView(VView* parent, const VRect* bounds) : VView(parent, bounds) {
  // A pane made by SplitPane is added twice, once by its own CopyFrom and once by SplitPane; the
  // list must hold it just once, or loops over the panes would treat it twice.
  panes_.SetNoDuplicates(true);
  separators_ = new VSplitSeparators(this);
}

VSplitView::~VSplitView() {
  // The panes are children too: deleting them here takes them out of the
  // child list before the view deletes what is left.
  panes_.RemoveAll(false);
}

void VSplitView::Close() {
  HandleMessage(this, kMsgReleaseLivePort, 0);
  // Closing deletes every child, the panes among them.
  panes_.RemoveAll(true);
  separators_ = nullptr;
  VView::Close();
}

// ---- panes

void VSplitView::SetFirstPane(VSplitPane* pane, bool relayout) {
  if (!pane) return;
  columnCount_ = rowCount_ = 1;
  activeColumn_ = activeRow_ = 1;
  pane->SetPlace(1, 1);
  panes_.Append(pane);
  if (pane->GetParent() != this) pane->SetParent(this);
  if (relayout) {
    pane->SetPosition(0, 0, kInvalNone);
    pane->SetSize(width_, height_, kInvalNative);
  }
}

void VSplitView::Reset(bool relayout) {
  columnCount_ = rowCount_ = 1;
  activeColumn_ = activeRow_ = 1;
  VSplitPane* first = panes_.GetCount() > 0 ? panes_.GetFirst() : nullptr;
  if (first) first->SetPlace(1, 1);
  if (relayout && first) {
    first->SetPosition(0, 0, kInvalNone);
    first->SetSize(width_, height_, kInvalNative);
  }
}

// Null when no pane has that place. While SplitPane copies a pane, original and copy briefly share
// one place, and the search then finds the original, which comes first in the list.
VSplitPane* VSplitView::GetPane(int16_t column, int16_t row) const {
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    if (pane->GetPaneColumn() == column && pane->GetPaneRow() == row) return pane;
  }
  return nullptr;
}

// Panes of a row share their height and panes of a column their width, so the first one can speak
// for the whole track.
VSplitPane* VSplitView::FirstPaneOf(bool rows, int16_t index) const {
  return rows ? GetPane(1, index) : GetPane(index, 1);
}

void VSplitView::AddPane(VSplitPane* pane) {
  if (pane) panes_.Append(pane);
}

bool VSplitView::HasPane(const VSplitPane* pane) const {
  return panes_.IndexOf(const_cast<VSplitPane*>(pane)) > 0;
}

void VSplitView::ActivatePane(int16_t column, int16_t row) {
  if (VSplitPane* pane = GetPane(column, row)) SetActivePane(pane);
}

void VSplitView::SetActivePane(VSplitPane* pane) {
  // The active pane is kept as a place, not as a pointer, so splitting and removing tracks must
  // shift these two numbers.
  activeColumn_ = pane->GetPaneColumn();
  activeRow_ = pane->GetPaneRow();
}

bool VSplitView::IsActivePane(const VSplitPane* pane) const {
  return pane && pane->GetPaneColumn() == activeColumn_ && pane->GetPaneRow() == activeRow_;
}

int32_t VSplitView::GetColumnWidth(int16_t column) const {
  VSplitPane* pane = GetPane(column, 1);
  return pane ? pane->GetWidth() : 0;
}

int32_t VSplitView::GetRowHeight(int16_t row) const {
  VSplitPane* pane = GetPane(1, row);
  return pane ? pane->GetHeight() : 0;
}

// The far edges of the last pane tell the extent the panes were last laid out for; both are 0 when
// that pane is missing.
void VSplitView::GetPanesExtent(int32_t* right, int32_t* bottom) const {
  VSplitPane* pane = GetPane(columnCount_, rowCount_);
  *right = pane ? pane->GetX() + pane->GetWidth() : 0;
  *bottom = pane ? pane->GetY() + pane->GetHeight() : 0;
}

// ---- separators

int32_t VSplitView::SeparatorPosition(bool rows, int32_t index) const {
  return rows ? separators_->RowAt(index) : separators_->ColumnAt(index);
}

void VSplitView::SetSeparatorPosition(bool rows, int32_t index, int32_t position) {
  (rows ? separators_->Rows() : separators_->Columns()).SetWord(int16_t(position), index);
}

// Messages name a separator by its position, so the match must be exact; 0 tells that no separator
// stands there.
int32_t VSplitView::SeparatorIndex(bool rows, int32_t position) const {
  const int32_t count = rows ? separators_->RowCount() : separators_->ColumnCount();
  for (int32_t i = 1; i <= count; ++i)
    if (SeparatorPosition(rows, i) == position) return i;
  return 0;
}

bool VSplitView::IsColumnFixed(int16_t index) const {
  // There is one separator fewer than columns: with two separators, index 3 is the last column,
  // whose flag lies apart from the array.
  if (index == separators_->ColumnCount() + 1) return separators_->IsLastColumnFixed();
  return separators_->ColumnFixed().GetBoolean(index);
}

void VSplitView::SetColumnFixed(int16_t index, bool flag) {
  if (index == separators_->ColumnCount() + 1) separators_->SetLastColumnFixed(flag);
  else separators_->ColumnFixed().SetBoolean(flag ? 1 : 0, index);
}

bool VSplitView::IsRowFixed(int16_t index) const {
  if (index == separators_->RowCount() + 1) return separators_->IsLastRowFixed();
  return separators_->RowFixed().GetBoolean(index);
}

void VSplitView::SetRowFixed(int16_t index, bool flag) {
  if (index == separators_->RowCount() + 1) separators_->SetLastRowFixed(flag);
  else separators_->RowFixed().SetBoolean(flag ? 1 : 0, index);
}

void VSplitView::SetThickness(int16_t thickness) {
  if (thickness == thickness_) return;
  // The positions stay, and the panes behind the separators pay for the change: going from 5 to 8,
  // they start 3 pixels later.
  thickness_ = thickness;
  LayoutPanes();
}

void VSplitView::SetColumnWidth(int16_t column, int32_t width) {
  if (columnCount_ <= 1 || column < 1 || column > columnCount_) return;
  // The last column has no separator of its own: the one before it moves.
  while (column == columnCount_) {
    // A width for the last column is turned into one for the column before it: with columns of 100
    // and 200, a last width of 150 becomes 100 + 200 - 150 = 150 for column 1. The loop runs once
    // at most, since the column is then no longer the last.
    width = GetColumnWidth(column - 1) + GetColumnWidth(column) - width;
    --column;
  }
  if (width < 0 || width > GetColumnWidth(column) + GetColumnWidth(column + 1) + thickness_) return;
  // The separator moves by the change in width, so going from 100 to 150 shifts it by 50; the next
  // column takes up the difference and the others keep their sizes.
  SetSeparatorPosition(false, column, SeparatorPosition(false, column) + width - GetColumnWidth(column));
  LayoutPanes();
}

void VSplitView::SetRowHeight(int16_t row, int32_t height) {
  if (rowCount_ <= 1 || row < 1 || row > rowCount_) return;
  while (row == rowCount_) {
    height = GetRowHeight(row - 1) + GetRowHeight(row) - height;
    --row;
  }
  if (height < 0 || height > GetRowHeight(row) + GetRowHeight(row + 1) + thickness_) return;
  SetSeparatorPosition(true, row, SeparatorPosition(true, row) + height - GetRowHeight(row));
  LayoutPanes();
}

// ---- locks, bars and boxes

bool VSplitView::IsColumnScrollLocked(int16_t column) const {
  VSplitPane* pane = GetPane(column, 1);
  return pane && pane->IsHorizontalScrollLocked();
}

bool VSplitView::IsRowScrollLocked(int16_t row) const {
  VSplitPane* pane = GetPane(1, row);
  return pane && pane->IsVerticalScrollLocked();
}

void VSplitView::SetColumnScrollLocked(int16_t column, bool flag) {
  if (column > columnCount_) return;
  for (int32_t i = 1; i <= panes_.GetCount(); ++i)
    if (panes_.GetAt(i)->GetPaneColumn() == column) panes_.GetAt(i)->SetHorizontalScrollLocked(flag);
}

void VSplitView::SetRowScrollLocked(int16_t row, bool flag) {
  if (row > rowCount_) return;
  for (int32_t i = 1; i <= panes_.GetCount(); ++i)
    if (panes_.GetAt(i)->GetPaneRow() == row) panes_.GetAt(i)->SetVerticalScrollLocked(flag);
}

void VSplitView::SetHorizontalBars(bool flag, bool relayout) {
  // Horizontal bars belong to the bottom row; each serves the panes above it in its column.
  for (int32_t i = 1; i <= panes_.GetCount(); ++i)
    if (panes_.GetAt(i)->GetPaneRow() == rowCount_) panes_.GetAt(i)->SetHorizontalBar(flag, relayout);
}

void VSplitView::SetVerticalBars(bool flag, bool relayout) {
  for (int32_t i = 1; i <= panes_.GetCount(); ++i)
    if (panes_.GetAt(i)->GetPaneColumn() == columnCount_) panes_.GetAt(i)->SetVerticalBar(flag, relayout);
}

bool VSplitView::HasHorizontalBars() const {
  VSplitPane* pane = GetPane(1, rowCount_);
  return pane && pane->IsHScrollBarVisible();
}

bool VSplitView::HasVerticalBars() const {
  VSplitPane* pane = GetPane(columnCount_, 1);
  return pane && pane->IsVScrollBarVisible();
}

// The first pane made of a row (column): the one that keeps the scroll bar
// its box sits on when the row (column) is split the other way.
VSplitPane* VSplitView::FirstPaneMade(bool rows, int16_t index) const {
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    // This relies on panes being appended to the list: sorting it would change which pane gets the
    // box.
    if ((rows ? pane->GetPaneRow() : pane->GetPaneColumn()) == index) return pane;
  }
  return nullptr;
}

void VSplitView::SetRowSplitBox(int16_t row, bool flag, bool relayout) {
  if (VSplitPane* pane = FirstPaneMade(true, row)) pane->SetVSplitBox(flag, relayout);
}

void VSplitView::SetColumnSplitBox(int16_t column, bool flag, bool relayout) {
  if (VSplitPane* pane = FirstPaneMade(false, column)) pane->SetHSplitBox(flag, relayout);
}

bool VSplitView::GetRowSplitBox(int16_t row) const {
  VSplitPane* pane = FirstPaneMade(true, row);
  return pane && pane->GetVSplitBoxWanted();
}

bool VSplitView::GetColumnSplitBox(int16_t column) const {
  VSplitPane* pane = FirstPaneMade(false, column);
  return pane && pane->GetHSplitBoxWanted();
}

int32_t VSplitView::ScrollBarThickness() {
  VLook* look = GetLook();
  return look ? look->GetItemMetric(2) : 0;
}

void VSplitView::GetMinimumPaneSizes(int16_t column, int16_t row, int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom) {
  *left = *top = *right = *bottom = minimumPaneSize_;
  // The bar's room is added just where the bar sits, at the far edge: with a minimum of 20 and a
  // bar of 15, right becomes 35 while the other sides stay 20.
  if (column == columnCount_ && HasVerticalBars()) *right += ScrollBarThickness();
  if (row == rowCount_ && HasHorizontalBars()) *bottom += ScrollBarThickness();
}

// The position comes back unchanged. MoveSeparator, and SplitPane on request, ask here before
// their range checks, so an adjusted answer would still be checked.
int32_t VSplitView::AdjustSplitPosition(bool, int16_t, int32_t position) { return position; }

void VSplitView::SeparatorsChanged() {}

// ---- layout and resizing

void VSplitView::LayoutPanes() {
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    const int16_t c = pane->GetPaneColumn(), r = pane->GetPaneRow();
    // With separators at 100 and 205, a thickness of 5 and a view 400 wide, the columns get 0 to
    // 100, 105 to 205 and 210 to 400. The last track runs to the view's edge whatever the
    // positions say.
    const int32_t px = c == 1 ? 0 : SeparatorPosition(false, c - 1) + thickness_;
    const int32_t pw = c == columnCount_ ? width_ - px : SeparatorPosition(false, c) - px;
    const int32_t py = r == 1 ? 0 : SeparatorPosition(true, r - 1) + thickness_;
    const int32_t ph = r == rowCount_ ? height_ - py : SeparatorPosition(true, r) - py;
    pane->SetPosition(px, py, kInvalNative);
    pane->SetSize(pw, ph, kInvalNative);
  }
  Invalidate(kInvalNative);
}

void VSplitView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  // The old extent must be read before the base call changes it; ResizeTracks needs it to work out
  // the shares.
  const int32_t oldWidth = width_, oldHeight = height_;
  if (newWidth == oldWidth && newHeight == oldHeight) return;
  VView::SetSize(newWidth, newHeight, mode);
  ResizePanes(oldWidth, oldHeight, mode);
}

void VSplitView::ResizePanes(int32_t oldWidth, int32_t oldHeight, int16_t mode) {
  if (separators_) separators_->SetSize(width_, height_, kInvalNone);
  if (panes_.GetCount() == 1) {
    panes_.GetFirst()->SetSize(width_, height_, mode);
    return;
  }
  if (panes_.GetCount() == 0) return;
  // Callers that know no old size pass 0 and 0; the extent the panes cover then stands in for it.
  if (oldWidth == 0 && oldHeight == 0) GetPanesExtent(&oldWidth, &oldHeight);
  if (columnCount_ > 1 && width_ != oldWidth) ResizeTracks(false, oldWidth, width_);
  if (rowCount_ > 1 && height_ != oldHeight) ResizeTracks(true, oldHeight, height_);
  LayoutPanes();
}

// Tracks that are not fixed keep their share of what the fixed ones and the
// separators leave; the first of them takes the rounding rest, so that the
// tracks fill the new extent exactly.
void VSplitView::ResizeTracks(bool rows, int32_t oldExtent, int32_t newExtent) {
  const int16_t n = TrackCount(rows);
  if (n < 2) return;
  std::vector<int32_t> sizes(size_t(n), 0);
  int32_t taken = thickness_ * (n - 1);
  for (int16_t i = 1; i <= n; ++i) {
    sizes[i - 1] = rows ? GetRowHeight(i) : GetColumnWidth(i);
    if (rows ? IsRowFixed(i) : IsColumnFixed(i)) taken += sizes[i - 1];
  }
  // When fixed tracks and separators fill the old extent, nothing is left to share out and
  // oldExtent - taken would be 0; taken then counts the separators alone.
  if (taken == oldExtent) taken = thickness_ * (n - 1);
  int32_t firstFree = 0;
  int32_t total = thickness_ * (n - 1);
  for (int16_t i = 1; i <= n; ++i) {
    if (!(rows ? IsRowFixed(i) : IsColumnFixed(i))) {
      // With a thickness of 5, an old extent of 410 and columns of 100 (fixed), 150 and 150, taken
      // is 110. Growing to 511 gives each free column 150 * 401 / 300, cut to 200; the total is
      // 510, so the first free column gets the missing pixel and becomes 201.
      if (oldExtent != taken)
        sizes[i - 1] = int32_t(double(sizes[i - 1]) * double(newExtent - taken) / double(oldExtent - taken));
      if (firstFree == 0) firstFree = i;
    }
    total += sizes[i - 1];
  }
  // With all tracks fixed there is none to take the rest: the separators keep their places and
  // LayoutPanes lets the last track absorb the change.
  if (firstFree) sizes[firstFree - 1] += newExtent - total;
  int32_t running = 0;
  for (int16_t i = 1; i < n; ++i) {
    running += sizes[i - 1];
    SetSeparatorPosition(rows, i, running + (i - 1) * thickness_);
  }
}

// ---- messages

bool VSplitView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // A pane or the separator frame that goes away (deleted or moved
  // elsewhere) leaves no pointer behind.
  if (code == kMsgFrameLeaving && sender) {
    if (sender == separators_) separators_ = nullptr;
    // Runs from the end, so that removing an entry does not shift the ones still to be looked at.
    for (int32_t i = panes_.GetCount(); i >= 1; --i)
      if (static_cast<VFrame*>(panes_.GetAt(i)) == sender) panes_.RemoveAt(i, true);
  }
  auto* pane = dynamic_cast<VSplitPane*>(sender);
  // A pane that is not on the list, such as one just leaving, counts as no pane; scroll messages
  // from it fall through to the base.
  if (pane && !HasPane(pane)) pane = nullptr;
  switch (code) {
    case kMsgScrollH:
      if (!pane) break;
      ScrollPane(int32_t(value), 0, pane->GetPaneColumn(), pane->GetPaneRow(), kInvalDrawNow);
      return true;
    case kMsgScrollV:
      if (!pane) break;
      ScrollPane(0, int32_t(value), pane->GetPaneColumn(), pane->GetPaneRow(), kInvalDrawNow);
      return true;
    case kMsgScrollPacked:
      if (!pane) break;
      // High half dx, low half dy, both signed: 0x0005FFF6 scrolls by 5 and -10.
      ScrollPane(int32_t(value) >> 16, int16_t(value & 0xFFFF), pane->GetPaneColumn(), pane->GetPaneRow(),
                 kInvalDrawNow);
      return true;
    case kMsgContentChanged:
      ResizePanes(0, 0, kInvalNative);
      return true;
    case kMsgSplitBoxDown:
      DragSplitBox(sender, reinterpret_cast<VMouseEvent*>(value));
      return true;
    case kMsgMoveSeparator:
      if (sender != separators_) break;
      MoveSeparator(int32_t(value) >> 16, int16_t(value & 0xFFFF));
      return true;
    case kMsgSplitBarDoubleClick: {
      if (sender != separators_) break;
      // The sign carries the direction, negative for rows. If no separator stands at that position
      // any more, the index is 0 and nothing is removed.
      const bool rows = int32_t(value) < 0;
      if (const int32_t index = SeparatorIndex(rows, std::abs(int32_t(value)))) RemoveSeparator(rows, int16_t(index));
      return true;
    }
    case kMsgFocusedContent: {
      auto* out = reinterpret_cast<VScrolledView**>(value);
      if (!out) return false;
      *out = nullptr;
      for (int32_t i = 1; i <= panes_.GetCount() && !*out; ++i) panes_.GetAt(i)->HandleMessage(this, code, value);
      return true;
    }
    case kMsgTakeLivePort:
      if (!livePort_) livePort_ = TakeLivePort(this);
      return true;
    case kMsgReleaseLivePort:
      if (VPort* port = livePort_) {
        // The member is cleared before the port goes back, so nothing called meanwhile can draw
        // into it.
        livePort_ = nullptr;
        GiveBackLivePort(this, port);
      }
      return true;
    default:
      break;
  }
  return VView::HandleMessage(sender, code, value);
}

void VSplitView::MoveSeparator(int32_t packedPosition, int32_t delta) {
  const bool rows = packedPosition < 0;
  const int32_t old = std::abs(packedPosition);
  const int32_t i = SeparatorIndex(rows, old);
  if (i == 0) return;
  const int32_t count = rows ? separators_->RowCount() : separators_->ColumnCount();
  const int32_t start = i == 1 ? 0 : SeparatorPosition(rows, i - 1) + thickness_;
  int32_t end = 0;
  if (i < count) {
    end = SeparatorPosition(rows, i + 1) - thickness_;
  } else {
    end = (rows ? height_ : width_) - thickness_;
    if (rows ? HasHorizontalBars() : HasVerticalBars()) end -= ScrollBarThickness();
  }
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  if (rows) GetMinimumPaneSizes(1, int16_t(i), &left, &top, &right, &bottom);
  else GetMinimumPaneSizes(int16_t(i), 1, &left, &top, &right, &bottom);
  const int32_t position = AdjustSplitPosition(rows, int16_t(i), old + delta);
  if (position != old) {
    // A separator dragged into the minimum is removed and the two tracks join: with a start of 105
    // and a minimum of 20, that happens below 125.
    if (position >= start + (rows ? top : left) && position <= end - (rows ? bottom : right)) {
      SetSeparatorPosition(rows, i, position);
      LayoutPanes();
    } else {
      RemoveSeparator(rows, int16_t(i));
    }
  }
  SeparatorsChanged();
}

void VSplitView::DragSplitBox(VFrame* box, VMouseEvent* event) {
  auto* splitBox = dynamic_cast<VSplitBox*>(box);
  auto* pane = splitBox ? dynamic_cast<VSplitPane*>(splitBox->GetParent()) : nullptr;
  if (!pane || !HasPane(pane) || !event) return;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  GetMinimumPaneSizes(pane->GetPaneColumn(), pane->GetPaneRow(), &left, &top, &right, &bottom);
  const int32_t boxX = pane->GetX() + box->GetX(), boxY = pane->GetY() + box->GetY();
  // The event comes in the box's coordinates; the dragger gets a shifted copy, and the sender's
  // event stays untouched.
  VMouseEvent inView(*event);
  inView.x += boxX, inView.y += boxY;
  const bool rows = splitBox->GetOrientation() == 1;
  const int32_t paneStart = rows ? pane->GetY() : pane->GetX();
  const int32_t paneExtent = rows ? pane->GetHeight() : pane->GetWidth();
  const int32_t boxPosition = rows ? boxY : boxX;
  VSplitterDragger dragger(this, inView, boxPosition, paneStart, paneStart + paneExtent - thickness_,
                           splitBox->GetOrientation());
  dragger.Track();
  const int32_t d = dragger.GetMovement();
  const int32_t before = rows ? top : left, after = rows ? bottom : right;
  const int32_t position = boxPosition + d;
  // Both limits are strict, and a drag that ends within either minimum leaves the panes as they
  // were. The distance d becomes the size of the new pane, without passing through
  // AdjustSplitPosition.
  if (d > before && position > paneStart + before && position < paneStart + paneExtent - after)
    SplitPane(rows, rows ? pane->GetPaneRow() : pane->GetPaneColumn(), d, false, false);
}

// ---- splitting and removing

bool VSplitView::SplitPane(bool rows, int16_t index, int32_t position, bool adjust, bool fixed) {
  // The new pane takes the place index, in front of the old one, which moves on to index + 1;
  // position is the new pane's size. The refusals all come before the panes are touched, so false
  // means that nothing has changed.
  if (adjust) position = AdjustSplitPosition(rows, index, position);
  if (position < 1) return false;
  VSplitPane* first = FirstPaneOf(rows, index);
  if (!first) return false;
  const int32_t extent = rows ? first->GetHeight() : first->GetWidth();
  const int32_t minimum = rows ? first->GetMinimumHeight() : first->GetMinimumWidth();
  // The old pane keeps room for the separator: never a negative size, nor
  // a separator on the next one.
  if (position > extent - thickness_) return false;
  // Both halves must be able to hold the minimum, wherever the split falls: an extent of 205 with
  // a thickness of 5 allows a minimum of up to 100.
  if (minimum != VPane::kNoMinimum && ((extent - thickness_) >> 1) < minimum) return false;
  const int32_t at = (rows ? first->GetY() : first->GetX()) + position;
  if (separators_->InsertSeparator(rows, at, fixed) == 0) return false;

  // Taking views out and moving them can cost the focus; it is noted here and asked for again at
  // the end.
  VFrame* focus = GetFocus();
  const bool active = IsHilited();
  VMeasuringPort context;
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    // Places are shifted before any copy is made, so index is free for the new panes and the old
    // ones are found at index + 1.
    if (rows && pane->GetPaneRow() >= index) pane->SetPaneRow(int16_t(pane->GetPaneRow() + 1));
    if (!rows && pane->GetPaneColumn() >= index) pane->SetPaneColumn(int16_t(pane->GetPaneColumn() + 1));
  }
  if (rows) {
    ++rowCount_;
    // The active place follows the old pane: with row 2 active, splitting row 2 makes row 3
    // active.
    if (activeRow_ >= index) ++activeRow_;
  } else {
    ++columnCount_;
    if (activeColumn_ >= index) ++activeColumn_;
  }
  // The views on the new pane's side go to it; those on the other side stay
  // with the old pane. Both are taken out first so that the duplicate does
  // not copy them.
  const int16_t goSlots[4] = {VPane::kTopLeftCorner, rows ? VPane::kTopBorder : VPane::kLeftBorder,
                              rows ? VPane::kTopRightCorner : VPane::kBottomLeftCorner,
                              rows ? VPane::kVCompanion : VPane::kHCompanion};
  const int16_t staySlots[4] = {rows ? VPane::kBottomLeftCorner : VPane::kTopRightCorner,
                                rows ? VPane::kBottomBorder : VPane::kRightBorder, VPane::kBottomRightCorner,
                                rows ? VPane::kHCompanion : VPane::kVCompanion};
  const int16_t count = rows ? columnCount_ : rowCount_;
  for (int16_t k = 1; k <= count; ++k) {
    VSplitPane* old = rows ? GetPane(k, int16_t(index + 1)) : GetPane(int16_t(index + 1), k);
    if (!old) continue;
    VFrame* going[4];
    VFrame* staying[4];
    for (int32_t s = 0; s < 4; ++s) going[s] = old->TakeBorder(goSlots[s], false);
    for (int32_t s = 0; s < 4; ++s) staying[s] = old->TakeBorder(staySlots[s], false);
    auto* made = dynamic_cast<VSplitPane*>(old->Duplicate(this, &context));
    for (int32_t s = 0; s < 4; ++s)
      if (staying[s]) old->SetBorder(staySlots[s], staying[s], false);
    if (!made) {
      // Without a copy the old pane gets these views back, or no pane would hold them any more.
      for (int32_t s = 0; s < 4; ++s)
        if (going[s]) old->SetBorder(goSlots[s], going[s], false);
      continue;
    }
    if (rows) {
      made->SetPlace(k, index);
      // The horizontal bar stays with the old pane, nearer the bottom, while each row needs a
      // vertical bar of its own, so the new pane gets one where the old pane shows one.
      made->SetHorizontalBar(false, false);
      made->SetVerticalBar(old->IsVScrollBarVisible(), false);
    } else {
      made->SetPlace(index, k);
      made->SetVerticalBar(false, false);
      made->SetHorizontalBar(old->IsHScrollBarVisible(), false);
    }
    for (int32_t s = 0; s < 4; ++s)
      if (going[s]) made->SetBorder(goSlots[s], going[s], false);
    made->SetPosition(old->GetX(), old->GetY(), kInvalNone);
    const int32_t moved = position + thickness_;
    if (rows) {
      made->SetSize(old->GetWidth(), position, kInvalNone);
      old->SetPosition(old->GetX(), old->GetY() + moved, kInvalNone);
      old->SetSize(old->GetWidth(), old->GetHeight() - moved, kInvalNone);
    } else {
      made->SetSize(position, old->GetHeight(), kInvalNone);
      old->SetPosition(old->GetX() + moved, old->GetY(), kInvalNone);
      old->SetSize(old->GetWidth() - moved, old->GetHeight(), kInvalNone);
    }
    made->Layout(kInvalNone);
    made->SetWindowActive(active);
    AddPane(made);
    // The old pane continues where the new one ends: the new pane's
    // header, when it took one, shows no content.
    int32_t shift = moved;
    VFrame* header = made->GetBorder(goSlots[1]);
    // Say the new pane is 100 high, the separator 5 and the header 20: the old pane scrolls by 105
    // - 20 = 85, since content row 85 stood at height 105 under the header. Scrolling by 105 would
    // skip 20 rows.
    if (index == 1 && header && header->IsAvailable()) shift -= rows ? header->GetHeight() : header->GetWidth();
    if (rows) old->ScrollContentBy(0, shift, kInvalNative);
    else old->ScrollContentBy(shift, 0, kInvalNative);
  }
  if (focus && GetFocus() != focus) focus->RequestFocus();
  LayoutPanes();
  return true;
}

void VSplitView::RemoveSeparator(bool rows, int16_t index) {
  if (index < 1 || index > TrackCount(rows) || TrackCount(rows) < 2) return;
  int16_t& active = rows ? activeRow_ : activeColumn_;
  if (active >= index && active > 1) --active;
  // The track after the separator goes and the one before it stays. The last track has no
  // separator of its own, so its index is taken to mean the separator before it.
  if (index == TrackCount(rows)) --index;
  separators_->DeleteSeparator(rows, index);
  const int16_t goSlots[4] = {VPane::kTopLeftCorner, rows ? VPane::kTopBorder : VPane::kLeftBorder,
                              rows ? VPane::kTopRightCorner : VPane::kBottomLeftCorner,
                              rows ? VPane::kVCompanion : VPane::kHCompanion};
  const int16_t count = rows ? columnCount_ : rowCount_;
  for (int16_t k = 1; k <= count; ++k) {
    VSplitPane* removed = rows ? GetPane(k, int16_t(index + 1)) : GetPane(int16_t(index + 1), k);
    VSplitPane* kept = rows ? GetPane(k, index) : GetPane(index, k);
    if (!removed) continue;
    if (index == 1 && kept) {
      // SetBorder deletes the view it replaces, so a view from the removed pane ousts the kept
      // pane's own; a slot empty on the removed pane leaves the kept view alone.
      for (int16_t slot : goSlots)
        if (VFrame* view = removed->TakeBorder(slot, false)) kept->SetBorder(slot, view, false);
    }
    // Read before the pane is deleted. When the last row goes, its bar goes with it, and the row
    // that becomes last needs one.
    const bool hadBar = rows ? removed->GetHorizontalBar() != nullptr : removed->GetVerticalBar() != nullptr;
    panes_.RemoveItem(removed, true);
    removed->Close();
    delete removed;
    if (kept && hadBar) {
      if (rows) kept->SetHorizontalBar(true, false);
      else kept->SetVerticalBar(true, false);
    }
  }
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    // Closes the gap left by the removed track; the numbers must run on without holes, as
    // LayoutPanes uses them as separator indices.
    if (rows && pane->GetPaneRow() > index) pane->SetPaneRow(int16_t(pane->GetPaneRow() - 1));
    if (!rows && pane->GetPaneColumn() > index) pane->SetPaneColumn(int16_t(pane->GetPaneColumn() - 1));
  }
  if (rows) --rowCount_;
  else --columnCount_;
  LayoutPanes();
}

// ---- scrolling together

void VSplitView::ScrollPaneBy(VSplitPane* pane, int32_t dx, int32_t dy) {
  if (pane) ScrollPane(dx, dy, pane->GetPaneColumn(), pane->GetPaneRow(), kInvalDrawNow);
}

void VSplitView::ScrollPane(int32_t dx, int32_t dy, int16_t column, int16_t row, int16_t mode) {
  VSplitPane* pane = GetPane(column, row);
  if (!pane) return;
  if (VScrolledView* content = pane->GetContent()) {
    dx = content->ConstrainScrollH(dx);
    dy = content->ConstrainScrollV(dy);
  }
  if (dx == 0 && dy == 0) return;
  if (dx != 0) {
    VSplitPane* barPane = GetPane(column, rowCount_);
    // In draw-now mode the bar is changed without a redraw request, because ScrollPanesInPort
    // draws it together with its pane.
    if (VScrollBar* bar = barPane ? barPane->GetHorizontalBar() : nullptr)
      bar->SetValue(bar->GetValue() + dx, mode == kInvalDrawNow ? int16_t(kInvalNone) : mode);
  }
  if (dy != 0) {
    VSplitPane* barPane = GetPane(columnCount_, row);
    if (VScrollBar* bar = barPane ? barPane->GetVerticalBar() : nullptr)
      bar->SetValue(bar->GetValue() + dy, mode == kInvalDrawNow ? int16_t(kInvalNone) : mode);
  }
  if (mode != kInvalDrawNow) {
    ScrollPanesByRedraw(dx, dy, column, row);
    return;
  }
  VPort* port = livePort_;
  // A live port stays open between steps; otherwise one is taken for this step, clipped to the
  // visible region and buffered, and given back below.
  if (!port) {
    port = AcquirePort();
    // Without a port the contents still scroll, in step with the bars
    // already moved; they are drawn at the next update.
    if (!port) {
      ScrollPanesByRedraw(dx, dy, column, row);
      return;
    }
    port->SaveClip(false);
    VRegion visible;
    GetVisibleRegion(&visible);
    port->SetClipRegion(visible, false);
    port->BeginBuffering(this);
  }
  ScrollPanesInPort(port, dx, dy, column, row);
  if (port != livePort_) {
    port->RestoreClip();
    ReleasePort();
  }
}

// The deltas that concern each pane: dx for its column, dy for its row,
// each held within what that pane's content can scroll.
namespace {

// A pane sharing neither column nor row gets 0 and 0. Scrolling the pane at column 2, row 1 by 8
// and 6 moves column 2, row 2 by 8 across and column 3, row 1 by 6 vertically.
void PaneDeltas(VSplitPane* pane, int32_t dx, int32_t dy, int16_t column, int16_t row, int32_t* pdx, int32_t* pdy) {
  *pdx = pane->GetPaneColumn() == column ? dx : 0;
  *pdy = pane->GetPaneRow() == row ? dy : 0;
  if (VScrolledView* content = pane->GetContent()) {
    *pdx = content->ConstrainScrollH(*pdx);
    *pdy = content->ConstrainScrollV(*pdy);
  }
}

}  // namespace

void VSplitView::ScrollPanesByRedraw(int32_t dx, int32_t dy, int16_t column, int16_t row) {
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    int32_t pdx = 0, pdy = 0;
    PaneDeltas(pane, dx, dy, column, row, &pdx, &pdy);
    if (pdx == 0 && pdy == 0) continue;
    pane->ScrollContentByRedraw(pdx, pdy);
    pane->Invalidate(kInvalNative);
  }
}

// Each pane draws the step into the port. Redrawn, it draws whole; moving
// its own pixels, it draws only its children still marked afterwards, and
// only those reach the screen.
void VSplitView::ScrollPanesInPort(VPort* port, int32_t dx, int32_t dy, int16_t column, int16_t row) {
  const int16_t look = port->GetLookIndex();
  const bool live = port == livePort_;
  VRegion update;
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    int32_t pdx = 0, pdy = 0;
    PaneDeltas(pane, dx, dy, column, row, &pdx, &pdy);
    if (pdx == 0 && pdy == 0) continue;
    // From here the port draws in pane coordinates; each way out of the loop body must pop the
    // offset, or later panes would draw displaced.
    port->PushOriginOffset(pane->GetX(), pane->GetY());
    // Drawing can leave another look set in the port, so each pane starts from the one found at
    // entry.
    port->SetLook(look);
    if (!incremental_) {
      pane->ScrollContentByRedraw(pdx, pdy);
      pane->DrawIfVisible(port);
      port->PopOriginOffset();
      update.UnionWith(VRect(pane->GetX(), pane->GetY(), pane->GetWidth(), pane->GetHeight()));
      continue;
    }
    // The bars are redrawn too, moved or not: the vertical bar reaches one
    // pixel into the horizontal bar's row, which the later bar covers.
    for (int32_t k = 1; k <= pane->GetChildCount(); ++k) {
      VFrame* child = pane->GetChild(k);
      child->SetRedrawMark(child->IsVisible());
    }
    pane->DrawScrolled(port, pdx, pdy);
    for (int32_t k = 1; k <= pane->GetChildCount(); ++k) {
      VFrame* child = pane->GetChild(k);
      if (!child->IsRedrawMarked()) continue;
      // The mark is cleared before the visibility test, so a child hidden meanwhile does not carry
      // it into later drawing.
      child->SetRedrawMark(false);
      if (!child->IsVisible()) continue;
      port->SetLook(look);
      port->PushOriginOffset(child->GetX(), child->GetY());
      child->DrawIfVisible(port);
      port->PopOriginOffset();
      update.UnionWith(
          VRect(pane->GetX() + child->GetX(), pane->GetY() + child->GetY(), child->GetWidth(), child->GetHeight()));
    }
    port->PopOriginOffset();
  }
  port->SetLook(look);
  // With nothing drawn, the buffer opened for this step is dropped, while that of a live port is
  // left open for the next step.
  if (update.IsEmpty()) {
    if (!live) port->CancelBuffering();
  } else {
    port->EndBufferingInRegion(&update, live);
  }
}
