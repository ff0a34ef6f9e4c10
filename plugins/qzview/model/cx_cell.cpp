/*
 * Carries out the cell kinds that a sheet grid stores: fixed values, empty cells that only carry
 * attributes, and cells linked to a host variable or field, together with a walk over the cells of
 * a range. ReadCell picks a class from a tag, and the class's stream constructor then reads back
 * what its Write put after that tag. To draw, DrawValue asks GetDisplayText for the formatted text
 * and its sign and passes both to one shared helper. Linked cells keep no value and ask the host
 * whenever one is needed. AttachLinks starts the host's watch under the cell's token, and
 * DetachLinks must end it before the cell is destroyed, because the destructor gives up only the
 * token.
 */
#include "plugins/qzview/model/cx_cell.h"

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/base/ref_table.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_sheet_document.h"
#include "plugins/qzview/model/cx_text_layout.h"

namespace {

// The texts shown for a variable the host does not know.
constexpr int16_t kCXCellTextVariable = 31;
constexpr int16_t kCXErrorTextUndefined = 12;
// Date-time values copied as text use this format code.
constexpr int16_t kCXDateTimeAsText = 16;
// Host types (the value record's tag).
constexpr int16_t kHostReal = 1;
// A variable's record tag and a field's type use the same numbers, so GetNumber of both linked
// cells tests against these constants.
constexpr int16_t kHostInteger = 8;
constexpr int16_t kHostLongint = 9;
// The record number of a record being made.
constexpr int32_t kNewRecord = -3;

// The stream constructors call this first even though they ignore the answer, because the version
// word stands between the tag and the cell's own data. Write puts 1 there.
int16_t ReadVersion(VStream* stream) { return CXReadVersion(stream, 1); }

// The cell's text drawn in its rectangle with the resolved attributes.
void DrawCellValueText(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes, int32_t column, int32_t row,
              const CXPixelRect& rect, bool parity, VString* text, int16_t sign, int32_t kind) {
  // With no port or no text the port's style is left as it was.
  if (!port || text->GetLength() == 0) return;
  // The style must be on the port before the text is drawn. The sign is the one number formatting
  // returned, or 1 for anything that is not a number.
  CXApplyTextStyle(attributes.text, document, port, parity, sign, true);
  CXDrawCellText(attributes.horizontal, attributes.vertical, attributes.rotation, document, column, row, port, text,
                 kind, rect);
}

// Whether a number of a value's kind can be read as a real.
bool NumberOf(const VValue* value, double* number) {
  // On false the number is left unset, so callers must test the answer first. A big integer is not
  // among the accepted kinds, so linked cells format one with FormatValue.
  if (!value) return false;
  switch (value->GetValueKind()) {
    case kValueKindReal:
    case kValueKindWord:
    case kValueKindLong:
      *number = value->GetReal();
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- base ------------------------------------------------------------------------

CXCell::CXCell(const CXCell& other) : VGridCell() {
  // The copy shares the attribute record instead of duplicating it, so it needs a reference of its
  // own for its destructor to release. The grid base starts fresh and takes nothing from the other
  // cell.
  attributes_ = other.attributes_;
  CXSharedAttributes::Retain(attributes_);
}

CXCell::~CXCell() { CXSharedAttributes::Release(attributes_); }

// An empty cell that still has attributes must stay, or its formatting would be lost with it; one
// with views must stay for them.
bool CXCell::CanDiscard() { return IsEmpty() && !attributes_ && GetViews().GetCount() == 0; }

void CXCell::SetAttributes(CXSharedAttributes* attributes) {
  // Retain comes before Release in case the same record is set again. With a single reference the
  // count goes 1, 2, 1; the other way round it would reach 0 and the record would be gone before
  // it was retained.
  CXSharedAttributes::Retain(attributes);
  CXSharedAttributes::Release(attributes_);
  attributes_ = attributes;
}

int32_t CXCell::NeededWidth(const CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes,
                            int32_t column, int32_t row) {
  VUniString text;
  GetDisplayText(document, attributes, column, row, &text);
  if (!port) return 0;
  CXApplyTextStyle(attributes.text, document, port, true, 1, false);
  // For rotations 1 and 3 the width comes from the font's line height, even when the text is
  // empty. An ascent of 11 and a descent of 3 give 17.
  if (attributes.rotation == 1 || attributes.rotation == 3) return port->GetFontAscent() + port->GetFontDescent() + 3;
  // Otherwise the text's own length counts, with 5 pixels added: 40 becomes 45. An empty text asks
  // for no width.
  return text.GetLength() == 0 ? 0 : int32_t(port->GetTextWidth(text)) + 5;
}

int32_t CXCell::NeededHeight(const CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes,
                             int32_t column, int32_t row) {
  VUniString text;
  GetDisplayText(document, attributes, column, row, &text);
  if (!port) return 0;
  CXApplyTextStyle(attributes.text, document, port, true, 1, false);
  const uint8_t rotation = attributes.rotation;
  // The mirror image of NeededWidth: an undefined rotation counts as unrotated in both, so line
  // height is used here and text length there.
  if (rotation == 0 || rotation == 2 || rotation == kCXByteUndefined) {
    return port->GetFontAscent() + port->GetFontDescent() + 3;
  }
  return text.GetLength() == 0 ? 0 : int32_t(port->GetTextWidth(text)) + 5;
}

void CXCell::DrawValue(CXSheetDocument*, VPort*, const CXCellAttributes&, int32_t, int32_t, const CXPixelRect&, bool,
                       bool) {}

int16_t CXCell::GetDisplayText(const CXSheetDocument*, const CXCellAttributes&, int32_t, int32_t, VString* text) {
  // The answer is the sign for the text style; 1 is the neutral value that text and missing values
  // use.
  text->Clear();
  return 1;
}

// The caller has already read the tag and owns the new cell. For an unknown tag the result is null
// and the cell's data is still unread in the stream. A constructor may throw on a damaged stream.
CXCell* CXCell::ReadCell(FourCharCode tag, int32_t column, int32_t row, VStream* stream) {
  switch (tag) {
    case kCXValueCellTag: return new CXValueCell(column, row, stream);
    case kCXEmptyCellTag: return new CXEmptyCell(column, row, stream);
    case kCXVariableCellTag: return new CXVariableCell(column, row, stream);
    case kCXFieldCellTag: return new CXFieldCell(column, row, stream);
    case kCXFormulaCellTag: return new CXFormulaCell(column, row, stream);
    default: return nullptr;
  }
}

// --- value cell ------------------------------------------------------------------

CXValueCell::CXValueCell(VValue* value) : value_(value) {}

// Each cell deletes its value, so a copy needs a clone and not the same pointer.
CXValueCell::CXValueCell(const CXValueCell& other) : CXCell(other), value_(other.value_ ? other.value_->Clone() : nullptr) {}

CXValueCell::CXValueCell(int32_t, int32_t, VStream* stream) {
  ReadVersion(stream);
  value_ = stream->ReadNewValue();
  if (stream->GetError() != 0) {
    // A constructor that throws never gets its destructor run, so a partly read value has to be
    // deleted here.
    delete value_;
    value_ = nullptr;
    throw CXLanguageErrorKind{kCXErrorDamagedStream};
  }
}

// The cell owns its value, including one handed to the constructor.
CXValueCell::~CXValueCell() { delete value_; }

void CXValueCell::Write(VStream* stream) {
  stream->PutLong(int32_t(kCXValueCellTag));
  stream->PutWord(1);
  // A missing value still writes a tag, so something stands in the value's place when the cell is
  // read back.
  if (value_) stream->WriteObject(value_, true);
  else stream->PutLong(int32_t(kCXNoValueTag));
}

int32_t CXValueCell::GetValueKind() { return value_ ? value_->GetValueKind() : 0; }

// The result is a new object that the caller deletes, never the stored value itself. It is null
// when the cell has none.
VValue* CXValueCell::GetValue(const CXSheetDocument* document, int32_t column, int32_t row) {
  if (!value_) return nullptr;
  // Without a document the attributes can't be looked up, so text is then returned without an
  // apostrophe.
  if (value_->GetValueKind() != kValueKindString || !document) return value_->Clone();
  CXCellAttributes attributes;
  document->EffectiveAttributes(column, row, &attributes);
  // A cell formatted as text keeps its entry as text anyway and needs no apostrophe.
  if (attributes.formats.asText == 1) return value_->Clone();
  // Text that reads as a number or a date keeps an apostrophe in front, so
  // that it stays text when it is entered again.
  VString* text = static_cast<VString*>(value_);
  // Getting the same pointer back means the text converts to nothing else; any other pointer is a
  // new value, needed only for this test. So "abc" is cloned unchanged, while "12" is returned as
  // "'12".
  VValue* converted = ToBestValue(text, false);
  if (converted == text) return value_->Clone();
  delete converted;
  VUniString* quoted = new VUniString();
  quoted->AppendUniChar(u'\'');
  quoted->AppendString(text);
  return quoted;
}

bool CXValueCell::GetNumber(double* number) {
  // Only a stored real counts here; other kinds, whole numbers included, answer false and leave
  // the number unset.
  if (!value_ || value_->GetValueKind() != kValueKindReal) return false;
  *number = value_->GetReal();
  return true;
}

bool CXValueCell::CopyValueTo(VValue* target, const CXSheetDocument* document) {
  if (!value_ || !target) return false;
  // This kind is handled as a date-time, and the target receives a string instead. Every other
  // kind is assigned as it is.
  if (value_->GetValueKind() == kValueKindLong8) {
    CXFormatIds formats;
    formats.dateTime = kCXDateTimeAsText;
    VUniString text;
    formats.FormatDateTime(document, value_, &text);
    target->Assign(&text);
  } else {
    target->Assign(value_);
  }
  return true;
}

void CXValueCell::PutValueInHostRecord(TaggedValue* record) {
  if (value_ && record) ValueToHostValue(value_, record);
}

int16_t CXValueCell::GetDisplayText(const CXSheetDocument* document, const CXCellAttributes& attributes, int32_t,
                                    int32_t, VString* text) {
  text->Clear();
  if (!value_) return 1;
  const CXFormatIds formats = attributes.FormatIds();
  const int32_t kind = value_->GetValueKind();
  // Only number formatting can return a sign other than 1. A number in a cell formatted as text
  // goes through FormatValue and so gets 1.
  if (attributes.formats.asText != 1 && (kind == kValueKindReal || kind == kValueKindWord || kind == kValueKindLong ||
                                         kind == kValueKindBigInt)) {
    return formats.FormatNumber(document, value_->GetReal(), text);
  }
  formats.FormatValue(document, value_, text);
  return 1;
}

// The last flag asks linked cells for their reference text; a fixed value has none, so it is
// ignored.
void CXValueCell::DrawValue(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes, int32_t column,
                            int32_t row, const CXPixelRect& rect, bool parity, bool) {
  VUniString text;
  const int16_t sign = GetDisplayText(document, attributes, column, row, &text);
  DrawCellValueText(document, port, attributes, column, row, rect, parity, &text, sign, GetValueKind());
}

// --- empty cell ------------------------------------------------------------------

CXEmptyCell::CXEmptyCell(CXSharedAttributes* attributes) { SetAttributes(attributes); }

CXEmptyCell::CXEmptyCell(int32_t, int32_t, VStream* stream) { ReadVersion(stream); }

// Attributes are not part of what a cell writes, here or in the other Write methods below and
// above.
void CXEmptyCell::Write(VStream* stream) {
  stream->PutLong(int32_t(kCXEmptyCellTag));
  stream->PutWord(1);
}

bool CXEmptyCell::HasControl(const CXSheetDocument*) const { return displayerKind_ == kCXControlCellTag; }

// --- linked cells ----------------------------------------------------------------

CXLinkClient* CXLinkClient::FromToken(uint32_t token) {
  // The cast must name the same type that Token registered, since the table hands back a plain
  // pointer.
  return static_cast<CXLinkClient*>(GlobalRefTable().Lookup(token));
}

// The token is not copied: two cells releasing one token would end it for the other. The copy gets
// its own when Token is first called, and it is not attached to any document yet.
CXLinkedCell::CXLinkedCell(const CXLinkedCell& other)
    : CXCell(other), CXLinkClient(), column_(other.column_), row_(other.row_) {}

CXLinkedCell::~CXLinkedCell() {
  if (token_ != 0) GlobalRefTable().Release(token_);
}

uint32_t CXLinkedCell::Token() {
  // The cell has two base classes, so its CXLinkClient part may lie at another address than the
  // cell. Converting here stores the pointer FromToken expects.
  if (token_ == 0) token_ = GlobalRefTable().Register(static_cast<CXLinkClient*>(this));
  return token_;
}

void CXLinkedCell::AttachLinks(CXSheetDocument* document) {
  if (!document) return;
  // Registering is what first creates the token, through the derived class's watch call.
  Register(document->HostAreaReference(), document);
  document->AddLink(this);
}

void CXLinkedCell::DetachLinks(CXSheetDocument* document) {
  if (!document) return;
  Unregister(document->HostAreaReference());
  document->RemoveLink(this);
}

void CXLinkedCell::Unregister(int32_t areaReference) {
  // Tests the member instead of calling Token, which would create a token for a cell that was
  // never watched.
  if (token_ != 0) VHostBridge::Unwatch(areaReference, token_);
}

void CXLinkedCell::Refresh(CXSheetDocument* document) {
  if (!document) return;
  const uint16_t stamp = document->NextChangeStamp();
  // The cell reports its own stored position, so column_ and row_ must agree with its place in the
  // grid.
  document->CellChanged(column_, row_, stamp);
  document->InvalidateCell(column_, row_);
}

// --- variable cell ---------------------------------------------------------------

CXVariableCell::CXVariableCell(int32_t column, int32_t row, const VString* name) : CXLinkedCell(column, row) {
  // Classifying needs a writable string, so it works on a copy, and the name is stored from that
  // copy afterwards. MakeReferenceText puts the interprocess prefix back in front.
  VUniString classified(name);
  scope_ = VHostBridge::ClassifyVariableName(&classified);
  name_.SetString(&classified);
}

CXVariableCell::CXVariableCell(const CXVariableCell& other) : CXLinkedCell(other), scope_(other.scope_) {
  name_.SetString(&other.name_);
}

CXVariableCell::CXVariableCell(int32_t column, int32_t row, VStream* stream) : CXLinkedCell(column, row) {
  ReadVersion(stream);
  scope_ = stream->ReadShortValue();
  VUniString name;
  name.ReadFromStream(stream, 0);
  // One check after both reads covers the scope and the name, before the name is stored.
  CXCheckStream(stream);
  name_.SetString(&name);
}

void CXVariableCell::Write(VStream* stream) {
  stream->PutLong(int32_t(kCXVariableCellTag));
  stream->PutWord(1);
  stream->PutWord(int16_t(scope_));
  name_.WriteToStream(stream, 0);
}

VValue* CXVariableCell::GetValue(const CXSheetDocument*, int32_t, int32_t) {
  // The caller deletes the result. The document and position play no part, which is why other
  // methods pass null and zeros.
  return VHostBridge::GetVariableValue(&name_, scope_);
}

int32_t CXVariableCell::GetValueKind() {
  // A variable's kind is known only from its present value, so each call fetches and deletes one.
  VValue* value = GetValue(nullptr, 0, 0);
  const int32_t kind = value ? value->GetValueKind() : 0;
  delete value;
  return kind;
}

bool CXVariableCell::GetNumber(double* number) {
  TaggedValue record{};
  if (!VHostBridge::GetVariableRecord(&name_, scope_, &record)) return false;
  // The tag is saved before the record is released, since it may not be read afterwards.
  const int16_t type = record.tag;
  ReleaseHostValue(&record);
  if (type != kHostReal && type != kHostInteger && type != kHostLongint) return false;
  VValue* value = GetValue(nullptr, 0, 0);
  // The comma expression sets the number only when there is a value and then yields true, so a
  // variable holding 0 still counts as found.
  const bool found = value && (*number = value->GetReal(), true);
  delete value;
  return found;
}

bool CXVariableCell::CopyValueTo(VValue* target, const CXSheetDocument*) {
  if (!target) return false;
  VValue* value = GetValue(nullptr, 0, 0);
  if (!value) return false;
  target->Assign(value);
  delete value;
  // A null value answers false, although the target has already been overwritten by then.
  return !target->IsNull();
}

void CXVariableCell::PutValueInHostRecord(TaggedValue* record) {
  if (record) VHostBridge::GetVariableRecord(&name_, scope_, record);
}

bool CXVariableCell::Register(int32_t areaReference, CXSheetDocument*) {
  return VHostBridge::WatchVariable(areaReference, Token(), HostCurrentProcess(), &name_, scope_);
}

// Takes ownership of the value and deletes it on success and failure alike, so the caller must not
// use it again. A null pointer stores a null value.
bool CXVariableCell::StoreValue(VValue* value) {
  VValue* stored = value ? value : new VNullValue();
  const bool done = VHostBridge::SetVariableValue(stored, &name_, scope_, 0);
  EntryParamBlock block;
  ClearEntryBlock(&block);
  PutBlockText(block.text, &name_, 31);
  block.flag = uint8_t(scope_);
  // Drawing only: the store's own answer is what the caller gets.
  (void)SendHostCode(EX_FORM_OBJECT_REDRAW, &block);
  delete stored;
  return done;
}

VString* CXVariableCell::MakeReferenceText(bool, const CXSheetDocument* document) {
  VStr<40>* text = new VStr<40>();
  // Without a document the prefix can't be obtained, and the bare name is returned. The caller
  // deletes the text.
  if (scope_ == kCXInterprocessVariable && document) document->InterprocessPrefix(text);
  text->AppendString(&name_);
  return text;
}

int16_t CXVariableCell::GetDisplayText(const CXSheetDocument* document, const CXCellAttributes& attributes, int32_t,
                                       int32_t, VString* text) {
  text->Clear();
  VValue* value = GetValue(document, 0, 0);
  if (!value) {
    // A missing variable normally shows as blank. Only while the document is checking links does
    // it show a message, built from two plugin strings joined by a colon.
    if (document && document->CheckingLinks()) {
      VStr<255> part;
      document->PluginString(kCXCellTexts, kCXCellTextVariable, text);
      text->AppendCString(": ", 0);
      document->PluginString(kCXErrorTexts, kCXErrorTextUndefined, &part);
      text->AppendString(&part);
    }
    return 1;
  }
  int16_t sign = 1;
  const CXFormatIds formats = attributes.FormatIds();
  double number = 0;
  if (attributes.formats.asText != 1 && NumberOf(value, &number)) sign = formats.FormatNumber(document, number, text);
  else formats.FormatValue(document, value, text);
  delete value;
  return sign;
}

void CXVariableCell::DrawValue(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes,
                               int32_t column, int32_t row, const CXPixelRect& rect, bool parity, bool references) {
  if (references) {
    VString* text = MakeReferenceText(false, document);
    DrawCellValueText(document, port, attributes, column, row, rect, parity, text, 1, kValueKindString);
    delete text;
    return;
  }
  VUniString text;
  const int16_t sign = GetDisplayText(document, attributes, column, row, &text);
  // GetValueKind reads the variable once more, so one draw asks the host for it twice.
  DrawCellValueText(document, port, attributes, column, row, rect, parity, &text, sign, GetValueKind());
}

// --- field cell ------------------------------------------------------------------

CXFieldCell::CXFieldCell(int32_t column, int32_t row, int16_t table, int16_t field)
    : CXLinkedCell(column, row), table_(table), field_(field) {}

CXFieldCell::CXFieldCell(int32_t column, int32_t row, VStream* stream) : CXLinkedCell(column, row) {
  ReadVersion(stream);
  table_ = stream->ReadShortValue();
  // The order of table and field must match Write, as both are plain words that nothing tells
  // apart.
  field_ = stream->ReadShortValue();
  CXCheckStream(stream);
}

void CXFieldCell::Write(VStream* stream) {
  stream->PutLong(int32_t(kCXFieldCellTag));
  stream->PutWord(1);
  stream->PutWord(table_);
  stream->PutWord(field_);
}

VValue* CXFieldCell::GetValue(const CXSheetDocument*, int32_t, int32_t) {
  return VHostBridge::GetFieldValue(table_, field_);
}

int32_t CXFieldCell::GetValueKind() {
  // Derived from the field's declared type, so no record data is read, unlike for a variable. Type
  // 9, for example, gives kValueKindLong, and a type not listed gives 0, the same as no value.
  switch (VHostBridge::GetFieldProperties(table_, field_)) {
    case 0:
    case 2:
    case 24: return kValueKindString;
    case 1: return kValueKindReal;
    case 3: return kValueKindPicture;
    case 4: return kValueKindDate;
    case 6: return kValueKindBoolean;
    case 8: return kValueKindWord;
    case 9: return kValueKindLong;
    case 11: return kValueKindTime;
    default: return 0;
  }
}

bool CXFieldCell::GetNumber(double* number) {
  const int16_t type = VHostBridge::GetFieldProperties(table_, field_);
  if (type != kHostReal && type != kHostInteger && type != kHostLongint) return false;
  VValue* value = GetValue(nullptr, 0, 0);
  const bool found = value && (*number = value->GetReal(), true);
  delete value;
  return found;
}

bool CXFieldCell::CopyValueTo(VValue* target, const CXSheetDocument*) {
  if (!target) return false;
  VValue* value = GetValue(nullptr, 0, 0);
  if (!value) return false;
  target->Assign(value);
  delete value;
  // Unlike the variable cell, this counts a null value as copied.
  return true;
}

void CXFieldCell::PutValueInHostRecord(TaggedValue* record) {
  VValue* value = GetValue(nullptr, 0, 0);
  if (value && record) ValueToHostValue(value, record);
  delete value;
}

bool CXFieldCell::IsReadOnly() {
  // The tests go from the record to the table to the field: a locked record, a table for which the
  // host answers anything but 0, or a field number out of range. In a table of 12 fields, 0 and 13
  // are both read-only.
  if (IsRecordLocked(table_)) return true;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.first = table_;
  if (SendHostCode(EX_TABLE_STATE, &block) != 0) return true;
  if (field_ < 1 || field_ > CountFields(table_, false)) return true;
  (void)kNewRecord;
  return false;
}

bool CXFieldCell::Register(int32_t areaReference, CXSheetDocument*) {
  return VHostBridge::WatchField(areaReference, Token(), HostCurrentProcess(), table_, field_);
}

// Ownership is as for a variable: the value is deleted here whatever the host answers.
bool CXFieldCell::StoreValue(VValue* value) {
  VValue* stored = value ? value : new VNullValue();
  const bool done = VHostBridge::SetFieldValue(stored, table_, field_);
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.first = table_;
  block.second = field_;
  // Drawing only: the store's own answer is what the caller gets, so a
  // refused store is not reported as done because the redraw went through.
  (void)SendHostCode(EX_FORM_FIELD_REDRAW, &block);
  delete stored;
  return done;
}

VString* CXFieldCell::MakeReferenceText(bool view, const CXSheetDocument*) {
  int16_t table = table_, field = field_;
  // The conversion changes local copies, so the cell keeps its real numbers. The names below are
  // then asked for with the same view flag, to match the converted numbers.
  if (view) RealFieldToView(&table, &field);
  VStr<63>* text = new VStr<63>();
  VStr<255> part;
  // Table "People" and field "City" give "[People]City".
  text->AppendUniChar(u'[');
  GetTableName(&part, table, view);
  text->AppendString(&part);
  text->AppendUniChar(u']');
  GetFieldName(&part, table, field, view);
  text->AppendString(&part);
  return text;
}

int16_t CXFieldCell::GetDisplayText(const CXSheetDocument* document, const CXCellAttributes& attributes, int32_t,
                                    int32_t, VString* text) {
  text->Clear();
  VValue* value = GetValue(document, 0, 0);
  // No value gives blank text, with no message even while links are checked.
  if (!value) return 1;
  int16_t sign = 1;
  const CXFormatIds formats = attributes.FormatIds();
  double number = 0;
  if (attributes.formats.asText != 1 && NumberOf(value, &number)) sign = formats.FormatNumber(document, number, text);
  else formats.FormatValue(document, value, text);
  delete value;
  return sign;
}

void CXFieldCell::DrawValue(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes, int32_t column,
                            int32_t row, const CXPixelRect& rect, bool parity, bool references) {
  if (references) {
    // Passing false shows the real table and field names, not those of the view.
    VString* text = MakeReferenceText(false, document);
    DrawCellValueText(document, port, attributes, column, row, rect, parity, text, 1, kValueKindString);
    delete text;
    return;
  }
  VUniString text;
  const int16_t sign = GetDisplayText(document, attributes, column, row, &text);
  DrawCellValueText(document, port, attributes, column, row, rect, parity, &text, sign, GetValueKind());
}

// --- walking the cells of a range ------------------------------------------------

CXCellIterator::CXCellIterator(const CXSheetGrid* grid, const CXRange* range)
    : grid_(grid), range_(range ? *range : CXRange{1, 1, kCXLastLine, kCXLastLine}) {
  column_ = range_.left;
  // GetCellAfter looks below the row it is given, so the walk starts one row above the range. With
  // top 3 it starts at 2, and a cell in row 3 is found.
  row_ = range_.top - 1;
}

// Goes down each column before moving to the next and returns null at the end. The position is
// kept as column and row numbers, not as a pointer to a cell.
VGridCell* CXCellIterator::Next(int32_t* column, int32_t* row) {
  if (!grid_) return nullptr;
  // A range that reaches the sheet's last line, as the default one does, stops at the last column
  // the grid has.
  const int32_t last = std::min(range_.right, grid_->GetColumnCount());
  while (column_ <= last) {
    const VGridColumn* record = grid_->ColumnRecord(column_);
    if (record && record->cells) {
      // Searches with a copy, so row_ moves only when a cell is returned.
      int32_t at = row_;
      VGridCell* cell = record->GetCellAfter(&at);
      // With rows 2 to 5 and cells in rows 3 and 9, the first call returns row 3. The next finds
      // 9, which is past the bottom, and goes on to the following column.
      if (cell && at <= range_.bottom && at >= range_.top) {
        row_ = at;
        if (column) *column = column_;
        if (row) *row = at;
        return cell;
      }
    }
    ++column_;
    // Without this reset the next column would be searched only from below the last cell returned.
    row_ = range_.top - 1;
  }
  return nullptr;
}
