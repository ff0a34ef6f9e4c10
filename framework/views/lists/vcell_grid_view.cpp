/*
 * Lays the items of a caller's list out in a grid by arithmetic alone: cell positions and hit
 * tests are worked out from the view width, the cell size and the item count each time, and no
 * per-cell state is kept. Clicks and selection keys both end in SelectCell, which scrolls,
 * repaints the two cells concerned and stores the index. SelectCell itself tells the parent
 * nothing; MouseDown and ChangeSelection send the message afterwards, so selecting from code is
 * silent. The scroll range is a snapshot taken when the list, the cell size or the view size is
 * set.
 */
#include "framework/views/lists/vcell_grid_view.h"

#include <algorithm>
#include <cstdint>

#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/vport.h"

namespace {

// Framework key codes the grid answers.
constexpr uint16_t kTab = 9;
constexpr uint16_t kReturn = 13;
constexpr uint16_t kPageUp = 140;
constexpr uint16_t kPageDown = 141;
constexpr uint16_t kLeft = 142;
constexpr uint16_t kRight = 143;
constexpr uint16_t kUp = 144;
constexpr uint16_t kDown = 145;
constexpr uint16_t kEnter = 152;

}  // namespace

VCellGridView::VCellGridView(VView* parent, int16_t cellWidth, int16_t cellHeight, VListOf<Item>* list,
                             int32_t selectionMessage, int32_t activationMessage)
    : VScrolledView(parent, nullptr),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      selectionMessage_(selectionMessage),
      activationMessage_(activationMessage) {
  // Nothing is drawn yet, and a subclass cannot draw cells before it is
  // built: the first cell is only marked.
  SetList(list);
  // Has to follow SetList, which resets the selection to 0. The parent gets no message for this
  // first selection.
  if (selectFirst_ && GetItemCount() > 0) selected_ = 1;
}

VCellGridView::~VCellGridView() = default;

// ---- layout

int32_t VCellGridView::ColumnCount() const { return cellWidth_ > 0 ? std::max(width_ / cellWidth_, 1) : 1; }

int32_t VCellGridView::RowCount() const {
  const int32_t columns = ColumnCount();
  // Rounds up: 10 items in 4 columns give 13 / 4 = 3 rows, and an empty list gives 3 / 4 = 0.
  return (GetItemCount() + columns - 1) / columns;
}

void VCellGridView::GetLayout(int32_t* rows, int32_t* columns) const {
  *rows = RowCount();
  *columns = ColumnCount();
}

void VCellGridView::GetCellSize(int16_t* width, int16_t* height) const {
  *width = cellWidth_;
  *height = cellHeight_;
}

int32_t VCellGridView::CellAt(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || cellWidth_ <= 0 || cellHeight_ <= 0) return 0;
  const int32_t columns = ColumnCount();
  const int32_t column = x / cellWidth_;
  // The strip right of the last whole column belongs to no cell: a 100-pixel view with 30-pixel
  // cells has 3 columns, so x = 95 gives column 3 and no hit.
  if (column >= columns) return 0;
  // With 3 columns of 30 x 20 cells, the point (65, 45) is column 2 of row 2, so cell 2 * 3 + 2 +
  // 1 = 9. The 64-bit product keeps a far point from wrapping round to a valid index.
  const int64_t index = int64_t(y / cellHeight_) * columns + column + 1;
  return index <= GetItemCount() ? int32_t(index) : 0;
}

// Held to the 32-bit range however long the list.
int32_t VCellGridView::RowTop(int32_t row) const {
  return int32_t(std::min<int64_t>(int64_t(row) * std::max<int16_t>(cellHeight_, 0), INT32_MAX));
}

void VCellGridView::UpdateScrollRange() {
  if (!list_) {
    SetContentSize(0, 0, true, kInvalNative);
    return;
  }
  SetContentSize(-1, RowTop(RowCount()), true, kInvalNative);
}

void VCellGridView::SetCellSize(int16_t width, int16_t height) {
  if (width == cellWidth_ && height == cellHeight_) return;
  cellWidth_ = width;
  cellHeight_ = height;
  UpdateScrollRange();
}

void VCellGridView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  if (newWidth == width_ && newHeight == height_) return;
  VScrolledView::SetSize(newWidth, newHeight, mode);
  // Runs after the base class has taken the new size, because the column count, and with it the
  // number of rows, depends on the width.
  UpdateScrollRange();
}

// ---- the list and the selection

void VCellGridView::SetList(VListOf<Item>* list) {
  ScrollTo(0, 0, false, kInvalNative);
  list_ = list;
  UpdateScrollRange();
  selected_ = 0;
}

void VCellGridView::SetListAndSelectFirst(VListOf<Item>* list) {
  SetList(list);
  // An empty or null list leaves the selection at 0, since SelectCell refuses an index beyond the
  // count.
  if (selectFirst_) SelectCell(1, false);
}

VCellGridView::Item VCellGridView::GetSelectedItem() const {
  // The upper bound matters because the caller owns the list and may have shortened it since the
  // index was stored.
  if (!list_ || selected_ < 1 || selected_ > list_->GetCount()) return 0;
  return list_->GetAt(selected_);
}

void VCellGridView::SelectItem(Item item, bool scroll) {
  if (list_) SelectCell(list_->IndexOf(item), scroll);
}

void VCellGridView::SelectCell(int32_t index, bool scroll) {
  if (!list_ || index == selected_ || index < 0 || index > list_->GetCount()) return;
  const int32_t columns = ColumnCount();
  if (scroll && index != 0 && cellHeight_ > 0) {
    // Scrolls no further than needed: a row above the view goes to its top edge, one below to its
    // bottom edge. With 3 columns, 20-pixel rows and a 50-pixel view at scroll 0, cell 8 is in row
    // 2, from 40 to 60, so the view scrolls to 60 - 50 = 10.
    const int32_t top = RowTop((index - 1) / columns);
    const int64_t bottom = int64_t(top) + cellHeight_, shownEnd = int64_t(scrollY_) + height_;
    if (top < scrollY_) ScrollToV(top, true, kInvalNative);
    else if (bottom > shownEnd) ScrollToV(int32_t(std::min<int64_t>(bottom - height_, INT32_MAX)), true, kInvalNative);
  }
  if (!IsVisible()) {
    selected_ = index;
    return;
  }
  // The port stands at the content's origin.
  if (VPort* port = AcquirePort()) {
    port->SaveClip(false);
    port->ClipToFrame(this, nullptr, true);
    // The first pass takes the highlight off the old cell, the second puts it on the new one.
    // Index 0 (no selection) and an old index past the end of a shortened list have no cell to
    // draw.
    for (int32_t cell : {selected_, index}) {
      if (cell < 1 || cell > list_->GetCount()) continue;
      port->PushOriginOffset((cell - 1) % columns * cellWidth_, RowTop((cell - 1) / columns));
      DrawCell(port, list_->GetAt(cell), cell == index, true);
      port->PopOriginOffset();
    }
    port->RestoreClip();
    ReleasePort();
  }
  // Stored last because the loop above still needs the old index; a DrawCell override that calls
  // GetSelected meanwhile gets the old one.
  selected_ = index;
}

void VCellGridView::TellParentOf(int32_t message, int32_t value) {
  if (message != 0 && parent_) parent_->HandleMessage(this, message, value);
}

void VCellGridView::ChangeSelection(int32_t index) {
  const int32_t old = selected_;
  SelectCell(index, true);
  // SelectCell can decline without a sign, so comparing before and after keeps the parent from
  // hearing of a change that did not happen.
  if (selected_ != old) TellParentOf(selectionMessage_, selected_);
}

// ---- steps, drawing and events

int32_t VCellGridView::GetLineStepV(bool) { return cellHeight_; }

int32_t VCellGridView::GetPageStepV(bool) {
  if (cellHeight_ <= 0) return height_;
  // A 50-pixel view of 20-pixel cells steps 69 / 20 * 20 = 60.
  return (height_ + cellHeight_ - 1) / cellHeight_ * cellHeight_;
}

void VCellGridView::Draw(VPort* port) {
  if (!list_ || cellWidth_ <= 0 || cellHeight_ <= 0) return;
  const int32_t columns = ColumnCount(), count = list_->GetCount();
  const int32_t firstRow = std::max(scrollY_, 0) / cellHeight_;
  // The - 1 leaves out a row that starts exactly at the lower edge: scroll 20 and height 40 with
  // 20-pixel cells end at 59 / 20 = row 2. An empty list makes the last row -1, so the loop does
  // not run.
  const int32_t lastRow = int32_t(std::min<int64_t>(RowCount() - 1, (int64_t(scrollY_) + height_ - 1) / cellHeight_));
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    for (int32_t column = 0; column < columns; ++column) {
      const int32_t index = row * columns + column + 1;
      if (index > count) return;
      port->PushOriginOffset(column * cellWidth_, RowTop(row));
      DrawCell(port, list_->GetAt(index), index == selected_, false);
      port->PopOriginOffset();
    }
  }
}

bool VCellGridView::MouseDown(VMouseEvent& event) {
  // Tested before the hit test, so a multiple click acts on the cell already selected, normally by
  // its own first click.
  if (activationMessage_ != 0 && selected_ != 0 && event.IsMultiClick()) {
    TellParentOf(activationMessage_, selected_);
    return true;
  }
  const int32_t index = CellAt(event.x, event.y);
  // Past this point an index of 0 means a click outside the cells with the select-first flag set;
  // it clears the selection and the parent is sent 0.
  if (index == selected_ || (index == 0 && !selectFirst_)) return true;
  SelectCell(index, true);
  TellParentOf(selectionMessage_, selected_);
  return true;
}

int32_t VCellGridView::HandleKey(VKeyEvent& event) {
  const uint16_t key = event.GetKeyCode();
  const bool previous = key == kLeft || (key == kTab && event.IsShiftKey());
  const bool next = key == kRight || (key == kTab && !event.IsShiftKey());
  if (!previous && !next && key != kUp && key != kDown && key != kPageUp && key != kPageDown && key != kReturn &&
      key != kEnter)
    return 1;
  if (!list_) return 0;
  const int32_t count = list_->GetCount(), columns = ColumnCount();
  if (previous) {
    if (selected_ > 1) ChangeSelection(selected_ - 1);
  } else if (next) {
    if (selected_ < count) ChangeSelection(selected_ + 1);
  } else if (key == kUp) {
    // Up and Down keep the column and stay put when there is no cell there: with 10 items in 4
    // columns, Down from cell 7 would need cell 11, so nothing changes.
    if (selected_ - columns >= 1) ChangeSelection(selected_ - columns);
  } else if (key == kDown) {
    if (selected_ + columns <= count) ChangeSelection(selected_ + columns);
  } else if (key == kPageUp) {
    // Page Up and Page Down go to the first and the last cell, not by a page of rows.
    if (count > 0) ChangeSelection(1);
  } else if (key == kPageDown) {
    if (count > 0) ChangeSelection(count);
  } else if (activationMessage_ != 0 && selected_ != 0) {
    TellParentOf(activationMessage_, selected_);
  }
  return 0;
}
