// Commands on the sheet's panes (47 to 50, 55 to 58), column widths and row
// heights with their header titles (65, 67, 68, 75 to 78), the current cell
// (147, 149 to 152) and the selection (174 to 185).
#include <algorithm>
#include <climits>
#include <vector>

#include "framework/framework.h"
#include "framework/core/host/host_arrays.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_commands.h"

namespace {

// Most helpers below serve columns and rows alike through a flag named rows; the paired codes 55
// and 56, 58 and 59, and 67 and 68 are picked by it.
constexpr int16_t kCXErrorBadMode = 31;
constexpr int16_t kCXErrorBadDirection = 39;
constexpr int16_t kCXErrorNoPaneColumn = 55;
constexpr int16_t kCXErrorNoPaneRow = 56;
// Raised when the asked direction has fewer than two panes, so that removing one would leave none.
constexpr int16_t kCXErrorLastPane = 57;
constexpr int16_t kCXErrorColumnSplit = 58;
constexpr int16_t kCXErrorRowSplit = 59;
constexpr int16_t kCXErrorBadWidth = 67;
constexpr int16_t kCXErrorBadHeight = 68;
// Raised by CXSelectRanges when its four arrays differ in length.
constexpr int16_t kCXErrorArraySizes = 11;
// The largest pane, column or row size.
constexpr int32_t kCXLargestSize = 32000;
// What a pane keeps of the next one when it grows over it.
constexpr int32_t kCXPaneRest = 15;

// --- panes ------------------------------------------------------------------------

// The pane column (row) n, checked: 55 (56) outside 1 .. the pane count.
int16_t CXCheckedPane(CXDocument* document, bool rows, int32_t n) {
  // Callers use the returned number without a further test. The narrowing loses nothing, since n
  // is by then no larger than a 16-bit count.
  const int16_t count = rows ? document->GetPaneRowCount() : document->GetPaneColumnCount();
  if (n < 1 || n > count) document->RaiseError(rows ? kCXErrorNoPaneRow : kCXErrorNoPaneColumn);
  return int16_t(n);
}

// The cells area of the pane column (row) n: the pane in the first row
// (column) of the other direction.
VGridAreaView* CXPaneCells(CXDocument* document, bool rows, int16_t n) {
  // GetPane takes the pane column first and the pane row second. A missing pane gives null, which
  // CXPaneOrigin answers with 0.
  VSplitPane* pane = rows ? document->GetPane(1, n) : document->GetPane(n, 1);
  return pane ? VGrid::AreaOf(pane, 0) : nullptr;
}

// Gives the pane's size without the sheet's header, which takes its room from pane 1 only. If pane
// column 1 is 240 wide and the row header 40, the answer is 200; CXSetPane adds the header back
// when it stores a size.
int32_t CXPaneSize(CXDocument* document, bool rows, int16_t n) {
  // The qualifier matters: the document also has GetRowHeight for the rows of the sheet, as
  // CXGetRowHeight uses it, while the split view's version measures panes.
  const int32_t size = rows ? document->VSplitView::GetRowHeight(n) : document->VSplitView::GetColumnWidth(n);
  const int32_t header = n != 1 ? 0 : rows ? document->GetColumnHeaderHeight(true) : document->GetRowHeaderWidth(true);
  return size - header;
}

// Tells how far the pane is scrolled in its own direction. CXSetPane subtracts this from a wanted
// position to get the distance to scroll.
int32_t CXPaneOrigin(CXDocument* document, bool rows, int16_t n) {
  VGridAreaView* cells = CXPaneCells(document, rows, n);
  if (!cells) return 0;
  return rows ? cells->GetScrollY() : cells->GetScrollX();
}

// Scrolls by a distance, not to a position: to bring a pane from 120 to 300 the caller passes 180.
// The pane number goes into the column or the row place and the other place gets 0. A distance of
// 0 makes no call.
void CXScrollPane(CXDocument* document, bool rows, int16_t n, int32_t by) {
  if (by == 0) return;
  if (rows) document->ScrollPane(0, by, 0, n, 0);
  else document->ScrollPane(by, 0, n, 0, 0);
}

int32_t CXSplitPane(CXPackage* package, const CXCommandArgs& args, bool rows) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int16_t n = CXCheckedPane(document, rows, args.Word(1));
  int32_t position = args.Word(2);
  // The caller counts from the start of the cells, the split view from the edge of the pane. In
  // pane 1 the header lies between the two, so with a header of 40 a position of 100 is passed on
  // as 140.
  if (n == 1) position += rows ? document->GetColumnHeaderHeight(true) : document->GetRowHeaderWidth(true);
  if (!document->SplitPane(rows, n, position, true, args.Word(3) != 0))
    document->RaiseError(rows ? kCXErrorRowSplit : kCXErrorColumnSplit);
  if (CXPlugIn* area = scope.Area()) area->RefreshControls(true);
  return 0;
}

int32_t CXRemovePane(CXPackage* package, const CXCommandArgs& args, bool rows) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int16_t n = CXCheckedPane(document, rows, args.Word(1));
  // A single pane has the valid number 1 and so passes the check above; it is stopped here. A
  // wrong number gets its own error first, even when only one pane is left.
  if ((rows ? document->GetPaneRowCount() : document->GetPaneColumnCount()) < 2)
    document->RaiseError(kCXErrorLastPane);
  document->RemoveSeparator(rows, n);
  if (CXPlugIn* area = scope.Area()) area->RefreshControls(true);
  return 0;
}

// One setter serves each pane property: 0 fixed, 1 scroll lock, 2 split box, 3 size, 4 first line,
// 5 size as a number of lines, 6 scroll position, 7 scroll distance. CXGetPane reads 0 to 6 back
// under the same numbers; 7 is an action and has no value to read.
int32_t CXSetPane(CXPackage* package, const CXCommandArgs& args, bool rows) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int16_t n = CXCheckedPane(document, rows, args.Word(1));
  const int32_t property = args.Long(2), value = args.Long(3);
  const int32_t lines = rows ? document->GetRowCount() : document->GetColumnCount();
  const int16_t lineError = rows ? kCXErrorBadRow : kCXErrorBadColumn;
  switch (property) {
    case 0:
      if (rows) document->SetRowFixed(n, value != 0);
      else document->SetColumnFixed(n, value != 0);
      break;
    case 1:
      if (rows) document->SetRowScrollLocked(n, value != 0);
      else document->SetColumnScrollLocked(n, value != 0);
      break;
    case 2:
      if (rows) document->SetRowSplitBox(n, value != 0, true);
      else document->SetColumnSplitBox(n, value != 0, true);
      break;
    case 3:
    case 5: {
      // Properties 3 and 5 share this part: 5 first turns its number of lines into a size, and
      // both then meet the same limits. The 64-bit type keeps the sums in these checks from
      // overflowing.
      int64_t size = value;
      if (property == 5) {
        if (value < 0 || value > lines) document->RaiseError(lineError);
        const int32_t first = rows ? document->GetFirstVisibleRow(n) : document->GetFirstVisibleColumn(n);
        const int64_t last = std::min<int64_t>(int64_t(first) + value - 1, lines);
        size = value == 0 ? 0
                          : int64_t(rows ? document->GetRowEnd(int32_t(last), true) : document->GetColumnEnd(int32_t(last), true)) -
                                (rows ? document->GetRowOffset(first, true) : document->GetColumnOffset(first, true));
      }
      const int16_t sizeError = rows ? kCXErrorBadHeight : kCXErrorBadWidth;
      if (size < 0 || size > kCXLargestSize) document->RaiseError(sizeError);
      const int16_t count = rows ? document->GetPaneRowCount() : document->GetPaneColumnCount();
      const int32_t old = CXPaneSize(document, rows, n);
      // A pane followed by another may grow only so far that kCXPaneRest of its neighbour is left.
      // With an old size of 200 and a next pane of 100, 285 is accepted and 286 is refused. The
      // last pane has no such neighbour, so only kCXLargestSize limits it.
      if (count > 1 && n < count) {
        const int32_t next = rows ? document->VSplitView::GetRowHeight(int16_t(n + 1))
                                : document->VSplitView::GetColumnWidth(int16_t(n + 1));
        if (size > int64_t(old) + next - kCXPaneRest) document->RaiseError(sizeError);
      }
      // The size has been handled without the header so far, as CXPaneSize gives it; the split
      // view's own size of pane 1 includes it, so it is added back.
      const int32_t header = n != 1 ? 0 : rows ? document->GetColumnHeaderHeight(true) : document->GetRowHeaderWidth(true);
      if (rows) document->VSplitView::SetRowHeight(n, int32_t(size) + header);
      else document->VSplitView::SetColumnWidth(n, int32_t(size) + header);
      document->LayoutPanes();
      break;
    }
    case 4: {
      if (value < 1 || value > lines) document->RaiseError(lineError);
      // The line is turned into its offset in the sheet, and the distance from the present scroll
      // position is what gets scrolled. The line must exist, hence the check before it.
      const int32_t target = rows ? document->GetRowOffset(value, true) : document->GetColumnOffset(value, true);
      CXScrollPane(document, rows, n, target - CXPaneOrigin(document, rows, n));
      break;
    }
    // 6 names the position to reach and 7 the distance to go, so only 6 has the present position
    // subtracted.
    case 6: CXScrollPane(document, rows, n, value - CXPaneOrigin(document, rows, n)); break;
    case 7: CXScrollPane(document, rows, n, value); break;
    default: document->RaiseError(kCXErrorBadSetting);
  }
  // Reached after every accepted property. SetModified is not called here, in contrast to
  // CXSetLineSizes, which calls both.
  document->SetChanged();
  return 0;
}

int32_t CXGetPane(CXPackage* package, const CXCommandArgs& args, bool rows) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int16_t n = CXCheckedPane(document, rows, args.Word(1));
  switch (args.Long(2)) {
    case 0: return (rows ? document->IsRowFixed(n) : document->IsColumnFixed(n)) ? 1 : 0;
    case 1: return (rows ? document->IsRowScrollLocked(n) : document->IsColumnScrollLocked(n)) ? 1 : 0;
    case 2: return (rows ? document->GetRowSplitBox(n) : document->GetColumnSplitBox(n)) ? 1 : 0;
    case 3: return CXPaneSize(document, rows, n);
    case 4: return rows ? document->GetFirstVisibleRow(n) : document->GetFirstVisibleColumn(n);
    case 5: {
      const int32_t first = rows ? document->GetFirstVisibleRow(n) : document->GetFirstVisibleColumn(n);
      const int32_t last = rows ? document->GetLastVisibleRow(n) : document->GetLastVisibleColumn(n);
      return first > 0 && last >= first ? last - first + 1 : 0;
    }
    case 6: return CXPaneOrigin(document, rows, n);
    default: document->RaiseError(kCXErrorBadSetting); return 0;
  }
}

// --- sizes and titles -------------------------------------------------------------

int32_t CXSetLineSizes(CXPackage* package, const CXCommandArgs& args, bool rows) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t first = args.Long(1), last = args.Long(2);
  const int16_t size = args.Word(3);
  // The size is checked before the lines, so a call with both wrong reports the size. This limit
  // holds for the default size as well.
  if (size < 0 || size > kCXLargestSize) document->RaiseError(rows ? kCXErrorBadHeight : kCXErrorBadWidth);
  if (first == 0 && last == 0) {
    if (rows) document->SetRowHeight(size, 0, true);
    else document->SetColumnWidth(size, 0, true);
  } else {
    const int32_t lines = rows ? document->GetRowCount() : document->GetColumnCount();
    if (first < 1 || first > last || last > lines) document->RaiseError(rows ? kCXErrorBadRow : kCXErrorBadColumn);
    // The lines are set one by one inside a batch, and the change is announced once after it by
    // RowsChanged or ColumnsChanged. An error for a bad range is raised before the batch begins,
    // so BeginBatch is not left without its EndBatch by it.
    document->BeginBatch();
    for (int32_t line = first; line <= last; ++line) {
      if (rows) document->SetRowHeight(size, line, false);
      else document->SetColumnWidth(size, line, false);
      // If last is the largest 32-bit number, the increment would overflow before the loop's test
      // could end it.
      if (line == INT32_MAX) break;
    }
    document->EndBatch();
  }
  if (rows) document->RowsChanged(true);
  else document->ColumnsChanged(true);
  document->SetChanged();
  document->SetModified();
  return 0;
}

int32_t CXSetLineTitle(CXPackage* package, const CXCommandArgs& args, bool rows) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t line = args.Long(1);
  if (rows) document->CheckRow(line);
  else document->CheckColumn(line);
  VUniString title;
  args.Text(2, &title);
  // The first argument is true for column headers and false for row headers, hence the negation;
  // CXGetColumnTitle and CXGetRowTitle read with the same meaning.
  document->SetHeaderText(!rows, line, &title);
  return 0;
}

// --- the selection ----------------------------------------------------------------

// Mode 0 replaces the selection, 1 adds to it; whole rows and columns also
// take 2. Anything else raises 31.
int16_t CXSelectionMode(CXDocument* document, int16_t mode, bool lines) {
  // Callers run this before they touch the selection, so a refused mode leaves it as it was.
  if (mode < 0 || mode > (lines ? 2 : 1)) document->RaiseError(kCXErrorBadMode);
  return mode;
}

int32_t CXSelectLines(CXPackage* package, const CXCommandArgs& args, bool rows) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  // The mode, both lines and their order are checked before anything is selected.
  const int16_t mode = CXSelectionMode(document, args.Word(3), true);
  const int32_t first = args.Long(1), last = args.Long(2);
  if (rows) {
    document->CheckRow(first);
    document->CheckRow(last);
  } else {
    document->CheckColumn(first);
    document->CheckColumn(last);
  }
  if (last < first) document->RaiseError(rows ? kCXErrorBadRow : kCXErrorBadColumn);
  // Both lines count, so 3 to 7 give 5. The sum is made in 64 bits and capped, so the count fits
  // its type whatever the checks let through.
  const int32_t count = int32_t(std::min<int64_t>(int64_t(last) - first + 1, INT32_MAX));
  // The cell that goes with the selection is the first cell of the first line: selecting rows 3 to
  // 7 passes column 1, row 3, and selecting columns 3 to 7 passes column 3, row 1.
  const int32_t column = rows ? 1 : first, row = rows ? first : 1;
  if (rows) document->SelectRows(first, count, mode, column, row, true);
  else document->SelectColumns(first, count, mode, column, row, true);
  document->SetChanged();
  return 0;
}

}  // namespace

// The column commands pass false and the row commands true; the shared helpers pick the document's
// methods and the error codes from that flag alone.
int32_t CXSplitPaneColumn(CXPackage* package, const CXCommandArgs& args) { return CXSplitPane(package, args, false); }
int32_t CXRemovePaneColumn(CXPackage* package, const CXCommandArgs& args) { return CXRemovePane(package, args, false); }
int32_t CXSetPaneColumn(CXPackage* package, const CXCommandArgs& args) { return CXSetPane(package, args, false); }
int32_t CXGetPaneColumn(CXPackage* package, const CXCommandArgs& args) { return CXGetPane(package, args, false); }
int32_t CXSplitPaneRow(CXPackage* package, const CXCommandArgs& args) { return CXSplitPane(package, args, true); }
int32_t CXRemovePaneRow(CXPackage* package, const CXCommandArgs& args) { return CXRemovePane(package, args, true); }
int32_t CXSetPaneRow(CXPackage* package, const CXCommandArgs& args) { return CXSetPane(package, args, true); }
int32_t CXGetPaneRow(CXPackage* package, const CXCommandArgs& args) { return CXGetPane(package, args, true); }

int32_t CXSetColumnWidths(CXPackage* package, const CXCommandArgs& args) { return CXSetLineSizes(package, args, false); }
int32_t CXSetRowHeights(CXPackage* package, const CXCommandArgs& args) { return CXSetLineSizes(package, args, true); }

int32_t CXGetRowHeight(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t row = args.Long(1);
  // Row 0 asks for the default height, the counterpart of the two zeros with which CXSetRowHeights
  // sets it; it has to be answered before the range check, which would refuse it.
  if (row == 0) return document->GetDefaultRowHeight();
  if (row < 1 || row > document->GetRowCount()) document->RaiseError(kCXErrorBadRow);
  return document->GetRowHeight(row, false);
}

int32_t CXSetColumnTitle(CXPackage* package, const CXCommandArgs& args) { return CXSetLineTitle(package, args, false); }
int32_t CXSetRowTitle(CXPackage* package, const CXCommandArgs& args) { return CXSetLineTitle(package, args, true); }

// The title goes back through argument 2, whereas CXGetRowTitle returns it as the command's
// result. Both work with a text that starts empty, so a line for which GetHeaderText writes
// nothing gives an empty title.
int32_t CXGetColumnTitle(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  scope.Document()->CheckColumn(args.Long(1));
  VUniString title;
  (void)scope.Document()->GetHeaderText(true, args.Long(1), &title);
  args.SetText(2, &title, 255);
  return 0;
}

int32_t CXGetRowTitle(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  scope.Document()->CheckRow(args.Long(1));
  VUniString title;
  (void)scope.Document()->GetHeaderText(false, args.Long(1), &title);
  args.ResultText(&title, 255);
  return 0;
}

// --- the current cell -------------------------------------------------------------

int32_t CXEndEditing(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  scope.Document()->EndEditing(false);
  return 0;
}

int32_t CXGotoCell(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t column = args.Long(1), row = args.Long(2);
  // The cell is checked before it becomes the current one, so a bad column or row leaves the
  // current cell where it was.
  document->CheckCell(column, row);
  document->SetCurrentCell(column, row);
  document->SetChanged();
  if (CXPlugIn* area = scope.Area()) area->RefreshControls(true);
  return 0;
}

int32_t CXMoveCurrentCell(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int16_t direction = args.Word(1);
  if (direction < 0 || direction > 3) document->RaiseError(kCXErrorBadDirection);
  int32_t column = document->GetCurrentColumn(), row = document->GetCurrentRow();
  // Without a current cell, any valid direction leads to column 1, row 1. Otherwise 0 goes right,
  // 1 left, 2 down and 3 up by one cell, held at the sheet's edges: in a sheet of 10 columns,
  // direction 0 from column 10 stays there and raises nothing.
  if (column < 1 || row < 1) column = row = 1;
  else if (direction == 0) column = std::min(column + 1, document->GetColumnCount());
  else if (direction == 1) column = std::max(column - 1, 1);
  else if (direction == 2) row = std::min(row + 1, document->GetRowCount());
  else row = std::max(row - 1, 1);
  document->SetCurrentCell(column, row);
  document->SetChanged();
  return 0;
}

int32_t CXGetPreviousCell(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  // Both start at 0, so the caller gets 0, 0 if the document has no previous cell to fill in.
  int32_t column = 0, row = 0;
  scope.Document()->GetPreviousCurrentCell(&column, &row);
  args.SetLong(1, column);
  args.SetLong(2, row);
  return 0;
}

int32_t CXRefuseEvent(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  scope.Document()->RefuseEvent();
  return 0;
}

// --- the selection ----------------------------------------------------------------

int32_t CXSelectCell(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int16_t mode = CXSelectionMode(document, args.Word(3), false);
  const int32_t column = args.Long(1), row = args.Long(2);
  document->CheckCell(column, row);
  // The cell is passed twice: first as what to select, then as the cell that is to be current with
  // it.
  document->SelectCell(column, row, mode, column, row, true);
  document->SetChanged();
  return 0;
}

int32_t CXIsCellSelected(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  scope.Document()->CheckCell(args.Long(1), args.Long(2));
  return scope.Document()->IsCellSelected(args.Long(1), args.Long(2)) ? 1 : 0;
}

int32_t CXSelectRangeCommand(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int16_t mode = CXSelectionMode(document, args.Word(5), false);
  const int32_t left = args.Long(1), top = args.Long(2), right = args.Long(3), bottom = args.Long(4);
  // The corners are checked before the range is built from them, so Select is not reached with a
  // range the document refuses.
  if (!document->IsValidRange(left, top, right, bottom)) document->RaiseError(kCXErrorBadRange);
  const VGridRange range(left, top, right, bottom);
  // The range's top left corner goes along as the cell to be current after the selection.
  document->Select(&range, mode, left, top, true);
  document->SetChanged();
  return 0;
}

int32_t CXIsRangeSelected(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t left = args.Long(1), top = args.Long(2), right = args.Long(3), bottom = args.Long(4);
  if (!scope.Document()->IsValidRange(left, top, right, bottom)) scope.Document()->RaiseError(kCXErrorBadRange);
  const VGridRange range(left, top, right, bottom);
  return scope.Document()->IsRangeSelected(&range) ? 1 : 0;
}

int32_t CXSelectRanges(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  TaggedValue* arrays[4];
  for (int32_t i = 0; i < 4; ++i) {
    // The arrays are arguments 1 to 4, in the order left, top, right, bottom. Each must be a
    // numeric array before its length or elements are read.
    arrays[i] = static_cast<TaggedValue*>(args.slots[i + 1]);
    if (!IsNumericArrayTag(arrays[i])) document->RaiseError(kCXErrorNotAnArray);
  }
  const int32_t count = ArrayCount(arrays[0]);
  // Empty arrays are an error and not a way to clear the selection.
  if (count < 1) document->RaiseError(kCXErrorBadNumber);
  // Equal lengths are needed because the loop below reads element i of all four arrays; each range
  // is spread over them.
  for (int32_t i = 1; i < 4; ++i)
    if (ArrayCount(arrays[i]) != count) document->RaiseError(kCXErrorArraySizes);
  const int16_t mode = CXSelectionMode(document, args.Word(5), false);
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t left = ArrayGetLong(arrays[0], i), top = ArrayGetLong(arrays[1], i);
    const int32_t right = ArrayGetLong(arrays[2], i), bottom = ArrayGetLong(arrays[3], i);
    // What was selected before a bad range stays.
    if (!document->IsValidRange(left, top, right, bottom)) {
      // The error ends the command, so the call after the loop would not be reached; the ranges
      // selected so far are announced here instead.
      document->SetChanged();
      document->RaiseError(kCXErrorBadRange);
    }
    const VGridRange range(left, top, right, bottom);
    // The caller's mode applies to the first range only and the rest are added with 1; with mode 0
    // on each turn, every range would replace the one before and just the last would remain. The
    // first range also supplies the current cell, and later ones pass the present cell back so
    // that it stays.
    document->Select(&range, i == 1 ? mode : int16_t(1), i == 1 ? left : document->GetCurrentColumn(),
                     i == 1 ? top : document->GetCurrentRow(), true);
  }
  document->SetChanged();
  return 0;
}

int32_t CXGetSelectionArrays(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  TaggedValue* arrays[4];
  for (int32_t i = 0; i < 4; ++i) {
    arrays[i] = static_cast<TaggedValue*>(args.slots[i + 1]);
    if (!IsNumericArrayTag(arrays[i])) document->RaiseError(kCXErrorNotAnArray);
  }
  // Taken once and used for all four arrays, so element i of each belongs to the same range.
  const int32_t count = document->GetSelection().GetCount();
  // Each array is resized before any is filled. With nothing selected they are set to 0 elements
  // and the loop below does nothing.
  for (TaggedValue* array : arrays)
    if (!ArrayResize(array, count)) document->RaiseError(kCXErrorHostFailed);
  for (int32_t i = 1; i <= count; ++i) {
    const VGridRange* range = document->GetSelection().GetAt(i);
    // A right or bottom of kCXLastLine means up to the end of the sheet, whatever its size. The
    // caller gets the real number instead: in a sheet of 20 columns such a range comes back with a
    // right of 20. The stored range is not changed.
    const int32_t right = range->right == kCXLastLine ? document->GetColumnCount() : range->right;
    const int32_t bottom = range->bottom == kCXLastLine ? document->GetRowCount() : range->bottom;
    ArraySetLong(arrays[0], i, range->left);
    ArraySetLong(arrays[1], i, range->top);
    ArraySetLong(arrays[2], i, right);
    ArraySetLong(arrays[3], i, bottom);
  }
  return 0;
}

int32_t CXSelectColumnsCommand(CXPackage* package, const CXCommandArgs& args) { return CXSelectLines(package, args, false); }
int32_t CXSelectRowsCommand(CXPackage* package, const CXCommandArgs& args) { return CXSelectLines(package, args, true); }

int32_t CXIsColumnSelected(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  scope.Document()->CheckColumn(args.Long(1));
  return scope.Document()->IsColumnSelected(args.Long(1)) ? 1 : 0;
}

int32_t CXIsRowSelected(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  scope.Document()->CheckRow(args.Long(1));
  return scope.Document()->IsRowSelected(args.Long(1)) ? 1 : 0;
}

int32_t CXSelectAllCommand(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  scope.Document()->SelectAll();
  scope.Document()->SetChanged();
  return 0;
}

int32_t CXIsAllSelected(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  // The range runs to kCXLastLine both ways, the mark that CXGetSelectionArrays replaces by the
  // real counts, so the question covers the whole sheet without asking for its present size.
  const VGridRange everything(1, 1, kCXLastLine, kCXLastLine);
  return document->IsRangeSelected(&everything) ? 1 : 0;
}
