// Linked rows: the column links, the record range, the row blocks fetched
// from the host and the 'DYNR' record.
#include "plugins/qzview/document/cx_linked_rows.h"

#include <algorithm>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vreal.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "plugins/qzview/model/cx_base.h"

namespace cx_linked_rows_impl {

// Fills a run of sheet rows from a host table's selection or from host arrays, with one link
// object per column. Refresh handles signalled host changes, numbers the columns to load, attaches
// the record range and recounts the rows; it has to run after links or the master table change. A
// read goes from ValueAt to the column's link, and for fields and methods on to GetBlock and Load,
// which fetch many rows at once. Array links bypass the blocks and read their own copy of the host
// array. Blocks are kept by sheet row, while the record range counts linked rows from 1.
constexpr FourCharCode kLinkFieldTag = FourCC("DYNF");
constexpr FourCharCode kLinkArrayTag = FourCC("DYNA");
constexpr FourCharCode kLinkMethodTag = FourCC("DYNK");
constexpr int16_t kLinkDamaged = 18;
constexpr int16_t kLinkTimeField = 11;

[[noreturn]] void LinkDamaged() { throw CXLanguageErrorKind{kLinkDamaged}; }

int32_t LinkReadLong(VStream* stream) {
  const int32_t value = stream->ReadLong();
  // The error is checked after each read, so a value from a truncated stream is never used as a
  // column, count or table number.
  if (stream->GetError() != 0) LinkDamaged();
  return value;
}

int16_t LinkReadWord(VStream* stream) {
  const int16_t value = stream->ReadShortValue();
  if (stream->GetError() != 0) LinkDamaged();
  return value;
}

void LinkReadText(VStream* stream, VUniString* text) {
  text->ReadFromStream(stream, 0);
  if (stream->GetError() != 0) LinkDamaged();
}

void LinkWriteText(VStream* stream, const VUniString& text) {
  VUniString copy;
  copy.SetString(&text);
  copy.WriteToStream(stream, 0);
}

void LinkReadVersion(VStream* stream) {
  // Version 1 is what the writers here put out; anything higher throws before the fields behind it
  // are interpreted.
  if (LinkReadWord(stream) > 1) throw CXLanguageErrorKind{kCXErrorNewerVersion};
}

bool LinkNumberTag(int16_t tag) { return tag == kTagRealArray || tag == kTagIntegerArray || tag == kTagLongintArray; }

// Element k of the array as a new value; null for no element or a kind the
// sheet does not show.
VValue* LinkElementValue(const TaggedValue* array, int32_t k, bool time) {
  if (!array || k < 1 || k > ArrayCount(array)) return nullptr;
  switch (array->tag) {
    case kTagRealArray: return new VReal(ArrayGetReal(array, k));
    case kTagIntegerArray: return new VReal(ArrayGetWord(array, k));
    case kTagLongintArray:
      if (time) return new VHour(ArrayGetLong(array, k));
      return new VReal(ArrayGetLong(array, k));
    case kTagDateArray: {
      auto* date = new VDate();
      date->SetDate(ArrayGetDate(array, k));
      return date;
    }
    case kTagTextArray:
    case kTagFixedStringArray: {
      auto* text = new VUniString();
      ArrayGetText(array, k, text);
      return text;
    }
    case kTagBooleanArray: return new VBoolean(ArrayGetBoolean(array, k));
    default: return nullptr;
  }
}

// The value into element k by the array's kind; false for a kind it does
// not take or an element outside the array.
bool LinkPutElement(TaggedValue* array, int32_t k, const VValue* value) {
  // Element 0 is refused here, unlike in the control cells: linked rows start at element 1, and
  // element 0 belongs to no row.
  if (!array || !value || k < 1 || k > ArrayCount(array)) return false;
  switch (array->tag) {
    case kTagRealArray: ArraySetReal(array, k, value->GetReal()); return true;
    case kTagIntegerArray: ArraySetWord(array, k, value->GetWord()); return true;
    case kTagLongintArray: ArraySetLong(array, k, value->GetLong()); return true;
    case kTagDateArray: {
      VDateRecord date{0, 0, 0};
      value->GetDate(&date);
      ArraySetDate(array, k, date);
      return true;
    }
    case kTagTextArray:
    case kTagFixedStringArray: {
      VUniString text;
      value->GetString(&text, nullptr);
      ArraySetText(array, k, &text);
      return true;
    }
    case kTagBooleanArray: ArraySetBoolean(array, k, value->GetBoolean()); return true;
    default: return false;
  }
}

// Folds elements first..last (1-based) of a number array; false for other
// kinds or a range outside the elements.
bool LinkFold(const TaggedValue* array, int32_t kind, int32_t first, int32_t last, double* out) {
  // On false, out is left untouched. For the elements 2, 5, 3 over the range 1 to 3, kind 1 gives
  // 10, kind 3 gives 5 and any other kind gives 2.
  if (!array || !LinkNumberTag(array->tag) || first < 1 || last < first || last > ArrayCount(array)) return false;
  // The first element is the starting value, so a minimum or maximum needs no artificial limit;
  // the check above guarantees that it exists.
  double result = ArrayGetReal(array, first);
  for (int32_t k = first + 1; k <= last; ++k) {
    const double v = ArrayGetReal(array, k);
    if (kind == 1) result += v;
    else if (kind == 3) result = std::max(result, v);
    else result = std::min(result, v);
  }
  *out = result;
  return true;
}

// Copies the bytes in the machine's own order, and memcpy makes the address's alignment
// irrelevant.
void LinkStoreNative(uint8_t* at, int32_t value) { std::memcpy(at, &value, 4); }
void LinkStoreNative(uint8_t* at, int16_t value) { std::memcpy(at, &value, 2); }

// Entry 504: the fields' values of the records first..first + count - 1 of
// the table's selection, one array per field. False on a host error or no
// reply; the arrays read so far are freed then.
bool LinkFetchFields(int16_t table, const std::vector<std::pair<int16_t, int16_t>>& fields, int32_t first,
                 int32_t count, std::vector<TaggedValue>* out) {
  // The request starts with 12 bytes: first record, count, table and number of fields. Then come 4
  // bytes per field for its table and field number. Two fields take 20 bytes, with the second pair
  // at offset 16.
  constexpr int32_t kHead = 12, kItem = 4;
  Handle request = AllocZeroedHandle(kHead + kItem * int32_t(fields.size()));
  if (!request) return false;
  auto* bytes = reinterpret_cast<uint8_t*>(*request);
  LinkStoreNative(bytes, first);
  LinkStoreNative(bytes + 4, count);
  LinkStoreNative(bytes + 8, table);
  LinkStoreNative(bytes + 10, int16_t(fields.size()));
  for (size_t i = 0; i < fields.size(); ++i) {
    LinkStoreNative(bytes + kHead + kItem * int32_t(i), fields[i].first);
    LinkStoreNative(bytes + kHead + kItem * int32_t(i) + 2, fields[i].second);
  }
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = request;
  const OSErr err = SendHostCode(EX_SELECTION_VALUES_GET, &block);
  FreeHandle(request);
  auto reply = static_cast<Handle>(block.handle);
  if (err != 0 || !reply) {
    if (reply && reply != request) FreeHandle(reply);
    return false;
  }
  MemStream stream{};
  MemStreamOpenOnHandle(&stream, 0, reply);
  bool ok = true;
  for (size_t i = 0; i < fields.size() && ok; ++i) {
    TaggedValue array{};
    array.tag = kTagUndefined;
    // One array is expected per requested field, in request order; the indexes handed out by
    // AddLoadedField rely on that order. A value that is not an array ends the reading as a
    // failure.
    if (MemStreamReadValue(&stream, &array) != 0 || !IsArrayTag(&array)) {
      ClearValue(&array);
      ok = false;
      break;
    }
    out->push_back(array);
  }
  MemStreamDispose(&stream);
  if (!ok) {
    for (TaggedValue& array : *out) ClearValue(&array);
    // This empties the whole vector, including anything it held before the call, so callers pass
    // an empty one.
    out->clear();
  }
  return ok;
}

// The temporary host array of a method column by its result type: the
// name and the array's tag; false for types without one.
bool LinkMethodArrayFor(int32_t type, const char** name, uint8_t* tag) {
  // Several result types share one array: 9 and 11 both use the long array, and only type 11 is
  // later shown as an hour. Types 3 and 10 get a picture array, for which LinkElementValue returns
  // null.
  switch (type) {
    case 0: case 24: *name = "__CX_XA__"; *tag = kTagFixedStringArray; return true;
    case 1: *name = "__CX_XR__"; *tag = kTagRealArray; return true;
    case 2: *name = "__CX_XT__"; *tag = kTagTextArray; return true;
    case 3: case 10: *name = "__CX_XP__"; *tag = kTagPictureArray; return true;
    case 4: *name = "__CX_XD__"; *tag = kTagDateArray; return true;
    case 6: *name = "__CX_XB__"; *tag = kTagBooleanArray; return true;
    case 8: *name = "__CX_XI__"; *tag = kTagIntegerArray; return true;
    case 9: case 11: *name = "__CX_XL__"; *tag = kTagLongintArray; return true;
    default: return false;
  }
}

}  // namespace cx_linked_rows_impl

using namespace cx_linked_rows_impl;

bool CXFetchSelectionValues(int16_t table, const std::vector<std::pair<int16_t, int16_t>>& fields, int32_t first,
                            int32_t count, std::vector<TaggedValue>* out) {
  return LinkFetchFields(table, fields, first, count, out);
}

// --- blocks and watchers ---------------------------------------------------------

CXRowBlock::~CXRowBlock() {
  // The two lists are freed in different ways because they come from different places: field
  // arrays are read from the reply stream, method arrays are taken from host variables.
  for (TaggedValue& array : fields) ClearValue(&array);
  for (TaggedValue& array : methods) ReleaseHostValue(&array);
}

CXLinkWatcher::~CXLinkWatcher() {
  // Gives the token back, so that a late signal does not find a destroyed watcher through the
  // table.
  if (token_ != 0) GlobalRefTable().Release(token_);
}

uint32_t CXLinkWatcher::Token() {
  // The token is made on first use and then stays the same for the watcher's life; registering and
  // unregistering must name the same one.
  if (token_ == 0) token_ = GlobalRefTable().Register(this);
  return token_;
}

void CXLinkWatcher::Unregister(int32_t areaReference) {
  // Does nothing without a successful registration, so it may be called repeatedly, and before a
  // watch exists.
  if (!registered_) return;
  VHostBridge::Unwatch(areaReference, Token());
  registered_ = false;
}

// --- column links ------------------------------------------------------------

bool CXColumnLink::GetNumberAt(CXLinkedRows* rows, int32_t row, double* number) {
  VValue* value = GetValueAt(rows, row);
  const bool numeric = value && value->GetValueKind() == 5;
  // The number is written only when the value is numeric; otherwise the caller's variable keeps
  // what it had. The value is owned here and deleted in both cases.
  if (numeric) *number = value->GetReal();
  delete value;
  return numeric;
}

bool CXColumnLink::AggregateAt(CXLinkedRows*, int32_t, int32_t, int32_t, double*) { return false; }

// The links behind a removed one may have to move up in the loaded arrays, so Refresh must number
// the columns again.
void CXColumnLink::OnRemoved(CXLinkedRows* rows) { rows->linksChanged_ = true; }

void CXColumnLink::OnHostChange(CXLinkedRows* rows) {
  // The signal is cleared as it is handled. Rows are marked for recounting and the blocks dropped
  // before redraw is called, so a redraw that reads values cannot get the old ones.
  signalled = 0;
  rows->MarkRowsChanged();
  rows->DropBlocks();
  if (rows->redraw) rows->redraw(GetColumn(), GetColumn());
}

const TaggedValue* CXColumnLink::BlockArray(CXLinkedRows* rows, int32_t row, bool method, int32_t index,
                                            int32_t* element) {
  if (index < 0) return nullptr;
  // View 0 asks for any block that holds the row; if there is none, just this row is loaded. The
  // array returned points into the block, so it must be used before blocks are dropped or the
  // current one is replaced.
  const CXRowBlock* block = rows->GetBlock(0, row);
  // The row's place in the block is its element number: a block starting at sheet row 5 has row 7
  // at element 3.
  if (!block || !block->Holds(row)) return nullptr;
  const std::vector<TaggedValue>& arrays = method ? block->methods : block->fields;
  if (size_t(index) >= arrays.size()) return nullptr;
  *element = row - block->firstRow + 1;
  return &arrays[size_t(index)];
}

// field

CXFieldColumnLink::CXFieldColumnLink(int32_t column, int16_t masterTable, int16_t table, int16_t field, int32_t type)
    : CXColumnLink(column), master_(masterTable), table_(table), field_(field), type_(type) {}

VValue* CXFieldColumnLink::GetValueAt(CXLinkedRows* rows, int32_t row) {
  int32_t element = 0;
  const TaggedValue* array = BlockArray(rows, row, false, index_, &element);
  return LinkElementValue(array, element, type_ == kLinkTimeField);
}

bool CXFieldColumnLink::SetValueAt(CXLinkedRows* rows, int32_t row, const VValue* value) {
  if (!value) return false;
  // Makes the row's record the current one, which the field assignment and the save below act on.
  // If this fails, nothing is written. The row is a linked row, counted from 1.
  if (GotoSelectedRecord(table_, rows->Range().RecordOfRow(row), 1, 1) != 0) return false;
  if (!VHostBridge::SetFieldValue(value, table_, field_)) return false;
  // The result is kept until the end: the blocks are dropped and the field redrawn even after a
  // failed save, and the caller still gets false.
  const OSErr saved = HostSaveRecord(table_);
  // The cached rows hold the old value: the next access fetches the row anew.
  rows->DropBlocks();
  (void)RedrawFieldObjects(table_, field_);
  return saved == 0;
}

// The index is the field's place in the load list, and so the place of its array in every block
// loaded afterwards.
void CXFieldColumnLink::PrepareLoad(CXLinkedRows* rows) { index_ = rows->AddLoadedField(table_, field_); }

// Measured on the master table, because one row stands for one record of its selection even when
// the column shows a field of another table.
int32_t CXFieldColumnLink::GetLength() { return SelectionSize(master_); }

bool CXFieldColumnLink::AggregateAt(CXLinkedRows* rows, int32_t kind, int32_t first, int32_t last, double* out) {
  const int32_t type = GetFieldType();
  // These four types are the ones whose values can be folded as numbers; other fields are refused
  // before the host is asked for anything.
  if (type != 1 && type != 8 && type != 9 && type != 11) return false;
  if (first < 1 || last < first || last > rows->RowCount()) return false;
  if (table_ == rows->MasterTable() && first == 1 && last == rows->RowCount()) {
    // The host folds the whole selection itself.
    *out = EvaluateField(table_, field_, kind);
    return true;
  }
  std::vector<TaggedValue> arrays;
  const CXRecordRange& range = rows->Range();
  if (!LinkFetchFields(rows->MasterTable(), {{table_, field_}}, range.RecordOfRow(first), last - first + 1, &arrays))
    return false;
  // The host may return fewer records than requested, so the fold ends at the last element there
  // is. An empty array makes last 0, which LinkFold refuses.
  const bool done = LinkFold(&arrays[0], kind, 1, std::min(last - first + 1, ArrayCount(&arrays[0])), out);
  // The arrays belong to this call and are freed whether or not the fold succeeded.
  for (TaggedValue& array : arrays) ClearValue(&array);
  return done;
}

bool CXFieldColumnLink::IsReadOnlyAt(CXLinkedRows* rows, int32_t row) {
  // Only fields of the master table can be edited, since a row identifies a record of that table
  // alone.
  if (table_ != rows->MasterTable() || field_ == 0) return true;
  const int32_t type = GetFieldType();
  if (type < 0 || type > 11 || type == 5 || type == 7 || type == 10) return true;
  if (TableProcessBit(table_) != 0) {
    // The lock and record number tests below look at the current record, so the row's record has
    // to be selected first. Asking whether a cell is read-only therefore moves the table's current
    // record.
    if (GotoSelectedRecord(table_, rows->Range().RecordOfRow(row), 1, 1) != 0) return true;
    if (IsRecordLocked(table_)) return true;
    // The user may change the table.
    if (!TableAccess(table_, 2)) return true;
    if (FieldFlagBit10(table_, field_, false)) return true;
    return FieldFlagBit11(table_, field_, false) && CurrentRecordNumber(table_) != -3;
  }
  // Without the process bit the record is not changed here: the cell can be edited only if its row
  // is already the selected record.
  return SelectedRecordNumber(table_) != rows->Range().RecordOfRow(row);
}

void CXFieldColumnLink::WriteRecord(VStream* stream) const {
  stream->PutLong(int32_t(kLinkFieldTag));
  stream->PutWord(1);
  stream->PutLong(GetColumn());
  stream->PutWord(master_);
  stream->PutWord(table_);
  stream->PutWord(field_);
  // The array index is stored with the link, but Refresh numbers the links again once a master
  // table is set.
  stream->PutWord(index_);
}

int32_t CXFieldColumnLink::GetFieldType() {
  // A negative type means not yet asked, as for links read from a stream. The answer is kept, so
  // the host is asked once unless it returns a negative type again.
  if (type_ < 0) type_ = ::GetFieldType(table_, field_, false);
  return type_;
}

bool CXFieldColumnLink::IsAvailable() { return TableProcessBit(table_) != 0; }

void CXFieldColumnLink::GetReferenceText(VString* text, const VString*) const {
  GetFieldName(text, table_, field_, IsViewDefined());
}

bool CXFieldColumnLink::Register(int32_t areaReference) {
  registered_ = VHostBridge::WatchField(areaReference, Token(), HostCurrentProcess(), table_, field_);
  return registered_;
}

// array

CXArrayColumnLink::CXArrayColumnLink(int32_t column, const VString* name, int16_t scope)
    : CXColumnLink(column), name_(name), scope_(scope) {}

// The resolved array is not copied. Each link releases its own array in Forget, so sharing it
// would release it twice; the copy fetches the array when it first needs it.
CXArrayColumnLink::CXArrayColumnLink(const CXArrayColumnLink& other)
    : CXColumnLink(other.GetColumn()), name_(&other.name_), scope_(other.scope_) {}

CXArrayColumnLink::~CXArrayColumnLink() { Forget(); }

void CXArrayColumnLink::Forget() {
  // Only a resolved array is held from the host and needs releasing. Resetting the record and the
  // flag makes a second call harmless and sends the next Resolve back to the host.
  if (resolved_) ReleaseHostValue(&array_);
  array_ = TaggedValue{};
  resolved_ = false;
}

const TaggedValue* CXArrayColumnLink::Resolve() {
  // The host array is fetched once and reused until Forget, which OnHostChange calls. Failures are
  // not remembered, so a variable that appears later is found on the next call.
  if (resolved_) return &array_;
  TaggedValue record{};
  record.tag = kTagUndefined;
  if (!GetHostVariable(&record, &name_, scope_)) return nullptr;
  // Two-dimensional arrays are refused although they are arrays: a column needs one element per
  // row.
  if (record.tag == kTagArray2D || !IsArrayTag(&record)) {
    ReleaseHostValue(&record);
    return nullptr;
  }
  array_ = record;
  resolved_ = true;
  return &array_;
}

VValue* CXArrayColumnLink::GetValueAt(CXLinkedRows* rows, int32_t row) {
  // The array's element 1 belongs to the first linked sheet row: with the block starting at row 5,
  // row 7 shows element 3.
  return LinkElementValue(Resolve(), row - rows->FirstRow() + 1, false);
}

bool CXArrayColumnLink::SetValueAt(CXLinkedRows* rows, int32_t row, const VValue* value) {
  // Resolve makes sure that array_ is filled; the element is changed in this copy, and the whole
  // array is then written to the host variable.
  if (!Resolve() || !LinkPutElement(&array_, row - rows->FirstRow() + 1, value)) return false;
  if (!SetHostVariableRecord(&array_, &name_, scope_, 0)) return false;
  RedrawVariableObjects(&name_, scope_);
  return true;
}

int32_t CXArrayColumnLink::GetLength() {
  const TaggedValue* array = Resolve();
  return array ? ArrayCount(array) : 0;
}

bool CXArrayColumnLink::AggregateAt(CXLinkedRows* rows, int32_t kind, int32_t first, int32_t last, double* out) {
  // Turns sheet rows into element numbers: with the block starting at row 5 the base is 4, so rows
  // 6 to 8 fold elements 2 to 4.
  const int32_t base = rows->FirstRow() - 1;
  return LinkFold(Resolve(), kind, first - base, last - base, out);
}

void CXArrayColumnLink::WriteRecord(VStream* stream) const {
  stream->PutLong(int32_t(kLinkArrayTag));
  stream->PutWord(1);
  stream->PutLong(GetColumn());
  stream->PutWord(scope_);
  LinkWriteText(stream, name_);
}

int32_t CXArrayColumnLink::GetFieldType() {
  const TaggedValue* array = Resolve();
  return array ? array->tag : -1;
}

void CXArrayColumnLink::GetReferenceText(VString* text, const VString* interprocessMark) const {
  text->Empty(false);
  if (scope_ == kVariableInterprocess && interprocessMark) text->SetString(interprocessMark);
  text->AppendString(&name_);
}

bool CXArrayColumnLink::Register(int32_t areaReference) {
  registered_ = VHostBridge::WatchVariable(areaReference, Token(), HostCurrentProcess(), &name_, scope_);
  return registered_;
}

void CXArrayColumnLink::OnHostChange(CXLinkedRows* rows) {
  // The copy has to go before the base class redraws, otherwise the redraw would show the old
  // elements.
  Forget();
  CXColumnLink::OnHostChange(rows);
}

// method

CXMethodColumnLink::CXMethodColumnLink(int32_t column, const VString* method, int32_t resultType)
    : CXColumnLink(column), method_(method), type_(resultType) {}

CXMethodColumnLink::CXMethodColumnLink(const CXMethodColumnLink& other)
    : CXColumnLink(other.GetColumn()), method_(&other.method_), type_(other.type_), index_(other.index_) {}

VValue* CXMethodColumnLink::GetValueAt(CXLinkedRows* rows, int32_t row) {
  int32_t element = 0;
  const TaggedValue* array = BlockArray(rows, row, true, index_, &element);
  return LinkElementValue(array, element, type_ == kLinkTimeField);
}

// Counts method links in list order. Load calls them in the same order, so the index matches the
// entry that LoadRows appends.
void CXMethodColumnLink::PrepareLoad(CXLinkedRows* rows) { index_ = rows->TakeMethodIndex(); }

void CXMethodColumnLink::OnRemoved(CXLinkedRows* rows) {
  CXColumnLink::OnRemoved(rows);
  rows->LowerMethodCount();
}

void CXMethodColumnLink::LoadRows(CXLinkedRows* rows, CXRowBlock* block, int32_t first, int32_t count) {
  TaggedValue empty{};
  empty.tag = kTagUndefined;
  const char* arrayName = nullptr;
  uint8_t tag = kTagUndefined;
  // Exactly one entry is appended on every path, an undefined one when the method cannot run.
  // Skipping it would shift the arrays of the method columns behind this one. A reentry count
  // above zero stops the method from being called again from within its own call.
  if (reentry_ > 0 || !LinkMethodArrayFor(type_, &arrayName, &tag) || method_.GetLength() == 0) {
    block->methods.push_back(empty);
    return;
  }
  ++reentry_;
  VStr<31> name;
  name.SetCString(arrayName, 1);
  TaggedValue array{};
  array.tag = tag;
  // The method receives an array already sized to the requested rows and fills it in place. The
  // local copy is cleared right after, whether or not the variable could be set.
  bool made = ArrayResize(&array, count) && SetHostVariableRecord(&array, &name, kVariableProcess, 0);
  ClearValue(&array);
  if (made) {
    // The start row passed to the method is a linked row, counted from 1, not a sheet row. The
    // array is passed by name.
    VLong area(rows->areaReference), column(GetColumn()), type(type_), from(first), many(count);
    const VValue* values[6] = {&area, &column, &type, &name, &from, &many};
    VHostMethod method(&method_);
    if (rows->busy) rows->busy(true);
    (void)CallMethodNoResult(&method, values, 6);
    if (rows->busy) rows->busy(false);
    TaggedValue back{};
    back.tag = kTagUndefined;
    // The array is read back before the next link loads, because method columns with the same
    // result type use the same variable. The block takes over the record and releases it in its
    // destructor.
    if (GetHostVariable(&back, &name, kVariableProcess) && IsArrayTag(&back)) {
      block->methods.push_back(back);
    } else {
      ReleaseHostValue(&back);
      block->methods.push_back(empty);
    }
    TaggedValue none{};
    // Setting an empty array of the same kind keeps the rows' data from staying behind in the
    // process variable.
    none.tag = tag;
    (void)SetHostVariableRecord(&none, &name, kVariableProcess, 0);
    ClearValue(&none);
  } else {
    block->methods.push_back(empty);
  }
  --reentry_;
}

void CXMethodColumnLink::WriteRecord(VStream* stream) const {
  stream->PutLong(int32_t(kLinkMethodTag));
  stream->PutWord(1);
  stream->PutLong(GetColumn());
  stream->PutLong(type_);
  LinkWriteText(stream, method_);
}

void CXMethodColumnLink::GetReferenceText(VString* text, const VString*) const { text->SetString(&method_); }

// --- record range --------------------------------------------------------------

int32_t CXRecordRange::CountFor(int32_t selected, int32_t first, int32_t count) {
  // A first record of 0 or less means no restriction, so the whole selection counts; a negative
  // selection size becomes 0.
  if (first <= 0) return std::max(selected, 0);
  if (selected < first) return 0;
  if (count < 0) return selected - first + 1;
  // With 10 records selected, first 4 and count 5 end at record 8 and give 5 rows; count 20 is cut
  // at record 10 and gives 7. The sum is made in 64 bits so that a large count cannot overflow.
  const int64_t last = std::min<int64_t>(int64_t(first) + count - 1, selected);
  return int32_t(last - first + 1);
}

int32_t CXRecordRange::Count() const { return table > 0 ? CountFor(SelectionSize(table), first_, count_) : 0; }

void CXRecordRange::PointAt(int16_t newTable, int32_t areaReference) {
  // Refresh calls this each time, so an attached table is left alone. If attaching failed,
  // registered_ is still false and the next call tries again.
  if (newTable == table && (registered_ || newTable == 0)) return;
  // The old table's watch is ended before the new number is stored; table 0 thus leaves the range
  // unwatched.
  Unregister(areaReference);
  table = newTable;
  if (table <= 0) return;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = reinterpret_cast<void*>(intptr_t(areaReference));
  block.long2 = intptr_t(Token());
  block.long3 = HostCurrentProcess();
  block.first = table;
  registered_ = SendHostCode(EX_LIST_ATTACH_TABLE, &block) == 0;
}

void CXRecordRange::OnHostChange(CXLinkedRows* rows) {
  signalled = 0;
  rows->MarkRowsChanged();
  rows->DropBlocks();
  // A changed selection can move every row, so the whole span from the first to the last linked
  // column is redrawn.
  if (rows->redraw && !rows->HasNoLinks()) rows->redraw(rows->FirstLinkColumn(), rows->LastLinkColumn());
}

// --- linked rows ---------------------------------------------------------------

CXLinkedRows::~CXLinkedRows() = default;

void CXLinkedRows::AddLink(CXColumnLink* link) {
  // Field links always need a place in the load list. Method links need one only with a master
  // table, and if that is set later, SetMasterTable raises the flag itself. Array links load
  // nothing through blocks.
  if (link->IsFieldLink()) linksChanged_ = true;
  if (link->IsMethodLink() && masterTable_ != 0) linksChanged_ = true;
  rowsChanged_ = 1;
  links_.emplace_back(link);
}

std::unique_ptr<CXColumnLink> CXLinkedRows::RemoveLink(CXColumnLink* link) {
  for (auto it = links_.begin(); it != links_.end(); ++it)
    if (it->get() == link) {
      // The link is moved out before its entry is erased, so it survives for OnRemoved and passes
      // to the caller, who owns it from then on.
      std::unique_ptr<CXColumnLink> out = std::move(*it);
      links_.erase(it);
      out->OnRemoved(this);
      rowsChanged_ = 1;
      DropBlocks();
      return out;
    }
  return nullptr;
}

CXColumnLink* CXLinkedRows::LinkOfColumn(int32_t column) const {
  for (const auto& link : links_)
    if (link->GetColumn() == column) return link.get();
  return nullptr;
}

CXLinkWatcher* CXLinkedRows::FindWatcher(uint32_t token) {
  // Zero is a watcher's mark for having no token yet, so it matches nothing. Token() gives one to
  // each link that is compared here without having one.
  if (token == 0) return nullptr;
  for (const auto& link : links_)
    if (link->Token() == token) return link.get();
  return range_.Token() == token ? &range_ : nullptr;
}

void CXLinkedRows::SetMasterTable(int16_t table) {
  if (table != 0) linksChanged_ = true;
  masterTable_ = table;
  rowsChanged_ = 1;
}

int32_t CXLinkedRows::FirstLinkColumn() const {
  int32_t first = 0;
  for (const auto& link : links_)
    if (first == 0 || link->GetColumn() < first) first = link->GetColumn();
  return first;
}

int32_t CXLinkedRows::LastLinkColumn() const {
  int32_t last = 0;
  for (const auto& link : links_) last = std::max(last, link->GetColumn());
  return last;
}

bool CXLinkedRows::Contains(int32_t column, int32_t row) const {
  return rowCount_ > 0 && row >= firstRow_ && row <= LastRow() && LinkOfColumn(column) != nullptr;
}

void CXLinkedRows::ShiftColumns(int32_t from, int32_t by) {
  for (const auto& link : links_)
    if (link->GetColumn() >= from) link->SetColumn(link->GetColumn() + by);
}

void CXLinkedRows::RemoveColumns(int32_t area, int32_t first, int32_t count, bool shift) {
  // Computed in 64 bits, so a very large count cannot wrap round and miss the columns.
  const int64_t last = int64_t(first) + count - 1;
  // Runs from the end because RemoveLink erases the entry, which moves only the links already
  // visited.
  for (size_t i = links_.size(); i-- > 0;) {
    CXColumnLink* link = links_[i].get();
    if (link->GetColumn() < first || link->GetColumn() > last) continue;
    // The watch has to end while the link still exists; the pointer that RemoveLink returns is
    // dropped and the link destroyed with it.
    link->Unregister(area);
    (void)RemoveLink(link);
  }
  // Removing columns 3 and 4 (first 3, count 2) moves a link in column 5 to column 3.
  if (shift) ShiftColumns(int32_t(std::min<int64_t>(last + 1, INT32_MAX)), -count);
}

void CXLinkedRows::Detach(int32_t area) {
  for (const auto& link : links_) link->Unregister(area);
  range_.Unregister(area);
}

bool CXLinkedRows::AllAvailable() {
  for (const auto& link : links_)
    if (!link->IsAvailable()) return false;
  return true;
}

int16_t CXLinkedRows::AddLoadedField(int16_t table, int16_t field) {
  // The same field linked in two columns gets two entries, so each link has an array of its own.
  loader_.emplace_back(table, field);
  return int16_t(loader_.size() - 1);
}

void CXLinkedRows::DropBlocks() {
  cache_.clear();
  current_.reset();
}

void CXLinkedRows::Refresh(int32_t area) {
  // The signals are handled first, because they set rowsChanged_, which the recount below tests.
  if (pending_) {
    for (const auto& link : links_)
      if (link->signalled) link->OnHostChange(this);
    if (range_.signalled) range_.OnHostChange(this);
    pending_ = 0;
  }
  if (linksChanged_ && masterTable_ != 0) {
    // The load list and the method count are rebuilt from nothing in link order. Field and method
    // links get indexes that fit only blocks loaded afterwards, so rowsChanged_ is set to have the
    // old blocks dropped.
    loader_.clear();
    methodColumns_ = 0;
    for (const auto& link : links_) link->PrepareLoad(this);
    if (!loader_.empty() || methodColumns_ > 0) rowsChanged_ = 1;
    linksChanged_ = false;
  }
  // Must come before the count: the range counts the selection of the table it points at.
  range_.PointAt(masterTable_, area);
  if (rowsChanged_) {
    if (masterTable_ != 0) {
      rowCount_ = range_.Count();
      DropBlocks();
    } else {
      rowCount_ = 0;
      // Without a master table the first link with a positive length sets the row count, not the
      // longest one. Arrays of 3 and 8 elements, linked in that order, give 3 rows.
      for (const auto& link : links_)
        if (const int32_t length = link->GetLength(); length > 0) {
          rowCount_ = length;
          break;
        }
    }
    // The block ends at the sheet's last row.
    rowCount_ = int32_t(std::min<int64_t>(rowCount_, std::max<int64_t>(kCXLinkedRowLimit - firstRow_ + 1, 0)));
    rowsChanged_ = 0;
  }
}

std::unique_ptr<CXRowBlock> CXLinkedRows::Load(int32_t first, int32_t count) {
  auto block = std::make_unique<CXRowBlock>();
  block->firstRow = first;
  block->rowCount = count;
  // The block keeps sheet rows, while records and methods are asked for by linked row: with the
  // rows starting at 5, sheet row 7 is linked row 3.
  const int32_t linkedFirst = first - firstRow_ + 1;
  // All field columns come in one request. If it fails there is no block at all, and the methods
  // are not called.
  if (!loader_.empty() &&
      !LinkFetchFields(masterTable_, loader_, range_.RecordOfRow(linkedFirst), count, &block->fields))
    return nullptr;
  for (const auto& link : links_)
    if (link->IsMethodLink()) link->LoadRows(this, block.get(), linkedFirst, count);
  return block;
}

const CXRowBlock* CXLinkedRows::GetBlock(int32_t view, int32_t row, int32_t visibleFirst, int32_t visibleLast) {
  // The view's own block is tried first, then those of the other views, then the current one, so a
  // row already loaded anywhere is not fetched again.
  if (view > 0)
    if (auto it = cache_.find(view); it != cache_.end() && it->second && it->second->Holds(row)) return it->second.get();
  for (const auto& [slot, block] : cache_)
    if (block && block->Holds(row)) return block.get();
  if (current_ && current_->Holds(row)) return current_.get();
  if (rowCount_ <= 0 || masterTable_ == 0) return nullptr;
  int32_t first = row, last = row;
  // A view loads its visible rows, row 0 stands for all linked rows, and any other call loads its
  // single row.
  if (view > 0) {
    first = visibleFirst, last = visibleLast;
  } else if (row == 0) {
    first = firstRow_, last = int32_t(LastRow());
  }
  // Cuts the span to the linked rows. With rows 5 to 14 linked, a request for 1 to 8 loads 5 to 8,
  // and one for row 20 becomes 20 to 14 and gives null.
  first = std::max(first, firstRow_);
  last = int32_t(std::min<int64_t>(last, LastRow()));
  if (last < first) return nullptr;
  std::unique_ptr<CXRowBlock> block = Load(first, last - first + 1);
  if (!block) return nullptr;
  // The new block replaces the view's previous one, so pointers to that one end here. The block
  // covers the visible rows, which need not include the requested row; BlockArray checks that
  // again.
  if (view > 0) return (cache_[view] = std::move(block)).get();
  current_ = std::move(block);
  return current_.get();
}

void CXLinkedRows::LoadCurrentBlock(int32_t first, int32_t count) {
  // The old block goes even when nothing is loaded, so a count of 0 just clears it. The span is
  // not cut to the linked rows here, so the caller has to pass rows inside them.
  current_.reset();
  if (count > 0 && masterTable_ != 0) current_ = Load(first, count);
}

VValue* CXLinkedRows::ValueAt(int32_t column, int32_t row) {
  CXColumnLink* link = LinkOfColumn(column);
  return link && Contains(column, row) ? link->GetValueAt(this, row) : nullptr;
}

OSErr CXLinkedRows::FollowRow(int32_t row) {
  // A row outside the linked rows, or a sheet without a master table, has no record to go to and
  // counts as success.
  if (masterTable_ == 0 || rowCount_ < 1 || row < firstRow_ || row > LastRow()) return 0;
  return GotoSelectedRecord(masterTable_, range_.RecordOfRow(row - firstRow_ + 1), 1, 1);
}

bool CXLinkedRows::SetValueAt(int32_t column, int32_t row, const VValue* value) {
  CXColumnLink* link = LinkOfColumn(column);
  if (!link || !Contains(column, row)) return false;
  // Field links take linked rows; array links take sheet rows.
  const int32_t at = link->IsFieldLink() ? row - firstRow_ + 1 : row;
  if (!link->SetValueAt(this, at, value)) return false;
  if (redraw) redraw(column, column);
  return true;
}

bool CXLinkedRows::IsReadOnlyAt(int32_t column, int32_t row) {
  CXColumnLink* link = LinkOfColumn(column);
  if (!link || !Contains(column, row)) return true;
  // Missing links and rows outside the block count as read-only. For a field link, sheet row 7
  // with the rows starting at 5 is asked about as linked row 3.
  return link->IsReadOnlyAt(this, link->IsFieldLink() ? row - firstRow_ + 1 : row);
}

bool CXLinkedRows::AggregateAt(int32_t column, int32_t kind, int32_t first, int32_t last, double* out) {
  CXColumnLink* link = LinkOfColumn(column);
  if (!link) return false;
  if (link->IsFieldLink()) return link->AggregateAt(this, kind, first - firstRow_ + 1, last - firstRow_ + 1, out);
  if (link->IsArrayLink()) return link->AggregateAt(this, kind, first, last, out);
  // A method column folds its block's array.
  if (first < firstRow_ || last > LastRow() || last < first) return false;
  // Row 0 asks for a block with all linked rows, so the fold does not depend on which rows a view
  // happens to show.
  const CXRowBlock* block = GetBlock(0, 0);
  if (!block) return false;
  int16_t index = 0;
  // Counts the method links in front of this one, which gives its entry in the block's methods,
  // since Load appends them in the same order.
  for (const auto& l : links_) {
    if (l.get() == link) break;
    if (l->IsMethodLink()) ++index;
  }
  if (size_t(index) >= block->methods.size()) return false;
  // Elements are counted from the block's first row. An undefined entry left by a method that did
  // not run is refused by LinkFold, as it is no number array.
  return LinkFold(&block->methods[size_t(index)], kind, first - block->firstRow + 1, last - block->firstRow + 1, out);
}

// ReadRecord must take the values in this same order and width; the master table is written as a
// long although it is kept in 16 bits.
void CXLinkedRows::WriteRecord(VStream* stream) const {
  stream->PutWord(1);
  stream->PutLong(firstRow_);
  stream->PutLong(rowCount_);
  stream->PutLong(masterTable_);
  stream->PutLong(int32_t(links_.size()));
  for (const auto& link : links_) link->WriteRecord(stream);
}

std::unique_ptr<CXLinkedRows> CXLinkedRows::ReadRecord(VStream* stream) {
  LinkReadVersion(stream);
  auto rows = std::make_unique<CXLinkedRows>(LinkReadLong(stream));
  rows->rowCount_ = LinkReadLong(stream);
  const int32_t master = LinkReadLong(stream);
  const int32_t count = LinkReadLong(stream);
  // Twelve bytes (tag, version, column and one word) is a lower bound for each of the three link
  // records, so the count can be held against the stream before the loop starts.
  CXCheckCount(stream, count, 4 + 2 + 4 + 2);
  rows->masterTable_ = int16_t(master);
  for (int32_t i = 0; i < count; ++i) {
    const auto tag = FourCharCode(LinkReadLong(stream));
    if (tag != kLinkFieldTag && tag != kLinkArrayTag && tag != kLinkMethodTag) throw CXLanguageErrorKind{kCXErrorUnknownControl};
    LinkReadVersion(stream);
    const int32_t column = LinkReadLong(stream);
    if (tag == kLinkFieldTag) {
      // The declarators are evaluated from left to right, which matches the order in which
      // WriteRecord puts the three words.
      const int16_t masterTable = LinkReadWord(stream), table = LinkReadWord(stream), field = LinkReadWord(stream);
      auto* link = new CXFieldColumnLink(column, masterTable, table, field, -1);
      link->SetArrayIndex(LinkReadWord(stream));
      rows->links_.emplace_back(link);
    } else if (tag == kLinkArrayTag) {
      const int16_t scope = LinkReadWord(stream);
      VUniString name;
      LinkReadText(stream, &name);
      rows->links_.emplace_back(new CXArrayColumnLink(column, &name, scope));
    } else {
      const int32_t type = LinkReadLong(stream);
      VUniString name;
      LinkReadText(stream, &name);
      rows->links_.emplace_back(new CXMethodColumnLink(column, &name, type));
    }
  }
  // The stored row count and array indexes describe the time of writing. Both flags make the next
  // Refresh count the rows again and, with a master table, number the links anew.
  rows->linksChanged_ = true;
  rows->rowsChanged_ = 1;
  return rows;
}
