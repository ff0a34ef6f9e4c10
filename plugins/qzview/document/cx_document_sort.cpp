// Exchanging cells and sorting the rows or columns of a range; page breaks
// and the shown state of lines, recorded for undo.
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "framework/framework.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_value_sort.h"

namespace {

// Whether two sort values are equal as the runs of a next key see them:
// two empty values are, an empty and a filled one are not.
bool CXSortValuesEqual(const VValue* a, const VValue* b) {
  // Nulls are settled before the comparison, so CXCompareSortValues is called here with two filled
  // values only.
  if (!a || !b) return !a && !b;
  return CXCompareSortValues(a, b, 1) == 0;
}

}  // namespace

// With automatic recomputation on, the dependants hear of the change at once under a fresh stamp.
// Otherwise the place waits in pendingChanges_ until EvaluateAll(false) passes it on.
void CXDocument::NoteCellMoved(int32_t column, int32_t row) {
  if (store_.autoRecompute != 0) TellDependants(column, row, 0, -1, NextChangeStamp());
  else pendingChanges_.emplace_back(column, row);
}

void CXDocument::SwapCells(int32_t column1, int32_t row1, int32_t column2, int32_t row2) {
  // With both places the same, first and second would be one cell, unregistered and placed twice.
  if (column1 == column2 && row1 == row2) return;
  CXCell* first = CellAt(column1, row1);
  CXCell* second = CellAt(column2, row2);
  // Neither object is deleted: each leaves its place and lands on the other.
  for (auto [cell, c, r] : {std::tuple{first, column1, row1}, std::tuple{second, column2, row2}}) {
    if (!cell) continue;
    // Registrations and links belong to the old place, so they are dropped while the cell still
    // stands there. The second loop sets them up in reverse order at the new place.
    if (cell->IsFormula()) static_cast<CXFormulaCell*>(cell)->Unregister(this, c, r);
    if (cell->IsLinked()) cell->DetachLinks(this);
    (void)TakeCell(c, r);
  }
  // Both places are empty by now, so neither cell lands on the other. A null side simply leaves
  // the opposite place empty.
  if (first) PlaceCell(column2, row2, first);
  if (second) PlaceCell(column1, row1, second);
  for (auto [cell, c, r] : {std::tuple{first, column2, row2}, std::tuple{second, column1, row1}}) {
    if (!cell) continue;
    if (cell->IsLinked()) cell->AttachLinks(this);
    if (cell->IsFormula()) static_cast<CXFormulaCell*>(cell)->Register(this, c, r);
  }
  // The look follows the content: each place takes what the other one
  // resolves to now.
  CXCellAttributes p, q;
  (void)ResolveAttributes(&p, column1, row1, true);
  (void)ResolveAttributes(&q, column2, row2, true);
  if (!p.Equals(q)) {
    // An empty place has no cell to carry a look, so it gets a CXEmptyCell.
    const auto give = [this](int32_t c, int32_t r, const CXCellAttributes& look) {
      auto* shared = new CXSharedAttributes(look);
      if (CXCell* cell = CellAt(c, r)) cell->SetAttributes(shared);
      else PlaceCell(c, r, new CXEmptyCell(shared));
      // Gives up the reference held since creation; from here on the object lives by the cell's
      // hold on it.
      CXSharedAttributes::Release(shared);
    };
    // Both looks were resolved before either is given, so the first call cannot alter what the
    // second one hands over.
    give(column1, row1, q);
    give(column2, row2, p);
  }
  // Told last, because dependants may be notified at once and must find content and looks in their
  // final places.
  NoteCellMoved(column1, row1);
  NoteCellMoved(column2, row2);
  SetChanged();
  SetModified();
}

// With rows set, the keys are column numbers and rows move; otherwise the keys are row numbers and
// columns move. The range is cut to the grid and then to its used part, so a range of 1000 rows
// with the last used one at 20 exchanges lines up to row 20 only.
void CXDocument::SortLines(bool rows, const CXRange& given, const std::vector<int32_t>& keys,
                           const std::vector<uint8_t>& orders) {
  CXRange range = given;
  range.right = std::min(range.right, GetColumnCount());
  range.bottom = std::min(range.bottom, GetRowCount());
  int32_t lastColumn = 0, lastRow = 0;
  if (range.IsEmpty() || !GetUsedExtent(&lastColumn, &lastRow, &range)) return;
  range.right = std::min(range.right, lastColumn);
  range.bottom = std::min(range.bottom, lastRow);
  if (keys.empty() || keys[0] == 0 || range.IsEmpty()) return;
  const int32_t key = keys[0];
  // The test runs against the clipped range, so a first key beyond the last used column or row
  // ends the sort with nothing moved.
  if (rows ? key < range.left || key > range.right : key < range.top || key > range.bottom) return;
  if ((rows ? int64_t(range.bottom) - range.top : int64_t(range.right) - range.left) < 1) return;
  // Recorded after the checks, so a refused sort leaves no undo step, and before the first
  // exchange. SortLinesPart records nothing itself: this one action covers the levels below too.
  if (IsRecording())
    RecordAction(new CXRangeContentAction(this, VGridRange(range.left, range.top, range.right, range.bottom)));
  SortLinesPart(rows, range, keys, orders, 0);
}

// Sorts the lines by one key, then calls itself for each run of equal values with the next key and
// the range narrowed to that run. A key of 0 ends the list early.
void CXDocument::SortLinesPart(bool rows, const CXRange& range, const std::vector<int32_t>& keys,
                               const std::vector<uint8_t>& orders, size_t level) {
  if (level >= keys.size() || keys[level] == 0) return;
  const int32_t key = keys[level];
  // Only an explicit 0 reverses the direction; a key without an entry in orders sorts with 1.
  const int32_t order = level < orders.size() && orders[level] == 0 ? -1 : 1;
  const int32_t start = rows ? range.top : range.left;
  const int32_t n = int32_t((rows ? int64_t(range.bottom) - range.top : int64_t(range.right) - range.left) + 1);
  if (n < 2) return;
  std::vector<int32_t> place(static_cast<size_t>(n));
  std::vector<VValue*> values(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    place[size_t(i)] = i;
    // The values are owned by this call and deleted at its end.
    values[size_t(i)] = rows ? GetCellValue(key, start + i) : GetCellValue(start + i, key);
  }
  // Afterwards values stands in sorted order, and place[i] is the old index of the line that
  // belongs at i.
  CXSortValues(values, place, order);
  // The permutation by exchanges of whole lines over the range.
  for (int32_t i = 0; i < n; ++i) {
    // For place {2, 0, 1} over lines A B C, i = 0 exchanges 0 and 2, giving C B A, and place
    // becomes {2, 2, 1}. Then i = 1 exchanges 1 and 2, giving C A B, the order asked for.
    const int32_t j = place[size_t(i)];
    if (j == i) continue;
    if (rows)
      for (int32_t c = range.left; c <= range.right; ++c) SwapCells(c, start + i, c, start + j);
    else
      for (int32_t r = range.top; r <= range.bottom; ++r) SwapCells(start + i, r, start + j, r);
    // The line that stood at i now stands at j, so the later entry that wants it must point there.
    for (int32_t k = i + 1; k < n; ++k)
      if (place[size_t(k)] == i) place[size_t(k)] = j;
  }
  // Runs of equal values go by the next key.
  if (level + 1 < keys.size() && keys[level + 1] != 0) {
    int32_t runStart = 0;
    // Going on to n closes the last run. Values 5, 5, 7 close the run 0 to 1 at i = 2 and the
    // single 7 at i = 3, which needs no further sorting.
    for (int32_t i = 1; i <= n; ++i) {
      if (i < n && CXSortValuesEqual(values[size_t(runStart)], values[size_t(i)])) continue;
      if (i - runStart >= 2) {
        CXRange run = range;
        if (rows) run.top = start + runStart, run.bottom = start + i - 1;
        else run.left = start + runStart, run.right = start + i - 1;
        // The lines have already moved, so the next level reads its key values from their new
        // places.
        SortLinesPart(rows, run, keys, orders, level + 1);
      }
      runStart = i;
    }
  }
  for (VValue* value : values) delete value;
}

void CXDocument::SortRows(const CXRange& range, const std::vector<int32_t>& keyColumns,
                          const std::vector<uint8_t>& orders) {
  SortLines(true, range, keyColumns, orders);
}

void CXDocument::SortColumns(const CXRange& range, const std::vector<int32_t>& keyRows,
                             const std::vector<uint8_t>& orders) {
  SortLines(false, range, keyRows, orders);
}

bool CXDocument::SortSelection(uint8_t order) {
  if (selection_.GetCount() != 1 || GetCurrentColumn() < 1) return false;
  const VGridRange* selected = selection_.GetAt(1);
  SortRows(CXRange{std::max(selected->left, 1), std::max(selected->top, 1), selected->right, selected->bottom},
           {GetCurrentColumn()}, {order});
  return true;
}

// --- page breaks and shown lines ---------------------------------------------------

void CXDocument::TogglePageBreak(bool columns, int32_t line) {
  // A line of 0 or less stands for the current one; if that is not a real line either, nothing is
  // recorded or changed.
  if (line <= 0) line = columns ? GetCurrentColumn() : GetCurrentRow();
  if (line <= 0) return;
  if (IsRecording()) {
    if (columns) RecordAction(new CXColumnPageBreakAction(this, line));
    else RecordAction(new CXRowPageBreakAction(this, line));
  }
  FlipPageBreak(columns, line);
  SetChanged();
  SetModified();
}

void CXDocument::ShowLines(bool columns, int32_t first, int32_t last, bool show) {
  // The action gets the bounds as given, before the loop cuts them to the lines the sheet has.
  if (IsRecording()) {
    if (columns) RecordAction(new CXColumnVisibilityAction(this, first, last, show));
    else RecordAction(new CXRowVisibilityAction(this, first, last, show));
  }
  const int32_t end = std::min(last, columns ? GetColumnCount() : GetRowCount());
  for (int32_t line = std::max(first, 1); line <= end; ++line) {
    if (columns) SetColumnShown(line, show, false);
    else SetRowShown(line, show, false);
    // Incrementing past INT32_MAX would overflow, and the loop condition could not stop it.
    if (line == INT32_MAX) break;
  }
  // The change is announced once for the whole span, not line by line.
  if (columns) ColumnsChanged(true);
  else RowsChanged(true);
  SetChanged();
  SetModified();
}
