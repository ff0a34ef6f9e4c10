// Commands 87, 88, 94 to 110 and 119 to 124: what a cell holds, read and
// written in each of the language's types, its names, and its links to a
// variable or a field.
//
// A date and time value is an 8-byte count of seconds from 1 January 1904;
// its date is the day of those seconds and its time the seconds modulo
// 86400.
#include <cstdio>
#include <memory>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_kept_records.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// The six bytes that follow a picture's data in the host's form.
constexpr int32_t kHostPictureTrailer = 6;

// Days from 1 January 1904 and back (the proleptic Gregorian calendar).
int64_t DaysOf(CXHostDate date) {
  // The year is counted from March so that a leap day falls at its very end, and whole 400-year
  // spans of 146097 days are split off first. The date is not checked for validity. 1 January 1904
  // becomes year 1903, era 4, year of era 303, day of year 306, day of era 110973, and 584388 +
  // 110973 - 719468 + 24107 gives 0.
  int64_t y = date.year, m = date.month, d = date.day;
  // January and February belong to the March-based year that began before them.
  y -= m <= 2;
  // C++ division truncates toward zero, so years below 0 are shifted by 399 to round down: year -1
  // gives era -1, which keeps yoe between 0 and 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Months run from March as 0 to February as 11; the 153/5 step yields the days before each
  // month, for example 306 for January (month 10).
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 24107;  // 1904-01-01 is day 0
}

// The inverse of DaysOf, also valid for days before 1904. Day 0 gives z 695361, era 4, doe 110973,
// yoe 303, doy 306 and mp 10, which is 1 January 1904.
CXHostDate DateOfDays(int64_t days) {
  const int64_t z = days - 24107 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The leap days passed so far in the era are taken out before dividing by 365; without this the
  // last days of a span would be counted into the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // Months 1 and 2 were counted in the preceding March-based year, so the calendar year is one
  // higher.
  const int64_t y = yoe + era * 400 + (m <= 2);
  return CXHostDate{int16_t(d), int16_t(m), int16_t(y)};
}

// All three parts must be zero; a date with only some parts zero is not null and goes through
// DaysOf.
bool IsNullDate(CXHostDate date) { return date.day == 0 && date.month == 0 && date.year == 0; }

// Rounds down where plain division would round toward zero, so seconds before 1904 fall on the
// right day: -1 over 86400 gives day -1, leaving 86399 as the time.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The scope and the cell of a command whose parameters begin (A, column,
// row); writing commands check that the cell lies outside the linked block.
struct CellCommand {
  // Reads parameters 0 to 2, so a command's own parameters begin at index 3. The cell is checked
  // here, before the command reads or changes anything.
  CellCommand(CXPackage* package, const CXCommandArgs& args, bool writing)
      : scope(package, uint32_t(args.Long(0))), document(scope.Document()), column(args.Long(1)), row(args.Long(2)) {
    if (writing)
      document->CheckWritableCell(column, row);
    else
      document->CheckCell(column, row);
  }
  // The cell's value, owned here.
  std::unique_ptr<VValue> Value() const { return std::unique_ptr<VValue>(document->GetCellValue(column, row)); }
  // An empty cell, which has no value, reports kValueKindNone.
  int32_t ValueKind() const {
    auto value = Value();
    return value ? value->GetValueKind() : kValueKindNone;
  }
  // A value cell holding the value (taken), committed.
  void Put(VValue* value) const { document->CommitRecordedCell(column, row, new CXValueCell(value)); }

  // Members are initialised in the order they are declared, and document is taken from scope, so
  // scope must stay first.
  CommandScope scope;
  CXDocument* document;
  int32_t column;
  int32_t row;
};

// Text entered as if typed; 66 when a formula text was required and the
// text does not begin with "=".
void EnterText(const CellCommand& cell, VString* text, bool formulaOnly) {
  // Characters are counted from 1, and the length is tested first so that an empty text is never
  // indexed.
  if (formulaOnly && (text->GetLength() == 0 || text->GetUniChar(1) != u'='))
    cell.document->RaiseError(kCXErrorNotAFormula);
  CXCellAttributes attributes;
  cell.document->ResolveAttributes(&attributes, cell.column, cell.row, true);
  // A cell formatted as text takes what is typed literally, but a command that requires a formula
  // ignores that format.
  const bool literal = !formulaOnly && attributes.formats.asText == 1;
  auto* value = new VUniString(text);
  CXCell* made = nullptr;
  cell.document->MakeCellFromValue(cell.column, cell.row, value, &made, literal);
  // A leading "=" is not enough: the text must also have produced a formula cell.
  if (formulaOnly && (!made || !made->IsFormula())) {
    // The new cell has not been committed, so it is still owned here and must be deleted before
    // the error is raised. The commit below relies on RaiseError not returning.
    delete made;
    cell.document->RaiseError(kCXErrorNotAFormula);
  }
  cell.document->CommitRecordedCell(cell.column, cell.row, made);
}

void TextOfValue(const VValue* value, VString* text) {
  // Emptied first, so no value, or one that is not a string, leaves an empty text; numbers and
  // dates are not converted.
  text->Empty(false);
  if (value && value->GetValueKind() == kValueKindString) text->SetString(static_cast<const VString*>(value));
}

}  // namespace

// --- names ------------------------------------------------------------------------

int32_t CXSetCellName(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  VStr<255> name;
  args.Text(3, &name);
  const int32_t mode = args.Long(4);
  // Mode 1 replaces all the cell's names, and an empty name then just removes them. In other modes
  // the name is added to those present, and an empty name goes on to the validity check.
  if (mode == 1) {
    if (name.GetLength() == 0) {
      cell.document->RemoveCellNames(cell.column, cell.row);
      return 0;
    }
  }
  if (!CXDocument::IsValidName(&name)) cell.document->RaiseError(kCXErrorBadName);
  int32_t namedColumn = 0, namedRow = 0;
  const bool taken = cell.document->CellOfName(&name, &namedColumn, &namedRow);
  // A name already on this same cell is accepted; only one held by another cell is an error.
  if (taken && (namedColumn != cell.column || namedRow != cell.row)) cell.document->RaiseError(kCXErrorNameTaken);
  // Done after the checks, so a bad or taken name leaves the existing names in place.
  if (mode == 1) cell.document->RemoveCellNames(cell.column, cell.row);
  // In mode 1 the name must be added even if this cell had it, as it was just removed. In other
  // modes a name already here is not added twice.
  if (!taken || mode == 1) cell.document->AddCellName(cell.column, cell.row, &name);
  return 0;
}

int32_t CXGetCellName(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  VStr<255> name;
  cell.document->NameOfCell(cell.column, cell.row, &name);
  args.ResultText(&name, 255);
  return 0;
}

int32_t CXGetCellNames(CXPackage* package, const CXCommandArgs& args) {
  // This command concerns the whole document, so there is no cell to check and CellCommand is not
  // used.
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  auto* columns = static_cast<TaggedValue*>(args.slots[1]);
  auto* rows = static_cast<TaggedValue*>(args.slots[2]);
  auto* names = static_cast<TaggedValue*>(args.slots[3]);
  // All three arrays are checked before any is resized, so a wrong type leaves the caller's arrays
  // untouched.
  if (!IsNumericArrayTag(columns) || !IsNumericArrayTag(rows)) document->RaiseError(kCXErrorNotAnArray);
  if (!IsTextArrayTag(names)) document->RaiseError(kCXErrorNotATextArray);
  const CXCellNameList& list = document->Names();
  const int32_t count = list.Count();
  if (!ArrayResize(columns, count) || !ArrayResize(rows, count) || !ArrayResize(names, count))
    document->RaiseError(kCXErrorHostFailed);
  // Both the list and the arrays count from 1. Element i of the three arrays describes one entry,
  // so a cell with two names takes two elements.
  for (int32_t i = 1; i <= count; ++i) {
    const CXCellNameEntry& entry = list.At(i);
    ArraySetLong(columns, i, entry.column);
    ArraySetLong(rows, i, entry.row);
    ArraySetText(names, i, &entry.name);
  }
  return 0;
}

// --- kinds and texts ------------------------------------------------------------------

int32_t CXGetCellKindCommand(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  // An empty cell goes through the same mapping, as kValueKindNone.
  return CXReportedKind(cell.ValueKind());
}

int32_t CXSetCellText(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  VStr<255> text;
  args.Text(3, &text);
  EnterText(cell, &text, false);
  return 0;
}

int32_t CXGetCellText(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  VStr<255> text;
  // The temporary owner lives until the end of this statement, so the value is still there while
  // TextOfValue reads it.
  TextOfValue(cell.Value().get(), &text);
  args.ResultText(&text, 255);
  return 0;
}

int32_t CXSetCellLongText(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  // Unlike CXSetCellText, this uses a string without the 255-character capacity.
  VUniString text;
  args.LongText(3, &text);
  EnterText(cell, &text, false);
  return 0;
}

int32_t CXGetCellLongText(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  VUniString text;
  TextOfValue(cell.Value().get(), &text);
  args.ResultLongText(&text);
  return 0;
}

int32_t CXSetCellFormula(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  VStr<255> text;
  args.Text(3, &text);
  EnterText(cell, &text, true);
  return 0;
}

int32_t CXGetCellFormula(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  VStr<255> text;
  // The formula belongs to the cell and not to its value, so the cell itself is asked. An empty
  // cell or one without a formula gives an empty text.
  CXCell* held = cell.document->CellAt(cell.column, cell.row);
  if (held && held->IsFormula())
    static_cast<CXFormulaCell*>(held)->GetFormulaText(cell.document, cell.column, cell.row, &text);
  args.ResultText(&text, 255);
  return 0;
}

// --- numbers, dates, times, booleans ---------------------------------------------

int32_t CXSetCellReal(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  cell.Put(new VReal(args.Real(3)));
  return 0;
}

int32_t CXGetCellReal(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  auto value = cell.Value();
  double number = 0;
  if (value) {
    const int32_t kind = value->GetValueKind();
    // An 8-byte value needs its own getter, and beyond 2^53 the double can no longer hold every
    // integer. A date and time cell therefore reads as its count of seconds; text, date, time and
    // boolean cells read as 0.
    if (kind == kValueKindReal || kind == kValueKindLong || kind == kValueKindWord) number = value->GetReal();
    else if (kind == kValueKindLong8) number = double(value->GetLong8());
  }
  args.ResultReal(number);
  return 0;
}

int32_t CXSetCellDate(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  const CXHostDate date = args.Date(3);
  auto* value = new VDate;
  value->SetDate(VDateRecord{date.day, date.month, date.year});
  cell.Put(value);
  return 0;
}

int32_t CXGetCellDate(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  auto value = cell.Value();
  CXHostDate date{0, 0, 0};
  if (value && value->GetValueKind() == kValueKindDate) {
    const VDateRecord record = value->GetDate(nullptr);
    date = CXHostDate{record.day, record.month, record.year};
  } else if (value && value->GetValueKind() == kValueKindLong8) {
    // Only the day is kept: 90000 seconds is day 1, 2 January 1904.
    date = DateOfDays(FloorDiv(value->GetLong8(), kSecondsPerDay));
  }
  args.ResultDate(date);
  return 0;
}

int32_t CXSetCellTime(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  cell.Put(new VHour(args.Long(3)));
  return 0;
}

int32_t CXGetCellTime(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  auto value = cell.Value();
  if (value && value->GetValueKind() == kValueKindTime) return value->GetTime();
  if (value && value->GetValueKind() == kValueKindLong8) {
    const int64_t seconds = value->GetLong8();
    // The result lies between 0 and 86399 even for negative counts: 90000 gives 3600, and -1 gives
    // 86399.
    return int32_t(seconds - FloorDiv(seconds, kSecondsPerDay) * kSecondsPerDay);
  }
  return 0;
}

int32_t CXSetCellDateTime(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  const CXHostDate date = args.Date(3);
  // A null date adds no days, so it is stored like 1 January 1904 and reads back as that day. 2
  // January 1904 with time 3600 gives 86400 + 3600 = 90000; a time of a day or more carries into
  // later days.
  const int64_t seconds = (IsNullDate(date) ? 0 : DaysOf(date) * kSecondsPerDay) + int64_t(args.Long(4));
  // The count is split into an unsigned low half and a signed high half, so negative counts keep
  // their sign: -1 becomes 4294967295 and -1.
  cell.Put(new VLong8(uint32_t(uint64_t(seconds)), int32_t(seconds >> 32)));
  return 0;
}

int32_t CXGetCellDateTime(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  auto value = cell.Value();
  CXHostDate date{0, 0, 0};
  int32_t time = 0;
  // Each kind fills what it can: a date leaves the time 0, a time leaves the date null, and other
  // kinds leave both so.
  const int32_t kind = value ? value->GetValueKind() : kValueKindNone;
  if (kind == kValueKindDate) {
    const VDateRecord record = value->GetDate(nullptr);
    date = CXHostDate{record.day, record.month, record.year};
  } else if (kind == kValueKindTime) {
    time = value->GetTime();
  } else if (kind == kValueKindLong8) {
    const int64_t seconds = value->GetLong8();
    const int64_t days = FloorDiv(seconds, kSecondsPerDay);
    date = DateOfDays(days);
    time = int32_t(seconds - days * kSecondsPerDay);
  }
  // The results go back through parameters 3 and 4, and are written for every kind so that no
  // earlier contents remain there.
  args.SetDate(3, date);
  args.SetLong(4, time);
  return 0;
}

int32_t CXSetCellBoolean(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  // Any nonzero word is stored as 1.
  cell.Put(new VBoolean(args.Word(3) != 0 ? 1 : 0));
  return 0;
}

int32_t CXGetCellBoolean(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  auto value = cell.Value();
  // The whole chain is the condition, so an empty cell or a value of another kind gives 0.
  return value && value->GetValueKind() == kValueKindBoolean && value->GetBoolean() ? 1 : 0;
}

// --- pictures -------------------------------------------------------------------------

int32_t CXSetCellPicture(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  Handle host = args.Picture(3);
  // A missing handle counts as size 0 and so empties the cell, as does one holding the trailer
  // alone.
  const int32_t size = host ? HandleByteSize(host) : 0;
  // The data without the six bytes that follow it; none empties the cell.
  if (size <= kHostPictureTrailer) {
    cell.document->CommitRecordedCell(cell.column, cell.row, nullptr);
    return 0;
  }
  auto picture = std::make_unique<VPICTPicture>();
  // A host picture of 100 bytes passes on its first 94. The picture stays owned here until
  // release() hands it to Put.
  if (!picture->SetFromBytes(*host, size - kHostPictureTrailer)) cell.document->RaiseError(kCXErrorHostFailed);
  cell.Put(picture.release());
  return 0;
}

int32_t CXGetCellPicture(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  auto value = cell.Value();
  // Without a picture the command returns before any picture result is set.
  if (!value || value->GetValueKind() != kValueKindPicture) return 0;
  auto* picture = static_cast<VPicture*>(value.get());
  Handle data = picture->GetData();
  const int32_t size = data ? gMemoryMgr->GetHandleSize(data) : 0;
  // The block comes zeroed, so the six trailing bytes are zero without being written: 94 bytes of
  // data make 100. A picture without data becomes six bytes, which CXSetCellPicture reads as
  // empty.
  Handle host = AllocZeroedHandle(size + kHostPictureTrailer);
  if (!host) cell.document->RaiseError(kCXErrorHostFailed);
  // The data handle may be null when the size is 0, so it is locked only when there is something
  // to copy.
  if (size > 0) {
    std::memcpy(*host, gMemoryMgr->LockHandle(data), size_t(size));
    gMemoryMgr->UnlockHandle(data);
  }
  args.ResultPicture(host);
  return 0;
}

// --- links ------------------------------------------------------------------------------

int32_t CXLinkToVariable(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  VStr<255> name;
  args.Text(3, &name);
  if (!cell.document->LinkCellToVariable(cell.column, cell.row, &name))
    cell.document->RaiseError(kCXErrorInLinkedBlock);
  return 0;
}

int32_t CXGetCellVariable(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  VStr<255> name;
  CXCell* held = cell.document->CellAt(cell.column, cell.row);
  const CXLinkedRows* rows = cell.document->LinkedRows();
  // The column's link is looked up only for a cell inside the linked block.
  const CXColumnLink* link = rows && rows->Contains(cell.column, cell.row) ? rows->LinkOfColumn(cell.column) : nullptr;
  // An array link takes precedence over what the cell itself holds; any other link falls through
  // to the held cell.
  if (link && link->IsArrayLink()) {
    const auto* array = static_cast<const CXArrayColumnLink*>(link);
    if (array->Scope() == kCXInterprocessVariable) name.SetCString("<>", 1);
    name.AppendString(&array->Name());
    char element[16];
    // Elements count from 1 at the block's first row: with first row 5, row 7 gives {3}. Sixteen
    // bytes hold the braces, any 32-bit number and the terminator.
    std::snprintf(element, sizeof element, "{%d}", int(cell.row - rows->FirstRow() + 1));
    name.AppendCString(element, 1);
  } else if (held && held->IsVariable()) {
    const auto* variable = static_cast<CXVariableCell*>(held);
    if (variable->Scope() == kCXInterprocessVariable) name.SetCString("<>", 1);
    name.AppendString(&variable->Name());
  }
  args.ResultText(&name, 79);
  return 0;
}

// The three texts in the order the language gives them: the variable, the
// method, the title.
int32_t CXSetCellControl(CXPackage* package, const CXCommandArgs& args) {
  // The cell is checked as for reading, so the check for the linked block is not made here.
  CellCommand cell(package, args, false);
  VStr<255> variable, method, title;
  args.Text(4, &variable);
  args.Text(5, &method);
  args.Text(6, &title);
  // The document takes the title first, then the variable and the method, which differs from the
  // order of the command's parameters.
  cell.document->SetControlCell(cell.column, cell.row, args.Word(3), &title, &variable, &method);
  return 0;
}

// The variable comes back with its scope prefix and without its element.
int32_t CXGetCellControl(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  int16_t kind = 0;
  VStr<255> variable, method, title;
  // The cast gives null for an empty cell or any other type of cell, leaving kind 0 and three
  // empty texts.
  if (auto* control = dynamic_cast<CXKeptControlCell*>(cell.document->CellAt(cell.column, cell.row))) {
    const CXControlBinding& binding = control->Binding();
    kind = int16_t(binding.kind);
    if (binding.scope == kCXLocalVariable) variable.SetCString("$", 1);
    if (binding.scope == kCXInterprocessVariable) variable.SetCString("<>", 1);
    // Appended, since the text may already hold the scope prefix.
    variable.AppendString(&binding.name);
    method.SetString(&binding.method);
    title.SetString(&binding.title);
  }
  args.SetWord(3, kind);
  args.SetText(4, &variable, 255);
  args.SetText(5, &method, 255);
  args.SetText(6, &title, 255);
  return 0;
}

int32_t CXLinkToField(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, true);
  // Parameters 3 and 4 are the table and field numbers; a refusal by the document is raised as an
  // error.
  if (!cell.document->LinkCellToField(cell.column, cell.row, args.Word(3), args.Word(4)))
    cell.document->RaiseError(kCXErrorInLinkedBlock);
  return 0;
}

int32_t CXGetCellField(CXPackage* package, const CXCommandArgs& args) {
  CellCommand cell(package, args, false);
  int16_t table = 0, field = 0;
  CXCell* held = cell.document->CellAt(cell.column, cell.row);
  const CXLinkedRows* rows = cell.document->LinkedRows();
  const CXColumnLink* link = rows && rows->Contains(cell.column, cell.row) ? rows->LinkOfColumn(cell.column) : nullptr;
  // As in CXGetCellVariable, the column's link comes before the held cell. With neither a field
  // link nor a field cell, both numbers come back as 0.
  if (link && link->IsFieldLink()) {
    table = static_cast<const CXFieldColumnLink*>(link)->Table();
    field = static_cast<const CXFieldColumnLink*>(link)->Field();
  } else if (held && held->IsField()) {
    table = static_cast<CXFieldCell*>(held)->Table();
    field = static_cast<CXFieldCell*>(held)->Field();
  }
  args.SetWord(3, table);
  args.SetWord(4, field);
  return 0;
}
