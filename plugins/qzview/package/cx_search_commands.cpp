// The commands that find and replace texts in the sheet, sort a range on
// one or several keys, and make a picture of a range.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "framework/framework.h"
#include "framework/core/host/host_arrays.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_search.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace cx_search_commands {

constexpr int16_t kCXSortArraySizes = 11;
constexpr int32_t kCXMostSortKeys = 16;
constexpr int16_t kCXSelectReplace = 0;
constexpr int16_t kCXSelectAdd = 1;

// A search command's area, document and criteria: the text in slot 1,
// then the replacement when it replaces, then the values and whole flags.
// With emptying the selection is emptied first.
class SearchCommand {
 public:
  SearchCommand(CXPackage* package, const CXCommandArgs& args, bool replacing, bool emptying)
      : scope_(package, uint32_t(args.Long(0))), document(scope_.Document()) {
    VStr<255> text;
    args.Text(1, &text);
    criteria.text.SetString(&text);
    int32_t flags = 2;
    if (replacing) {
      args.Text(2, &text);
      criteria.replacement.SetString(&text);
      flags = 3;
    }
    criteria.searchFormulas = args.Word(flags) == 0 ? 1 : 0;
    criteria.partialMatch = args.Word(flags + 1) == 0 ? 1 : 0;
    if (emptying) document->SelectNone(0, 0, true);
  }
  // The start of a find or a replace: the given cell when the column is
  // not 0 (checked), else cell (1, 1).
  void Start(int32_t column, int32_t row, int32_t* startColumn, int32_t* startRow) {
    *startColumn = 1, *startRow = 1;
    if (column == 0) return;
    document->CheckColumn(column);
    document->CheckRow(row);
    *startColumn = column, *startRow = row;
  }
  void Select(int32_t column, int32_t row, bool add, int32_t currentColumn, int32_t currentRow) {
    document->SelectCell(column, row, add ? kCXSelectAdd : kCXSelectReplace, currentColumn, currentRow, true);
  }
  // The area's controls follow at once.
  void Done() {
    document->SetChanged();
    if (CXPlugIn* area = scope_.Area()) (void)area->RefreshControls(true);
  }

 private:
  CommandScope scope_;

 public:
  CXDocument* document;
  CXTextCriteria criteria;
};

// The range of a sort or a picture: the left column and the top row as
// every cell is checked; the right column and the bottom row within the
// sheet (2147483647 is no "to the end" here) and not before the left column
// or the top row.
CXRange CheckedClosedRange(CXDocument* document, const CXCommandArgs& args) {
  const int32_t left = args.Long(1), top = args.Long(2), right = args.Long(3), bottom = args.Long(4);
  document->CheckColumn(left);
  document->CheckRow(top);
  if (right < left || right > document->GetColumnCount()) document->RaiseError(kCXErrorBadColumn);
  if (bottom < top || bottom > document->GetRowCount()) document->RaiseError(kCXErrorBadRow);
  return CXRange{left, top, right, bottom};
}

void SortRange(CXDocument* document, const CXRange& range, bool rows, std::vector<int32_t> keys,
               std::vector<uint8_t> orders) {
  for (int32_t key : keys) {
    const bool inside = rows ? key >= range.left && key <= range.right : key >= range.top && key <= range.bottom;
    if (!inside) document->RaiseError(kCXErrorBadColumn);
  }
  keys.push_back(0);
  orders.push_back(0);
  if (rows) document->SortRows(range, keys, orders);
  else document->SortColumns(range, keys, orders);
  document->SetChanged();
}

// The document's order byte of a descending flag: 1 ascending, 0 descending.
uint8_t SortOrder(int32_t descending) { return descending == 0 ? 1 : 0; }

}  // namespace cx_search_commands


int32_t CXFindNextCell(CXPackage* package, const CXCommandArgs& args) {
  cx_search_commands::SearchCommand search(package, args, false, false);
  int32_t column = 0, row = 0;
  search.Start(args.Long(4), args.Long(5), &column, &row);
  args.SetLong(4, 0);
  args.SetLong(5, 0);
  if (search.document->FindNext(&search.criteria, nullptr, &column, &row, true)) {
    search.Select(column, row, false, column, row);
    args.SetLong(4, column);
    args.SetLong(5, row);
  }
  search.Done();
  return 0;
}

int32_t CXSelectMatchingCells(CXPackage* package, const CXCommandArgs& args) {
  cx_search_commands::SearchCommand search(package, args, false, true);
  std::vector<std::pair<int32_t, int32_t>> cells;
  std::vector<CXRange> ranges;
  search.document->FindAll(&search.criteria, nullptr, &cells, &ranges);
  for (const auto& [column, row] : cells) search.Select(column, row, true, cells.front().first, cells.front().second);
  CXDocument* document = search.document;
  for (const CXRange& range : ranges) {
    const VGridRange selected(range.left, range.top, range.right, range.bottom);
    document->Select(&selected, cx_search_commands::kCXSelectAdd, document->GetCurrentColumn(),
                     document->GetCurrentRow(), true);
  }
  search.Done();
  return 0;
}

int32_t CXReplaceNextCell(CXPackage* package, const CXCommandArgs& args) {
  cx_search_commands::SearchCommand search(package, args, true, false);
  int32_t column = 0, row = 0;
  search.Start(args.Long(5), args.Long(6), &column, &row);
  if (search.document->ReplaceNext(&search.criteria, nullptr, &column, &row))
    search.Select(column, row, false, column, row);
  search.Done();
  return 0;
}

int32_t CXReplaceAllCells(CXPackage* package, const CXCommandArgs& args) {
  cx_search_commands::SearchCommand search(package, args, true, true);
  CXDocument* document = search.document;
  int32_t column = 1, row = 1;
  bool first = true;
  while (column <= document->GetColumnCount() && document->ReplaceNext(&search.criteria, nullptr, &column, &row)) {
    search.Select(column, row, !first, column, row);
    first = false;
    // On from the next row, or from the top of the next column.
    if (row >= document->GetRowCount()) {
      if (column == kCXLastLine) break;
      ++column;
      row = 1;
    } else {
      ++row;
    }
  }
  search.Done();
  return 0;
}

int32_t CXSortOnOneKey(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const CXRange range = cx_search_commands::CheckedClosedRange(document, args);
  cx_search_commands::SortRange(document, range, args.Word(5) != 0, {args.Long(6)}, {cx_search_commands::SortOrder(args.Word(7))});
  return 0;
}

int32_t CXSortOnKeys(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const CXRange range = cx_search_commands::CheckedClosedRange(document, args);
  const auto* keys = static_cast<const TaggedValue*>(args.slots[6]);
  const auto* descending = static_cast<const TaggedValue*>(args.slots[7]);
  if (!IsNumericArrayTag(keys) || !IsNumericArrayTag(descending)) document->RaiseError(kCXErrorNotAnArray);
  const int32_t count = ArrayCount(keys);
  if (count < 1 || count > cx_search_commands::kCXMostSortKeys) document->RaiseError(kCXErrorBadNumber);
  if (ArrayCount(descending) != count) document->RaiseError(cx_search_commands::kCXSortArraySizes);
  std::vector<int32_t> keyLines;
  std::vector<uint8_t> orders;
  for (int32_t i = 1; i <= count; ++i) {
    keyLines.push_back(ArrayGetLong(keys, i));
    orders.push_back(cx_search_commands::SortOrder(ArrayGetLong(descending, i)));
  }
  cx_search_commands::SortRange(document, range, args.Word(5) != 0, std::move(keyLines), std::move(orders));
  return 0;
}

int32_t CXRangePictureCommand(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  args.ResultPicture(nullptr);
  CXRange range = cx_search_commands::CheckedClosedRange(document, args);
  if (args.Word(5) != 0) {
    int32_t lastColumn = 0, lastRow = 0;
    if (!document->GetContentExtent(&lastColumn, &lastRow, &range)) lastColumn = lastRow = 0;
    range.right = std::min(range.right, lastColumn);
    range.bottom = std::min(range.bottom, lastRow);
  }
  if (range.IsEmpty()) return 0;
  std::unique_ptr<VEMFPicture> picture(
      document->RangePicture(VGridRange(range.left, range.top, range.right, range.bottom)));
  if (picture) args.ResultPicture(CXHostPicture(document, picture.get()));
  return 0;
}
