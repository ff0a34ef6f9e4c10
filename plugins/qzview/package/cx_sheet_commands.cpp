// Commands 39 and 40: the sheet's size, its graphic objects, its
// restriction flag and its modified flag; 63, 64, 73 and 74: columns and
// rows inserted and deleted; 80 and 81: cells inserted and deleted;
// 66, 146 and 148: a column's width, the current cell, and the next filled
// cell from the current one; 264 to 269: the lists a restricted sheet's
// formulas keep to.
#include <algorithm>
#include <vector>

#include "framework/core/host/host_arrays.h"
#include "framework/core/host/host_language.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_commands.h"

namespace {

// An insertion may not reach past this line.
constexpr int64_t kLastInsertedLine = 268435455;
constexpr int16_t kCXErrorTooManyLines = 64;
// An allowed-commands list that is neither numbers nor names.
constexpr int16_t kCXErrorNotAList = 7;
// The most columns or rows command 39 gives a sheet.
constexpr int32_t kMostLines = 268435455;

// A sheet grown at its end, or cut back through the document's deletion so
// that the formulas, names and ranges of the lines that go follow it.
void SetLineCount(CXDocument* document, bool columns, int32_t count) {
  const int32_t now = columns ? document->GetColumnCount() : document->GetRowCount();
  if (count < now) {
    document->DeleteLines(columns, count + 1, now - count);
  } else if (count > now) {
    if (columns) document->SetColumnCount(count, true);
    else document->SetRowCount(count, true);
    // The grid stops at its capacity; a shorter sheet than asked is no success.
    if ((columns ? document->GetColumnCount() : document->GetRowCount()) != count)
      document->RaiseError(columns ? kCXErrorBadColumn : kCXErrorBadRow);
  }
  document->SetChanged();
  document->SetModified();
}

int32_t ChangeLines(CXPackage* package, const CXCommandArgs& args, bool columns, bool insert) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t first = args.Long(1), count = args.Long(2);
  const int16_t lineError = columns ? kCXErrorBadColumn : kCXErrorBadRow;
  const int32_t lines = columns ? document->GetColumnCount() : document->GetRowCount();
  // An insertion may go at any line of the sheet (or at 1 of an empty one);
  // a deletion must lie wholly inside it.
  if (first < 1 || first == kCXLastLine || (lines > 0 && first > lines)) document->RaiseError(lineError);
  if (insert) {
    if (count < 1 || int64_t(first) + count > kLastInsertedLine) document->RaiseError(kCXErrorTooManyLines);
  } else if (count < 1 || int64_t(first) + count - 1 > lines) {
    document->RaiseError(lineError);
  }
  if (insert) document->InsertLines(columns, first, count);
  else document->DeleteLines(columns, first, count);
  if (CXPlugIn* area = scope.Area()) area->RefreshControls(true);
  return 0;
}

// The numbers of a numeric array, or of a text array's names through
// `number` (names the host does not know give nothing).
std::vector<int32_t> NumbersOf(const TaggedValue* array, int32_t (*number)(const VString*)) {
  std::vector<int32_t> numbers;
  const int32_t count = ArrayCount(array);
  for (int32_t i = 1; i <= count; ++i) {
    if (!number) {
      numbers.push_back(ArrayGetLong(array, i));
      continue;
    }
    VUniString name;
    ArrayGetText(array, i, &name);
    if (const int32_t n = number(&name); n > 0) numbers.push_back(n);
  }
  return numbers;
}

// A list into a numeric array (resized to it), or as names through `name`
// into a text array, at most as many as it holds.
void PutNumbers(CXDocument* document, TaggedValue* array, const std::vector<int32_t>& numbers,
                void (*name)(int32_t, VString*)) {
  if (!name) {
    if (!ArrayResize(array, int32_t(numbers.size()))) document->RaiseError(kCXErrorHostFailed);
    for (size_t i = 0; i < numbers.size(); ++i) ArraySetLong(array, int32_t(i + 1), numbers[i]);
    return;
  }
  const int32_t room = std::min<int32_t>(ArrayCount(array), int32_t(numbers.size()));
  for (int32_t i = 1; i <= room; ++i) {
    VUniString text;
    name(numbers[size_t(i - 1)], &text);
    ArraySetText(array, i, &text);
  }
}

}  // namespace

int32_t CXSetAllowedTables(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  auto* array = static_cast<TaggedValue*>(args.slots[1]);
  if (!IsNumericArrayTag(array)) scope.Document()->RaiseError(kCXErrorNotATextArray);
  scope.Document()->Restrictions().SetTables(NumbersOf(array, nullptr));
  return 0;
}

int32_t CXGetAllowedTables(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  auto* array = static_cast<TaggedValue*>(args.slots[1]);
  if (!IsNumericArrayTag(array)) scope.Document()->RaiseError(kCXErrorNotATextArray);
  const auto& tables = scope.Document()->Restrictions().Tables();
  PutNumbers(scope.Document(), array, tables ? *tables : std::vector<int32_t>{}, nullptr);
  return 0;
}

int32_t CXSetAllowedMethods(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  auto* array = static_cast<TaggedValue*>(args.slots[1]);
  if (!IsTextArrayTag(array)) scope.Document()->RaiseError(kCXErrorNotATextArray);
  // The second list holds names, kept as given: the variables a restricted
  // sheet's cells and formulas may bind and the project methods its
  // formulas may call. The host is not asked about them.
  std::vector<std::u16string> names;
  const int32_t count = ArrayCount(array);
  for (int32_t i = 1; i <= count; ++i) {
    VUniString name;
    ArrayGetText(array, i, &name);
    if (name.GetLength() > 0) names.push_back(U16(&name));
  }
  scope.Document()->Restrictions().SetVariables(std::move(names));
  return 0;
}

int32_t CXGetAllowedMethods(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  auto* array = static_cast<TaggedValue*>(args.slots[1]);
  if (!IsTextArrayTag(array)) scope.Document()->RaiseError(kCXErrorNotATextArray);
  // The names as given, at most as many as the array holds.
  const auto& names = scope.Document()->Restrictions().Variables();
  const int32_t room = names ? std::min<int32_t>(ArrayCount(array), int32_t(names->size())) : 0;
  for (int32_t i = 1; i <= room; ++i) {
    VUniString text;
    for (char16_t c : (*names)[size_t(i - 1)]) text.AppendUniChar(c);
    ArraySetText(array, i, &text);
  }
  return 0;
}

int32_t CXSetAllowedCommands(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  auto* array = static_cast<TaggedValue*>(args.slots[1]);
  const bool names = IsTextArrayTag(array);
  if (!names && !IsNumericArrayTag(array)) scope.Document()->RaiseError(kCXErrorNotAList);
  scope.Document()->Restrictions().SetCommands(NumbersOf(array, names ? CommandNumberByName : nullptr));
  return 0;
}

int32_t CXGetAllowedCommands(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  auto* array = static_cast<TaggedValue*>(args.slots[1]);
  const bool names = IsTextArrayTag(array);
  if (!names && !IsNumericArrayTag(array)) scope.Document()->RaiseError(kCXErrorNotAList);
  const auto& commands = scope.Document()->Restrictions().Commands();
  PutNumbers(scope.Document(), array, commands ? *commands : std::vector<int32_t>{},
             names ? CommandNameByNumber : nullptr);
  return 0;
}

int32_t CXSetSheetSetting(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t value = args.Long(2);
  switch (args.Long(1)) {
    case 0:
    case 1: {
      const bool columns = args.Long(1) == 0;
      if (value < 0 || value > kMostLines) document->RaiseError(columns ? kCXErrorBadColumn : kCXErrorBadRow);
      SetLineCount(document, columns, value);
      if (CXPlugIn* area = scope.Area()) area->RefreshControls(true);
      return 0;
    }
    case 2:
      document->RaiseError(kCXErrorReadOnlySetting);
      return 0;
    case 3:
      document->Store().restricted = value != 0 ? 1 : 0;
      document->SetModified();
      return 0;
    case 4:
      document->SetModifiedByte(uint8_t(value & 0xFF));
      return 0;
    default:
      document->RaiseError(kCXErrorBadSetting);
      return 0;
  }
}

int32_t CXGetSheetSetting(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  switch (args.Long(1)) {
    case 0: return document->GetColumnCount();
    case 1: return document->GetRowCount();
    case 2: return document->Store().pictures.GetCount();
    case 3: return int32_t(document->Store().restricted != 0);
    case 4: return document->ModifiedByte();
    default: document->RaiseError(kCXErrorBadSetting); return 0;
  }
}

// 80 makes room for cells (direction 0 to the right, 1 down), 81 takes them
// away (2 from the left, 3 from above).
int32_t ShiftCells(CXPackage* package, const CXCommandArgs& args, bool insert) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t column = args.Long(1), row = args.Long(2), count = args.Long(3), direction = args.Long(4);
  document->CheckColumn(column);
  document->CheckRow(row);
  if (column == kCXLastLine) document->RaiseError(kCXErrorBadColumn);
  if (row == kCXLastLine) document->RaiseError(kCXErrorBadRow);
  if (insert ? direction != 0 && direction != 1 : direction != 2 && direction != 3)
    document->RaiseError(kCXErrorBadEvent);
  // At most the cells after the given one along the shift.
  const bool across = direction == 0 || direction == 2;
  const int64_t room = int64_t(across ? document->GetColumnCount() : document->GetRowCount()) - (across ? column : row);
  if (count > room) document->RaiseError(across ? kCXErrorBadColumn : kCXErrorBadRow);
  if (count < 1) return 0;
  document->ShiftCells(column, row, count, direction);
  if (CXPlugIn* area = scope.Area()) area->RefreshControls(true);
  return 0;
}

int32_t CXInsertCells(CXPackage* package, const CXCommandArgs& args) { return ShiftCells(package, args, true); }
int32_t CXDeleteCells(CXPackage* package, const CXCommandArgs& args) { return ShiftCells(package, args, false); }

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
