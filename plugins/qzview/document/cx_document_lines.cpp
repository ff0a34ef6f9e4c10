// The column and row operations of the sheet: best sizes and fitting, the
// zoom and the header strips that follow it, the display limits and the
// display options.
#include <algorithm>
#include <climits>

#include "framework/framework.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzview/model/cx_text_layout.h"
#include "plugins/qzview/document/cx_document.h"

namespace {

// The width of a column without a record.
constexpr int32_t kCXNoRecordWidth = 108;
// The width need of a header label part whose label is empty.
constexpr int32_t kCXEmptyLabelWidth = 40;

}  // namespace

// Measures the label in a copy of the header look, defaults_[1], and adds 3 to its text width.
// Answers -1 when the column has no header text, so that in BestColumnWidth any measured cell wins
// over it; a label that is present but empty needs 40.
int32_t CXDocument::HeaderContentWidth(int32_t column) const {
  VUniString label;
  if (!GetHeaderText(true, column, &label)) return -1;
  VMeasuringPort port;
  CXCellAttributes look = defaults_[1];
  CXApplyTextStyle(look.text, this, &port, false, 0, true);
  const int32_t need = label.GetLength() > 0 ? int32_t(port.GetTextWidth(label)) + 3 : 0;
  return need == 0 ? kCXEmptyLabelWidth : need;
}

// The larger of the cells' need and the header's need. Either side may be -1 for "nothing to
// measure"; a column with neither a record nor a header text is answered before any measuring.
int32_t CXDocument::BestColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow) {
  if (!ColumnRecord(column) && !HasHeaderText(true, column)) return kCXNoRecordWidth;
  return std::max(WidestCellIn(column, firstRow, lastRow, false), HeaderContentWidth(column));
}

// Answers -1 when nothing was measured. GetCellAfter moves r on to the row of the cell it finds,
// so the walk starts one row before the first wanted one: firstRow 5 starts r at 4. That is also
// why the loop has no step of its own.
int32_t CXDocument::WidestCellIn(int32_t column, int32_t firstRow, int32_t lastRow, bool skipEmpty) {
  const VGridColumn* record = ColumnRecord(column);
  VMeasuringPort port;
  int32_t widest = -1;
  const int32_t last = std::min(lastRow, GetRowCount());
  for (int32_t r = std::max(1, firstRow) - 1; record && r < last;) {
    auto* cell = static_cast<CXCell*>(record->GetCellAfter(&r));
    // The loop condition is tested before the search, and the cell found may lie beyond the range;
    // it must not count.
    if (!cell || r > last) break;
    if (skipEmpty && cell->IsEmpty()) continue;
    CXCellAttributes attributes;
    (void)ResolveAttributes(&attributes, column, r, true);
    widest = std::max(widest, cell->NeededWidth(this, &port, attributes, column, r));
  }
  // A linked column: at most 21 of its rows, each in the first linked row's look.
  constexpr int64_t kLinkedRowsMeasured = 21;
  if (CXLinkedRows* rows = LinkedRows(); rows && rows->LinkOfColumn(column) && rows->RowCount() > 0) {
    CXCellAttributes attributes;
    (void)ResolveAttributes(&attributes, column, rows->FirstRow(), true);
    // Worked out in 64 bits so that a block near the largest row number cannot overflow. A block
    // starting at row 5 is measured through row 25, or to its last row if that comes first.
    const int64_t end = std::min<int64_t>(rows->LastRow(), rows->FirstRow() + kLinkedRowsMeasured - 1);
    // A field of a fixed-width kind is measured by a sample of its widest text.
    CXColumnLink* link = rows->LinkOfColumn(column);
    const char* sample = nullptr;
    // Field types not listed here leave sample null and fall through to measuring the rows'
    // values.
    if (link->IsFieldLink()) switch (link->GetFieldType()) {
        case 1: sample = "999 999 999.99"; break;
        case 4: sample = " 99/99/9999"; break;
        case 8: sample = "9 999 999"; break;
        case 9: sample = "999 999 999"; break;
        case 11: sample = " 99:99:99"; break;
        default: break;
      }
    // The sample stands for all the linked rows, so no value is fetched from the host for such a
    // column.
    if (sample) {
      VStr<31> text;
      text.SetCString(sample, 1);
      CXApplyTextStyle(attributes.text, this, &port, false, 0, true);
      return std::max(widest, int32_t(port.GetTextWidth(text)) + 1);
    }
    for (int64_t r = rows->FirstRow(); r <= end; ++r) {
      VValue* value = rows->ValueAt(column, int32_t(r));
      if (!value) continue;
      // The value is wrapped in a passing cell so that it is measured by the same code as a stored
      // cell.
      CXValueCell shown(value);
      widest = std::max(widest, shown.NeededWidth(this, &port, attributes, column, int32_t(r)));
    }
  }
  return widest;
}

int32_t CXDocument::BestRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn) {
  if (!GetColumnRecords()) return 0;
  if (row == -1 && firstColumn == lastColumn) return HeaderContentWidth(firstColumn);
  const int32_t tallest = TallestCellIn(row, firstColumn, lastColumn);
  // Rows without a filled cell come back as -1 and get the default height.
  return tallest < 0 ? GetDefaultRowHeight() : tallest;
}

// The row counterpart of WidestCellIn: FindCellAfter moves column on to the next cell in the row.
// Empty cells are passed over here without asking, and -1 means that no filled cell was found.
int32_t CXDocument::TallestCellIn(int32_t row, int32_t firstColumn, int32_t lastColumn) {
  VMeasuringPort port;
  int32_t tallest = -1;
  const int32_t last = std::min(lastColumn, GetColumnCount());
  for (int32_t column = std::max(1, firstColumn) - 1; column < last;) {
    auto* cell = static_cast<CXCell*>(FindCellAfter(&column, row));
    if (!cell || column > last) break;
    if (cell->IsEmpty()) continue;
    CXCellAttributes attributes;
    (void)ResolveAttributes(&attributes, column, row, true);
    tallest = std::max(tallest, cell->NeededHeight(this, &port, attributes, column, row));
  }
  return tallest;
}

// Sizes the lines from the last to the first inside one batch, then announces the change once for
// the whole range rather than once per line. The 64-bit counter keeps first + count from
// overflowing.
void CXDocument::FitLines(bool columns, int32_t first, int32_t count, int32_t extra) {
  BeginBatch();
  for (int64_t line = int64_t(first) + count - 1; line >= first; --line) {
    const int32_t at = int32_t(line);
    const int64_t best = int64_t(columns ? BestColumnWidth(at, 1, GetRowCount()) : BestRowHeight(at, 1, GetColumnCount())) + extra;
    // Sizes are stored in 16 bits, so the sum is limited before the cast: a best size of 31990
    // with 20 extra becomes 32000.
    const int16_t size = int16_t(std::clamp<int64_t>(best, -1, 32000));
    if (columns) SetColumnWidth(size, at, false);
    else SetRowHeight(size, at, false);
  }
  EndBatch();
  if (columns) ColumnsChanged(true);
  else RowsChanged(true);
  SetChanged();
  SetModified();
}

void CXDocument::SetZoom(int32_t percent) {
  // Set before anything is measured, because the header font below is scaled through this
  // document. 10 percent is raised to 25 and gives 0.25; the upper end is 10.0.
  zoom = std::clamp(percent, 25, 1000) * 0.01;
  // The header strips follow the headers' font at the new size.
  VMeasuringPort port;
  CXApplyTextStyle(defaults_[1].text, this, &port, false, 0, true);
  SetColumnHeaderHeight(int16_t(port.GetLineHeight() + 4));
  VUniString widest;
  // The row header is made wide enough for eight digits, whatever the sheet's present row count.
  widest.SetCString("99999999", 1);
  SetRowHeaderWidth(int16_t(int32_t(port.GetTextWidth(widest)) + 4));
  ColumnsChanged(true);
  RowsChanged(true);
  SetChanged();
}

// A limit of zero or less means no limit: it is stored as given, and the extent then falls back to
// the sheet's own count of columns or rows.
void CXDocument::SetDisplayLimits(int32_t lastColumn, int32_t lastRow) {
  store_.lastShownColumn = lastColumn;
  store_.lastShownRow = lastRow;
  SetColumnExtent(lastColumn > 0 ? lastColumn : GetColumnCount());
  SetRowExtent(lastRow > 0 ? lastRow : GetRowCount());
  ColumnsChanged(true);
  RowsChanged(true);
  SetChanged();
}

// 0 is the page breaks, 1 the pictures, and any other number the references. True means that the
// option really changed; setting the value it already has leaves the document untouched.
bool CXDocument::SetDisplayOption(int16_t which, bool on) {
  uint8_t* option = which == 0 ? &store_.display.pageBreaksShown : which == 1 ? &store_.display.picturesShown
                                                                                : &store_.display.referencesShown;
  const uint8_t value = on ? 1 : 0;
  if (*option == value) return false;
  *option = value;
  SetChanged();
  return true;
}

// Answers the new state, not whether something changed: an option that was off gives true.
bool CXDocument::ToggleDisplayOption(int16_t which) {
  const uint8_t now = which == 0 ? store_.display.pageBreaksShown : which == 1 ? store_.display.picturesShown
                                                                               : store_.display.referencesShown;
  (void)SetDisplayOption(which, now == 0);
  SetChanged();
  return now == 0;
}

// With an unchanged colour nothing happens, even if markChanged is set.
void CXDocument::SetLineColour(bool horizontal, int32_t colour, bool markChanged) {
  int32_t& stored = horizontal ? store_.display.horizontalColour : store_.display.verticalColour;
  if (stored == colour) return;
  stored = colour;
  if (markChanged) SetChanged();
}
