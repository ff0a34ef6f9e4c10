/*
 * Turns calls about tables, fields, records and selections into numbered host requests. A typical
 * function fills a local parameter block through Prepare, sends it with SendHostCode, and reads
 * its answer from the block only when the host reports no error. The same block fields carry both
 * questions and answers, so a block used for a second request is cleared and filled again first.
 * Typed field values go on to TypedResultToValue, while text, picture and binary data pass as
 * handles through a VFieldStream. No state is kept here between calls.
 */
#include "framework/core/host/host_structure.h"

#include <cstring>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_values.h"
#include "framework/core/host/vfield_stream.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

// These numbers are what the host dispatches on, so a changed value sends a different request.
// Their order in the list has no effect.
enum : int16_t {
  kCreateRecord = 1,
  kSaveRecord = 2,
  kNextRecord = 3,
  kPreviousRecord = 4,
  kGotoSelected = 5,
  kSelectionSize = 6,
  kCountTables = 9,
  kCountFields = 10,
  kTableInfo = 11,
  kFieldInfo = 12,
  kSort = 13,
  kQuery = 14,
  kFieldValue = 17,
  kSetFieldValue = 18,
  kSubtableCount = 36,
  kRecordLocked = 40,
  kReload1 = 43,
  kReload2 = 44,
  kChooseInTable = 48,
  kChooseTable = 49,
  kFindByName = 50,
  kSelectedNumber = 51,
  kCurrentNumber = 73,
  kRelation = 131,
  kViewDefined = 301,
  kViewTable = 302,
  kViewField = 303,
  kRelation344 = 344,
  kRelation345 = 345,
  kNamedCopy = 354,
  kNamedUse = 355,
  kNamedClear = 356,
  kRealTable = 382,
  kRealField = 383,
  kSelectThrough = 412,
  kSelectRelated = 413,
  kEvaluate = 510,
  kRedraw = 512,
  kTableDataReady = 519,
  kProcessTable = 523,
  kDefaultTable = 538,
  kTableAccess = 533,
  kProcessBit = 537,
  kSubrecordValue = 559,
};

// Host field types whose data travels as a handle.
constexpr int16_t kTypeText = 2;
constexpr int16_t kTypePicture = 3;
constexpr int16_t kTypeBinary = 30;

// Sort criteria items: +0 0, +2 field, +4 table, +6 3 ascending / 5 descending.
constexpr int16_t kSortAscending = 3;
constexpr int16_t kSortDescending = 5;

// A cleared block with the table, field and structure-view word.
void Prepare(EntryParamBlock* block, int16_t table, int16_t field, bool view) {
  // Clearing comes first because the host answers in these same fields: long4, for one, takes the
  // view word in and brings a field's flags out.
  ClearEntryBlock(block);
  block->first = table;
  block->second = field;
  block->long4 = view ? kUserStructureView : 0;
}

// For requests whose only answer is the error code; the block and anything written to it are
// dropped on return.
OSErr Send(int16_t code, int16_t table, int16_t field = 0, bool view = false) {
  EntryParamBlock block;
  Prepare(&block, table, field, view);
  return SendHostCode(code, &block);
}

// Table and field information both bring their name back in block.text, so one helper serves both
// codes. A refused request empties the name rather than leaving its old text.
void NameOf(int16_t code, VString* name, int16_t table, int16_t field, bool view) {
  EntryParamBlock block;
  Prepare(&block, table, field, view);
  if (SendHostCode(code, &block) != 0) name->Empty(false);
  else GetBlockText(name, block.text);
}

// Entry code 12 for a field; false on error.
bool FieldInfo(EntryParamBlock* block, int16_t table, int16_t field, bool view) {
  // After success the block holds the type in long1, the index mark in long3, the flag bits in
  // long4 and the name in text. After false those fields must not be read.
  Prepare(block, table, field, view);
  return SendHostCode(kFieldInfo, block) == 0;
}

// The unsigned cast makes the shift bring in zeros even when the top bit is set. With long4 =
// 0x400, bit 10 gives 1 and bit 11 gives 0. A refused request reads like a clear bit.
bool FlagBit(int16_t table, int16_t field, bool view, int bit) {
  EntryParamBlock block;
  if (!FieldInfo(&block, table, field, view)) return false;
  return (uint32_t(block.long4) >> bit) & 1u;
}

bool HasDataHandle(int16_t type) { return type == kTypeText || type == kTypePicture || type == kTypeBinary; }

// Named selection requests differ only in code, table and flag. The use and clear requests pass
// table 0, so the name alone identifies the selection there.
OSErr SendName(int16_t code, int16_t table, const VString* name, uint8_t flag) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.first = table;
  block.flag2 = flag;
  PutBlockText(block.text, name, 80);
  return SendHostCode(code, &block);
}

// Codes 301 then `code`: the numbers are mapped in place when a view exists.
bool MapNumbers(int16_t code, int16_t* table, int16_t* field) {
  // Two requests: the first asks whether a view exists, the second translates. Both numbers are
  // written back only after the second succeeds, so a false result leaves the caller's values as
  // they were.
  EntryParamBlock block;
  ClearEntryBlock(&block);
  if (SendHostCode(kViewDefined, &block) != 0) return false;
  // Without a view both numberings are the same, so the unchanged numbers are already the right
  // answer and the result is true.
  if (block.long1 == 0) return true;
  // The first request has answered in this block, so it is cleared before the table and field go
  // in. For a table alone, second then stays 0.
  ClearEntryBlock(&block);
  block.first = *table;
  if (field) block.second = *field;
  if (SendHostCode(code, &block) != 0) return false;
  *table = block.first;
  if (field) *field = block.second;
  return true;
}

// Shared by next and previous: the two load options travel in separate bytes, load1 in flag and
// load2 in flag2, and swapping them would change the request.
OSErr Step(int16_t code, int16_t table, uint8_t load1, uint8_t load2) {
  EntryParamBlock block;
  Prepare(&block, table, 0, false);
  block.flag = load1;
  block.flag2 = load2;
  return SendHostCode(code, &block);
}

}  // namespace

// The count is narrowed to 16 bits. A result of 0 can mean no tables or a refused request.
int16_t CountTables(bool view) {
  EntryParamBlock block;
  Prepare(&block, 0, 0, view);
  return SendHostCode(kCountTables, &block) == 0 ? int16_t(block.long1) : 0;
}

int16_t CountFields(int16_t table, bool view) {
  EntryParamBlock block;
  Prepare(&block, table, 0, view);
  return SendHostCode(kCountFields, &block) == 0 ? int16_t(block.long1) : 0;
}

void GetTableName(VString* name, int16_t table, bool view) { NameOf(kTableInfo, name, table, 0, view); }

// Uses the same request as GetTableName but reads long3, where a non-zero value means visible.
bool IsTableVisible(int16_t table, bool view) {
  EntryParamBlock block;
  Prepare(&block, table, 0, view);
  return SendHostCode(kTableInfo, &block) == 0 && block.long3 != 0;
}

int16_t GetFieldType(int16_t table, int16_t field, bool view) {
  EntryParamBlock block;
  return FieldInfo(&block, table, field, view) ? int16_t(block.long1) : int16_t(-1);
}

void GetFieldName(VString* name, int16_t table, int16_t field, bool view) {
  NameOf(kFieldInfo, name, table, field, view);
}

bool IsFieldIndexed(int16_t table, int16_t field, bool view) {
  EntryParamBlock block;
  return FieldInfo(&block, table, field, view) && block.long3 != 0;
}

// Bit 8 means hidden, so the test is inverted: long4 = 0x100 gives false and long4 = 0 gives true.
// A refused request also gives false, so an unknown field counts as not visible.
bool IsFieldVisible(int16_t table, int16_t field, bool view) {
  EntryParamBlock block;
  return FieldInfo(&block, table, field, view) && ((uint32_t(block.long4) >> 8) & 1u) == 0;
}

bool FieldFlagBit10(int16_t table, int16_t field, bool view) { return FlagBit(table, field, view, 10); }
bool FieldFlagBit11(int16_t table, int16_t field, bool view) { return FlagBit(table, field, view, 11); }

// All three outputs are written whatever the outcome, zeros on error, so the caller can't read
// values left from an earlier call.
void GetFieldRelation(int16_t table, int16_t field, int16_t* outTable, int16_t* outField, int32_t* outHandle,
                      bool view) {
  EntryParamBlock block;
  Prepare(&block, table, field, view);
  bool ok = SendHostCode(kRelation, &block) == 0;
  *outTable = ok ? int16_t(block.long1) : int16_t(0);
  *outField = ok ? int16_t(block.long2) : int16_t(0);
  *outHandle = ok ? block.long3 : 0;
}

void FindByName(const VString* name, int16_t* outTable, int16_t* outField, bool view) {
  EntryParamBlock block;
  Prepare(&block, 0, 0, view);
  PutBlockText(block.text, name, 80);
  bool ok = SendHostCode(kFindByName, &block) == 0;
  *outTable = ok ? block.first : int16_t(0);
  *outField = ok ? block.second : int16_t(0);
}

// Brackets are added so that the host looks the text up as a table: "Clients" is sent as
// "[Clients]". The field number that comes back is dropped, and 0 means not found.
int16_t TableOfFieldReference(const VString* name, bool view) {
  VStr<255> bracketed;
  bracketed.SetAnsiCString("[");
  bracketed.AppendString(name);
  bracketed.AppendAnsiCString("]");
  int16_t table = 0, field = 0;
  FindByName(&bracketed, &table, &field, view);
  return table;
}

// Needs two answers, the table's name and the field's. The output is built only once both are in,
// so it never ends up holding half a reference.
void FieldReferenceText(VString* text, int16_t table, int16_t field, bool view) {
  EntryParamBlock block;
  Prepare(&block, table, field, view);
  if (SendHostCode(kTableInfo, &block) != 0) return text->Empty(false);
  // The table name is copied out now because the field request reuses block.text for its own
  // answer.
  VStr<255> tableName;
  GetBlockText(&tableName, block.text);
  Prepare(&block, table, field, view);
  if (SendHostCode(kFieldInfo, &block) != 0) return text->Empty(false);
  VStr<255> fieldName;
  GetBlockText(&fieldName, block.text);
  // Table "Clients" with field "Name" gives "[Clients]Name", a form that FindByName takes back.
  text->SetAnsiCString("[");
  text->AppendString(&tableName);
  text->AppendAnsiCString("]");
  text->AppendString(&fieldName);
}

bool IsViewDefined() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  return SendHostCode(kViewDefined, &block) == 0 && block.long1 != 0;
}

// These four share MapNumbers and differ only in code and direction. The table variants pass no
// field pointer, so only the table number is translated.
bool ViewTableToReal(int16_t* table) { return MapNumbers(kViewTable, table, nullptr); }
bool ViewFieldToReal(int16_t* table, int16_t* field) { return MapNumbers(kViewField, table, field); }
bool RealTableToView(int16_t* table) { return MapNumbers(kRealTable, table, nullptr); }
bool RealFieldToView(int16_t* table, int16_t* field) { return MapNumbers(kRealField, table, field); }

OSErr CreateRecord(int16_t table) { return Send(kCreateRecord, table); }
OSErr HostSaveRecord(int16_t table) { return Send(kSaveRecord, table); }


OSErr NextRecord(int16_t table, uint8_t load1, uint8_t load2) { return Step(kNextRecord, table, load1, load2); }
OSErr PreviousRecord(int16_t table, uint8_t load1, uint8_t load2) { return Step(kPreviousRecord, table, load1, load2); }

OSErr GotoSelectedRecord(int16_t table, int32_t n, uint8_t load1, uint8_t load2) {
  EntryParamBlock block;
  Prepare(&block, table, 0, false);
  // The host counts positions from 0, so n = 1 is sent as 0. SelectedRecordNumber adds the 1 back.
  block.record = n - 1;
  block.flag = load1;
  block.flag2 = load2;
  return SendHostCode(kGotoSelected, &block);
}

int32_t SelectionSize(int16_t table) {
  EntryParamBlock block;
  Prepare(&block, table, 0, false);
  if (SendHostCode(kSelectionSize, &block) != 0) return 0;
  return block.long1;
}

// The answer is in block.record, not in long1 as for SelectionSize.
int32_t CurrentRecordNumber(int16_t table) {
  EntryParamBlock block;
  Prepare(&block, table, 0, false);
  if (SendHostCode(kCurrentNumber, &block) != 0) return -1;
  return block.record;
}

int32_t SelectedRecordNumber(int16_t table) {
  EntryParamBlock block;
  Prepare(&block, table, 0, false);
  // The host's position is zero-based: 0 becomes 1 for the first record, which leaves 0 free to
  // report an error.
  return SendHostCode(kSelectedNumber, &block) == 0 ? block.long1 + 1 : 0;
}

OSErr ReloadRecord1(int16_t table) { return Send(kReload1, table); }
OSErr ReloadRecord2(int16_t table) { return Send(kReload2, table); }

bool IsRecordLocked(int16_t table) {
  EntryParamBlock block;
  Prepare(&block, table, 0, false);
  // Only an answer of exactly 1 counts as locked. A refused request gives false too, so false
  // alone doesn't prove that the host answered.
  return SendHostCode(kRecordLocked, &block) == 0 && block.long1 == 1;
}

bool TableAccess(int16_t table, int16_t which) {
  EntryParamBlock block;
  Prepare(&block, table, 0, false);
  // long1 carries the question in and the answer out. The error must therefore be tested first:
  // after a refusal the field may still hold `which`, itself non-zero.
  block.long1 = which;
  return SendHostCode(kTableAccess, &block) == 0 && block.long1 != 0;
}

uint8_t TableProcessBit(int16_t table) {
  EntryParamBlock block;
  Prepare(&block, table, 0, false);
  if (SendHostCode(kProcessBit, &block) != 0) return 0;
  return block.flag;
}

OSErr HostSortSelection(int16_t table) { return Send(kSort, table); }

// The block has one item per criterion, so it is allocated for the count and freed here after the
// request, whether or not the sort succeeded.
OSErr HostSortSelectionBy(const HostSortCriterion* criteria, int16_t count) {
  if (count < 1) return 0;
  EntryParamBlock* block = NewEntryListBlock(count);
  if (!block) return qzerr::kMemFull;
  block->first = criteria[0].table;
  for (int16_t i = 0; i < count; ++i) {
    // The first criterion's table is the one being sorted. Criteria on tables 3, 3 and 5 send
    // table 3, and the third sets the flag that marks a foreign table.
    if (criteria[i].table != block->first) block->flag = 1;
    uint8_t* item = EntryListItem(block, i);
    // Descending on field 4 of table 2 becomes the words 0, 4, 2, 5. The order of these words is
    // the item's layout, so it must not change.
    int16_t words[4] = {0, criteria[i].field, criteria[i].table,
                        criteria[i].ascending ? kSortAscending : kSortDescending};
    std::memcpy(item, words, sizeof words);
  }
  // The result is kept in a variable so that the block can be freed before returning.
  const OSErr sorted = SendHostCode(kSort, block);
  DisposeEntryListBlock(block);
  return sorted;
}

OSErr QuerySelection(int16_t table) { return Send(kQuery, table); }

uint8_t SelectThroughRelation(int16_t table, int16_t field) {
  EntryParamBlock block;
  Prepare(&block, table, field, false);
  if (SendHostCode(kSelectThrough, &block) != 0) return 0;
  return block.flag;
}

OSErr SelectRelated(int16_t table, int16_t field) { return Send(kSelectRelated, table, field); }
OSErr CopyToNamedSelection(int16_t table, const VString* name, uint8_t flag) {
  // The caller's flag is reduced to 0 or 1 before it is sent.
  return SendName(kNamedCopy, table, name, flag ? 1 : 0);
}
OSErr UseNamedSelection(const VString* name) { return SendName(kNamedUse, 0, name, 0); }
OSErr ClearNamedSelection(const VString* name) { return SendName(kNamedClear, 0, name, 0); }

void ChooseTableField(const int32_t object[2], int16_t* table, int16_t* field, bool view) {
  EntryParamBlock block;
  // A valid starting table selects the request that opens on that table; otherwise the general one
  // is sent with table 0. With 12 tables, 0 or 13 takes the general request. The count uses the
  // same view as the number, so both follow one numbering.
  bool inRange = *table >= 1 && *table <= CountTables(view);
  Prepare(&block, inRange ? *table : int16_t(0), 0, view);
  block.long1 = object[0];
  block.long2 = object[1];
  if (SendHostCode(inRange ? kChooseInTable : kChooseTable, &block) != 0) return;
  *table = block.first;
  *field = block.second;
}

int32_t SubtableCount(int16_t table, int16_t field) {
  EntryParamBlock block;
  Prepare(&block, table, field, false);
  if (SendHostCode(kSubtableCount, &block) != 0) return 0;
  return block.long1;
}

// long1 goes out as the subfield and comes back as the type code that TypedResultToValue switches
// on. Null means a refused request or a type that has no value here.
VValue* GetSubrecordValue(int16_t table, int16_t field, int32_t subfield, int32_t subrecord, bool view) {
  EntryParamBlock block;
  Prepare(&block, table, field, view);
  block.long1 = subfield;
  block.long2 = subrecord;
  if (SendHostCode(kSubrecordValue, &block) != 0) return nullptr;
  return TypedResultToValue(&block);
}

VValue* GetHostFieldValue(int16_t table, int16_t field, bool view) {
  EntryParamBlock block;
  Prepare(&block, table, field, view);
  if (SendHostCode(kFieldValue, &block) != 0) return nullptr;
  return TypedResultToValue(&block);
}

// long1 carries the mode, and the number comes back in the block's real value. A result of 0 may
// be a real zero or a refusal.
double EvaluateField(int16_t table, int16_t field, int32_t mode) {
  EntryParamBlock block;
  Prepare(&block, table, field, false);
  block.long1 = mode;
  if (SendHostCode(kEvaluate, &block) != 0) return 0;
  return block.value.real;
}

OSErr RedrawFieldObjects(int16_t table, int16_t field) { return Send(kRedraw, table, field); }

int16_t CurrentProcessTable() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  if (SendHostCode(kProcessTable, &block) != 0) return 0;
  return block.first;
}

int16_t DefaultProcessTable() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  if (SendHostCode(kDefaultTable, &block) != 0) return 0;
  // A negative answer is turned into 0, so callers need to test for one "none" value only.
  return block.first > 0 ? block.first : int16_t(0);
}

bool TableDataReady(int16_t table, int32_t* word) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.first = table;
  block.long1 = *word;
  if (SendHostCode(kTableDataReady, &block) != 0) return false;
  *word = int32_t(block.long1);
  return true;
}

OSErr Relation344(int16_t table, int16_t field, Handle handle, bool view) {
  EntryParamBlock block;
  Prepare(&block, table, field, view);
  // The caller's handle goes to the host as it is; it is neither copied nor freed here.
  block.handle = handle;
  return SendHostCode(kRelation344, &block);
}

OSErr Relation345(intptr_t pointer, bool view) {
  EntryParamBlock block;
  Prepare(&block, 0, 0, view);
  block.objectValue = pointer;
  return SendHostCode(kRelation345, &block);
}

bool GetFieldData(VFieldStream* stream) {
  // Old data is dropped before anything can fail, so after false the stream doesn't still show an
  // earlier field's content.
  stream->DropData();
  // The type is asked for first because only these types carry a data handle in the block. It
  // costs one more host request per read.
  if (!HasDataHandle(GetFieldType(stream->Table(), stream->Field(), stream->View()))) return false;
  EntryParamBlock block;
  Prepare(&block, stream->Table(), stream->Field(), stream->View());
  // An empty field also gives false, so the caller can't tell it from a refused request by the
  // result alone.
  if (SendHostCode(kFieldValue, &block) != 0 || !block.data || block.dataSize == 0) return false;
  stream->TakeData(block.data);
  return true;
}

// The field's type is checked before the stream's handle is sent, so data is never offered to a
// field of another type. The handle goes out without being copied here.
bool SetFieldData(VFieldStream* stream) {
  if (!HasDataHandle(GetFieldType(stream->Table(), stream->Field(), stream->View()))) return false;
  EntryParamBlock block;
  Prepare(&block, stream->Table(), stream->Field(), stream->View());
  block.data = stream->DataHandle();
  // The size travels whole: a field of 32 KiB or more is not cut short.
  block.dataSize = stream->GetSize();
  return SendHostCode(kSetFieldValue, &block) == 0;
}
