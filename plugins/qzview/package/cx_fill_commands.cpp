// Cells filled from a language array (command 127) and from the values of
// fields over a table's current selection (commands 129 and 130).
#include <memory>
#include <utility>
#include <vector>

#include "framework/framework.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/host/host_values.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_linked_rows.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace cx_fill_commands_impl {

constexpr int16_t kFillNotAnArray = 7;
constexpr int16_t kFillSizes = 11;
constexpr int16_t kFillArrayKind = 12;
constexpr int16_t kFillEmptySelection = 79;
constexpr int32_t kFillMostFields = 16;

// The field types whose values a cell holds: alpha, real, text, date,
// boolean, integer, long integer and time.
bool FillableFieldType(int16_t type) {
  switch (type) {
    case 0: case 1: case 2: case 4: case 6: case 8: case 9: case 11: return true;
    default: return false;
  }
}

// A host array's elements into the cells; the record keeps its elements.
void FillFromHostArray(CXDocument* document, int32_t column, int32_t row, TaggedValue* array, bool across,
                       bool valuesOnly) {
  std::unique_ptr<VValue> value(HostValueToValue(array, false));
  auto* elements = dynamic_cast<VValueMultiple*>(value.get());
  if (!elements) document->RaiseError(kCXErrorHostFailed);
  document->FillFromArray(column, row, elements, across, valuesOnly, true);
}

// One field to fill: where its first value goes and how it is read.
struct FieldFill {
  int16_t table, field;
  int32_t column, row;
  bool valuesOnly;
};

// An option beginning with "F" reads the values as typed (a text that
// begins with "=" becomes a formula); any other keeps them as values.
bool OptionKeepsValues(const VString* option) {
  if (option->GetLength() < 1) return true;
  const char16_t first = option->GetUniChar(1);
  return first != u'F' && first != u'f';
}

void CheckFillTable(CXDocument* document, int16_t table) {
  if (table < 1 || table > CountTables(false)) document->RaiseError(kCXErrorNoSuchTable);
}

void CheckFillField(CXDocument* document, int16_t table, int16_t field) {
  CheckFillTable(document, table);
  const int16_t type = GetFieldType(table, field, false);
  if (type < 0 || type == 5) document->RaiseError(kCXErrorFieldType5);
  if (!FillableFieldType(type)) document->RaiseError(kCXErrorBadFieldType);
}

// The fields' values over the selection table's current selection, one
// cell per record from each field's first cell on.
void FillFromSelection(CXDocument* document, int16_t selectionTable, const std::vector<FieldFill>& fills,
                       bool across) {
  CheckFillTable(document, selectionTable);
  for (const FieldFill& fill : fills) {
    document->CheckCell(fill.column, fill.row);
    CheckFillField(document, fill.table, fill.field);
  }
  const int32_t records = SelectionSize(selectionTable);
  if (records < 1) document->RaiseError(kFillEmptySelection);
  std::vector<std::pair<int16_t, int16_t>> fields;
  for (const FieldFill& fill : fills) fields.emplace_back(fill.table, fill.field);
  std::vector<TaggedValue> arrays;
  if (!CXFetchSelectionValues(selectionTable, fields, 1, records, &arrays)) document->RaiseError(kCXErrorHostFailed);
  struct Arrays {
    std::vector<TaggedValue>* held;
    ~Arrays() {
      for (TaggedValue& array : *held) ClearValue(&array);
    }
  } release{&arrays};
  for (size_t i = 0; i < fills.size(); ++i)
    FillFromHostArray(document, fills[i].column, fills[i].row, &arrays[i], across, fills[i].valuesOnly);
}

// A numeric array's elements; 7 when the slot holds no numeric array.
std::vector<int32_t> FillNumbers(CXDocument* document, const void* slot) {
  const auto* array = static_cast<const TaggedValue*>(slot);
  if (!array || !IsNumericArrayTag(array)) document->RaiseError(kFillNotAnArray);
  std::vector<int32_t> numbers(size_t(ArrayCount(array)));
  for (int32_t i = 1; i <= ArrayCount(array); ++i) numbers[size_t(i - 1)] = ArrayGetLong(array, i);
  return numbers;
}

}  // namespace cx_fill_commands_impl

using namespace cx_fill_commands_impl;

int32_t CXFillFromArray(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const bool vertical = args.Word(1) != 0;
  const int32_t column = args.Long(2), row = args.Long(3);
  const bool asTyped = args.Word(4) != 0;
  auto* array = static_cast<TaggedValue*>(args.slots[5]);
  document->CheckCell(column, row);
  if (!array || !CXCellArrayTag(array->tag)) document->RaiseError(kFillArrayKind);
  FillFromHostArray(document, column, row, array, !vertical, !asTyped);
  return 0;
}

int32_t CXFillFromField(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  VStr<255> option;
  args.Text(4, &option);
  const FieldFill fill{args.Word(6), args.Word(7), args.Long(2), args.Long(3), OptionKeepsValues(&option)};
  FillFromSelection(document, args.Word(5), {fill}, args.Word(1) == 0);
  return 0;
}

int32_t CXFillFromFields(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const std::vector<int32_t> columns = FillNumbers(document, args.slots[2]);
  const std::vector<int32_t> rows = FillNumbers(document, args.slots[3]);
  const auto* options = static_cast<const TaggedValue*>(args.slots[4]);
  if (!options || !IsTextArrayTag(options)) document->RaiseError(kFillNotAnArray);
  const std::vector<int32_t> tables = FillNumbers(document, args.slots[6]);
  const std::vector<int32_t> fields = FillNumbers(document, args.slots[7]);
  const size_t n = fields.size();
  if (n < 1 || n > size_t(kFillMostFields)) document->RaiseError(kCXErrorBadNumber);
  if (columns.size() != n || rows.size() != n || tables.size() != n || size_t(ArrayCount(options)) != n)
    document->RaiseError(kFillSizes);
  std::vector<FieldFill> fills;
  for (size_t i = 0; i < n; ++i) {
    VUniString option;
    ArrayGetText(options, int32_t(i + 1), &option);
    fills.push_back({int16_t(tables[i]), int16_t(fields[i]), columns[i], rows[i], OptionKeepsValues(&option)});
  }
  FillFromSelection(document, args.Word(5), fills, args.Word(1) == 0);
  return 0;
}
