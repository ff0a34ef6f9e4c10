/*
 * Gets a column's value, label, type and sort criterion from a field, a formula or a process
 * variable, and stores each kind as a chunk. A field is read from its table's current record
 * buffer, so it has a value only while one is loaded. A formula is run, and each successful run
 * also puts its result into a process variable named after the formula number, where variable
 * sources can find it. A formula's type is known only from running it, so asking for the type or
 * for sortability can execute it. Writers put out the whole chunk, while readers expect the header
 * to be consumed already.
 */
#include "quickreport/model/qr_sources.h"

#include <cstring>
#include <memory>

#include "engine/engine.h"
#include "foundation/resources/iff_chunk_stream.h"
#include "foundation/resources/token_stream_swap.h"
#include "framework/core/host/host_values.h"
#include "framework/core/values/vvalue.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "framework/core/strings/string_charsets.h"
#include "framework/core/strings/vmac_string.h"
#include "platform/base/endian.h"
#include "quickreport/model/qr_chunk_strings.h"
#include "quickreport/model/qr_owner_area.h"

namespace {

bool InSet(int16_t type, std::initializer_list<int16_t> set) {
  for (int16_t t : set)
    if (t == type) return true;
  return false;
}

// Table and field numbers start at 1, so an empty field source (-1, -1) fails here and gives no
// text, no value and an undetermined type. The table is tested first because the descriptor is
// fetched by its number.
bool FieldInRange(int16_t table, int16_t field) {
  if (table < 1 || table > TableCount()) return false;
  Handle d = TableDescriptorOf(table);
  return d != nullptr && field >= 1 && field <= DescriptorFieldCount(d);
}

// The stored name is a length byte followed by its characters; a length above 31 is cut to 31. The
// field number must have been checked by the caller, as it goes straight into the offset.
std::string DescriptorFieldName(Handle d, int16_t field) {
  const uint8_t* name = reinterpret_cast<const uint8_t*>(*d) + FieldOffset(field) + kFieldName;
  return std::string(reinterpret_cast<const char*>(name + 1), name[0] > 31 ? 31 : name[0]);
}

// The head of a stored token stream: a 16-bit marker, the 16-bit count of
// token bytes, the 32-bit handle size and 8 bytes kept 0.
void SwapTokenHead(uint8_t* head) {
  Swap16InPlace(head);
  Swap16InPlace(head + 2);
  Swap32InPlace(head + 4);
}

Handle CopyOfHandle(Handle h) {
  if (h == nullptr) return nullptr;
  Handle copy = h;
  // CloneHandle replaces the handle in its argument, so it works on a local variable and the
  // caller's h stays as it is. A failed clone gives null, which the formula code treats as having
  // no tokens.
  return CloneHandle(&copy) == 0 ? copy : nullptr;
}

}  // namespace

// ---- base ----

QRSource::~QRSource() = default;
void QRSource::ShortLabel(std::string* out) const { out->clear(); }
int16_t QRSource::SourceTable() const { return 0; }
bool QRSource::DependsOnTable(int16_t) const { return false; }
int16_t QRSource::FormulaNumber() const { return 0; }
void QRSource::SetFormulaNumber(int16_t) {}

// Neither this set nor the one of IsSortable holds 5 (undetermined) or 127 (a formula that has not
// run successfully yet), so such sources are refused by both.
bool QRSource::AcceptsTypeSet1() {
  return InSet(ResultType(), {0, 1, 2, 8, 9, 14, 15, 16, 18, 21, 24, 25, 26, 27, 28, 29});
}

bool QRSource::IsSortable() {
  return InSet(ResultType(), {0, 1, 4, 6, 8, 9, 11, 14, 15, 16, 17, 18, 21, 22, 24, 25, 26, 27, 28, 29, 32});
}

std::string TableNameOf(int16_t table) {
  if (table < 1 || table > TableCount()) return std::string();
  Str255 name{};
  TableName(table, name);
  // TableName fills in a length byte followed by the characters.
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

std::string FieldNameOf(int16_t table, int16_t field) {
  if (!FieldInRange(table, field)) return std::string();
  return DescriptorFieldName(TableDescriptorOf(table), field);
}

// ---- field ----

QRFieldSource::QRFieldSource(int16_t table, int16_t field, int16_t subtableField)
    : table_(table), field_(field), subtableField_(subtableField) {}

QRSource* QRFieldSource::Clone() const { return new QRFieldSource(table_, field_, subtableField_); }

// Cuts the full text down to its last part: "[People]Name" becomes "Name", and with a subtable
// field "[People]Kids'Age" becomes "Age". An out-of-range field has an empty text, where there is
// nothing to cut.
void QRFieldSource::ShortLabel(std::string* out) const {
  SourceText(out, table_, true);
  const size_t cut = subtableField_ != 0 ? out->rfind('\'') : out->find(']');
  if (cut != std::string::npos) out->erase(0, cut + 1);
}

void QRFieldSource::SourceText(std::string* out, int16_t, bool) const {
  out->clear();
  if (!FieldInRange(table_, field_)) return;
  *out = "[" + TableNameOf(table_) + "]" + FieldNameOf(table_, field_);
  if (subtableField_ != 0) {
    Handle sub = SubtableDescriptor(TableDescriptorOf(table_), field_);
    // A subtable field out of range leaves the text of the parent field alone.
    if (sub != nullptr && subtableField_ >= 1 && subtableField_ <= DescriptorFieldCount(sub))
      *out += "'" + DescriptorFieldName(sub, subtableField_);
  }
}

VValue* QRFieldSource::Evaluate(Handle) {
  if (!FieldInRange(table_, field_)) return nullptr;
  TableState* state = CurrentTableState(table_);
  if (state == nullptr || state->recordBuffer == nullptr) return nullptr;
  Handle d = TableDescriptorOf(table_);
  TaggedValue v;
  if (subtableField_ == 0) {
    if (GetFieldValue(d, state->recordBuffer, field_, &v) != 0) return nullptr;
    return HostValueToValue(&v, false);
  }
  // A subtable field: its values of every subrecord as one text, one line each.
  Handle sub = SubtableDescriptor(d, field_);
  if (sub == nullptr || subtableField_ < 1 || subtableField_ > DescriptorFieldCount(sub)) return nullptr;
  std::string text;
  const int32_t n = SubrecordCount(d, state->recordBuffer, field_);
  for (int32_t i = 1; i <= n; ++i) {
    RecordBuffer* record = NthSubrecord(d, state->recordBuffer, field_, i);
    if (record == nullptr || GetFieldValue(sub, record, subtableField_, &v) != 0) continue;
    std::unique_ptr<VValue> value(HostValueToValue(&v, false));
    // The separator is added before the value is tested, so a subrecord with a null value still
    // takes up a line: "a", null and "b" give "a\r\rb".
    if (i > 1) text.push_back('\r');
    if (value) {
      VMacString line;
      value->GetString(&line, nullptr);
      char bytes[256];
      const int32_t got = line.GetTextBytes(bytes, sizeof bytes, kCharSetMac);
      text.append(bytes, size_t(got > 0 ? got : 0));
    }
  }
  VMacString* result = new VMacString();
  result->SetFromBytes(text.data(), 0, int32_t(text.size()), kCharSetMac);
  return result;
}

void QRFieldSource::AddSortCriterion(int16_t table, bool ascending) {
  // The :: is needed to reach the engine's function, since the plain name would find this method.
  // A field of an unsortable type adds no criterion, and the caller is not told.
  if (IsSortable()) (void)::AddSortCriterion(table, true, ascending, field_, table_, nullptr);
}

int16_t QRFieldSource::ResultType() {
  if (!FieldInRange(table_, field_)) return kTypeUndetermined;
  Handle d = TableDescriptorOf(table_);
  const int16_t type = FieldTypeOf(d, field_);
  if (subtableField_ == 0) return type;
  // Only a field of subtable type has inner fields to take the type from.
  if (type != kFieldSubtable) return kTypeUndetermined;
  Handle sub = SubtableDescriptor(d, field_);
  if (sub == nullptr || subtableField_ < 1 || subtableField_ > DescriptorFieldCount(sub)) return kTypeUndetermined;
  return FieldTypeOf(sub, subtableField_);
}

int32_t QRFieldSource::WriteSource(IffChunkStream* stream) const {
  // 12 is the size of the three 32-bit numbers below; it must change with them.
  int32_t err = stream->PutChunkHeader(kFieldSourceChunk, 12);
  if (err == kIffOk) err = stream->WriteLong(table_);
  if (err == kIffOk) err = stream->WriteLong(field_);
  if (err == kIffOk) err = stream->WriteLong(subtableField_);
  if (err == kIffOk) err = stream->PutChunkEnd();
  return err;
}

int32_t QRFieldSource::ReadSource(IffChunkStream* stream) {
  int32_t numbers[3];
  int32_t err = stream->ReadLongs(numbers, 3);
  if (err != kIffOk) return err;
  // Table and field are compared as 32-bit numbers before they are narrowed: 65537 cast to 16 bits
  // would pass as table 1.
  if (numbers[0] < 1 || numbers[0] > TableCount()) return kBadSource;
  Handle d = TableDescriptorOf(int16_t(numbers[0]));
  if (d == nullptr || numbers[1] < 0 || numbers[1] > DescriptorFieldCount(d)) return kBadSource;
  // Members change only after the checks, so a refused chunk leaves the source as it was.
  table_ = int16_t(numbers[0]);
  field_ = int16_t(numbers[1]);
  subtableField_ = int16_t(numbers[2]);
  return kIffOk;
}

// ---- formula ----

QRFormulaSource::QRFormulaSource(QROwnerArea* area, int16_t table) : table_(table), area_(area) {}

QRFormulaSource::QRFormulaSource(Handle tokens, int16_t number, QROwnerArea* area)
    : tokens_(CopyOfHandle(tokens)), area_(area) {
  // The number comes before ResultType, because that call runs the formula and stores the result
  // under name_, which is set here.
  SetFormulaNumber(number);
  (void)ResultType();
}

QRFormulaSource::~QRFormulaSource() { DisposeTokenStream(tokens_); }

QRSource* QRFormulaSource::Clone() const {
  QRFormulaSource* copy = new QRFormulaSource(area_, table_);
  copy->tokens_ = CopyOfHandle(tokens_);
  copy->SetFormulaNumber(number_);
  // Carrying the type over spares the copy a run of the formula just to learn it.
  copy->resultType_ = resultType_;
  return copy;
}

void QRFormulaSource::SetFormulaNumber(int16_t number) {
  number_ = number;
  name_ = "C" + std::to_string(number);
}

// The old stream is disposed before the copy is made, so the argument must not be this source's
// own handle. The known type belonged to the old tokens and is forgotten, so the next request for
// it runs the new formula.
void QRFormulaSource::SetTokens(Handle tokens) {
  DisposeTokenStream(tokens_);
  tokens_ = CopyOfHandle(tokens);
  resultType_ = kFormulaTypeUnknown;
}

void QRFormulaSource::SourceText(std::string* out, int16_t table, bool asLabel) const {
  out->clear();
  if (asLabel) {
    *out = name_;
    return;
  }
  // Only the full text needs a table and tokens; the label above works without either.
  if (table < 1 || table > TableCount() || tokens_ == nullptr) return;
  Handle text = nullptr;
  if (TokenStreamToText(TableDescriptorOf(table), tokens_, &text) == 0 && text != nullptr)
    out->assign(*text, size_t(HandleByteSize(text)));
  FreeHandle(text);
}

VValue* QRFormulaSource::Execute(int16_t* tag) {
  *tag = -1;
  if (tokens_ == nullptr) return nullptr;
  // The destructor of this local switches the resource file back on both the failing and the
  // successful return.
  QRResourceContext context(area_);
  TaggedValue result;
  MakeUndefinedValue(&result);
  // A formula that fails gives an empty cell: its error is not the
  // caller's, and a pending one must not stop the formula.
  const int16_t pending = LastRuntimeError;
  LastRuntimeError = 0;
  const int16_t err = EvaluateExpression(tokens_, 0, -1, &result);
  // Restored before err is looked at, so the caller's pending error survives either outcome.
  LastRuntimeError = pending;
  if (err != 0) {
    // Only a failed result is cleared here; a successful one passes its handles to the variable
    // below.
    ClearValue(&result);
    return nullptr;
  }
  *tag = result.tag;
  // The conversion has to come before SetProcessVariable, while result still has its handles.
  VValue* value = HostValueToValue(&result, false);
  // The variable takes the result's handles: "C3" holds formula 3's last value.
  Str255 name;
  PStringFromBytes(name, name_.data(), 0, int32_t(name_.size()));
  SetProcessVariable(name, &result);
  return value;
}

VValue* QRFormulaSource::Evaluate(Handle) {
  int16_t tag = 0;
  VValue* value = Execute(&tag);
  // The first successful run fixes the type. Later results with another tag do not change it; only
  // new tokens do.
  if (resultType_ == kFormulaTypeUnknown && tag >= 0) resultType_ = tag;
  return value;
}

// While the type is unknown, each call runs the formula with all its effects, including the store
// into its variable. If the run fails the answer is 127 and the next call tries again.
int16_t QRFormulaSource::ResultType() {
  if (resultType_ == kFormulaTypeUnknown) {
    int16_t tag = 0;
    delete Execute(&tag);
    // A run that failed (no current record yet) leaves the type to the next.
    if (tag >= 0) resultType_ = tag;
  }
  return resultType_;
}

void QRFormulaSource::AddSortCriterion(int16_t table, bool ascending) {
  // A text result is let through even if IsSortable refuses its type.
  if (!IsSortable() && ResultType() != kFieldText) return;
  Handle copy = CopyOfHandle(tokens_);
  // The criterion gets a copy of its own, which is not freed here; tokens_ stays with this source.
  if (copy != nullptr) (void)::AddSortCriterion(table, false, ascending, 0, 0, copy);
}

int32_t QRFormulaSource::WriteSource(IffChunkStream* stream) const {
  // Counts the used tokens and the block's fixed overhead, not the whole handle, so spare room at
  // its end is not stored.
  const int32_t used = tokens_ ? TokenStreamUsed(tokens_) + kTokenBlockOverhead : 0;
  int32_t err = stream->PutChunkHeader(kFormulaSourceChunk, kIffUnknownSize);
  if (err == kIffOk) err = stream->WriteLong(used);
  if (err == kIffOk && used > 0) err = stream->WriteBytes(*tokens_, used);
  if (err == kIffOk) err = stream->WriteShort(number_);
  if (err == kIffOk) err = stream->PutChunkEnd();
  return err;
}

int32_t QRFormulaSource::ReadSource(IffChunkStream* stream) {
  int32_t count = 0;
  int32_t err = stream->ReadLongs(&count, 1);
  if (err != kIffOk) return err;
  IffContext* c = stream->Context();
  // The count is checked against what is left of the chunk before it is used as an allocation
  // size.
  if (count < kTokenBlockOverhead || count > c->chunkSize - c->bytesDone) return kIffPastChunk;
  Handle tokens = AllocHandle(count);
  if (tokens == nullptr) return kIffStreamError;
  err = stream->ReadBytes(*tokens, count);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*tokens);
  // The head is swapped first because the token count at offset 2 is needed by the next steps.
  if (err == kIffOk && c->reversed) SwapTokenHead(bytes);
  const int32_t used = err == kIffOk ? int32_t(LoadLE16(bytes + 2)) : 0;
  // The used tokens must fit into the block that was read; otherwise the swap and the check below
  // would run past its end.
  if (err == kIffOk && used + kTokenBlockOverhead > count) err = kBadSource;
  if (err == kIffOk && c->reversed && SwapTokenStream(1, used + kTokenEndSize, *tokens + kTokenStreamHeadSize) != 0)
    err = kBadSource;
  // The check comes after the swap, since it needs tokens in the machine's byte order.
  if (err == kIffOk && CheckTokens(table_ >= 1 && table_ <= TableCount() ? TableDescriptorOf(table_) : nullptr, tokens) != 0) err = kBadSource;
  if (err != kIffOk) {
    FreeHandle(tokens);
    return err;
  }
  // The old tokens are given up only now, so a stream refused above leaves the formula unchanged.
  DisposeTokenStream(tokens_);
  tokens_ = tokens;
  resultType_ = kFormulaTypeUnknown;
  // The formula number is optional. In a chunk of 60 bytes with a count of 54, 4 + 54 = 58 are
  // done and the last 2 hold the number; in one of 58 the present number is kept.
  if (c->chunkSize - c->bytesDone >= 2) {
    int16_t number = -1;
    err = stream->ReadShorts(&number, 1);
    if (err != kIffOk) return err;
    SetFormulaNumber(number);
  }
  return kIffOk;
}

// ---- variable ----

QRSource* QRVariableSource::Clone() const { return new QRVariableSource(name_); }

// A variable named "C3" gives what formula 3 stored at its last successful run, so that formula
// has to run first for the current record. An undefined variable gives null.
VValue* QRVariableSource::Evaluate(Handle) {
  Str255 name;
  PStringFromBytes(name, name_.data(), 0, int32_t(name_.size()));
  TaggedValue v;
  GetProcessVariable(name, &v);
  if (v.tag == kTagUndefined) return nullptr;
  return HostValueToValue(&v, false);
}

int32_t QRVariableSource::WriteSource(IffChunkStream* stream) const {
  int32_t err = stream->PutChunkHeader(kVariableSourceChunk, kIffUnknownSize);
  if (err == kIffOk) err = WriteChunkString(stream, name_);
  if (err == kIffOk) err = stream->PutChunkEnd();
  return err;
}

int32_t QRVariableSource::ReadSource(IffChunkStream* stream) {
  const int32_t err = ReadChunkString(stream, &name_);
  // Keeps the name within its 63 characters, whether or not the read succeeded.
  if (name_.size() > 63) name_.resize(63);
  return err;
}
