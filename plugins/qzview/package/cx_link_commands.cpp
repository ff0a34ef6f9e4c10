// The linked-column commands: columns linked to process arrays, to fields
// of a master table's records and to methods; unlinking and recounting.
#include <algorithm>
#include <vector>

#include "framework/framework.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/host/host_structure.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace cx_link_commands_impl {

constexpr int16_t kLinkSizes = 11;
constexpr int16_t kLinkTooMany = 64;
constexpr int16_t kLinkOtherRow = 72;
constexpr int16_t kLinkOtherTable = 73;

// The texts of a text array, elements 1 to its count; 9 for another kind.
std::vector<VUniString> LinkNames(CXDocument* document, const void* slot) {
  const auto* array = static_cast<const TaggedValue*>(slot);
  if (!array || !IsTextArrayTag(array)) document->RaiseError(kCXErrorNotATextArray);
  std::vector<VUniString> names(size_t(ArrayCount(array)));
  for (int32_t i = 1; i <= ArrayCount(array); ++i) ArrayGetText(array, i, &names[size_t(i - 1)]);
  return names;
}

// The numbers of a numeric array, elements 1 to its count; 8 for another kind.
std::vector<int16_t> LinkNumbers(CXDocument* document, const void* slot) {
  const auto* array = static_cast<const TaggedValue*>(slot);
  if (!array || !IsNumericArrayTag(array)) document->RaiseError(kCXErrorNotAnArray);
  std::vector<int16_t> numbers(size_t(ArrayCount(array)));
  for (int32_t i = 1; i <= ArrayCount(array); ++i) numbers[size_t(i - 1)] = ArrayGetWord(array, i);
  return numbers;
}

// The column after the last linked one, and the rows' first row (1 when
// there are none).
void NextLinkPlace(CXDocument* document, int32_t* column, int32_t* row) {
  const CXLinkedRows* rows = document->LinkedRows();
  *column = rows && !rows->HasNoLinks() ? rows->LastLinkColumn() + 1 : 1;
  *row = rows ? rows->FirstRow() : 1;
}

// The checks of a given first cell for `count` linked columns.
void CheckLinkPlace(CXDocument* document, int32_t column, int32_t row, size_t count) {
  if (column < 1 || column > document->GetColumnCount()) document->RaiseError(kCXErrorBadColumn);
  if (row < 1 || row > document->GetRowCount()) document->RaiseError(kCXErrorBadRow);
  if (int64_t(column) + int64_t(count) - 1 > kCXLinkedRowLimit) document->RaiseError(kLinkTooMany);
  const CXLinkedRows* rows = document->LinkedRows();
  if (rows && !rows->HasNoLinks() && rows->FirstRow() != row) document->RaiseError(kLinkOtherRow);
}

// Commands 139 and 140 from their master table argument on (at `first`).
void LinkFields(CXDocument* document, const CXCommandArgs& args, int32_t first, int32_t column, int32_t row) {
  const int16_t master = args.Word(first);
  CXLinkedRows* rows = document->LinkedRows();
  if (rows && rows->MasterTable() != 0 && rows->MasterTable() != master) document->RaiseError(kLinkOtherTable);
  if (master < 1 || master > CountTables(false)) document->RaiseError(kCXErrorNoSuchTable);
  const std::vector<int16_t> tables = LinkNumbers(document, args.slots[first + 1]);
  const std::vector<int16_t> fields = LinkNumbers(document, args.slots[first + 2]);
  if (tables.size() != fields.size()) document->RaiseError(kLinkSizes);
  // The method array counts as given when it is a text array.
  const auto* methodArray = static_cast<const TaggedValue*>(args.slots[first + 3]);
  const void* methodSlot = methodArray && IsTextArrayTag(methodArray) ? methodArray : nullptr;
  std::vector<VUniString> methods;
  if (methodSlot) {
    methods = LinkNames(document, methodSlot);
    if (methods.size() != fields.size()) document->RaiseError(kLinkSizes);
  }
  {
    // The lists are checked as the document checks every linking list: a
    // method column's value kind, the methods given, each field's type.
    std::vector<int32_t> tableList(tables.begin(), tables.end()), secondList(fields.begin(), fields.end());
    std::vector<std::u16string> methodNames;
    for (const VUniString& method : methods) methodNames.push_back(U16(&method));
    document->ValidateLinks(&tableList, &secondList, methodSlot ? &methodNames : nullptr);
  }
  std::vector<int32_t> types(fields.size());
  for (size_t i = 0; i < fields.size(); ++i)
    types[i] = tables[i] == 0 ? fields[i] : GetFieldType(tables[i], fields[i], false);
  // Fields replace columns linked to arrays.
  if (rows) {
    std::vector<int32_t> arrayColumns;
    for (const auto& link : rows->Links())
      if (link->IsArrayLink()) arrayColumns.push_back(link->GetColumn());
    for (int32_t at : arrayColumns) document->UnlinkColumns(at, 1);
  }
  if (column == 0) NextLinkPlace(document, &column, &row);
  std::vector<int16_t> numbers(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) numbers[i] = tables[i] == 0 ? 0 : fields[i];
  document->LinkColumnsToFields(row, column, master, tables, numbers, types, methodSlot ? &methods : nullptr);
  document->SetChanged();
}

// The arrays checked and linked from (column, row) on.
void LinkArrays(CXDocument* document, int32_t column, int32_t row, const std::vector<VUniString>& names) {
  if (names.empty()) return;
  document->CheckArrayNames(names);
  document->LinkColumnsToArrays(row, column, names);
  document->SetChanged();
}

}  // namespace cx_link_commands_impl

using namespace cx_link_commands_impl;

int32_t CXLinkColumnsToArrays(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const std::vector<VUniString> names = LinkNames(document, args.slots[1]);
  int32_t column = 0, row = 0;
  NextLinkPlace(document, &column, &row);
  if (int64_t(column) + int64_t(names.size()) - 1 > kCXLinkedRowLimit) document->RaiseError(kCXErrorBadColumn);
  LinkArrays(document, column, row, names);
  return 0;
}

int32_t CXLinkColumnsToArraysAt(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t column = args.Long(1), row = args.Long(2);
  const std::vector<VUniString> names = LinkNames(document, args.slots[3]);
  CheckLinkPlace(document, column, row, names.size());
  LinkArrays(document, column, row, names);
  return 0;
}

int32_t CXLinkColumnsToFields(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  LinkFields(scope.Document(), args, 1, 0, 0);
  return 0;
}

int32_t CXLinkColumnsToFieldsAt(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t column = args.Long(1), row = args.Long(2);
  CheckLinkPlace(document, column, row, 1);
  LinkFields(document, args, 3, column, row);
  return 0;
}

int32_t CXUnlinkColumns(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t first = args.Long(1), count = args.Long(2);
  if (first < 1 || first > document->GetColumnCount() || count < 0) document->RaiseError(kCXErrorBadColumn);
  CXLinkedRows* rows = document->LinkedRows();
  if (!rows || count == 0) return 0;
  // The linked columns from `first` on, count of them, in column order.
  std::vector<int32_t> columns;
  for (const auto& link : rows->Links())
    if (link->GetColumn() >= first) columns.push_back(link->GetColumn());
  std::sort(columns.begin(), columns.end());
  if (columns.size() > size_t(count)) columns.resize(size_t(count));
  if (columns.empty()) return 0;
  const int32_t last = columns.back();
  for (int32_t at : columns) rows->RemoveColumns(document->HostAreaReference(), at, 1, false);
  // The links after the removed ones move back over the gap.
  int32_t next = columns.front();
  std::vector<CXColumnLink*> later;
  for (const auto& link : rows->Links())
    if (link->GetColumn() > last) later.push_back(link.get());
  std::sort(later.begin(), later.end(),
            [](const CXColumnLink* a, const CXColumnLink* b) { return a->GetColumn() < b->GetColumn(); });
  for (CXColumnLink* link : later) link->SetColumn(next++);
  document->SyncLinkedRows();
  document->SetModified();
  document->SetChanged();
  return 0;
}

int32_t CXRefreshLinkedRows(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  if (CXLinkedRows* rows = document->LinkedRows()) {
    rows->MarkRowsChanged();
    rows->DropBlocks();
    for (const auto& link : rows->Links())
      if (auto* array = dynamic_cast<CXArrayColumnLink*>(link.get())) array->Forget();
  }
  document->SyncLinkedRows();
  document->SetChanged();
  return 0;
}
