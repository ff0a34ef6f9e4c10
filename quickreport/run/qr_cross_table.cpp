// The cross-table passes of a run: column 1's values choose the rows of the
// data, column 2's the axis entries, column 3's values add to the cell where
// they meet. The output has one row per axis entry with one cell per data
// row, then the total column and the totals row when their lines ask.
//
// Lines used: column 2's break line 1 (the cells' totals) and 2 (the totals
// row's), column 3's break line 1 (the total column's totals) and 0 (its
// title), column 1's break line 2 (the totals row's first cell).
#include <algorithm>

#include "framework/core/strings/vmac_string.h"
#include "framework/core/values/vvalue.h"
#include "quickreport/run/qr_run_state.h"
#include "shell/shell.h"

namespace {

// Row kinds of the cross-table's rows.
constexpr int16_t kCrossTitleLine = 2;
constexpr int16_t kCrossDataRow = 3;
constexpr int16_t kCrossTotalsRow = 4;

// A break line shows when it has a total bit or a text. A level past the end of the column's break
// lines counts as hidden, so a column with fewer lines needs no check by the caller.
bool LineShows(const QRColumn* c, size_t level) {
  return level < c->breakLines.size() && (c->breakLines[level].totalBits != 0 || !c->breakLines[level].text.empty());
}

uint8_t LineBits(const QRColumn* c, size_t level) {
  return level < c->breakLines.size() ? c->breakLines[level].totalBits : 0;
}

std::string LineText(const QRColumn* c, size_t level) {
  return level < c->breakLines.size() ? c->breakLines[level].text : std::string();
}

}  // namespace

// ---- data ----

int32_t QRCrossTable::FindOrAddCrossColumn(const VValue* value) {
  // The search compares stored values, so a repeated value gives its first index back and a new
  // one goes to the end. The entries thus stay in the order in which the records first brought
  // them.
  for (int32_t i = int32_t(axisValues.size()) - 1; i >= 0; --i)
    if (axisValues[size_t(i)]->CompareTo(value, 0) == 0) return i;
  VValue* copy = value->Clone();
  if (copy == nullptr) return -1;
  axisValues.emplace_back(copy);
  ++axisCount;
  // Rows made before this entry need an empty cell for it: every row has axisCount cells, and
  // CollectCrossValue indexes them without a range check.
  for (QRCrossRow& row : rows) row.cells.emplace_back();
  return axisCount - 1;
}

int32_t QRCrossTable::FindOrAddCrossRow(const VValue* value) {
  for (int32_t i = int32_t(rows.size()) - 1; i >= 0; --i)
    if (rows[size_t(i)].value->CompareTo(value, 0) == 0) return i;
  QRCrossRow row;
  row.value.reset(value->Clone());
  if (!row.value) return -1;
  // A late row starts with an empty cell for each axis entry known so far, so its cell indexes
  // match those of the older rows.
  row.cells.resize(size_t(axisCount));
  rows.push_back(std::move(row));
  return int32_t(rows.size()) - 1;
}

// Takes one record into the table. The records (A, x, 5), (A, y, 7) and (B, x, 2) give row A the
// cells 5 and 7 with row total 12, and row B the cell 2, an empty cell and row total 2. A record
// whose data value is null still creates its row and axis entry but adds nothing to them.
void QRCrossTable::CollectCrossValue(const VValue* first, const VValue* axis, const VValue* data) {
  if (first == nullptr || axis == nullptr) return;
  const int32_t row = FindOrAddCrossRow(first);
  const int32_t column = FindOrAddCrossColumn(axis);
  // Without memory for a copy the record adds nothing.
  if (data == nullptr || row < 0 || column < 0) return;
  const double x = data->GetReal();
  AccumulateValue(&rows[size_t(row)].cells[size_t(column)], x);
  AccumulateValue(&rows[size_t(row)].rowTotal, x);
}

// The axis index comes first here although the cells are stored by row. An index out of range
// answers an empty accumulator, not an error.
QRAccumulator QRCrossTable::GetCrossCell(int32_t axis, int32_t row) const {
  if (row < 0 || row >= int32_t(rows.size()) || axis < 0 || axis >= int32_t(rows[size_t(row)].cells.size()))
    return QRAccumulator();
  return rows[size_t(row)].cells[size_t(axis)];
}

QRAccumulator QRCrossTable::GetRowTotal(int32_t row) const {
  return row >= 0 && row < int32_t(rows.size()) ? rows[size_t(row)].rowTotal : QRAccumulator();
}

// A positive direction sorts ascending, zero or a negative one descending. Cells and row total
// move with their row, while the axis entries keep their order. Values of which neither compares
// as greater keep their relative order.
void QRCrossTable::SortRows() {
  const bool ascending = sortDirection > 0;
  std::stable_sort(rows.begin(), rows.end(), [ascending](const QRCrossRow& a, const QRCrossRow& b) {
    const bool greater = a.value->CompareTo(b.value.get(), 0) == 1;
    const bool smaller = b.value->CompareTo(a.value.get(), 0) == 1;
    return ascending ? smaller : greater;
  });
}

// ---- passes ----

void QRReportRun::CollectCrossTable() {
  // Record numbers start at 1. A cancelled run keeps what was collected up to that point.
  for (int32_t i = 1; i <= recordCount && !Cancelled(); ++i) {
    ProgressUpdate(i, recordCount, 0);
    YieldIfDue();
    if (!MoveToRecord(i)) continue;
    LoadRowValues();
    cross.CollectCrossValue(doc->Column(0)->currentValue.get(), doc->Column(1)->currentValue.get(),
                            doc->Column(2)->currentValue.get());
  }
}

void QRReportRun::MeasureCrossTable() {
  QRColumn* c1 = doc->Column(0);
  QRColumn* c2 = doc->Column(1);
  QRColumn* c3 = doc->Column(2);
  (void)ProgressStart(nullptr, kProgressKind, kProgressFlags, kProgressLook);
  // The starting width for an automatic column; the measuring below can only raise it.
  if (c1->autoWidth) c1->widthInUse = 4;
  if (c3->autoWidth) c3->widthInUse = 4;
  int32_t tallest = 0;
  for (QRCrossRow& row : cross.rows) {
    QRValueList title;
    title.emplace_back(row.value->Clone());
    int32_t width = 0, height = 0;
    out->MeasureCell(std::move(title), 1, kCrossTitleLine, false, &width, &height);
    // The title gives the row's first width and the cells may only widen it: a title of 40 with
    // cells of 25 and 52 ends at 52.
    if (c2->autoWidth) row.width = width;
    tallest = std::max(tallest, height);
  }
  const bool totalColumn = LineShows(c3, 1);
  if (totalColumn) {
    int32_t width = 0, height = 0;
    out->MeasureTitleCell(LineText(c3, 0), 2, kCrossTitleLine, &width, &height);
    tallest = std::max(tallest, height);
  }
  // All columns share the height of the tallest title, capped to what the 16-bit field holds.
  for (auto& c : doc->columns) c->titleHeight = int16_t(std::min<int32_t>(tallest, INT16_MAX));
  const bool anyAuto = c1->autoWidth || c2->autoWidth || c3->autoWidth;
  // This pass over the cells finds widths only, so it is skipped when no column is automatic or
  // the output needs no measuring.
  if (anyAuto && out->NeedsMeasuring()) {
    const int16_t type = c3->source ? c3->source->ResultType() : 5;
    for (int32_t m = 0; m < cross.axisCount && !Cancelled(); ++m) {
      ProgressUpdate(m + 1, cross.axisCount, 0);
      QRValueList axis;
      axis.emplace_back(cross.axisValues[size_t(m)]->Clone());
      int32_t width = 0, height = 0;
      out->MeasureCell(std::move(axis), 0, kCrossDataRow, false, &width, &height);
      if (c1->autoWidth && width > c1->widthInUse) c1->widthInUse = int16_t(std::min<int32_t>(width, INT16_MAX));
      QRAccumulator sum;
      for (size_t i = 0; i < cross.rows.size(); ++i) {
        QRAccumulator cell = cross.GetCrossCell(m, int32_t(i));
        MergeAccumulator(&sum, cell);
        // The skip comes after the merge because the total column's width needs the sum of all
        // cells, even when column 2 has a fixed width.
        if (!c2->autoWidth) continue;
        out->MeasureCell(MakeTotalValues(cell, LineBits(c2, 1), type), 1, kCrossDataRow, false, &width, &height);
        cross.rows[i].width = std::max(cross.rows[i].width, width);
      }
      if (totalColumn && c3->autoWidth) {
        out->MeasureCell(MakeTotalValues(sum, LineBits(c3, 1), type), 2, kCrossDataRow, false, &width, &height);
        if (width > c3->widthInUse) c3->widthInUse = int16_t(std::min<int32_t>(width, INT16_MAX));
      }
    }
  }
  ProgressEnd();
}

// Runs for the first page and again after each page break. Column 2 stands for every data row in
// turn: its position and width are set anew before each title. False means that no page could be
// opened.
bool QRReportRun::WriteCrossTableHeader(int16_t w1, int16_t w3) {
  if (!out->BeginPage()) return false;
  QRColumn* c1 = doc->Column(0);
  QRColumn* c2 = doc->Column(1);
  QRColumn* c3 = doc->Column(2);
  out->BeginTitleRow();
  c1->x = 0;
  if (c1->autoWidth) c1->widthInUse = w1;
  out->WriteTitleCell(std::string(), 0, kLineTitle, false, false);
  int32_t x = w1;
  for (size_t i = 0; i < cross.rows.size(); ++i) {
    QRCrossRow& row = cross.rows[i];
    c2->x = x;
    // A fixed width overrides the measured ones. With w1 = 30 and row widths of 40 and 50, the
    // titles start at 30 and 70 and the total column at 120.
    const int32_t width = cross.fixedWidth >= 1 ? cross.fixedWidth : row.width;
    if (c2->autoWidth) c2->widthInUse = int16_t(std::min<int32_t>(width, INT16_MAX));
    out->WriteTitleCell(doc->ValueText(row.value.get(), 1, kCrossTitleLine), 1, kCrossTitleLine, i == 0,
                        i + 1 == cross.rows.size());
    x += width;
  }
  if (LineShows(c3, 1)) {
    c3->x = x;
    if (c3->autoWidth) c3->widthInUse = w3;
    const std::string title = doc->breakLineCount > 2 ? LineText(c3, 0) : std::string();
    out->WriteTitleCell(title, 2, kCrossTitleLine, true, true);
  }
  out->EndTitleRow();
  return true;
}

// Measures first, then writes one output row per axis entry, and the totals row last.
void QRReportRun::WriteCrossTable() {
  MeasureCrossTable();
  QRColumn* c1 = doc->Column(0);
  QRColumn* c2 = doc->Column(1);
  QRColumn* c3 = doc->Column(2);
  const bool totalColumn = LineShows(c3, 1);
  const uint8_t cellBits = LineBits(c2, 1);
  const uint8_t totalColumnBits = LineBits(c3, 1);
  const uint8_t totalsRowBits = LineBits(c2, 2);
  const int16_t type = c3->source ? c3->source->ResultType() : 5;
  // Both calls come after the measuring and before w1 and w3 are read, since those two values are
  // then used on every page.
  doc->ComputeColumnWidth(0);
  doc->ComputeColumnWidth(2);
  const int16_t w1 = c1->widthInUse;
  if (!c2->autoWidth) cross.fixedWidth = c2->widthInUse;
  const int16_t w3 = c3->widthInUse;
  if (!WriteCrossTableHeader(w1, w3)) return;
  // The same width rule as in the header, which keeps the cells under their titles.
  auto cellWidth = [this](const QRCrossRow& row) { return cross.fixedWidth >= 1 ? int32_t(cross.fixedWidth) : row.width; };
  std::vector<QRAccumulator> rowSums;
  bool open = true;
  for (int32_t m = 0; m < cross.axisCount && open; ++m) {
    out->BeginRow(1);
    QRValueList first;
    first.emplace_back(cross.axisValues[size_t(m)]->Clone());
    c1->x = 0;
    if (c1->autoWidth) c1->widthInUse = w1;
    out->WriteCell(std::move(first), 0, kCrossDataRow, false);
    int32_t x = w1;
    QRAccumulator sum;
    for (size_t i = 0; i < cross.rows.size(); ++i) {
      QRAccumulator cell = cross.GetCrossCell(m, int32_t(i));
      MergeAccumulator(&sum, cell);
      c2->x = x;
      if (c2->autoWidth) c2->widthInUse = int16_t(std::min<int32_t>(cellWidth(cross.rows[i]), INT16_MAX));
      out->WriteCell(MakeTotalValues(cell, cellBits, type), 1, kCrossDataRow, false);
      x += cellWidth(cross.rows[i]);
    }
    // Kept for the cell where the totals row meets the total column.
    rowSums.push_back(sum);
    if (totalColumn) {
      c3->x = x;
      if (c3->autoWidth) c3->widthInUse = w3;
      out->WriteCell(MakeTotalValues(sum, totalColumnBits, type), 2, kCrossDataRow, false);
    }
    // The first axis entry never causes a page break. If the next page cannot be opened, the loop
    // ends after this row.
    if (m > 0 && out->NeedsNewPage(out->CurrentPosition() + doc->footerHeight)) {
      out->EndPage();
      open = WriteCrossTableHeader(w1, w3);
    }
    out->EndRow();
  }
  // Without an open page, as after a failed header, the totals row is left out.
  if (out->IsPageOpen() && LineShows(c2, 2)) {
    out->BeginRow(0);
    QRValueList first;
    if (doc->breakLineCount > 2) first.emplace_back(NewTextValue(LineText(c1, 2)));
    out->WriteCell(std::move(first), 0, kCrossTotalsRow, false);
    int32_t x = w1;
    for (size_t i = 0; i < cross.rows.size(); ++i) {
      c2->x = x;
      out->WriteCell(MakeTotalValues(cross.GetRowTotal(int32_t(i)), totalsRowBits, type), 1, kCrossTotalsRow, false);
      x += cellWidth(cross.rows[i]);
    }
    if (totalColumn) {
      // Merges the sums per axis entry: in the example of CollectCrossValue, x gives 7 and y gives
      // 7, together 14, which equals the row totals 12 and 2. The cell shows the totals chosen for
      // the totals row, not those of the total column.
      QRAccumulator all;
      for (const QRAccumulator& s : rowSums) MergeAccumulator(&all, s);
      c3->x = x;
      out->WriteCell(MakeTotalValues(all, totalsRowBits, type), 2, kCrossTotalsRow, false);
    }
    if (out->NeedsNewPage(out->CurrentPosition() + doc->footerHeight)) {
      out->EndPage();
      (void)WriteCrossTableHeader(w1, w3);
    }
    out->EndRow();
  }
  if (out->IsPageOpen()) out->EndPage();
}
