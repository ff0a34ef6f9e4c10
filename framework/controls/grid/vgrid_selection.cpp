// The grid's selection and current cell: the selection operations, the
// current cell and its movement, the queries, and the redraw of only the
// cells whose selected state changes.
//
// The changed cells of an operation are the symmetric difference of the
// selection before and after it, computed with the range set operations;
// inverting them (and moving the current-cell frame) turns the old marks
// into the new ones without redrawing the grid.
#include <algorithm>

#include "framework/controls/grid/vgrid.h"
#include "framework/controls/grid/vgrid_select_dragger.h"
#include "framework/core/values/varray_value.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/geometry/vregion.h"
#include "platform/base/errors.h"

namespace {

// Select and SelectList check an operation by range, so replace must stay the lowest value, remove
// the highest, and the three consecutive.
constexpr int16_t kReplace = 0;
constexpr int16_t kAdd = 1;
constexpr int16_t kRemove = 2;

// (old minus new) plus (new minus old), into changed.
void SymmetricChange(const VGridRangeList& before, const VGridRangeList& after, VGridRangeList* changed) {
  // CopyList appends, so changed has to come in empty. With columns 1 to 3 before and 2 to 5 after
  // in one row, the first half leaves column 1 and the second adds columns 4 to 5. The halves
  // share no cell, which matters because a cell inverted twice would keep its old mark.
  VGridRange::CopyList(before, *changed);
  for (int32_t i = 1; i <= after.GetCount(); ++i) VGridRange::SubtractFromList(*after.GetAt(i), *changed);
  VGridRangeList added;
  VGridRange::CopyList(after, added);
  for (int32_t i = 1; i <= before.GetCount(); ++i) VGridRange::SubtractFromList(*before.GetAt(i), added);
  for (int32_t i = 1; i <= added.GetCount(); ++i) VGridRange::AddToList(*added.GetAt(i), *changed);
  added.RemoveAll(false);
}

// Inverts what changed since the selection was before and the current cell
// was (oldColumn, oldRow); nothing when nothing did.
void RedrawChangeSince(VGrid* grid, const VGridRangeList& before, int32_t oldColumn, int32_t oldRow) {
  VGridRangeList changed;
  // The grid must already hold the new selection and current cell here; only the old state comes
  // in as arguments.
  SymmetricChange(before, grid->GetSelection(), &changed);
  const int32_t column = grid->GetCurrentColumn(), row = grid->GetCurrentRow();
  if (changed.GetCount() > 0 || oldColumn != column || oldRow != row) {
    grid->RedrawSelectionChange(oldColumn, oldRow, column, row, changed);
  }
  changed.RemoveAll(false);
}

// The smallest (least) or largest value of a field over the ranges, an open
// end counting as openAs; 0 for no range.
int32_t SelectionExtreme(const VGridRangeList& list, int32_t VGridRange::*field, int32_t openAs, bool least) {
  int32_t found = 0;
  for (int32_t i = 1; i <= list.GetCount(); ++i) {
    int32_t value = list.GetAt(i)->*field;
    // With 20 columns, right edges of 4 and open give 20 rather than the open-end number. Smallest
    // values are compared as stored, so openAs has no effect on them.
    if (value == kGridOpenEnd && !least) value = openAs;
    // The first range sets the starting value; otherwise the initial 0 would win as the smallest.
    if (i == 1 || (least ? value < found : value > found)) found = value;
  }
  return found;
}

template <typename P>
bool AnyRange(const VGridRangeList& list, P pred) {
  for (int32_t i = 1; i <= list.GetCount(); ++i) {
    if (pred(*list.GetAt(i))) return true;
  }
  return false;
}

// An empty selection starts by the mode: a row, a column or a cell (made
// current), at the given indexes.
void StartSelection(VGrid* grid, int32_t column, int32_t row, bool redraw) {
  // Index 0 means that no row or column was found, and then nothing is selected. In the row and
  // column modes -1, -1 makes the start of the new range current, for example (1, row). Mode 0
  // selects nothing.
  const int16_t mode = grid->GetSelectionMode();
  if (mode >= 1 && mode <= 3) {
    if (row > 0) grid->SelectRows(row, 1, kReplace, -1, -1, redraw);
  } else if (mode >= 4 && mode <= 6) {
    if (column > 0) grid->SelectColumns(column, 1, kReplace, -1, -1, redraw);
  } else if (mode >= 7 && mode <= 10) {
    if (column > 0 && row > 0) grid->SelectCell(column, row, kReplace, column, row, redraw);
  }
}

}  // namespace

// --- set operations ---------------------------------------------------------

void VGrid::AddRangeToList(const VGridRange* range, VGridRangeList* list) {
  if (range && list) VGridRange::AddToList(*range, *list);
}

void VGrid::SubtractRangeFromList(const VGridRange* range, VGridRangeList* list) {
  if (range && list) VGridRange::SubtractFromList(*range, *list);
}

// --- selecting ----------------------------------------------------------------

void VGrid::Select(const VGridRange* range, int16_t operation, int32_t column, int32_t row, bool redraw) {
  // A null range or unknown operation leaves the selection and the current cell untouched.
  if (!range || operation < kReplace || operation > kRemove) return;
  const bool drawn = redraw && selectionShown_;
  VGridRangeList before;
  // The old selection is copied only when the change will be drawn, and before the switch below
  // alters it.
  if (drawn) VGridRange::CopyList(selection_, before);
  const int32_t oldColumn = currentColumn_, oldRow = currentRow_;
  switch (operation) {
    case kReplace:
      selection_.RemoveAll(false);
      VGridRange::AddToList(*range, selection_);
      break;
    case kAdd:
      VGridRange::AddToList(*range, selection_);
      break;
    default:
      VGridRange::SubtractFromList(*range, selection_);
      break;
  }
  // Clipped first, so that a current cell chosen from the selection lies in
  // the grid.
  ClipSelection();
  // The pair -1, -1 asks for the old cell if it is still selected, else for the start of a range.
  // Other values are stored as given, without a check against the selection.
  SetCurrentCell(column, row);
  if (drawn) {
    RedrawChangeSince(this, before, oldColumn, oldRow);
    before.RemoveAll(false);
  }
  // Merging regroups ranges without changing which cells are selected, so it can follow the
  // redraw. Take cell (1, 1) and a block of columns 2 to 3, rows 1 to 2: removing row 2 leaves (1,
  // 1) and columns 2 to 3 of row 1, which now share their rows and join into columns 1 to 3.
  if (operation == kRemove && selection_.GetCount() > 1) {
    // Fragments of a removal merge with their neighbours when added back.
    VGridRangeList fragments;
    // The ranges are moved aside first because AddToList builds the result in selection_ itself.
    VGridRange::CopyList(selection_, fragments);
    selection_.RemoveAll(false);
    for (int32_t i = 1; i <= fragments.GetCount(); ++i) VGridRange::AddToList(*fragments.GetAt(i), selection_);
    fragments.RemoveAll(false);
  }
}

void VGrid::SelectList(const VGridRangeList* list, int16_t operation, int32_t column, int32_t row, bool redraw) {
  if (!list || operation < kReplace || operation > kRemove) return;
  const bool drawn = redraw && selectionShown_;
  VGridRangeList before;
  if (drawn) VGridRange::CopyList(selection_, before);
  const int32_t oldColumn = currentColumn_, oldRow = currentRow_;
  // The list must be separate from selection_, which is emptied here before the list is read.
  // Replacing with an empty list clears the selection, and -1, -1 then gives the current cell (0,
  // 0).
  if (operation == kReplace) selection_.RemoveAll(false);
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    if (operation == kRemove) VGridRange::SubtractFromList(*list->GetAt(i), selection_);
    else VGridRange::AddToList(*list->GetAt(i), selection_);
  }
  ClipSelection();
  SetCurrentCell(column, row);
  // All ranges are applied before the one redraw, so cells that leave and return within the
  // operation are not inverted.
  if (drawn) {
    RedrawChangeSince(this, before, oldColumn, oldRow);
    before.RemoveAll(false);
  }
}

void VGrid::SelectCell(int32_t column, int32_t row, int16_t operation, int32_t currentColumn, int32_t currentRow,
                       bool redraw) {
  const VGridRange cell(column, row, column, row);
  Select(&cell, operation, currentColumn, currentRow, redraw);
}

void VGrid::SelectBlock(int32_t column, int32_t columnCount, int32_t row, int32_t rowCount, int16_t operation,
                        int32_t currentColumn, int32_t currentRow, bool redraw) {
  if (columnCount < 1 || rowCount < 1) return;
  // The ends are summed in 64 bits and capped: first column 3 with a count of kGridOpenEnd would
  // overflow int32, and becomes an open end instead.
  const VGridRange block(column, row, int32_t(std::min<int64_t>(int64_t(column) + columnCount - 1, kGridOpenEnd)),
                         int32_t(std::min<int64_t>(int64_t(row) + rowCount - 1, kGridOpenEnd)));
  Select(&block, operation, currentColumn, currentRow, redraw);
}

void VGrid::SelectRows(int32_t first, int32_t count, int16_t operation, int32_t currentColumn, int32_t currentRow,
                       bool redraw) {
  // Column 1 with kGridOpenEnd columns ends at 1 + kGridOpenEnd - 1, exactly the open end, which
  // is the form IsRowSelected asks about.
  SelectBlock(1, kGridOpenEnd, first, count, operation, currentColumn, currentRow, redraw);
}

void VGrid::SelectColumns(int32_t first, int32_t count, int16_t operation, int32_t currentColumn,
                          int32_t currentRow, bool redraw) {
  SelectBlock(first, count, 1, kGridOpenEnd, operation, currentColumn, currentRow, redraw);
}

void VGrid::SelectAll(int32_t column, int32_t row, bool redraw) {
  // Clearing the current cell first makes a column and row of -1, -1 choose the start of the
  // selection. Otherwise the old cell would count as still selected and stay current.
  if (redraw) SetCurrentCellAndFrame(0, 0);
  else SetCurrentCell(0, 0);
  const VGridRange everything(1, 1, kGridOpenEnd, kGridOpenEnd);
  Select(&everything, kReplace, column, row, redraw);
}

void VGrid::SelectNone(int32_t column, int32_t row, bool redraw) {
  if (redraw) SetCurrentCellAndFrame(0, 0);
  else SetCurrentCell(0, 0);
  const VGridRange everything(1, 1, kGridOpenEnd, kGridOpenEnd);
  // Removing everything empties the selection, so -1, -1 ends with no current cell, stored as (0,
  // 0).
  Select(&everything, kRemove, column, row, redraw);
}

void VGrid::ClipSelection() {
  // Walks backwards so that removing a range does not shift the positions still to be visited.
  for (int32_t i = selection_.GetCount(); i >= 1; --i) {
    VGridRange* range = selection_.GetAt(i);
    // A range wholly before the first track or past the last is none of the
    // grid's cells.
    if (range->left > columns_.count || range->top > rows_.count || range->right < 1 || range->bottom < 1) {
      selection_.RemoveAt(i, false);
      continue;
    }
    // Starts before the first track would make whole rows (columns) look
    // partial and put the current cell outside the grid.
    range->left = std::max(range->left, int32_t(1));
    range->top = std::max(range->top, int32_t(1));
    // Open ends stay open, because SelectionReachesLastColumn recognises them by that value. With
    // 10 columns, 8 to 15 becomes 8 to 10, while 8 to the open end is kept.
    if (range->right != kGridOpenEnd && range->right > columns_.count) range->right = columns_.count;
    if (range->bottom != kGridOpenEnd && range->bottom > rows_.count) range->bottom = rows_.count;
  }
}

// --- current cell -------------------------------------------------------------

void VGrid::StoreCurrentCell(int32_t column, int32_t row) { currentColumn_ = column, currentRow_ = row; }

void VGrid::SetCurrentCell(int32_t column, int32_t row) {
  if (column == -1 && row == -1) {
    // A current cell that is still selected wins over the search below, so extending a selection
    // does not move it.
    if ((currentColumn_ != 0 || currentRow_ != 0) && IsCellSelected(currentColumn_, currentRow_)) return;
    column = row = 0;
    int64_t best = INT64_MAX;
    for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
      const VGridRange* range = selection_.GetAt(i);
      // Picks the range start with the smallest column plus row; on a tie the earlier range in the
      // list stays. Starts at (4, 1) and (2, 2) give sums 5 and 4, so (2, 2) is chosen. The sum is
      // taken in 64 bits because both parts can be large.
      if (int64_t(range->left) + range->top < best) {
        best = int64_t(range->left) + range->top;
        column = range->left, row = range->top;
      }
    }
  }
  if (column != currentColumn_ || row != currentRow_) StoreCurrentCell(column, row);
}

void VGrid::SetCurrentCellAndFrame(int32_t column, int32_t row) {
  const int32_t oldColumn = currentColumn_, oldRow = currentRow_;
  SetCurrentCell(column, row);
  // The empty list means that no cell changes its selected state; only the frame moves from the
  // old cell to the new.
  if (selectionShown_ && currentFrameShown_ && (oldColumn != currentColumn_ || oldRow != currentRow_)) {
    const VGridRangeList nothing;
    RedrawSelectionChange(oldColumn, oldRow, currentColumn_, currentRow_, nothing);
  }
}

void VGrid::GetCurrentCell(int32_t* column, int32_t* row) const {
  *column = currentColumn_;
  *row = currentRow_;
}

bool VGrid::IsCurrentCell(int32_t column, int32_t row) const {
  return column == currentColumn_ && row == currentRow_;
}

void VGrid::GoToCell(int32_t column, int32_t row, bool scroll, int16_t redrawMode) {
  if (column != currentColumn_ || row != currentRow_) {
    // Done before the current cell changes, while its old indexes are still at hand. A cell of (0,
    // 0) means there is none to leave.
    if (currentColumn_ > 0 && currentRow_ > 0) DropEmptyCell(currentColumn_, currentRow_);
    // Going to an unselected cell replaces the whole selection with it; going to a selected one
    // leaves the selection alone. (0, 0) is exempt because it only clears the current cell.
    if ((column != 0 || row != 0) && !IsCellSelected(column, row)) {
      SelectCell(column, row, kReplace, column, row, redrawMode != 0);
    } else if (redrawMode != 0) {
      SetCurrentCellAndFrame(column, row);
    } else {
      SetCurrentCell(column, row);
    }
  }
  // Scrolling happens even when the requested cell was already current.
  if (scroll) ScrollToCurrentCell(0, true, redrawMode);
}

// --- moving the current cell --------------------------------------------------

namespace {

// The next (step 1) or previous (step -1) index from index within
// [1, last], the shown one when skipping hidden; 0 past the end.
template <typename Shown>
int32_t StepIndex(int32_t index, int32_t step, int32_t last, bool skipHidden, Shown shown) {
  // The start index itself is not tried, so 0 with step 1 begins at 1. From 3 with 4 hidden the
  // result is 5. The 64-bit counter lets the step past a large index end the loop instead of
  // overflowing.
  for (int64_t i = int64_t(index) + step; i >= 1 && i <= last; i += step) {
    if (!skipHidden || shown(int32_t(i))) return int32_t(i);
  }
  return 0;
}

// From a range's edge index towards its other edge (step 1 from the start,
// -1 from the end), the first shown index when skipping hidden; the edge
// itself when none of the range is shown.
template <typename Step>
int32_t ShownFromEdge(int32_t edge, int32_t otherEdge, int32_t step, bool skipHidden, Step stepFrom,
                      bool edgeShown) {
  if (!skipHidden || edgeShown) return edge;
  const int32_t found = stepFrom(edge);
  // In a range of 4 to 6 with 4 and 5 hidden the result is 6. If 6 is hidden too, the step finds 7
  // or nothing, both outside the range, and the edge 4 is returned.
  const bool inside = found > 0 && (step > 0 ? found <= otherEdge : found >= otherEdge);
  return inside ? found : edge;
}

}  // namespace

// Four cases follow: no selection starts one, a selection without a current cell gets one, a
// selection of just the current cell walks the whole grid, and a larger selection is walked range
// by range. With across the column advances first, otherwise the row.
void VGrid::MoveToNextCell(bool across, bool scroll, bool skipHidden, int16_t redrawMode) {
  const int32_t lastColumn = columns_.extent, lastRow = rows_.extent;
  auto nextColumn = [&](int32_t c) {
    return StepIndex(c, 1, lastColumn, skipHidden, [this](int32_t i) { return IsColumnShown(i); });
  };
  auto nextRow = [&](int32_t r) {
    return StepIndex(r, 1, lastRow, skipHidden, [this](int32_t i) { return IsRowShown(i); });
  };
  // A range's first shown column (row) up to its end, where the walk
  // enters a row (column) or a range.
  auto firstColumn = [&](int32_t left, int32_t right) {
    return ShownFromEdge(left, right, 1, skipHidden, nextColumn, IsColumnShown(left));
  };
  auto firstRow = [&](int32_t top, int32_t bottom) {
    return ShownFromEdge(top, bottom, 1, skipHidden, nextRow, IsRowShown(top));
  };
  if (selection_.GetCount() == 0) {
    StartSelection(this, nextColumn(0), nextRow(0), redrawMode == 2);
  } else if (currentColumn_ == 0 && currentRow_ == 0) {
    // The pair -1, -1 lets SetCurrentCell choose the start of a selected range.
    if (redrawMode != 0) SetCurrentCellAndFrame(-1, -1);
    else SetCurrentCell(-1, -1);
  } else if (IsSelectionCurrentCell()) {
    int32_t column = currentColumn_, row = currentRow_;
    if (across) {
      // In a grid of 5 columns and 3 rows, all shown, (5, 1) goes to (1, 2) and (5, 3) wraps to
      // (1, 1).
      column = nextColumn(column);
      if (column == 0) {
        column = nextColumn(0);
        row = nextRow(row);
        if (row == 0) row = nextRow(0);
      }
    } else {
      row = nextRow(row);
      if (row == 0) {
        row = nextRow(0);
        column = nextColumn(column);
        if (column == 0) column = nextColumn(0);
      }
    }
    // An index is still 0 when no column or row is shown at all; the current cell then stays.
    if (column > 0 && row > 0) GoToCell(column, row, false, redrawMode);
  } else {
    int32_t index = 1;
    for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
      if (selection_.GetAt(i)->ContainsCell(currentColumn_, currentRow_)) {
        index = i;
        break;
      }
    }
    // A copy is kept, since the edges are needed throughout the step while next may refer to
    // another range.
    const VGridRange range = *selection_.GetAt(index);
    // Open ends are brought down to the last index, so that the walk does not look for cells
    // beyond the grid.
    const int32_t right = std::min(range.right, lastColumn), bottom = std::min(range.bottom, lastRow);
    int32_t column = 0, row = 0;
    if (range.ContainsCell(currentColumn_, currentRow_)) {
      if (across) {
        const int32_t c = nextColumn(currentColumn_);
        const int32_t r = nextRow(currentRow_);
        // StepIndex returns 0 for nothing found, which would pass the comparison with right alone,
        // hence the test for c > 0. In columns 2 to 4 and rows 3 to 5, (4, 3) goes across to (2,
        // 4), and (4, 5) leaves the range.
        if (c > 0 && c <= right) column = c, row = currentRow_;
        else if (r > 0 && r <= bottom) column = firstColumn(range.left, right), row = r;
      } else {
        const int32_t r = nextRow(currentRow_);
        const int32_t c = nextColumn(currentColumn_);
        if (r > 0 && r <= bottom) column = currentColumn_, row = r;
        else if (c > 0 && c <= right) column = c, row = firstRow(range.top, bottom);
      }
    }
    // Column 0 records that no step inside the range was found. With three ranges, index 3 leads
    // to (3 % 3) + 1 = 1; a lone range gives (1 % 1) + 1 = 1 and starts over.
    if (column == 0) {
      // Past the range's end (or the current cell lies in none): the next
      // range, the first after the last.
      const VGridRange* next = selection_.GetAt(range.ContainsCell(currentColumn_, currentRow_)
                                                    ? (index % selection_.GetCount()) + 1
                                                    : index);
      column = firstColumn(next->left, std::min(next->right, lastColumn));
      row = firstRow(next->top, std::min(next->bottom, lastRow));
    }
    // The target lies in a selected range, so GoToCell moves only the current cell and the
    // selection survives. Its own scrolling is off because the scroll below serves all the cases.
    GoToCell(column, row, false, redrawMode);
  }
  if (scroll) ScrollToCurrentCell(0, true, redrawMode);
}

void VGrid::MoveToPreviousCell(bool across, bool scroll, bool skipHidden, int16_t redrawMode) {
  auto previousColumn = [&](int32_t c) {
    return StepIndex(c, -1, columns_.count, skipHidden, [this](int32_t i) { return IsColumnShown(i); });
  };
  auto previousRow = [&](int32_t r) {
    return StepIndex(r, -1, rows_.count, skipHidden, [this](int32_t i) { return IsRowShown(i); });
  };
  // The arguments run from the end to the start, matching the step of -1: the search goes from the
  // last column or row back towards the first.
  auto lastColumn = [&](int32_t right, int32_t left) {
    return ShownFromEdge(right, left, -1, skipHidden, previousColumn, IsColumnShown(right));
  };
  auto lastRow = [&](int32_t bottom, int32_t top) {
    return ShownFromEdge(bottom, top, -1, skipHidden, previousRow, IsRowShown(bottom));
  };
  if (selection_.GetCount() == 0) {
    // Starts at the very last column and row, whether shown or not, unlike the forward walk, which
    // looks for shown ones.
    StartSelection(this, columns_.count, rows_.count, redrawMode == 2);
  } else if (currentColumn_ == 0 && currentRow_ == 0) {
    if (redrawMode != 0) SetCurrentCellAndFrame(-1, -1);
    else SetCurrentCell(-1, -1);
  } else if (IsSelectionCurrentCell()) {
    // Wrapping backwards lands on the last column or row as it is.
    int32_t column = currentColumn_, row = currentRow_;
    if (across) {
      column = previousColumn(column);
      if (column == 0) {
        column = columns_.count;
        row = previousRow(row);
        if (row == 0) row = rows_.count;
      }
    } else {
      row = previousRow(row);
      if (row == 0) {
        row = rows_.count;
        column = previousColumn(column);
        if (column == 0) column = columns_.count;
      }
    }
    if (column > 0 && row > 0) GoToCell(column, row, false, redrawMode);
  } else {
    const int32_t count = selection_.GetCount();
    // Index 0 marks a current cell outside all the ranges; the step inside a range is then
    // skipped.
    int32_t index = 0;
    for (int32_t i = 1; i <= count; ++i) {
      if (selection_.GetAt(i)->ContainsCell(currentColumn_, currentRow_)) {
        index = i;
        break;
      }
    }
    int32_t column = 0, row = 0;
    if (index > 0) {
      const VGridRange range = *selection_.GetAt(index);
      const int32_t right = std::min(range.right, columns_.count);
      const int32_t bottom = std::min(range.bottom, rows_.count);
      if (across) {
        const int32_t c = previousColumn(currentColumn_);
        const int32_t r = previousRow(currentRow_);
        // No separate test for 0 is needed going backwards: ClipSelection keeps range starts at 1
        // or more, so 0 fails the comparison. In columns 2 to 4, (2, 4) goes across to (4, 3) when
        // those are shown.
        if (c >= range.left) column = c, row = currentRow_;
        else if (r >= range.top) column = lastColumn(right, range.left), row = r;
      } else {
        const int32_t r = previousRow(currentRow_);
        const int32_t c = previousColumn(currentColumn_);
        if (r >= range.top) column = currentColumn_, row = r;
        else if (c >= range.left) column = c, row = lastRow(bottom, range.top);
      }
    }
    if (column == 0 || row == 0) {
      // Before the range's start: the previous range, the last before the
      // first (the first range when the current cell lies in none).
      const VGridRange* previous = selection_.GetAt(index == 0 ? 1 : (index == 1 ? count : index - 1));
      // An open end is replaced by the last index before searching: a range of whole columns in a
      // grid of 50 rows is entered at row 50, or at the nearest shown row above it.
      column = lastColumn(std::min(previous->right, columns_.count), previous->left);
      row = lastRow(std::min(previous->bottom, rows_.count), previous->top);
    }
    GoToCell(column, row, false, redrawMode);
  }
  if (scroll) ScrollToCurrentCell(0, true, redrawMode);
}

// --- showing ------------------------------------------------------------------

void VGrid::ShowSelection(bool flag) {
  if ((selectionShown_ != 0) == flag) return;
  if (flag) {
    // The flag is on during both redraws: set before the marks appear and cleared after they are
    // gone. Since inverting is its own undo, passing the full selection draws the marks in one
    // case and erases them in the other.
    selectionShown_ = 1;
    RedrawSelectionChange(0, 0, currentColumn_, currentRow_, selection_);
  } else {
    RedrawSelectionChange(currentColumn_, currentRow_, 0, 0, selection_);
    selectionShown_ = 0;
  }
}

void VGrid::ShowCurrentCellFrame(bool flag) {
  if ((currentFrameShown_ != 0) == flag) return;
  const int32_t column = currentColumn_, row = currentRow_;
  // Without a current cell there is no frame to draw or erase, so only the flag changes.
  if (column == 0 && row == 0) {
    currentFrameShown_ = flag ? 1 : 0;
    return;
  }
  if (flag) {
    // Forgetting the cell first makes GoToCell see a change; with the cell still stored it would
    // return without drawing the frame.
    StoreCurrentCell(0, 0);
    currentFrameShown_ = 1;
    GoToCell(column, row, false, 1);
  } else {
    // Going to (0, 0) erases the frame while the flag still allows drawing. The cell is then put
    // back silently, and the flag is cleared last.
    GoToCell(0, 0, false, 1);
    SetCurrentCell(column, row);
    currentFrameShown_ = 0;
  }
}

void VGrid::SetSelectionMode(int16_t mode) { selectionMode_ = mode; }
int16_t VGrid::GetSelectionMode() const { return selectionMode_; }
bool VGrid::GetSingleToggleDeselects() const { return singleToggleDeselects_ != 0; }

// --- queries ------------------------------------------------------------------

int16_t VGrid::GetSelectionKind() const {
  // The kinds are grouped like the selection modes: 1 to 3 for rows, 4 to 6 for columns, 7 to 9
  // for cells, and 10 for everything. Within a group the number tells one item, one run, or
  // several ranges: row 4 alone is 1, rows 4 to 6 are 2, rows 4 and 9 are 3. Whole rows mixed with
  // whole columns give 9.
  const int32_t count = selection_.GetCount();
  if (count == 0) return 0;
  if (count == 1) {
    const VGridRange* range = selection_.GetFirst();
    if (range->IsEverything()) return 10;
    if (range->IsWholeRows()) return range->top == range->bottom ? 1 : 2;
    if (range->IsWholeColumns()) return range->left == range->right ? 4 : 5;
    return range->left == range->right && range->top == range->bottom ? 7 : 8;
  }
  if (SelectionIsWholeColumns()) return 6;
  if (SelectionIsWholeRows()) return 3;
  return 9;
}

bool VGrid::IsRangeSelected(const VGridRange* range) const {
  // An empty range counts as not selected, although subtracting from it would trivially leave
  // nothing.
  if (!range || range->IsEmpty() || selection_.GetCount() == 0) return false;
  VGridRangeList rest;
  VGridRange::AddToList(*range, rest);
  for (int32_t i = 1; i <= selection_.GetCount() && rest.GetCount() > 0; ++i) {
    // Several ranges may cover the asked one together: columns 1 to 4 of a row are selected when
    // one range holds 1 to 2 and another 3 to 4. What remains after all the subtractions is
    // unselected.
    VGridRange::SubtractFromList(*selection_.GetAt(i), rest);
  }
  const bool selected = rest.GetCount() == 0;
  rest.RemoveAll(false);
  return selected;
}

bool VGrid::IsCellSelected(int32_t column, int32_t row) const {
  return AnyRange(selection_, [&](const VGridRange& r) { return r.ContainsCell(column, row); });
}

bool VGrid::IsColumnSelected(int32_t column) const {
  const VGridRange whole(column, 1, column, kGridOpenEnd);
  return IsRangeSelected(&whole);
}

bool VGrid::IsRowSelected(int32_t row) const {
  // The open end is part of the question: in a grid of 10 columns, cells 1 to 10 selected as a
  // bounded block leave 11 to the open end uncovered, so the row does not count as selected.
  const VGridRange whole(1, row, kGridOpenEnd, row);
  return IsRangeSelected(&whole);
}

bool VGrid::IsSelectionCurrentCell() const {
  // One range is not enough; it must be exactly the current cell. The move methods use this to
  // choose between walking the grid and walking the selection.
  if (selection_.GetCount() != 1) return false;
  return selection_.GetFirst()->Equals(VGridRange(currentColumn_, currentRow_, currentColumn_, currentRow_));
}

bool VGrid::IsRangeValid(const VGridRange* range) const {
  if (!range) return false;
  auto valid = [](int32_t start, int32_t end, int32_t count) {
    // An open end is accepted at the start as well, but start <= end then requires the end to be
    // open too. With a count of 0 that pair is the one that passes.
    const bool startOk = start == kGridOpenEnd || (start >= 1 && start <= count);
    const bool endOk = end == kGridOpenEnd || (end >= 1 && end <= count);
    return startOk && endOk && start <= end;
  };
  return valid(range->left, range->right, columns_.count) && valid(range->top, range->bottom, rows_.count);
}

bool VGrid::GetCurrentRange(VGridRange* range) const {
  if (currentColumn_ == 0 && currentRow_ == 0) return false;
  // With nothing selected, the current cell stands as a range of one cell. If there is a selection
  // but none of its ranges holds the cell, the result is false and the output is left as it was.
  if (selection_.GetCount() == 0) {
    *range = VGridRange(currentColumn_, currentRow_, currentColumn_, currentRow_);
    return true;
  }
  for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
    if (selection_.GetAt(i)->ContainsCell(currentColumn_, currentRow_)) {
      *range = *selection_.GetAt(i);
      return true;
    }
  }
  return false;
}

int32_t VGrid::GetSelectionLeft() const { return SelectionExtreme(selection_, &VGridRange::left, 0, true); }
int32_t VGrid::GetSelectionTop() const { return SelectionExtreme(selection_, &VGridRange::top, 0, true); }
int32_t VGrid::GetSelectionRight() const {
  return SelectionExtreme(selection_, &VGridRange::right, columns_.count, false);
}
int32_t VGrid::GetSelectionBottom() const {
  return SelectionExtreme(selection_, &VGridRange::bottom, rows_.count, false);
}

bool VGrid::SelectionReachesLastColumn() const {
  // Only an open end counts; a range that ends exactly at the present last column does not.
  return AnyRange(selection_, [](const VGridRange& r) { return r.right == kGridOpenEnd; });
}
bool VGrid::SelectionReachesLastRow() const {
  return AnyRange(selection_, [](const VGridRange& r) { return r.bottom == kGridOpenEnd; });
}
bool VGrid::SelectionIsWholeColumns() const {
  // The count is tested because AnyRange finds no offender in an empty list, which would make an
  // empty selection pass as whole columns.
  return selection_.GetCount() > 0 && !AnyRange(selection_, [](const VGridRange& r) { return !r.IsWholeColumns(); });
}
bool VGrid::SelectionIsWholeRows() const {
  return selection_.GetCount() > 0 && !AnyRange(selection_, [](const VGridRange& r) { return !r.IsWholeRows(); });
}

void VGrid::CopySelection(VGridRangeList* list) const {
  // Copies are added behind what the list already holds, and they belong to the caller's list.
  if (list) VGridRange::CopyList(selection_, *list);
}

OSErr VGrid::GetSelectionArrays(VArrayValue* lefts, VArrayValue* tops, VArrayValue* rights,
                                VArrayValue* bottoms) const {
  const int32_t count = selection_.GetCount();
  // The order must match values in the fill loop below, which pairs the two by index. A null array
  // is skipped, so callers can ask for some of the edges only.
  VArrayValue* arrays[4] = {lefts, tops, rights, bottoms};
  OSErr err = qzerr::kNone;
  // Iterating by reference lets a failed array be set to null here, so that the fill loop passes
  // it over while the others are still filled.
  for (VArrayValue*& array : arrays) {
    if (!array) continue;
    array->SetCount(count, true);
    if (array->GetCount() != count) {
      // The array could not grow: it keeps its old values and is not filled.
      err = qzerr::kMemFull;
      array = nullptr;
    }
  }
  // The list's first range goes to the last index.
  for (int32_t i = 1; i <= count; ++i) {
    const VGridRange* range = selection_.GetAt(i);
    // With three ranges, positions 1, 2 and 3 go to indexes 3, 2 and 1. Open ends are written as
    // kGridOpenEnd, not as the last column or row.
    const int32_t index = count - i + 1;
    const int32_t values[4] = {range->left, range->top, range->right, range->bottom};
    for (int32_t k = 0; k < 4; ++k) {
      if (arrays[k]) arrays[k]->SetLong(values[k], index);
    }
  }
  return err;
}

VRegion* VGrid::GetSelectionRegion(VGridAreaView* area) const {
  // The caller owns the returned region and must delete it; null means that there is nothing to
  // show in this area.
  if (!area || selection_.GetCount() == 0) return nullptr;
  VRegion* region = new VRegion;
  if (!region) return nullptr;
  AddRangesRegion(area, selection_, region);
  if (region->IsEmpty()) {
    delete region;
    return nullptr;
  }
  // Content coordinates of the area to its window's.
  VPoint origin;
  area->SetPointToOrigin(&origin);
  // A region at x 200 in an area scrolled by 150, with its origin at 40, moves to 200 + 40 - 150 =
  // 90.
  region->SetPosition(region->x + origin.x - area->GetScrollX(), region->y + origin.y - area->GetScrollY());
  return region;
}

// --- the mouse ------------------------------------------------------------------

void VGrid::TrackSelection(VGridAreaView* area, VMouseEvent& event) {
  // An empty grid has no cell to clamp the mouse to, so tracking does not start.
  if (!area || rows_.count == 0 || columns_.count == 0) return;
  const int16_t kind = area->GetAreaKind();
  if (kind != kGridCellsArea && kind != kGridColumnHeaderArea && kind != kGridRowHeaderArea) return;
  // The event is in the area's content coordinates; the dragger follows
  // the mouse over the whole grid.
  int32_t column = 0, row = 0;
  // The cell is looked up in the area's content coordinates, before the event is converted for the
  // dragger.
  CellAtClamped(event.x, event.y, &column, &row, true);
  VPoint areaOrigin, gridOrigin;
  area->SetPointToOrigin(&areaOrigin);
  SetPointToOrigin(&gridOrigin);
  VMouseEvent inGrid(event);
  // Scrolling is taken out, then the area's origin is made relative to the grid's: 200 - 150 + 40
  // - 10 = 80.
  inGrid.x = event.x - area->GetScrollX() + areaOrigin.x - gridOrigin.x;
  inGrid.y = event.y - area->GetScrollY() + areaOrigin.y - gridOrigin.y;
  // Constructing the dragger already applies the click, so a click without movement selects as
  // well.
  VGridSelectDragger dragger(this, area, inGrid, column, row);
  // Header areas scroll the cells of their pane along their own direction.
  VGridAreaView* cells = AreaOf(area->GetPane(), kGridCellsArea);
  // Set up before Track, which runs the drag.
  if (cells) dragger.SetAutoScroll(cells, kind == kGridRowHeaderArea, kind == kGridColumnHeaderArea);
  dragger.Track();
}

bool VGrid::GetSelectionRange(int32_t index, VGridRange* range) const {
  // Indexes start at 1, as in the list; outside it the output range is not written.
  if (index < 1 || index > selection_.GetCount()) return false;
  *range = *selection_.GetAt(index);
  return true;
}
