/*
 * Keeps a grid of columns and rows that stores only what departs from the defaults. Records for
 * such tracks sit in paged lists by index; a column's record holds its cells by row, its header
 * and its footer, and a row's record holds the row header. Sizes, offsets and hit tests combine
 * the default size with the records. Structural edits dispose of cells, shift lists, counts and
 * selection, and end in ColumnsChanged or RowsChanged, which place the views again. Code that may
 * leave a record with nothing of its own calls DropIfDefault, after which the record pointer may
 * be dead.
 */
#include "framework/controls/grid/vgrid.h"

#include <algorithm>

#include "framework/core/strings/vstring.h"

namespace {

// The capacity of the record lists: every 32-bit positive index.
constexpr int32_t kGridCapacity = 2147483647;

// Size times zoom, truncated toward zero; the sum is added before the
// truncation so that zoomed offsets truncate after each addition.
int64_t ZoomAdd(int32_t size, double zoom, int64_t sum) { return int64_t(double(size) * zoom + double(sum)); }

// Pixel positions are 32-bit: a grid of some hundred million rows reaches
// past them, and such an offset answers the largest one.
int32_t Saturated(int64_t pixels) { return int32_t(std::clamp<int64_t>(pixels, INT32_MIN, INT32_MAX)); }

// Visits the items of a paged list in position order from a position on, as
// fn(item, position); fn answers false to stop. The visited item may be
// removed by fn.
template <typename T, typename F>
void Walk(const VPagedList* list, int32_t from, F fn) {
  // A null list counts as empty, so a column without cells needs no test by the caller.
  if (!list) return;
  int32_t position = from < 1 ? 1 : from;
  while (VObject* item = list->NextFrom(&position)) {
    // Stops at the highest index, where adding 1 would overflow.
    if (!fn(static_cast<T*>(item), position) || position == kGridCapacity) return;
    ++position;
  }
}

// Takes every view out of the column's cells, header and footer included,
// without deleting it.
void ForgetColumnViews(VGridColumn* column) {
  if (column->header) column->header->ForgetViews();
  if (column->footer) column->footer->ForgetViews();
  Walk<VGridCell>(column->cells, 1, [](VGridCell* cell, int32_t) {
    cell->ForgetViews();
    return true;
  });
}

}  // namespace

// --- cells ----------------------------------------------------------------

bool VGridCell::IsEmpty() { return views_.GetCount() == 0; }
// A plain cell does nothing at these three points. SetCell calls Attached once the cell is stored,
// and Detached alone when it hands the old cell back; Dispose calls Detached and then Disposing.
void VGridCell::Attached(VGrid*, int32_t, int32_t) {}
void VGridCell::Detached(VGrid*, int32_t, int32_t) {}
void VGridCell::Disposing(VGrid*, int32_t, int32_t) {}

void VGridCell::Dispose(VGrid* grid, int32_t column, int32_t row) {
  // Both calls come while the views are still listed. The views are then closed and deleted, but
  // not the cell itself, which the caller deletes.
  Detached(grid, column, row);
  Disposing(grid, column, row);
  while (views_.GetCount() > 0) {
    VFrame* view = views_.GetFirst();
    // Off the list before it closes, so a ForgetView for it arriving during Close finds no cell.
    views_.RemoveAt(1, true);
    view->Close();
    delete view;
  }
}

// Leaves the views alive; a Dispose that follows has none to close.
void VGridCell::ForgetViews() { views_.RemoveAll(true); }

bool VGridTrack::IsDefault() { return size == -1 && minimum == -1 && maximum == -1 && shown == 1; }

bool VGridColumn::IsDefault() {
  // Asking has an effect: a cell list that has run empty is freed here, so a pointer to it must
  // not be kept across DropIfDefault.
  if (cells && cells->IsEmpty()) {
    delete cells;
    cells = nullptr;
  }
  return !cells && !header && !footer && VGridTrack::IsDefault();
}

bool VGridRow::IsDefault() { return !header && VGridTrack::IsDefault(); }

VGridCell* VGridColumn::GetCell(int32_t row) const {
  return cells ? static_cast<VGridCell*>(cells->ItemAt(row)) : nullptr;
}

VGridCell* VGridColumn::GetCellBefore(int32_t* row) const {
  if (!cells) return nullptr;
  int32_t position = *row;
  VObject* found = cells->SeekBefore(&position);
  if (found) *row = position;
  return static_cast<VGridCell*>(found);
}

VGridCell* VGridColumn::GetCellAfter(int32_t* row) const {
  if (!cells || *row >= kGridCapacity) return nullptr;
  int32_t position = *row + 1;
  VObject* found = cells->SeekFrom(&position);
  if (found) *row = position;
  return static_cast<VGridCell*>(found);
}

// A range moves whole when the insertion is at or before its start and grows when it falls inside.
// For 3 to 6 and two new tracks, inserting at 3 gives 5 to 8, at 5 gives 3 to 8, and at 7 changes
// nothing. An open end stays open.
void VGridRange::ShiftInserted(int32_t* start, int32_t* end, int32_t at, int32_t n) {
  if (*start >= at) {
    *start += n;
    if (*end != kGridOpenEnd) *end += n;
  } else if (*end != kGridOpenEnd && *end >= at) {
    *end += n;
  }
}

void VGridRange::ShiftDeleted(int32_t* start, int32_t* end, int32_t first, int32_t n) {
  // With tracks 5 to 9 in the range, deleting 2 and 3 gives 3 to 7, deleting 4 to 6 gives 4 to 6,
  // and deleting 8 to 10 gives 5 to 7.
  const int32_t last = first + n - 1;
  const bool open = *end == kGridOpenEnd;
  if (*start > last) {
    *start -= n;
    if (!open) *end -= n;
  } else if (*start >= first) {
    // Only a closed range can be swallowed whole; an open one restarts at the first track after
    // the block, which now has the index `first`.
    if (!open && *end <= last) {
      *end = 0;  // wholly deleted: empty
      return;
    }
    *start = first;
    if (!open) *end -= n;
  } else if (!open) {
    *end = *end > last ? *end - n : (*end >= first ? first - 1 : *end);
  }
}

void VGridRange::IntersectWith(const VGridRange& other) {
  left = std::max(left, other.left), top = std::max(top, other.top);
  right = std::min(right, other.right), bottom = std::min(bottom, other.bottom);
  if (IsEmpty()) Set(0, 0, 0, 0);
}

void VGridRange::UnionWith(const VGridRange& other) {
  // Both ranges must be non-empty: the zeros of an emptied one would pull left and top to 0.
  left = std::min(left, other.left), top = std::min(top, other.top);
  right = std::max(right, other.right), bottom = std::max(bottom, other.bottom);
}

// A range the deletion empties keeps no bounds at all.
void VGridRange::DeleteColumns(int32_t at, int32_t count) {
  // Deleting columns can empty the range while its row bounds still look valid, so all four are
  // cleared; a range that was empty before is not reset.
  const bool wasEmpty = IsEmpty();
  ShiftColumnsDeleted(at, count);
  if (!wasEmpty && IsEmpty()) Set(0, 0, 0, 0);
}

void VGridRange::DeleteRows(int32_t at, int32_t count) {
  const bool wasEmpty = IsEmpty();
  ShiftRowsDeleted(at, count);
  if (!wasEmpty && IsEmpty()) Set(0, 0, 0, 0);
}

// --- construction -----------------------------------------------------------

VGrid::VGrid(VView* parent, int32_t columnCount, int32_t rowCount, const VRect* bounds)
    : VSplitView(parent, bounds) {
  // The lists must exist before any track is added, since adding ends in size and view updates
  // that walk them.
  columns_.records = new VPagedList(kGridCapacity);
  rows_.records = new VPagedList(kGridCapacity);
  columns_.defaultSize = 80;
  rows_.defaultSize = 20;
  minimumPaneSize_ = 16;
  AppendColumns(columnCount, true);
  AppendRows(rowCount, true);
  // Scrolling moves pixels pane by pane and redraws only what was uncovered.
  incremental_ = 1;
}

VGrid::~VGrid() {
  StaleMouseWatches();
  DisposeAllCells();
  // The panes outlive this part of the grid: their areas must not call it.
  DetachAreas();
  delete columns_.records;
  delete rows_.records;
}

void VGrid::Close() {
  StaleMouseWatches();
  DisposeAllCells();
  VSplitView::Close();
}

// --- records -----------------------------------------------------------------

VGridColumn* VGrid::ColumnRecord(int32_t column) const {
  return static_cast<VGridColumn*>(columns_.records->ItemAt(column));
}

VGridRow* VGrid::RowRecord(int32_t row) const { return static_cast<VGridRow*>(rows_.records->ItemAt(row)); }

VGridColumn* VGrid::MakeColumnRecord(int32_t column) {
  return static_cast<VGridColumn*>(MakeTrack(columns_, column));
}

VGridRow* VGrid::MakeRowRecord(int32_t row) { return static_cast<VGridRow*>(MakeTrack(rows_, row)); }

VGridTrack* VGrid::Track(const VGridAxis& axis, int32_t index) const {
  return static_cast<VGridTrack*>(axis.records->ItemAt(index));
}

// A new record has width (height) -1, no limits, shown; null when out of
// memory or when the index lies outside the records' capacity.
VGridTrack* VGrid::MakeTrack(VGridAxis& axis, int32_t index) {
  if (index < 1 || index > axis.records->GetCapacity()) return nullptr;
  if (VGridTrack* track = Track(axis, index)) return track;
  VGridTrack* track = IsRowsAxis(axis) ? static_cast<VGridTrack*>(new VGridRow) : new VGridColumn;
  if (track) axis.records->Store(track, index);
  return track;
}

void VGrid::DropIfDefault(VGridAxis& axis, int32_t index) {
  VGridTrack* track = Track(axis, index);
  // The counterpart of MakeTrack, run after changes that can bring a record back to the defaults.
  // A walk may call it on the item it is visiting.
  if (track && track->IsDefault()) axis.records->Remove(index, false);
}

// --- counts and structure ----------------------------------------------------

void VGrid::SetColumnCount(int32_t n, bool deleteViews) {
  if (n > columns_.count) InsertColumns(columns_.count + 1, n - columns_.count, true);
  else if (n < columns_.count) DeleteColumns(n + 1, columns_.count - n, deleteViews, true);
}

void VGrid::SetRowCount(int32_t n, bool deleteViews) {
  if (n > rows_.count) InsertRows(rows_.count + 1, n - rows_.count, true);
  else if (n < rows_.count) DeleteRows(n + 1, rows_.count - n, deleteViews, true);
}

void VGrid::InsertColumns(int32_t at, int32_t n, bool adjust) {
  if (n <= 0 || at <= 0) return;
  if (at > columns_.count + 1) at = columns_.count + 1;
  // Keeps the count from passing the highest index; a full grid ends up with n at 0.
  if (n > kGridCapacity - columns_.count) n = kGridCapacity - columns_.count;
  if (n == 0) return;
  if (at <= columns_.count && !columns_.records->IsEmpty()) {
    // Records from capacity - n + 1 on would move past the end: with a capacity of 100 and 5 new
    // columns, record 96 would land on 101. Those before `at` do not move and are spared.
    DisposeFrom(columns_, std::max(at, columns_.records->GetCapacity() - n + 1));
    columns_.records->InsertGap(at, n);
  }
  if (adjust) {
    AdjustSelectionInserted(false, at, n);
    if (currentColumn_ >= at) currentColumn_ += n;
  }
  // A grid that sets up its header areas per column sees the count grow one
  // at a time; the areas are the grid view's.
  if (SetsUpColumnHeaders() || SetsUpFooters()) {
    for (int32_t i = 0; i < n; ++i) ++columns_.count;
  } else {
    columns_.count += n;
  }
  if (!extentsFixed_) columns_.extent = columns_.count;
  ColumnsChanged(true);
}

void VGrid::InsertRows(int32_t at, int32_t n, bool adjust) {
  if (n <= 0 || at <= 0) return;
  if (at > rows_.count + 1) at = rows_.count + 1;
  if (n > kGridCapacity - rows_.count) n = kGridCapacity - rows_.count;
  if (n == 0) return;
  // Unlike for columns, an empty record list is no reason to skip this: rows without records can
  // still have cells in the columns.
  if (at <= rows_.count) {
    DisposeFrom(rows_, std::max(at, rows_.records->GetCapacity() - n + 1));
    if (!rows_.records->IsEmpty()) rows_.records->InsertGap(at, n);
    // Cells move down with their rows.
    Walk<VGridColumn>(columns_.records, 1, [&](VGridColumn* column, int32_t) {
      if (column->cells) column->cells->InsertGap(at, n);
      return true;
    });
  }
  if (adjust) {
    AdjustSelectionInserted(true, at, n);
    if (currentRow_ >= at) currentRow_ += n;
  }
  if (SetsUpRowHeaders()) {
    for (int32_t i = 0; i < n; ++i) ++rows_.count;
  } else {
    rows_.count += n;
  }
  if (!extentsFixed_) rows_.extent = rows_.count;
  RowsChanged(true);
}

// The cells of rows first .. first + count - 1 of the column disposed and
// deleted; the rows are left empty (the caller closes or keeps the gap).
void VGrid::DisposeCellsOfRows(VGridColumn* column, int32_t index, int32_t first, int64_t count) {
  Walk<VGridCell>(column->cells, first, [&](VGridCell* cell, int32_t row) {
    // The count is 64-bit and compared as a distance, so first + count is never formed and cannot
    // overflow.
    if (row - first >= count) return false;
    // Out of the list before it is disposed, so nothing that Dispose calls can find the dying cell
    // through GetCell.
    column->cells->Remove(row, true);
    cell->Dispose(this, index, row);
    delete cell;
    return true;
  });
}

void VGrid::DisposeRowHeader(VGridRow* record, int32_t row) {
  if (!record->header) return;
  record->header->Dispose(this, kGridHeaderIndex, row);
  delete record->header;
  record->header = nullptr;
}

// A list holds nothing past its capacity: what would move or lie there is
// disposed and deleted here rather than dropped by the list with its cells
// and views still allocated. Columns (rows) from `from` on go.
void VGrid::DisposeFrom(VGridAxis& axis, int32_t from) {
  if (from < 1) from = 1;
  if (IsRowsAxis(axis)) {
    // Cells belong to columns, so each column is searched for the rows that go; a column left with
    // nothing drops out during the walk.
    Walk<VGridColumn>(columns_.records, 1, [&](VGridColumn* column, int32_t index) {
      DisposeCellsOfRows(column, index, from, int64_t(kGridCapacity) - from + 1);
      DropIfDefault(columns_, index);
      return true;
    });
  }
  Walk<VGridTrack>(axis.records, from, [&](VGridTrack* track, int32_t index) {
    if (IsRowsAxis(axis)) DisposeRowHeader(static_cast<VGridRow*>(track), index);
    else DisposeColumnCells(static_cast<VGridColumn*>(track), index);
    axis.records->Remove(index, false);
    return true;
  });
}

void VGrid::DeleteRows(int32_t first, int32_t n, bool deleteViews, bool adjust) {
  if (first > rows_.count || first < 1 || n < 1) return;
  // The block ends at the last one.
  if (n > rows_.count - first + 1) n = rows_.count - first + 1;
  if (adjust && currentRow_ >= first) {
    // Deleting rows 3 to 5 turns a current row 7 into 4, while a current row 4 goes with the block
    // and leaves no current cell.
    if (currentRow_ - first >= n) {
      currentRow_ -= n;
    } else {
      currentColumn_ = 0;
      currentRow_ = 0;
    }
  }
  // Only the cells and records that exist are visited.
  Walk<VGridColumn>(columns_.records, 1, [&](VGridColumn* column, int32_t index) {
    if (column->cells) {
      DisposeCellsOfRows(column, index, first, n);
      column->cells->RemoveRange(first, n, true);
    }
    DropIfDefault(columns_, index);
    return true;
  });
  Walk<VGridRow>(rows_.records, first, [&](VGridRow* record, int32_t row) {
    // Only the headers are freed in this walk. The records follow in one RemoveRange, which also
    // moves the later ones up.
    if (row - first >= n) return false;
    if (record->header && !deleteViews) record->header->ForgetViews();
    DisposeRowHeader(record, row);
    return true;
  });
  rows_.records->RemoveRange(first, n, false);
  // Lowered before the selection is adjusted, which ends by clipping against the tracks that
  // remain.
  rows_.count -= n;
  if (adjust) AdjustSelectionDeleted(true, first, n);
  if (!extentsFixed_) rows_.extent = rows_.count;
  RowsChanged(true);
}

void VGrid::DeleteColumns(int32_t first, int32_t n, bool deleteViews, bool adjust) {
  if (first > columns_.count || first < 1 || n < 1) return;
  // The block ends at the last one.
  if (n > columns_.count - first + 1) n = columns_.count - first + 1;
  if (adjust && currentColumn_ >= first) {
    if (currentColumn_ - first >= n) {
      currentColumn_ -= n;
    } else {
      currentColumn_ = 0;
      currentRow_ = 0;
    }
  }
  Walk<VGridColumn>(columns_.records, first, [&](VGridColumn* column, int32_t index) {
    if (index - first >= n) return false;
    // Disposing closes and deletes what is still listed; views the caller
    // keeps are taken out first.
    if (!deleteViews) ForgetColumnViews(column);
    DisposeColumnCells(column, index);
    return true;
  });
  columns_.records->RemoveRange(first, n, false);
  columns_.count -= n;
  if (adjust) AdjustSelectionDeleted(false, first, n);
  if (!extentsFixed_) columns_.extent = columns_.count;
  ColumnsChanged(true);
}

// Every cell of the column, header (-1) and footer (-2) included, disposed
// and deleted; the record keeps no cell.
void VGrid::DisposeColumnCells(VGridColumn* column, int32_t index) {
  if (column->cells) {
    // Starts at row 1 and covers the full capacity, so the list is empty when it is deleted.
    DisposeCellsOfRows(column, index, 1, kGridCapacity);
    delete column->cells;
    column->cells = nullptr;
  }
  if (column->header) {
    column->header->Dispose(this, index, kGridHeaderIndex);
    delete column->header;
    column->header = nullptr;
  }
  if (column->footer) {
    column->footer->Dispose(this, index, kGridFooterIndex);
    delete column->footer;
    column->footer = nullptr;
  }
}

void VGrid::AdjustSelectionInserted(bool rows, int32_t at, int32_t n) {
  // Inserting can move or widen a range but not empty it, so the list is edited in place.
  for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
    VGridRange* range = selection_.GetAt(i);
    if (rows) range->ShiftRowsInserted(at, n);
    else range->ShiftColumnsInserted(at, n);
  }
}

// Ranges wholly inside the deleted block go; the others shrink or move and
// are added back one by one, so that ranges the block separated merge.
void VGrid::AdjustSelectionDeleted(bool rows, int32_t first, int32_t n) {
  VChainListPtrOf<VGridRange*> shifted;
  // Works on a copy because AddToList may merge ranges and so rebuild the selection while it is
  // filled.
  VGridRange::CopyList(selection_, shifted);
  selection_.RemoveAll(false);
  for (int32_t i = 1; i <= shifted.GetCount(); ++i) {
    VGridRange* range = shifted.GetAt(i);
    if (rows) range->ShiftRowsDeleted(first, n);
    else range->ShiftColumnsDeleted(first, n);
    if (!range->IsEmpty()) VGridRange::AddToList(*range, selection_);
  }
  shifted.RemoveAll(false);
  // An open range that started in a block deleted at the end now starts
  // past the last track.
  ClipSelection();
}

// --- sizes -----------------------------------------------------------------

int32_t VGrid::Zoomed(int32_t size) const { return Saturated(ZoomAdd(size, zoom, 0)); }

int32_t VGrid::TrackSize(const VGridAxis& axis, int32_t index, bool zoomed) const {
  int32_t size = axis.defaultSize;
  if (index != 0) {
    // Rows past the extent normally measure 0; with rowsKeepHeight_ they keep their own or the
    // default height. Index 0 stands for the default size itself.
    const bool keeps = IsRowsAxis(axis) && rowsKeepHeight_;
    if (index < 0 || (index > axis.extent && !keeps)) return 0;
    if (VGridTrack* track = Track(axis, index)) {
      // Hidden wins over any stored size, which stays in the record for when the track is shown
      // again.
      size = !track->shown ? 0 : track->size == -1 ? axis.defaultSize : track->size;
    }
  }
  return zoomed ? Zoomed(size) : size;
}

int32_t VGrid::GetColumnWidth(int32_t column, bool zoomed) const { return TrackSize(columns_, column, zoomed); }
int32_t VGrid::GetRowHeight(int32_t row, bool zoomed) const { return TrackSize(rows_, row, zoomed); }

void VGrid::SetColumnWidth(int16_t width, int32_t column, bool redraw) {
  SetTrackSize(columns_, width, column, redraw);
}
void VGrid::SetRowHeight(int16_t height, int32_t row, bool redraw) { SetTrackSize(rows_, height, row, redraw); }

void VGrid::SetTrackSize(VGridAxis& axis, int16_t size, int32_t index, bool redraw) {
  if (index == 0) {
    axis.defaultSize = size;
  } else {
    // Measured before the change because the tracks after this one must absorb the difference.
    const int32_t old = axis.fill ? TrackSize(axis, index, false) : 0;
    // A track without a record that is given the default size gets none and so follows later
    // changes of the default; one with a record stores the size even when it equals the default.
    if (VGridTrack* track = Track(axis, index)) {
      track->size = size;
      // The record may be deleted here, so the new size is read again through TrackSize.
      DropIfDefault(axis, index);
    } else {
      // Nothing to store, and nothing changes on the screen.
      if (size == -1 || size == axis.defaultSize) return;
      VGridTrack* made = MakeTrack(axis, index);
      if (!made) return;
      made->size = size;
    }
    if (axis.fill) {
      const int32_t now = TrackSize(axis, index, false);
      if (now != old && index < axis.count) SpreadChange(axis, index, old, now);
    }
  }
  // SpreadChange raises batchDepth_ around its own calls, so that a whole spread leads to one
  // update by the outer call.
  if (batchDepth_ <= 0) AxisChanged(axis, redraw);
}

// The change of one track goes to the shown tracks after it, in proportion
// to their sizes and within their limits; the last shown one takes the
// rest. A hidden track keeps the size it shows again.
void VGrid::SpreadChange(VGridAxis& axis, int32_t index, int32_t oldSize, int32_t newSize) {
  // Fill is switched off meanwhile because SetTrackSize, called for the following tracks, would
  // otherwise spread each of those changes in turn.
  const int16_t keptFill = axis.fill;
  axis.fill = 0;
  ++batchDepth_;
  // Positive when the track shrank, so the others grow. Taking a track from 100 to 70 with 100 and
  // 200 after it gives a share of 30 * 100 / 300 = 10: they become 110 and 220, and the total
  // stays the same.
  int32_t delta = oldSize - newSize;
  auto hidden = [&](int32_t i) {
    const VGridTrack* track = Track(axis, i);
    return track && !track->shown;
  };
  int32_t sum = 0, last = 0;
  for (int32_t i = index + 1; i <= axis.count; ++i) {
    if (hidden(i)) continue;
    sum += TrackSize(axis, i, false);
    last = i;
  }
  for (int32_t i = index + 1; i <= last && delta != 0; ++i) {
    if (hidden(i)) continue;
    const int32_t size = TrackSize(axis, i, false);
    if (i == last) {
      // A size is never negative (-1 would read as the default).
      SetTrackSize(axis, int16_t(std::clamp(size + delta, 0, 32767)), i, false);
      break;
    }
    // The product is formed in 64 bits, as two large 32-bit factors could overflow; a sum of 0
    // must not be divided by.
    const int32_t share = sum == 0 ? 0 : int32_t(int64_t(delta) * size / sum);
    int32_t minimum = 0, maximum = 0;
    GetTrackLimits(axis, &minimum, &maximum, i, false);
    // At a limit, delta drops by the change really made. With delta -60, a size of 50, a share of
    // -20 and a minimum of 40, the track gives up 10 and -50 is left for the rest.
    if (minimum != -1 && minimum > size + share) {
      SetTrackSize(axis, int16_t(minimum), i, false);
      delta -= minimum - size;
    } else if (maximum != -1 && maximum < size + share) {
      SetTrackSize(axis, int16_t(maximum), i, false);
      delta -= maximum - size;
    } else {
      SetTrackSize(axis, int16_t(size + share), i, false);
      delta -= share;
    }
  }
  --batchDepth_;
  axis.fill = keptFill;
}

void VGrid::SetColumnLimits(int16_t minimum, int16_t maximum, int32_t column) {
  SetTrackLimits(columns_, minimum, maximum, column);
}
void VGrid::SetRowLimits(int16_t minimum, int16_t maximum, int32_t row) {
  SetTrackLimits(rows_, minimum, maximum, row);
}

void VGrid::SetTrackLimits(VGridAxis& axis, int16_t minimum, int16_t maximum, int32_t index) {
  if (index == 0) {
    axis.minimum = minimum;
    axis.maximum = maximum;
    return;
  }
  VGridTrack* track = Track(axis, index);
  if (!track) {
    // A record's own -1 means no limit, while a track without one takes the grid's defaults.
    // Asking for -1 twice here adds no record and so leaves the defaults in force.
    if (minimum == -1 && maximum == -1) return;
    track = MakeTrack(axis, index);
    if (!track) return;
  }
  track->minimum = minimum;
  track->maximum = maximum;
  DropIfDefault(axis, index);
}

void VGrid::GetColumnLimits(int32_t* minimum, int32_t* maximum, int32_t column, bool zoomed) const {
  GetTrackLimits(columns_, minimum, maximum, column, zoomed);
}
void VGrid::GetRowLimits(int32_t* minimum, int32_t* maximum, int32_t row, bool zoomed) const {
  GetTrackLimits(rows_, minimum, maximum, row, zoomed);
}

// A record's own limits as stored (-1 included); the grid's defaults for
// index 0 or a track without record.
void VGrid::GetTrackLimits(const VGridAxis& axis, int32_t* minimum, int32_t* maximum, int32_t index,
                           bool zoomed) const {
  VGridTrack* track = index == 0 ? nullptr : Track(axis, index);
  *minimum = track ? track->minimum : axis.minimum;
  *maximum = track ? track->maximum : axis.maximum;
  if (!zoomed) return;
  // -1 marks the absence of a limit and must not be scaled; a zoomed maximum stops at 32000.
  if (*minimum != -1) *minimum = Zoomed(*minimum);
  if (*maximum != -1) *maximum = Zoomed(*maximum) > 32000 ? 32000 : Zoomed(*maximum);
}

void VGrid::SetColumnShown(int32_t column, bool shown, bool redraw) { SetTrackShown(columns_, column, shown, redraw); }
void VGrid::SetRowShown(int32_t row, bool shown, bool redraw) { SetTrackShown(rows_, row, shown, redraw); }

void VGrid::SetTrackShown(VGridAxis& axis, int32_t index, bool shown, bool redraw) {
  VGridTrack* track = Track(axis, index);
  if (!track) {
    if (shown) return;
    track = MakeTrack(axis, index);
    if (!track) return;
  }
  const int32_t old = axis.fill ? TrackSize(axis, index, false) : 0;
  track->shown = shown ? 1 : 0;
  DropIfDefault(axis, index);
  if (axis.fill) {
    // Hiding takes the size to 0, so the tracks after it share out the old one; showing it again
    // takes the room back.
    const int32_t now = TrackSize(axis, index, false);
    if (now != old && index < axis.count) SpreadChange(axis, index, old, now);
  }
  if (batchDepth_ <= 0) AxisChanged(axis, redraw);
}

bool VGrid::IsTrackShown(const VGridAxis& axis, int32_t index) const {
  if (index > axis.extent) return false;
  VGridTrack* track = Track(axis, index);
  return !track || track->shown != 0;
}

bool VGrid::IsColumnShown(int32_t column) const { return IsTrackShown(columns_, column); }
bool VGrid::IsRowShown(int32_t row) const { return IsTrackShown(rows_, row); }

// An open end stops at the extent.
int32_t VGrid::ShownState(const VGridAxis& axis, int32_t first, int32_t last) const {
  // Answers 1 when all are shown, 0 when all are hidden and 2 for a mixture; a range without
  // tracks counts as shown. The loop ends as soon as both kinds were seen.
  bool anyShown = false, anyHidden = false;
  if (last == kGridOpenEnd) last = axis.extent;
  // Every track past the extent is hidden alike: one of them tells.
  else if (last > axis.extent) last = axis.extent + 1;
  for (int32_t i = first; i <= last && !(anyShown && anyHidden); ++i) {
    if (IsTrackShown(axis, i)) anyShown = true;
    else anyHidden = true;
  }
  return anyShown && anyHidden ? 2 : anyHidden ? 0 : 1;
}

int32_t VGrid::GetColumnsShownState(int32_t first, int32_t last) const { return ShownState(columns_, first, last); }
int32_t VGrid::GetRowsShownState(int32_t first, int32_t last) const { return ShownState(rows_, first, last); }

int32_t VGrid::GetFitColumnWidth(int32_t, int32_t, int32_t) { return columns_.defaultSize; }
int32_t VGrid::GetFitRowHeight(int32_t, int32_t, int32_t) { return rows_.defaultSize; }

// --- offsets and hit testing ---------------------------------------------------

int32_t VGrid::TrackOffset(const VGridAxis& axis, int32_t index, bool zoomed) const {
  if (index < 0 || index > axis.extent) return 0;
  // Tracks of default size are multiplied instead of visited. With a default of 80 and column 2 at
  // 100, column 4 starts at 100 + 80 * (4 - 1 - 1) = 260.
  const int32_t step = zoomed ? Zoomed(axis.defaultSize) : axis.defaultSize;
  int64_t sum = 0;
  int32_t counted = 0;
  int32_t position = 1;
  while (VObject* item = axis.records->NextFrom(&position)) {
    if (position >= index) break;
    VGridTrack* track = static_cast<VGridTrack*>(item);
    // A shown record of size -1 exists for its cells or limits and is left to the multiplication.
    if (!(track->shown && track->size == -1)) {
      const int32_t size = track->shown ? track->size : 0;
      sum = zoomed ? ZoomAdd(size, zoom, sum) : sum + size;
      ++counted;
    }
    ++position;
  }
  return Saturated(sum + int64_t(step) * (index - 1 - counted));
}

int32_t VGrid::GetColumnOffset(int32_t column, bool zoomed) const { return TrackOffset(columns_, column, zoomed); }
int32_t VGrid::GetRowOffset(int32_t row, bool zoomed) const { return TrackOffset(rows_, row, zoomed); }
int32_t VGrid::GetColumnEnd(int32_t column, bool zoomed) const {
  return Saturated(int64_t(GetColumnOffset(column, zoomed)) + GetColumnWidth(column, zoomed));
}
int32_t VGrid::GetRowEnd(int32_t row, bool zoomed) const {
  return Saturated(int64_t(GetRowOffset(row, zoomed)) + GetRowHeight(row, zoomed));
}

int32_t VGrid::TrackAt(const VGridAxis& axis, int32_t position, bool zoomed) const {
  if (position < 0 || axis.count == 0) return 0;
  const int32_t step = zoomed ? Zoomed(axis.defaultSize) : axis.defaultSize;
  int64_t end = 0;     // pixel end of the last track accounted for
  int32_t before = 0;  // its index
  int32_t index = 1;
  while (VObject* item = axis.records->NextFrom(&index)) {
    // The run of default tracks between two records is crossed in one step. With a default of 80
    // and column 2 at 100, position 200 passes 80 and then 180, and the division gives column 2 +
    // 20 / 80 + 1 = 3.
    const int64_t runEnd = end + int64_t(step) * (index - before - 1);
    if (step != 0 && position < runEnd) break;
    end = runEnd;
    VGridTrack* track = static_cast<VGridTrack*>(item);
    if (track->shown) {
      const int32_t size = track->size == -1 ? axis.defaultSize : track->size;
      end = zoomed ? ZoomAdd(size, zoom, end) : end + size;
      // A record may lie past the extent, where it counts as no track.
      if (position < end) return index > axis.extent ? 0 : index;
    }
    before = index;
    if (index == kGridCapacity) break;
    ++index;
  }
  // Without a default size only records hold pixels, and none held the
  // position.
  if (step == 0) return 0;
  const int64_t found = int64_t(before) + (position - end) / step + 1;
  // A negative default size counts backwards: no column lies there.
  return found < 1 || found > axis.extent ? 0 : int32_t(found);
}

int32_t VGrid::ColumnAt(int32_t x, bool zoomed) const { return TrackAt(columns_, x, zoomed); }
int32_t VGrid::RowAt(int32_t y, bool zoomed) const { return TrackAt(rows_, y, zoomed); }

void VGrid::CellAt(int32_t x, int32_t y, int32_t* column, int32_t* row, bool zoomed) const {
  *column = ColumnAt(x, zoomed);
  *row = RowAt(y, zoomed);
}

void VGrid::CellAtClamped(int32_t x, int32_t y, int32_t* column, int32_t* row, bool zoomed) const {
  CellAt(x, y, column, row, zoomed);
  // 0 means outside: a negative position goes to the first track, one past the end to the last.
  if (*column == 0) *column = x < 0 ? 1 : columns_.extent;
  if (*row == 0) *row = y < 0 ? 1 : rows_.extent;
}

void VGrid::SetRowCapacity(int32_t n) {
  // A throwaway list tells which capacity n really leads to. Rows past it are disposed of before
  // the limit is lowered, while their cells can still be reached.
  const VPagedList sized(n);
  if (sized.GetCapacity() < rows_.records->GetCapacity()) DisposeFrom(rows_, sized.GetCapacity() + 1);
  rows_.records->SetMaxIndex(n);
  Walk<VGridColumn>(columns_.records, 1, [n](VGridColumn* column, int32_t) {
    if (column->cells) column->cells->SetMaxIndex(n);
    return true;
  });
}

// --- cells -------------------------------------------------------------------

VGridCell* VGrid::GetCell(int32_t column, int32_t row) const {
  VGridColumn* record = column > 0 ? ColumnRecord(column) : nullptr;
  return record ? record->GetCell(row) : nullptr;
}

VGridCell* VGrid::GetOrCreateCell(int32_t column, int32_t row) {
  if (VGridCell* cell = GetCell(column, row)) return cell;
  if (row < 1) return nullptr;
  VGridCell* cell = NewCell();
  if (!cell) return nullptr;
  // SetCell gives the cell back when it has no place for it, and the second test catches a list
  // that did not take it. In both cases the new cell is still owned here.
  if (SetCell(column, row, cell, true) != nullptr || GetCell(column, row) != cell) {
    delete cell;
    return nullptr;
  }
  return cell;
}

// Null means all was done. Otherwise the caller owns what comes back: the replaced cell when
// disposeOld is false, or the given cell when it could not be stored.
VGridCell* VGrid::SetCell(int32_t column, int32_t row, VGridCell* cell, bool disposeOld) {
  if (row < 1) return cell;
  VGridColumn* record = MakeColumnRecord(column);
  if (!record) return cell;  // nowhere to put it: the caller keeps it
  VGridCell* old = record->GetCell(row);
  // Covers storing the same cell again and clearing an empty place; disposing the old one here
  // would destroy the cell being stored.
  if (old == cell) {
    DropIfDefault(columns_, column);  // made for nothing
    return nullptr;
  }
  if (cell && !record->cells) {
    record->cells = new VPagedList(rows_.records->GetCapacity());
    if (!record->cells) {
      DropIfDefault(columns_, column);
      return cell;
    }
  }
  if (old) {
    record->cells->Remove(row, true);
    if (disposeOld) {
      old->Dispose(this, column, row);
      delete old;
      old = nullptr;
    } else {
      old->Detached(this, column, row);
    }
  }
  if (cell) {
    // The row capacity may have changed since this list was made, so it is brought up to date
    // before storing.
    record->cells->SetMaxIndex(rows_.records->GetCapacity());
    record->cells->Store(cell, row);
    cell->Attached(this, column, row);
  }
  DropIfDefault(columns_, column);
  return old;
}

void VGrid::DropEmptyCell(int32_t column, int32_t row) {
  VGridCell* cell = GetCell(column, row);
  if (!cell || !cell->CanDrop()) return;
  VGridColumn* record = ColumnRecord(column);
  record->cells->Remove(row, true);
  cell->Dispose(this, column, row);
  delete cell;
  DropIfDefault(columns_, column);
}

// The grid takes each cell it makes for itself from one of these four, by place: body, column
// header, footer and row header.
VGridCell* VGrid::NewCell() { return new VGridCell; }
VGridCell* VGrid::NewColumnHeaderCell() { return new VGridCell; }
VGridCell* VGrid::NewFooterCell() { return new VGridCell; }
VGridCell* VGrid::NewRowHeaderCell() { return new VGridCell; }

VGridCell* VGrid::GetColumnHeaderCell(int32_t column) const {
  VGridColumn* record = column > 0 ? ColumnRecord(column) : nullptr;
  return record ? record->header : nullptr;
}

VGridCell* VGrid::GetFooterCell(int32_t column) const {
  VGridColumn* record = column > 0 ? ColumnRecord(column) : nullptr;
  return record ? record->footer : nullptr;
}

VGridCell* VGrid::GetRowHeaderCell(int32_t row) const {
  VGridRow* record = row > 0 ? RowRecord(row) : nullptr;
  return record ? record->header : nullptr;
}

// The header (row -1) or footer (row -2) cell of a column, made when
// missing.
VGridCell* VGrid::GetOrCreateAround(int32_t column, int32_t row) {
  VGridColumn* record = MakeColumnRecord(column);
  if (!record) return nullptr;
  VGridCell** slot = row == kGridHeaderIndex ? &record->header : &record->footer;
  if (!*slot) *slot = row == kGridHeaderIndex ? NewColumnHeaderCell() : NewFooterCell();
  // Copied out first: if no cell could be made, the record may be deleted on the next line and the
  // slot with it.
  VGridCell* cell = *slot;
  DropIfDefault(columns_, column);
  return cell;
}

VGridCell* VGrid::GetOrCreateColumnHeaderCell(int32_t column) { return GetOrCreateAround(column, kGridHeaderIndex); }
VGridCell* VGrid::GetOrCreateFooterCell(int32_t column) { return GetOrCreateAround(column, kGridFooterIndex); }

VGridCell* VGrid::GetOrCreateRowHeaderCell(int32_t row) {
  VGridRow* record = MakeRowRecord(row);
  if (!record) return nullptr;
  if (!record->header) record->header = NewRowHeaderCell();
  VGridCell* cell = record->header;
  DropIfDefault(rows_, row);
  return cell;
}

VGridCell* VGrid::FindCellBefore(int32_t* column, int32_t row) const {
  // Each step finds the last record before the position.
  int32_t position = *column;
  while (position > 1) {
    // SeekBefore lowers position to the column it found, so each turn goes further left. Columns
    // with records but no cell in this row are passed over.
    VObject* item = columns_.records->SeekBefore(&position);
    if (!item) return nullptr;
    if (VGridCell* cell = static_cast<VGridColumn*>(item)->GetCell(row)) {
      *column = position;
      return cell;
    }
  }
  return nullptr;
}

VGridCell* VGrid::FindCellAfter(int32_t* column, int32_t row) const {
  if (*column >= kGridCapacity) return nullptr;
  VGridCell* found = nullptr;
  Walk<VGridColumn>(columns_.records, *column + 1, [&](VGridColumn* record, int32_t index) {
    found = record->GetCell(row);
    if (found) *column = index;
    return !found;
  });
  return found;
}

VGridCell* VGrid::FindViewCell(VFrame* view, int32_t* column, int32_t* row) const {
  auto holds = [view](VGridCell* cell) { return cell && cell->GetViews().IndexOf(view) > 0; };
  VGridCell* found = nullptr;
  *column = 0, *row = 0;
  // Row headers are searched first and leave column at 0, which is how ForgetView tells them from
  // cells of a column. Column headers answer row -1 and footers -2.
  Walk<VGridRow>(rows_.records, 1, [&](VGridRow* record, int32_t index) {
    if (holds(record->header)) found = record->header, *row = index;
    return !found;
  });
  if (found) return found;
  Walk<VGridColumn>(columns_.records, 1, [&](VGridColumn* record, int32_t index) {
    if (holds(record->header)) found = record->header, *row = kGridHeaderIndex;
    else if (holds(record->footer)) found = record->footer, *row = kGridFooterIndex;
    else
      Walk<VGridCell>(record->cells, 1, [&](VGridCell* cell, int32_t cellRow) {
        if (holds(cell)) found = cell, *row = cellRow;
        return !found;
      });
    if (found) *column = index;
    return !found;
  });
  return found;
}

void VGrid::ForgetView(VFrame* view) {
  int32_t column = 0, row = 0;
  VGridCell* cell = FindViewCell(view, &column, &row);
  if (!cell) return;
  // Only taken off the list, neither closed nor deleted; the cell goes with its last view.
  cell->GetViews().RemoveItem(view, true);
  if (!cell->IsEmpty()) return;
  if (column == 0) {
    DisposeRowHeader(RowRecord(row), row);
    DropIfDefault(rows_, row);
    return;
  }
  VGridColumn* record = ColumnRecord(column);
  // The slot is emptied before the cell is disposed, and the record is dropped last because it may
  // have held nothing else.
  if (row == kGridHeaderIndex) record->header = nullptr;
  else if (row == kGridFooterIndex) record->footer = nullptr;
  else record->cells->Remove(row, true);
  cell->Dispose(this, column, row);
  delete cell;
  DropIfDefault(columns_, column);
}

void VGrid::DisposeAllCells() {
  Walk<VGridColumn>(columns_.records, 1, [this](VGridColumn* column, int32_t index) {
    // Views are let go first, so the cells are deleted without closing them. Removing the records
    // afterwards also takes sizes, limits and hidden states with them; the counts stay.
    ForgetColumnViews(column);
    DisposeColumnCells(column, index);
    return true;
  });
  columns_.records->RemoveAll(false);
  Walk<VGridRow>(rows_.records, 1, [this](VGridRow* record, int32_t index) {
    if (record->header) record->header->ForgetViews();
    DisposeRowHeader(record, index);
    return true;
  });
  rows_.records->RemoveAll(false);
  selection_.RemoveAll(false);
}

// --- changes -------------------------------------------------------------------

bool VGrid::SetsUpColumnHeaders() { return false; }
bool VGrid::SetsUpRowHeaders() { return false; }
bool VGrid::SetsUpFooters() { return false; }

void VGrid::AxisChanged(VGridAxis& axis, bool redraw) {
  if (IsRowsAxis(axis)) RowsChanged(redraw);
  else ColumnsChanged(redraw);
}

namespace {

// Every view of the cell moved and sized on one axis, keeping the other.
void PlaceCellViews(VGridCell* cell, bool rows, int32_t offset, int32_t size) {
  // A null cell ends the loop at once, so a missing header or footer can be passed. The views are
  // moved without redrawing; the caller invalidates once at the end.
  for (int32_t i = 1; cell && i <= cell->GetViews().GetCount(); ++i) {
    VFrame* view = cell->GetViews().GetAt(i);
    if (rows) {
      view->SetPosition(view->GetX(), offset, kInvalNone);
      view->SetSize(view->GetWidth(), size, kInvalNone);
    } else {
      view->SetPosition(offset, view->GetY(), kInvalNone);
      view->SetSize(size, view->GetHeight(), kInvalNone);
    }
  }
}

}  // namespace

// The content widths follow, then the views of a column's cells its zoomed
// offset and width, keeping their vertical place.
void VGrid::ColumnsChanged(bool redraw) {
  UpdateContentSizes(false, redraw);
  Walk<VGridColumn>(columns_.records, 1, [this](VGridColumn* column, int32_t index) {
    // Each offset walks the records from the first one, so it is worked out once for the column
    // and shared by its cells.
    const int32_t x = GetColumnOffset(index, true), width = GetColumnWidth(index, true);
    PlaceCellViews(column->header, false, x, width);
    PlaceCellViews(column->footer, false, x, width);
    Walk<VGridCell>(column->cells, 1, [&](VGridCell* cell, int32_t) {
      PlaceCellViews(cell, false, x, width);
      return true;
    });
    return true;
  });
  Invalidate(redraw ? kInvalNative : kInvalNone);
}

// The content heights follow, then the views of a row's cells and of its
// header its zoomed offset and height, keeping their horizontal place.
void VGrid::RowsChanged(bool redraw) {
  UpdateContentSizes(true, redraw);
  auto place = [this](VGridCell* cell, int32_t row) {
    PlaceCellViews(cell, true, GetRowOffset(row, true), GetRowHeight(row, true));
    return true;
  };
  Walk<VGridRow>(rows_.records, 1, [&](VGridRow* record, int32_t row) { return place(record->header, row); });
  Walk<VGridColumn>(columns_.records, 1, [&](VGridColumn* column, int32_t) {
    Walk<VGridCell>(column->cells, 1, place);
    return true;
  });
  Invalidate(redraw ? kInvalNative : kInvalNone);
}

// --- names -------------------------------------------------------------------

void VGrid::ColumnName(int32_t column, VString* name) {
  // Seven letters are enough for the largest 32-bit index, so eight hold any name.
  char letters[8];
  int32_t n = 0;
  // There is no letter for 0, hence the - 1 in both places. Column 28 gives 27 % 26 = 1, B, then
  // 27 / 26 = 1, A; the letters come out last first and are appended in reverse as AB.
  for (int32_t value = column; value > 0 && n < 8; value = (value - 1) / 26) {
    letters[n++] = char('A' + (value - 1) % 26);
  }
  name->Empty(false);
  while (n > 0) name->AppendUniChar(char16_t(letters[--n]));
}

namespace {

int32_t LetterValue(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A' + 1;
  if (c >= u'a' && c <= u'z') return c - u'a' + 1;
  return 0;
}

}  // namespace

int32_t VGrid::ParseColumnName(const VString* name) {
  int64_t column = 0;
  for (int32_t i = 1; i <= name->GetLength(); ++i) {
    const int32_t letter = LetterValue(name->GetUniChar(i));
    if (letter == 0) return 0;
    // The reverse of ColumnName: AB is 1 * 26 + 2 = 28. The sum is 64-bit and checked after each
    // letter, so a long name is refused before it can overflow.
    column = column * 26 + letter;
    if (column > kGridOpenEnd) return 0;
  }
  return int32_t(column);
}

bool VGrid::ParseCellName(const VString* name, int32_t* column, int32_t* row) {
  int64_t letters = 0, digits = 0;
  bool seenLetter = false;
  // B12 gives letters 2 and digits 12. The results are written only when the whole name was read,
  // so a refused name leaves the caller's values alone.
  for (int32_t i = 1; i <= name->GetLength(); ++i) {
    const char16_t c = name->GetUniChar(i);
    if (const int32_t letter = LetterValue(c)) {
      // A letter after the row has begun (leading zeros aside) is no name.
      if (digits != 0) return false;
      letters = letters * 26 + letter;
      seenLetter = true;
    } else if (c >= u'0' && c <= u'9') {
      if (!seenLetter) return false;
      digits = digits * 10 + (c - u'0');
    } else {
      return false;
    }
    if (letters > kGridOpenEnd || digits > kGridOpenEnd) return false;
  }
  *column = int32_t(letters);
  *row = int32_t(digits);
  // Letters alone get here with row 0, and an empty name with both at 0.
  return true;
}
