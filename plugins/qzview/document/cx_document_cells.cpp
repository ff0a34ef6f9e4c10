// The document's model operations on cells: values in and out, cells from
// entered values, the walk to the next filled cell, the used extent, the
// resolution of a cell's attributes, names, and links to variables and
// fields.
#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/framework.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/view/cx_editor_data.h"
#include "plugins/qzview/document/cx_kept_records.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/model/cx_formula_cell.h"

namespace {

bool IsLetter(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }

// The framework's text-to-value conversion for what a user types: a number
// in the decimal form ("12", "-3.5", "1e3") becomes a real; anything else
// stays the text. Answers a new value, or null when the text stays a text.
VValue* NumberFromText(const VString* text) {
  const int32_t length = text->GetLength();
  if (length == 0 || length > 63) return nullptr;
  char buffer[64];
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = text->GetUniChar(i + 1);
    if (c > 127) return nullptr;
    buffer[i] = char(c);
  }
  buffer[length] = 0;
  // Digits, one sign in front, one decimal point, an exponent: nothing else.
  int32_t at = 0, digits = 0;
  if (buffer[at] == '-' || buffer[at] == '+') ++at;
  bool point = false;
  for (; at < length && (IsDigit(char16_t(buffer[at])) || (buffer[at] == '.' && !point)); ++at) {
    if (buffer[at] == '.') point = true;
    else ++digits;
  }
  if (digits == 0) return nullptr;
  if (at < length && (buffer[at] == 'e' || buffer[at] == 'E')) {
    ++at;
    if (at < length && (buffer[at] == '-' || buffer[at] == '+')) ++at;
    int32_t exponent = 0;
    for (; at < length && IsDigit(char16_t(buffer[at])); ++at) ++exponent;
    if (exponent == 0) return nullptr;
  }
  if (at != length) return nullptr;
  return new VReal(std::strtod(buffer, nullptr));
}

// Dates and times in the host's formats: digits with two date separators,
// or digits with one or two colons. Answers a new value, or null.
VValue* DateOrTimeFromText(const VString* text) {
  const int32_t length = text->GetLength();
  if (length < 3 || length > 31) return nullptr;
  int32_t dateMarks = 0, colons = 0;
  for (int32_t i = 1; i <= length; ++i) {
    const char16_t c = text->GetUniChar(i);
    if (c == u'/' || c == u'.' || c == u'-') ++dateMarks;
    else if (c == u':') ++colons;
    else if (!IsDigit(c)) return nullptr;
  }
  if (!IsDigit(text->GetUniChar(1)) || !IsDigit(text->GetUniChar(length))) return nullptr;
  if (dateMarks == 2 && colons == 0) {
    const VDateRecord date = text->GetDate(nullptr);
    if (date.day == 0 && date.month == 0 && date.year == 0) return nullptr;
    auto* value = new VDate;
    value->SetDate(date);
    return value;
  }
  if (dateMarks == 0 && (colons == 1 || colons == 2)) return new VHour(text->GetTime());
  return nullptr;
}

// One pair of enclosing quotes goes (double first, then single); failing
// that, one leading double or single quote.
void StripEnteredQuotes(VString* text) {
  if (text->StripQuotes(u'"') || text->StripQuotes(u'\'')) return;
  if (!text->StripLeading(u'"')) text->StripLeading(u'\'');
}

// Position keys of the walk orders: the order in which cells are met.
struct WalkKey {
  int64_t major;
  int64_t minor;
  bool operator<(const WalkKey& o) const { return major < o.major || (major == o.major && minor < o.minor); }
  bool operator==(const WalkKey& o) const = default;
};

WalkKey KeyOf(int16_t order, int32_t column, int32_t row) {
  switch (order) {
    case 0: return {row, column};
    case 1: return {column, row};
    case 2: return {-int64_t(row), -int64_t(column)};
    default: return {-int64_t(column), -int64_t(row)};
  }
}

}  // namespace

int32_t CXReportedKind(int32_t valueKind) {
  switch (valueKind) {
    case kValueKindReal: return 1;
    case kValueKindString: return 2;
    case kValueKindTime: return 3;
    case kValueKindDate: return 4;
    case kValueKindLong8: return 5;
    case kValueKindBoolean: return 6;
    case kValueKindPicture: return 7;
    default: return 0;
  }
}

VValue* NormalizeCellValue(VValue* value, bool strict) {
  if (!value) return VValue::CreateByKind(kValueKindNone);
  switch (value->GetValueKind()) {
    case kValueKindNone:
    case kValueKindBoolean:
    case kValueKindReal:
    case kValueKindTime:
    case kValueKindDate:
    case kValueKindString:
      return value;
    case kValueKindWord:
    case kValueKindLong:
    case kValueKindLong8: {
      const double number = value->GetValueKind() == kValueKindLong8 ? double(value->GetLong8()) : value->GetReal();
      delete value;
      return new VReal(number);
    }
    default:
      delete value;
      if (strict) throw cxRuntimeError{19};
      return nullptr;
  }
}

CXCell* CXDocument::CellAt(int32_t column, int32_t row) const {
  if (column < 1 || row < 1) return nullptr;
  return static_cast<CXCell*>(GetCell(column, row));
}

VValue* CXDocument::GetCellValue(int32_t column, int32_t row) {
  if (IsInLinkedRows(column, row)) return store_.linkedRows->ValueAt(column, row);
  CXCell* cell = CellAt(column, row);
  if (!cell) return nullptr;
  // A value cell's own value: the quote the editor shows in front of a text
  // that reads as a number is not part of it.
  if (cell->IsValue()) {
    const VValue* value = static_cast<CXValueCell*>(cell)->Value();
    return value ? value->Clone() : nullptr;
  }
  return cell->GetValue(this, column, row);
}

bool CXDocument::PutCellValue(VValue* value, int32_t column, int32_t row) {
  CXCell* cell = CellAt(column, row);
  if (!cell) {
    delete value;
    return false;
  }
  if (cell->IsLinked()) return static_cast<CXLinkedCell*>(cell)->StoreValue(value);
  CommitCellValue(column, row, new CXValueCell(value));
  return true;
}

int32_t CXDocument::GetCellKind(int32_t column, int32_t row) {
  CXCell* cell = CellAt(column, row);
  // A formula's kind is its result's: computed first when none is kept.
  if (cell && cell->IsFormula()) delete cell->GetValue(this, column, row);
  return cell ? cell->GetValueKind() : 0;
}

bool CXDocument::IsCellEditable(int32_t column, int32_t row) {
  if (IsInLinkedRows(column, row)) return !store_.linkedRows->IsReadOnlyAt(column, row);
  CXCell* cell = CellAt(column, row);
  if (cell && (cell->IsReadOnly() || cell->HasControl(this))) return false;
  CXCellAttributes attributes;
  ResolveAttributes(&attributes, column, row, true);
  return attributes.locked != 1 && attributes.hidden != 1;
}

bool CXDocument::MakeCellFromValue(int32_t column, int32_t row, VValue* value, CXCell** cell, bool literal) {
  *cell = nullptr;
  if (!value) return true;
  if (value->GetValueKind() == kValueKindString) {
    auto* text = static_cast<VString*>(value);
    if (!literal && text->GetLength() > 0 && text->GetUniChar(1) == u'=') {
      *cell = new CXFormulaCell(this, text, column, row);
      delete value;
      return true;
    }
    if (text->GetLength() == 0) {
      delete value;
      return true;
    }
    if (!literal) {
      VValue* number = NumberFromText(text);
      if (!number) number = DateOrTimeFromText(text);
      if (number) {
        delete value;
        *cell = new CXValueCell(number);
        return true;
      }
      StripEnteredQuotes(text);
    }
    *cell = new CXValueCell(value);
    return true;
  }
  (void)column;
  (void)row;
  *cell = new CXValueCell(value);
  return true;
}

void CXDocument::CommitCellValue(int32_t column, int32_t row, CXCell* cell) {
  // The reference log undoes structural changes of the sheet as it stands.
  referenceLog_.Clear();
  CXCell* old = CellAt(column, row);
  CXSharedAttributes* attributes = old ? old->Attributes() : nullptr;
  if (cell && attributes && !cell->Attributes()) cell->SetAttributes(attributes);
  if (!cell && attributes) cell = new CXEmptyCell(attributes);
  if (old && old->IsLinked()) old->DetachLinks(this);
  if (old && old->IsFormula()) static_cast<CXFormulaCell*>(old)->Unregister(this, column, row);
  if ((cell || old) && SetCell(column, row, cell, true) == cell && cell) {
    // The grid had no room for the cell: it stays ours to delete.
    delete cell;
    RaiseError(kCXErrorHostFailed);
  }
  if (cell && cell->IsLinked()) cell->AttachLinks(this);
  if (cell && cell->IsFormula()) static_cast<CXFormulaCell*>(cell)->Register(this, column, row);
  // One wave per change: every formula that depends on the cell drops its
  // result once and is computed again when it is next read. With automatic
  // evaluation off the change waits for EvaluateAll.
  if (store_.autoRecompute != 0) TellDependants(column, row, 0, -1, NextChangeStamp());
  else pendingChanges_.emplace_back(column, row);
  SetChanged();
  SetModified();
}

void CXDocument::ForEachCell(int32_t left, int32_t top, int32_t right, int32_t bottom,
                             const std::function<bool(CXCell*, int32_t, int32_t)>& visit) {
  const CXRange range{left, top, right, bottom};
  CXCellIterator cells(this, &range);
  int32_t c = 0, r = 0;
  while (VGridCell* cell = cells.Next(&c, &r))
    if (visit(static_cast<CXCell*>(cell), c, r)) return;
}

void CXDocument::HostText(int16_t which, VString* text) const {
  text->Empty(false);
  // The host's formula prefix and the marks around a table name.
  if (which != 2 && which != 3 && which != 15) return;
  if (const VString* kept = package_ ? package_->HostText(which) : nullptr) text->SetString(kept);
}

// A method is known by its id; the host's own spelling of it replaces the
// name as written.
int32_t CXDocument::FindHostMethod(const VString* name, VString* spelling) const {
  const int32_t id = MethodIdByName(name);
  if (id <= 0) return 0;
  MethodSpellingById(id, spelling);
  if (spelling->GetLength() == 0) spelling->SetString(name);
  return id;
}

int32_t CXDocument::FindHostCommand(const VString* name) const { return CommandNumberByName(name); }

void CXDocument::HostCommandName(int32_t command, VString* name) const { CommandNameByNumber(command, name); }

VValue* CXDocument::RunHostMethod(const VString* name, VValue* const* arguments, int32_t count) {
  VHostMethod method(name);
  return CallMethod(&method, arguments, count);
}

VValue* CXDocument::HostVariable(const VString* name, int32_t* type) {
  *type = 0;
  VUniString plain(name);
  const int32_t kind = VariableNameKind(&plain, kVariablePrefixed);
  if (kind == kVariableLocal) return nullptr;
  return GetHostVariableValue(&plain, kind);
}

void CXDocument::NextFilledCell(int16_t order, int32_t* column, int32_t* row) {
  int32_t startColumn = GetCurrentColumn(), startRow = GetCurrentRow();
  if (startColumn == 0 || startRow == 0) {
    startColumn = startRow = 1;
    if (CellAt(1, 1) || IsInLinkedRows(1, 1)) {
      *column = *row = 1;
      return;
    }
  }
  // The walk steps position by position, wrapping at the sheet's edges; it
  // meets the cells in the order of their keys, so the next one is the
  // smallest key after the start, else (wrapping) the smallest of all.
  const WalkKey start = KeyOf(order, startColumn, startRow);
  bool haveNext = false, haveFirst = false;
  WalkKey next{}, first{};
  int32_t nextAt[2] = {0, 0}, firstAt[2] = {0, 0};
  CXCellIterator cells(this, nullptr);
  int32_t c = 0, r = 0;
  while (cells.Next(&c, &r)) {
    if (c > GetColumnCount() || r > GetRowCount()) continue;
    const WalkKey key = KeyOf(order, c, r);
    if (start < key && (!haveNext || key < next)) next = key, nextAt[0] = c, nextAt[1] = r, haveNext = true;
    if (!haveFirst || key < first) first = key, firstAt[0] = c, firstAt[1] = r, haveFirst = true;
  }
  if (haveNext) {
    *column = nextAt[0], *row = nextAt[1];
  } else if (haveFirst && !(first == start)) {
    *column = firstAt[0], *row = firstAt[1];
  } else {
    *column = *row = 0;
  }
}

bool CXDocument::GetUsedExtent(int32_t* lastColumn, int32_t* lastRow, const CXRange* range) {
  *lastColumn = *lastRow = 0;
  CXCellIterator cells(this, range);
  int32_t c = 0, r = 0;
  while (VGridCell* cell = cells.Next(&c, &r)) {
    if (cell->IsEmpty()) continue;
    *lastColumn = std::max(*lastColumn, c);
    *lastRow = std::max(*lastRow, r);
  }
  return *lastRow > 0;
}

bool CXDocument::GetContentExtent(int32_t* lastColumn, int32_t* lastRow, const CXRange* range) {
  const bool cells = GetUsedExtent(lastColumn, lastRow, range);
  // Pictures reach as far as the cells under their far corners.
  if (range) {
    const VGridRange limit(range->left, range->top, range->right, range->bottom);
    store_.pictures.ExtendUsedRange(*this, lastColumn, lastRow, &limit);
  } else {
    store_.pictures.ExtendUsedRange(*this, lastColumn, lastRow, nullptr);
  }
  if (cells || *lastRow > 0) return true;
  // Borders extend the extent once they are kept here.
  return range != nullptr;
}

bool CXDocument::ResolveAttributes(CXCellAttributes* out, int32_t column, int32_t row, bool withDefaults) const {
  out->Clear();
  if (column >= 1 && row >= 1) {
    if (CXCell* cell = CellAt(column, row); cell && cell->Attributes()) out->Inherit(cell->Attributes()->Attributes(), false);
    if (!out->IsComplete())
      if (CXSharedAttributes* line = rowAttributes_.Find(row)) out->Inherit(line->Attributes(), false);
    if (!out->IsComplete())
      if (CXSharedAttributes* line = columnAttributes_.Find(column)) out->Inherit(line->Attributes(), false);
  }
  if (!out->IsComplete())
    if (const CXRangeAttributes* entry = ranges_.FindAt(column, row)) out->Inherit(entry->attributes, false);
  if (!out->IsComplete() && out->styleId != kCXIdUndefined) {
    CXCellAttributes style;
    if (styles_.GetAttributes(uint16_t(out->styleId), &style)) out->Inherit(style, false);
  }
  const bool complete = out->IsComplete();
  if (withDefaults && !complete) out->Inherit(defaults_[column == -1 || row == -1 ? 1 : 0], false);
  return complete;
}

// --- names ------------------------------------------------------------------

void CXDocument::ColumnName(int32_t column, VString* name) {
  char letters[8];
  int32_t at = 8;
  for (int64_t n = column; n > 0 && at > 0; n = (n - 1) / 26) letters[--at] = char('A' + (n - 1) % 26);
  name->Empty(false);
  for (; at < 8; ++at) name->AppendChar(uint8_t(letters[at]), 1);
}

void CXDocument::HeaderLabel(bool column, int32_t number, VString* label) const {
  // A title set for the line shows in place of its letters or number.
  if (GetHeaderText(column, number, label)) return;
  if (column) {
    ColumnName(number, label);
  } else {
    label->Empty(false);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    label->SetCString(digits, 1);
  }
}

bool CXDocument::IsValidName(const VString* name) {
  const int32_t length = name->GetLength();
  if (length == 0 || length > 31) return false;
  const char16_t first = name->GetUniChar(1);
  if (!IsLetter(first) && first != u'_') return false;
  for (int32_t i = 1; i <= length; ++i) {
    const char16_t c = name->GetUniChar(i);
    if (!IsLetter(c) && !IsDigit(c) && c != u'_') return false;
  }
  // Letters followed by digits only ("B12") would read as a cell reference.
  int32_t at = 1;
  while (at <= length && IsLetter(name->GetUniChar(at))) ++at;
  if (at > 1 && at <= length) {
    int32_t digits = at;
    while (digits <= length && IsDigit(name->GetUniChar(digits))) ++digits;
    if (digits > length) return false;
  }
  return true;
}

void CXDocument::AddCellName(int32_t column, int32_t row, const VString* name) {
  if (IsRecording()) RecordAction(new CXNamesAction(this));
  int32_t c = 0, r = 0;
  // A name the list holds already stays as it is.
  if (name && name->GetLength() > 0 && !names_.Find(name, &c, &r)) names_.Insert(column, row, name);
  // Formulas that use the name are evaluated again.
  CellChanged(column, row, NextChangeStamp());
  SetChanged();
  SetModified();
}

void CXDocument::RemoveCellNames(int32_t column, int32_t row) {
  names_.RemoveCell(column, row);
  SetChanged();
  SetModified();
}

bool CXDocument::DeleteCellName(int32_t position) {
  if (position < 1 || position > names_.Count()) return false;
  const CXCellNameEntry& entry = names_.At(position);
  const int32_t column = entry.column, row = entry.row;
  if (IsRecording()) RecordAction(new CXNamesAction(this));
  (void)names_.RemoveAt(position);
  // Formulas that used the name are evaluated again.
  CellChanged(column, row, NextChangeStamp());
  SetChanged();
  SetModified();
  return true;
}

bool CXDocument::CellOfName(const VString* name, int32_t* column, int32_t* row) const {
  return names_.Find(name, column, row);
}

void CXDocument::NameOfCell(int32_t column, int32_t row, VString* name) const { names_.NameOf(column, row, name); }

// --- links ------------------------------------------------------------------

bool CXDocument::LinkCellToVariable(int32_t column, int32_t row, const VString* name) {
  if (IsInLinkedRows(column, row)) return false;
  // A restricted sheet binds only the variables of its list.
  if (!AllowsVariable(name)) RaiseError(kCXErrorNotAVariable);
  StoreLinkedCell(column, row, new CXVariableCell(column, row, name));
  return true;
}

void CXDocument::StoreLinkedCell(int32_t column, int32_t row, CXCell* cell) {
  if (IsRecording()) RecordAction(new CXCellAction(this, column, row, true));
  CommitCellValue(column, row, cell);
  GrowRowToCell(column, row, false);
  CellChanged(column, row, NextChangeStamp());
}

void CXDocument::GrowRowToCell(int32_t column, int32_t row, bool recorded) {
  // A row that grows with its content becomes as high as the cell needs;
  // it never gets lower.
  CXCell* stored = CellAt(column, row);
  if (!stored || !GetRowsResizable()) return;
  VMeasuringPort port;
  CXCellAttributes attributes;
  ResolveAttributes(&attributes, column, row, true);
  const int32_t need = stored->NeededHeight(this, &port, attributes, column, row);
  // The default height is laid out from the default font's size, not its
  // measure: a row of that height holds one line of the default font.
  int32_t height = GetRowHeight(row, false);
  if (height == GetDefaultRowHeight()) {
    CXCellAttributes plain = DefaultAttributes(0);
    const int32_t line = stored->CXCell::NeededHeight(this, &port, plain, column, row);
    height = std::max(height, line);
  }
  if (height >= need) return;
  if (recorded && IsRecording()) RecordAction(new CXRowHeightAction(this, row));
  SetRowHeight(int16_t(std::min(need, 32767)), row, true);
}

void CXDocument::SetControlCell(int32_t column, int32_t row, int32_t kind, const VString* title,
                                const VString* variable, const VString* method) {
  if (kind < kCXNoControl || kind > kCXComboControl) RaiseError(kCXErrorBadControl);
  if (kind == kCXNoControl) {
    CXCell* held = CellAt(column, row);
    if (held && held->HasControl(this)) CommitRecordedCell(column, row, nullptr);
    return;
  }
  CXControlBinding binding;
  VUniString classified(variable);
  binding.scope = VHostBridge::ClassifyVariableName(&classified);
  if (!CXControlBinding::ParseVariableText(&classified, &binding.name, &binding.element))
    RaiseError(kCXErrorBadControl);
  binding.kind = kind;
  binding.method.SetString(method);
  binding.hasTitle = title->GetLength() > 0;
  binding.title.SetString(title);
  // The control takes the place of the cell's content; its formatting stays.
  auto* control = new CXKeptControlCell(column, row, binding);
  CommitRecordedCell(column, row, control);
  control->Refresh(this);
}

void CXDocument::EndCellEditing() {
  VView* editor = cellEditor_;
  if (!editor) return;
  auto* data = dynamic_cast<CXEditorData*>(editor);
  // Held until the cell takes it: a refused cell frees it.
  std::unique_ptr<VValue> value(data ? data->Take() : nullptr);
  delete editor;
  if (!value) return;
  int32_t column = 0, row = 0;
  GetCurrentCell(&column, &row);
  try {
    CheckWritableCell(column, row);
    CXCell* cell = nullptr;
    MakeCellFromValue(column, row, value.release(), &cell, false);
    CommitRecordedCell(column, row, cell);
  } catch (const CXLanguageErrorKind&) {
    // The error is kept as the document's last; the click goes on.
  }
}

bool CXDocument::LinkCellToField(int32_t column, int32_t row, int16_t table, int16_t field) {
  if (IsInLinkedRows(column, row)) return false;
  const int16_t type = VHostBridge::GetFieldProperties(table, field);
  if (type == -1) RaiseError(kCXErrorNoSuchField);
  const bool accepted = (type >= 0 && type <= 4) || type == 6 || (type >= 8 && type <= 11) || type == 24;
  if (!accepted) RaiseError(kCXErrorBadFieldType);
  StoreLinkedCell(column, row, new CXFieldCell(column, row, table, field));
  return true;
}
