// Commands 63, 64, 73 and 74: columns and rows inserted and deleted;
// 66, 146 and 148: a column's width, the current cell, and the next filled
// cell from the current one.
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_commands.h"

namespace {

// An insertion may not reach past this line.
constexpr int64_t kLastInsertedLine = 268435455;
constexpr int16_t kCXErrorTooManyLines = 64;

int32_t ChangeLines(CXPackage* package, const CXCommandArgs& args, bool columns, bool insert) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t first = args.Long(1), count = args.Long(2);
  if (columns) document->CheckColumn(first);
  else document->CheckRow(first);
  if (first == kCXLastLine) document->RaiseError(columns ? kCXErrorBadColumn : kCXErrorBadRow);
  if (count < 1) return 0;
  if (insert) {
    if (int64_t(first) + count > kLastInsertedLine) document->RaiseError(kCXErrorTooManyLines);
    document->InsertLines(columns, first, count);
  } else {
    document->DeleteLines(columns, first, count);
  }
  if (CXPlugIn* area = scope.Area()) area->RefreshControls(true);
  return 0;
}

}  // namespace

int32_t CXInsertColumns(CXPackage* package, const CXCommandArgs& args) { return ChangeLines(package, args, true, true); }
int32_t CXDeleteColumns(CXPackage* package, const CXCommandArgs& args) { return ChangeLines(package, args, true, false); }
int32_t CXInsertRows(CXPackage* package, const CXCommandArgs& args) { return ChangeLines(package, args, false, true); }
int32_t CXDeleteRows(CXPackage* package, const CXCommandArgs& args) { return ChangeLines(package, args, false, false); }

int32_t CXGetColumnWidth(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t column = args.Long(1);
  // Column 0 is the default width; any other must lie in the sheet.
  if (column == 0) return document->GetDefaultColumnWidth();
  if (column < 1 || column > document->GetColumnCount()) document->RaiseError(kCXErrorBadColumn);
  return document->GetColumnWidth(column, false);
}

int32_t CXGetCurrentCell(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  args.SetLong(1, scope.Document()->GetCurrentColumn());
  args.SetLong(2, scope.Document()->GetCurrentRow());
  return 0;
}

int32_t CXGetNextFilledCell(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int16_t order = args.Word(1);
  if (order < 0 || order > 3) scope.Document()->RaiseError(kCXErrorBadEvent);
  int32_t column = 0, row = 0;
  scope.Document()->NextFilledCell(order, &column, &row);
  args.SetLong(2, column);
  args.SetLong(3, row);
  return 0;
}
