// Commands 131 and 132: a summary of a table's current selection grouped
// by a field, pasted as SYLK at a cell. The arguments are checked here; the
// summary itself is the host's query service, which this host does not
// serve (its query entry answers -1), so no data comes back to paste.
#include <vector>

#include "framework/framework.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/host/host_structure.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

constexpr int16_t kSummaryBadOperation = 82;
constexpr int16_t kSummaryMissingType = 5;

// Alpha, real, text, picture, date, boolean, subtable, integer, long
// integer, time, as the host numbers its field types.
void CheckGroupField(CXDocument* document, int16_t table, int16_t field) {
  if (table < 1 || table > CountTables(false)) document->RaiseError(kCXErrorNoSuchTable);
  const int16_t type = GetFieldType(table, field, false);
  if (type < 0 || type == kSummaryMissingType) document->RaiseError(kCXErrorFieldType5);
  if (type == 3 || type == 7 || type == 10 || type > 11) document->RaiseError(kCXErrorBadFieldType);
}

void CheckValueField(CXDocument* document, int32_t table, int16_t field, int32_t operation) {
  if (table < 1 || table > CountTables(false)) document->RaiseError(kCXErrorNoSuchTable);
  if (operation < -1 || operation > 4) document->RaiseError(kSummaryBadOperation);
  const int16_t type = GetFieldType(int16_t(table), field, false);
  if (type < 0 || type == kSummaryMissingType) document->RaiseError(kCXErrorFieldType5);
  if (type == 0 || type == 2) {
    // Texts can be counted but not added up.
    if (operation == 0 || operation == 1) document->RaiseError(kSummaryBadOperation);
  } else if (type != 1 && type != 8 && type != 9 && type != 11) {
    document->RaiseError(kCXErrorBadFieldType);
  }
}

// The place and the group of both commands.
void CheckSummaryPlace(CXDocument* document, const CXCommandArgs& args) {
  const int32_t column = args.Long(1), row = args.Long(2);
  if (column < 1 || column > document->GetColumnCount()) document->RaiseError(kCXErrorBadColumn);
  if (row < 1 || row > document->GetRowCount()) document->RaiseError(kCXErrorBadRow);
  const int32_t selection = args.Long(3);
  if (selection < 1 || selection > CountTables(false)) document->RaiseError(kCXErrorNoSuchTable);
  CheckGroupField(document, int16_t(args.Long(4)), args.Word(5));
}

std::vector<int32_t> SummaryNumbers(CXDocument* document, const void* slot) {
  const auto* array = static_cast<const TaggedValue*>(slot);
  if (!array || !IsNumericArrayTag(array)) document->RaiseError(kCXErrorNotAnArray);
  std::vector<int32_t> numbers(size_t(ArrayCount(array)));
  for (int32_t i = 1; i <= ArrayCount(array); ++i) numbers[size_t(i - 1)] = ArrayGetWord(array, i);
  return numbers;
}

}  // namespace

int32_t CXSummaryToCells(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  CheckSummaryPlace(document, args);
  CheckValueField(document, args.Long(7), args.Word(8), args.Long(6));
  return 0;
}

int32_t CXSummariesToCells(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const std::vector<int32_t> tables = SummaryNumbers(document, args.slots[6]);
  const std::vector<int32_t> fields = SummaryNumbers(document, args.slots[7]);
  const std::vector<int32_t> operations = SummaryNumbers(document, args.slots[8]);
  if (tables.empty()) document->RaiseError(kCXErrorBadNumber);
  if (fields.size() != tables.size() || operations.size() != tables.size()) document->RaiseError(11);
  CheckSummaryPlace(document, args);
  for (size_t i = 0; i < tables.size(); ++i) CheckValueField(document, tables[i], int16_t(fields[i]), operations[i]);
  return 0;
}
