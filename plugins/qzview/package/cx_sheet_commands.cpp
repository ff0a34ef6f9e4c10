// Commands 66, 146 and 148: a column's width, the current cell, and the
// next filled cell from the current one.
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_commands.h"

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
