/*
 * Turns a mouse click in a grid area, and the drag after it, into selection changes on the grid.
 * The constructor fixes the effective mode and runs Click, so the selection has changed before
 * tracking begins. DragMoved then finds the cell under the mouse and hands the grid a whole new
 * selection: a run from the current cell, or, after a toggling click, the snapshot in original_
 * combined with the block from the anchor. The outline works by drawing twice, so DrawBand calls
 * must stay paired, with column_ and row_ unchanged between drawing and erasing.
 */
#include "framework/controls/grid/vgrid_select_dragger.h"

#include <algorithm>
#include <cstdlib>

#include "framework/core/views/vmouse_event.h"
#include "platform/time/clock.h"

namespace {

// These numbers go to VGrid::Select and SelectList as plain integers, so they have to agree with
// the values tested there.
constexpr int16_t kReplaceSelection = 0;
constexpr int16_t kAddToSelection = 1;
constexpr int16_t kRemoveFromSelection = 2;

// Beyond this scroll distance auto-scrolling is not slowed.
constexpr int32_t kSlowScrollLimit = 49;

}  // namespace

int16_t VGridSelectDragger::EffectiveMode(int16_t mode, int16_t areaKind) {
  // Rejecting modes outside 0 to 10 also keeps the table lookups below in bounds.
  if (mode < 0 || mode > 10) return 0;
  // Indexed by mode: what it means over the column headers and the row
  // headers; the cells take the mode itself.
  static constexpr int16_t kColumnHeader[11] = {0, 0, 0, 0, 4, 5, 6, 0, 5, 6, 6};
  // Mode 10 becomes 3 here and 6 over the column headers. Mode 7 becomes 0 over both, and with
  // mode 0 neither Click nor DragMoved selects anything.
  static constexpr int16_t kRowHeader[11] = {0, 1, 2, 3, 0, 0, 0, 0, 2, 3, 3};
  switch (areaKind) {
    case kGridCellsArea: return mode;
    case kGridColumnHeaderArea: return kColumnHeader[mode];
    case kGridRowHeaderArea: return kRowHeader[mode];
    default: return 0;
  }
}

VGridSelectDragger::VGridSelectDragger(VGrid* grid, VGridAreaView* area, const VMouseEvent& event, int32_t column,
                                       int32_t row)
    : VDragger(grid, event),
      grid_(grid),
      area_(area),
      areaKind_(area->GetAreaKind()),
      mode_(EffectiveMode(grid->GetSelectionMode(), areaKind_)),
      column_(column),
      row_(row),
      rubberBand_(grid->GetRubberBandShown() ? 1 : 0) {
  Click(event);
}

VGridSelectDragger::~VGridSelectDragger() { original_.RemoveAll(false); }

bool VGridSelectDragger::IsSelected(int32_t column, int32_t row) const {
  if (IsRowsMode()) return grid_->IsRowSelected(row);
  if (IsColumnsMode()) return grid_->IsColumnSelected(column);
  return grid_->IsCellSelected(column, row);
}

VGridRange VGridSelectDragger::Span(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow) const {
  const int32_t left = std::min(fromColumn, toColumn), right = std::max(fromColumn, toColumn);
  const int32_t top = std::min(fromRow, toRow), bottom = std::max(fromRow, toRow);
  // The columns play no part in rows mode: from (5, 7) to (2, 3) gives rows 3 to 7, from column 1
  // to the open end.
  if (IsRowsMode()) return VGridRange(1, top, kGridOpenEnd, bottom);
  if (IsColumnsMode()) return VGridRange(left, 1, right, kGridOpenEnd);
  return VGridRange(left, top, right, bottom);
}

void VGridSelectDragger::SelectClicked(int16_t operation, int32_t currentColumn, int32_t currentRow) {
  const VGridRange span = Span(column_, row_, column_, row_);
  grid_->Select(&span, operation, currentColumn, currentRow, true);
}

void VGridSelectDragger::Click(const VMouseEvent& event) {
  const bool control = event.IsCommandKey(), shift = event.IsShiftKey();
  int32_t currentColumn = 0, currentRow = 0;
  grid_->GetCurrentCell(&currentColumn, &currentRow);
  const bool hasCurrent = currentColumn > 0 && currentRow > 0;
  // A run from the current cell with shift; else a click in the selection
  // moves the current cell there, one outside it replaces the selection.
  auto extendOrGo = [&] {
    if (shift && hasCurrent) {
      const VGridRange span = Span(currentColumn, currentRow, column_, row_);
      // Passing -1, -1 leaves the current cell where it is, because the span contains it. The next
      // shift-click therefore extends from the same cell.
      grid_->Select(&span, kReplaceSelection, -1, -1, true);
    } else if (IsSelected(column_, row_)) {
      grid_->GoToCell(column_, row_, false, 2);
    } else {
      SelectClicked(kReplaceSelection, column_, row_);
    }
  };
  auto startToggling = [&](bool deselecting) {
    toggling_ = 1;
    deselecting_ = deselecting ? 1 : 0;
    if (deselecting) SelectClicked(kRemoveFromSelection, -1, -1);
    else SelectClicked(kAddToSelection, column_, row_);
  };
  switch (mode_) {
    case 1:
    case 4:
      if (control && IsSelected(column_, row_) && grid_->GetSingleToggleDeselects()) {
        SelectClicked(kRemoveFromSelection, -1, -1);
      } else {
        SelectClicked(kReplaceSelection, column_, row_);
      }
      break;
    case 2:
    case 5:
    case 8: extendOrGo(); break;
    case 3:
    case 6:
      // Neither key and both keys mean the same: a plain replacing click.
      if (shift == control) SelectClicked(kReplaceSelection, column_, row_);
      else if (shift) extendOrGo();
      else startToggling(IsSelected(column_, row_));
      break;
    case 7: SelectClicked(kReplaceSelection, column_, row_); break;
    case 9:
    case 10:
      // Mode 9 toggling only adds; mode 10 deselects when the clicked cell was already selected.
      if (shift && !control) extendOrGo();
      else if (control && !shift) startToggling(mode_ == 10 && IsSelected(column_, row_));
      else SelectClicked(kReplaceSelection, column_, row_);
      break;
    default: break;
  }
  if (toggling_) {
    // The snapshot is taken after the click's own change, so the clicked cell is already added or
    // removed in it.
    grid_->CopySelection(&original_);
    anchorColumn_ = column_;
    anchorRow_ = row_;
  }
}

void VGridSelectDragger::DrawBand() {
  // None of these flags changes after the constructor, so a band that was drawn is also erased.
  if (!toggling_ || !deselecting_ || !rubberBand_) return;
  grid_->DrawRangeOutline(Span(anchorColumn_, anchorRow_, column_, row_));
}

void VGridSelectDragger::BeginDrag(VPort*) { DrawBand(); }
void VGridSelectDragger::EndDrag(VPort*, VFrame*) { DrawBand(); }
void VGridSelectDragger::DrawFeedback(VPort*, bool) {}

void VGridSelectDragger::DragMoved(VPort*, VFrame*, VFrame*, int32_t, int32_t) {
  // The mouse in the area's content coordinates, from the point the drag
  // has just read.
  int32_t ax = 0, ay = 0;
  area_->GetScreenOrigin(&ax, &ay);
  const int32_t x = screenX_ - ax + area_->GetScrollX(), y = screenY_ - ay + area_->GetScrollY();
  if (x < 0 || y < 0) return;
  const bool cells = areaKind_ == kGridCellsArea;
  const int32_t width = cells || areaKind_ == kGridColumnHeaderArea ? area_->GetContentWidth() : area_->GetWidth();
  const int32_t height = cells || areaKind_ == kGridRowHeaderArea ? area_->GetContentHeight() : area_->GetHeight();
  if (x > width || y > height) return;
  int32_t column = 0, row = 0;
  grid_->CellAtClamped(x, y, &column, &row, true);
  switch (mode_) {
    case 2:
    case 3:
      // Only a new row matters, since the span covers whole rows; sideways movement would repeat
      // the same selection.
      if (row == row_) return;
      break;
    case 5:
    case 6:
      if (column == column_) return;
      break;
    case 8:
    case 9:
    case 10:
      if (column == column_ && row == row_) return;
      break;
    // Single-selection modes 1, 4 and 7 end here, so dragging leaves the clicked selection alone.
    default: return;
  }
  // Erases the band at the old cell, so it must come before column_ and row_ change.
  DrawBand();
  column_ = column;
  row_ = row;
  if (toggling_) {
    VGridRangeList result;
    // Starting again from the snapshot on each move lets the block shrink: cells it no longer
    // covers return to their earlier state.
    VGridRange::CopyList(original_, result);
    const VGridRange span = Span(anchorColumn_, anchorRow_, column, row);
    if (deselecting_) VGridRange::SubtractFromList(span, result);
    else VGridRange::AddToList(span, result);
    // An adding drag keeps the anchor as current cell; a deselecting one lets the grid pick a cell
    // that is still selected.
    grid_->SelectList(&result, kReplaceSelection, deselecting_ ? -1 : anchorColumn_, deselecting_ ? -1 : anchorRow_,
                      true);
    result.RemoveAll(false);
  } else {
    int32_t currentColumn = 0, currentRow = 0;
    grid_->GetCurrentCell(&currentColumn, &currentRow);
    if (currentColumn <= 0 || currentRow <= 0) currentColumn = anchorColumn_, currentRow = anchorRow_;
    if (currentColumn <= 0 || currentRow <= 0) currentColumn = column, currentRow = row;
    const VGridRange span = Span(currentColumn, currentRow, column, row);
    grid_->Select(&span, kReplaceSelection, -1, -1, true);
  }
  DrawBand();
}

void VGridSelectDragger::AutoScroll(VPort* port, int32_t dh, int32_t dv) {
  // Scrolling moves the pixels under the band, so it is erased first and drawn afresh afterwards.
  DrawBand();
  VDragger::AutoScroll(port, dh, dv);
  DrawBand();
  const int32_t h = std::abs(dh), v = std::abs(dv);
  // The limit keeps the unsigned cast from wrapping: at 49 and 49 the wait is (100 - 98) / 10 = 0
  // ticks, at 20 and 0 it is 8.
  if (h <= kSlowScrollLimit && v <= kSlowScrollLimit) DelayTicks(uint32_t((100 - h - v) / 10));
}
