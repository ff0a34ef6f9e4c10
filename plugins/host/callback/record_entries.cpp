// Entry codes on records, selections, named sets, named selections, queries
// and sorts of the current process. The position 17000000 stands before the
// first record (the engine's end-of-chain number, reused by packages).
#include <cstring>
#include <vector>

#include "commands/commands.h"
#include "engine/engine.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"

namespace {

// This large positive number passes every `position >= 0` test, so it is the comparison with
// `recordCount` that puts it outside the selection. Code that must tell it from a place after the
// last record has to compare with it explicitly, as EX_SELECTION_AFTER does.
constexpr int32_t kBeforeFirst = kEndOfDeletedChain;
// Query items hold logic at +0, field at +2, table at +4 and comparator at +6, then 42 bytes of
// value from +8, which makes the 50 bytes. Sort items are read at the same offsets, with the
// direction at +6.
constexpr int32_t kItemValueAt = 8;
constexpr int32_t kItemValueSize = 42;
constexpr uint8_t kDescendingOrder = 5;
constexpr int16_t kErrNamedSelectionUnknown = 84;
// Both reported codes exceed the signed 16-bit range and are cast when stored in the block's
// error: 55559 becomes -9977 and 55590 becomes -9946.
constexpr uint16_t kReportedNamedSelectionUnknown = 55559;
constexpr uint16_t kReportedNamedSelectionNotFound = 55590;

// The table's state after the table check; null (4001) when either fails.
TableState* EntryTable(EntryParamBlock* block) {
  if (!CheckEntryTable(block)) return nullptr;
  TableState* state = CurrentTableState(block->first);
  if (!state) block->error = kHostBadTable;
  return state;
}

// Loads the current record again, locked for writing (first option) or
// read-only (second), when either option is given.
OSErr ReloadWithOptions(int16_t table, TableState* state, uint8_t lockedLoad, uint8_t readOnlyLoad) {
  // Without a current record (a negative number) there is nothing to load again, so the options
  // are ignored and 0 is returned.
  if ((!lockedLoad && !readOnlyLoad) || state->currentRecord < 0) return 0;
  // Both values are copied out before anything changes: the number is needed after the unload, and
  // the table's own mode is put back at the end whether or not the load succeeded.
  uint8_t readOnly = state->readOnly;
  int32_t record = state->currentRecord;
  // Locking wins when both options are given: 1 and 1 give a load that is not read-only.
  SetTableReadOnly(table, readOnlyLoad && !lockedLoad);
  UnloadRecord(table);
  OSErr err = GotoRecord(record, table);
  SetTableReadOnly(table, readOnly);
  return err;
}

// The position changes first; the record there becomes current without a
// change of selection, or none outside the selection; then the reload.
void MoveTo(EntryParamBlock* block, int16_t table, TableState* state, int32_t position, bool options) {
  // Positions outside the selection are kept, not corrected. With 3 records, position 3 unloads
  // the record and stays 3, which EX_SELECTION_AFTER then answers with 1.
  SetSelectionPosition(table, position);
  OSErr err = 0;
  if (position >= 0 && position < state->recordCount)
    err = GotoRecordAndSelect(GetSelectedRecord(position, table), table, 0);
  else
    UnloadRecord(table);
  SetSelectionPosition(table, position);  // loading keeps the selection and must keep the place too
  if (options) {
    // The reload is tried even after a failed load, but the first error is the one reported.
    OSErr reloaded = ReloadWithOptions(table, state, block->flag, block->flag2);
    if (!err) err = reloaded;
  }
  ReportEntryError(block, err);
}

// Walks the selection from its start, so the cost grows with its size. A record that is not in it
// gives `recordCount`, a place after the end, for which MoveTo leaves no record loaded.
int32_t PositionOf(int16_t table, const TableState* state, int32_t record) {
  for (int32_t i = 0; i < state->recordCount; ++i)
    if (GetSelectedRecord(i, table) == record) return i;
  return state->recordCount;
}

// One query line from a 50-byte item: the value is copied by the field's
// type into the line's search key.
void ItemToQueryLine(const uint8_t* item, int16_t table, uint8_t* line) {
  QueryLineFields fields{};
  fields.logic = item[0];
  std::memcpy(&fields.field, item + 2, 2);
  std::memcpy(&fields.table, item + 4, 2);
  fields.comparator = item[6];
  // A table number of 0 in the item means the table of the call. It is resolved here only to find
  // the field's type; the line keeps the number as given.
  int16_t fieldTable = fields.table ? fields.table : table;
  Handle d = fieldTable >= 1 && fieldTable <= TableCount() ? TableDescriptorOf(fieldTable) : nullptr;
  // The field number is checked before the descriptor is asked for its type. An unknown table or
  // field is treated as alpha, so its value is read as a length byte and characters.
  uint8_t type = d && fields.field >= 1 && fields.field <= DescriptorFieldCount(d) ? FieldTypeOf(d, fields.field)
                                                                                   : uint8_t(kFieldAlpha);
  fields.valueType = type;
  // The key carries the type in byte 0 and the value from byte 2 on; byte 1 and whatever the value
  // does not fill stay zero.
  SearchKey key{};
  key.bytes[0] = type;
  const uint8_t* value = item + kItemValueAt;
  uint8_t* to = key.bytes + 2;
  switch (type) {
    case kFieldAlpha:
    case kFieldText: {
      // The 42 bytes of value hold a length byte and at most 41 characters, so a stated length of
      // 60 is cut to 41 and the copy stays inside the item.
      uint8_t length = value[0] < kItemValueSize - 1 ? value[0] : uint8_t(kItemValueSize - 1);
      to[0] = length;
      std::memcpy(to + 1, value + 1, length);
      break;
    }
    case kFieldBoolean: to[0] = value[0] ? 1 : 0; break;
    case kFieldInteger: std::memcpy(to, value, 2); break;
    case kFieldLongint:
    case kFieldTime: std::memcpy(to, value, 4); break;
    case kFieldDate: std::memcpy(to, value, 6); break;
    default: std::memcpy(to, value, 8); break;  // real and the eight-byte number
  }
  WriteQueryLine(line, fields, key);
}

void SortEntry(EntryParamBlock* block, int16_t table) {
  // A negative count leaves the table's present sort order alone, while a count of 0 still clears
  // it and runs the sort without criteria.
  if (block->itemCount < 0) return;
  ClearSortOrder(table);
  for (int16_t i = 0; i < block->itemCount; ++i) {
    const uint8_t* item = EntryListItem(block, i);
    int16_t field, fieldTable;
    std::memcpy(&field, item + 2, 2);
    std::memcpy(&fieldTable, item + 4, 2);
    // A refused criterion ends the call before the sort runs; the old order is already cleared by
    // then and the criteria added so far remain. Every direction byte other than 5 passes true.
    if (OSErr err = AddSortCriterion(table, true, item[6] != kDescendingOrder, field, fieldTable, nullptr))
      return ReportEntryError(block, err);
  }
  ReportEntryError(block, SortSelection(table));
}

void QueryEntry(EntryParamBlock* block, int16_t table) {
  int16_t count = block->itemCount;
  if (count <= 0) return;  // no lines: this server has no query dialog
  // Lines beyond the limit are dropped and the query runs with the ones before them.
  if (count > kMaxQueryLines) count = kMaxQueryLines;
  // RunQueryLines takes one contiguous block, so line i starts at i times `kQueryLineSize`.
  std::vector<uint8_t> lines(size_t(count) * kQueryLineSize);
  for (int16_t i = 0; i < count; ++i)
    ItemToQueryLine(EntryListItem(block, i), table, &lines[size_t(i) * kQueryLineSize]);
  ReportEntryError(block, RunQueryLines(table, lines.data(), nullptr, count, true));
}

// The handle is cleared first, so every early return hands back null. Having no loaded record is
// not an error: the caller sees a null handle and an unchanged error field.
void RecordDataGet(EntryParamBlock* block, int16_t table, TableState* state) {
  block->handle = nullptr;
  if (!state->loaded || !state->recordBuffer) return;
  std::vector<uint8_t> form;
  if (OSErr err = WriteStoredRecord(TableDescriptorOf(table), state->recordBuffer, &form))
    return ReportEntryError(block, err);
  Handle h = AllocHandle(int32_t(form.size()));
  if (!h) {
    block->error = -108;
    return;
  }
  std::memcpy(*h, form.data(), form.size());
  block->handle = h;
}

// The stored record replaces the current one's values, every field marked
// changed; the buffer's before-image is kept so that a save of an existing
// record still sees the values it replaces.
void RecordDataSet(EntryParamBlock* block, int16_t table, TableState* state) {
  auto given = static_cast<Handle>(block->handle);
  if (!given || !*given) return;
  Handle d = TableDescriptorOf(table);
  // With no record loaded, a new one is started to receive the values, and the changes its
  // creation left are forgotten.
  if (!state->loaded || !state->recordBuffer) {
    if (OSErr err = GotoRecord(kNewRecord, table)) return ReportEntryError(block, err);
    if (state->recordBuffer) ForgetRecordChanges(d, state->recordBuffer);
  }
  int32_t size = HandleByteSize(given);
  // Work is done on a copy, so the byte swap below never alters the caller's handle.
  std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(*given), reinterpret_cast<uint8_t*>(*given) + size);
  // The first 16-bit value tells the byte order. Bytes 00 01 read as little-endian give 256, which
  // is 1 with its bytes exchanged, so the whole record is swapped before it is read; a negative
  // result of the swap refuses the data.
  if (size >= 2 && LoadLE16(bytes.data()) == 256 && SwapStoredRecord(bytes.data(), size, true) < 0) {
    block->error = int16_t(kReportedBadStored);
    return;
  }
  RecordBuffer* fresh = nullptr;
  // The data is decoded completely before the buffers are exchanged, so a record that cannot be
  // read does not replace the current buffer.
  if (OSErr err = ReadStoredRecord(d, &fresh, bytes.data(), size)) return ReportEntryError(block, err);
  MakeRecordNew(d, fresh);
  // The previous buffer's before-copy (or the buffer itself, for a stored
  // record) moves to the fresh one.
  RecordBuffer* old = SwapCurrentRecordBuffer(table, fresh);
  // There are three cases. An old buffer with a before-copy passes it on and is disposed of. One
  // without, for a stored record (number 0 or above), becomes the before-copy itself, and `old` is
  // nulled so that it is not freed. For a new record without one, the old buffer is simply
  // disposed of. The pointer is cleared in `old` so that the before-copy has a single owner.
  if (old) {
    fresh->beforeCopy = old->beforeCopy;
    old->beforeCopy = nullptr;
    if (!fresh->beforeCopy && state->currentRecord >= 0) {
      fresh->beforeCopy = old;
      old = nullptr;
    }
    DisposeRecordBuffer(d, old);
  }
}

// The table comes from the set and may differ from the block's. An unknown name does nothing and
// sets no error. The set's current record is looked up in the new selection; if it is absent, no
// record is left loaded.
void UseSetEntry(EntryParamBlock* block) {
  if (!FindNamedSet(block->text)) return;
  int16_t table = 0;
  int32_t current = -1;
  if (OSErr err = UseSet(block->text, &table, &current)) return ReportEntryError(block, err);
  TableState* state = CurrentTableState(table);
  if (state) MoveTo(block, table, state, PositionOf(table, state, current), true);
}

// An unknown set, or one that belongs to another table, is passed over without an error. When no
// record is loaded, the one at the present position is loaded first, since it is the current
// record that gets added.
void AddToSetEntry(EntryParamBlock* block, int16_t table, TableState* state) {
  if (!FindNamedSet(block->text) || SetTable(block->text) != table) return;
  if (!state->loaded) MoveTo(block, table, state, state->position, false);
  ReportEntryError(block, AddRemoveSetRecord(block->text, table, true));
}

void GotoRecordEntry(EntryParamBlock* block, int16_t table, TableState* state) {
  // The position goes back to 0 before the number is checked, so a refused number resets it too.
  SetSelectionPosition(table, 0);
  // Record numbers count from 0: with 10 slots, 0 to 9 are accepted.
  if (block->record < 0 || block->record >= DirGet32(table, kDirSlotCount)) {
    block->error = kHostBadRecord;
    return;
  }
  std::vector<uint8_t> form;
  // The stored form is read only to learn whether the record exists and is sound; its bytes are
  // not used further.
  const OSErr loaded = LoadStoredForm(table, block->record, &form);
  // A deleted record leaves the selection as it is; one that fails its
  // checks is an error, never another record made current in its place.
  if (loaded != 0 && loaded != kRecordDeleted) return ReportEntryError(block, loaded);
  if (loaded == 0) {
    if (OSErr err = SelectOneRecord(table, block->record)) {
      ReportEntryError(block, err);
      return;
    }
  }
  // After a successful selection, position 0 is the requested record. After a deleted one, it is
  // the first record of the unchanged selection.
  MoveTo(block, table, state, 0, false);
}

// Every failure gives the same reported code, and a runtime error is raised as well. Clearing a
// name that fails, below, only sets the block's error.
void NamedSelectionUse(EntryParamBlock* block) {
  if (UseNamedSelection(block->text) == 0) return;
  ReportRuntimeError(kErrNamedSelectionUnknown, 0, nullptr, -1, nullptr, 0);
  block->error = int16_t(kReportedNamedSelectionUnknown);
}

void NamedSelectionClear(EntryParamBlock* block) {
  if (ClearNamedSelection(block->text)) block->error = int16_t(kReportedNamedSelectionNotFound);
}

// Items of 42 bytes: the array's name (a 32-byte PString), a 32-bit value
// and a byte that are not used here, then the field and its table (16-bit
// each, at +38 and +40). They become the pairs of the command that copies a
// selection into arrays.
constexpr int32_t kArrayItemSize = 42;
constexpr int32_t kArrayItemField = 38;
constexpr int32_t kArrayItemTable = 40;
constexpr int16_t kSelectionToArrayCommand = 260;

void SelectionToArraysEntry(EntryParamBlock* block) {
  auto items = static_cast<Handle>(block->handle);
  int32_t count = int32_t(block->long3);
  if (!items || !*items || count <= 0) return;
  // Dividing the handle's size avoids an overflow in count times 42: a handle of 100 bytes holds 2
  // items. The second limit keeps the doubled parameter count within 16 bits, as 16383 items make
  // 32766 parameters.
  if (count > HandleByteSize(items) / kArrayItemSize || count > 0x3FFF) {
    block->error = -50;
    return;
  }
  // The tokens are sized once, before the loop, because `parameters` keeps pointers into this
  // vector; growing it later would leave them dangling.
  std::vector<Token> tokens(size_t(count) * 2);
  std::vector<void*> parameters;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* item = reinterpret_cast<const uint8_t*>(*items) + i * kArrayItemSize;
    int16_t field, table;
    std::memcpy(&field, item + kArrayItemField, 2);
    std::memcpy(&table, item + kArrayItemTable, 2);
    Token& f = tokens[size_t(i) * 2];
    InitToken(&f, kTokenField);
    SetTokenFieldRef(&f, uint16_t(field), uint16_t(table ? table : int16_t(block->long1)), 0, nullptr);
    Token& a = tokens[size_t(i) * 2 + 1];
    InitToken(&a, kTokenVariable);
    uint8_t name[32];
    std::memcpy(name, item, 32);
    // The name has 32 bytes including its length byte, so a longer stated length is cut to 31.
    if (name[0] > 31) name[0] = 31;
    SetTokenName(&a, name);
    // A name that starts with <> means an interprocess array; any other name is looked up in the
    // process's scope.
    bool shared = name[0] >= 2 && name[1] == '<' && name[2] == '>';
    SetTokenScope(&a, shared ? kScopeInterprocess : kScopeProcess);
    f.second = a.second = 1;  // as the interpreter marks the tokens it hands on
    parameters.push_back(&f);
    parameters.push_back(&a);
  }
  // The command number and result are globals that the running command still needs, so they are
  // saved here and restored after the dispatch.
  int16_t number = CurrentCommandNumber;
  TaggedValue* result = CurrentCommandResult;
  CurrentCommandNumber = -kSelectionToArrayCommand;  // no yield inside the call-back
  CurrentCommandResult = nullptr;
  DispatchCommand(parameters.data(), int16_t(parameters.size()));
  CurrentCommandNumber = number;
  CurrentCommandResult = result;
  // DispatchCommand's outcome is not taken from a return value; it is read from the engine's
  // error.
  CopyEngineError(block);
}

// Codes not listed here get the full guard, so a new code is guarded fully unless it is given a
// lighter kind explicitly.
EntryGuard GuardOf(int16_t code) {
  switch (code) {
    case EX_TRUE_RESULT: case EX_NAMED_SELECTION_USE: case EX_NAMED_SELECTION_CLEAR:
    case EX_RELATE_THROUGH_PATH: case EX_RELATE_SELECTION: case EX_PROCESS_DEFAULT_TABLE: return EntryGuard::kNone;
    case EX_RECORD_GOTO: case EX_TABLE_BITMAPS_SYNC: return EntryGuard::kHoldOnly;
    case EX_SELECTION_TO_ARRAYS: return EntryGuard::kBarOnly;
    default: return EntryGuard::kFull;
  }
}

// Codes that work on the block's table (after the table check).
void TableRecordEntry(int16_t code, EntryParamBlock* block) {
  TableState* state = EntryTable(block);
  if (!state) return;
  int16_t table = block->first;
  // The position is copied before the switch, so each case works from the place held on entry,
  // even after a step has moved it.
  int32_t position = state->position;
  switch (code) {
    case EX_RECORD_CREATE:
      ReportEntryError(block, GotoRecord(kNewRecord, table));
      break;
    case EX_RECORD_SAVE:
      ReportEntryError(block, SaveCurrentRecord(state->currentRecord, table));
      break;
    case EX_RECORD_NEXT:
      // With 3 records, position 2 moves to 3, after the last one, and a further call stays at 3.
      MoveTo(block, table, state, position < state->recordCount ? position + 1 : position, true);
      break;
    case EX_RECORD_PREVIOUS:
      // Position 1 moves to 0, and position 0 moves to the place before the first record.
      MoveTo(block, table, state, position < 1 ? kBeforeFirst : position - 1, true);
      break;
    case EX_RECORD_GOTO_SELECTED:
      if (block->record < 0 || block->record >= state->recordCount) block->error = kHostBadRecord;
      else MoveTo(block, table, state, block->record, true);
      break;
    case EX_SELECTION_SIZE: block->long1 = state->recordCount; break;
    case EX_SELECTION_DELETE:
      DeleteSelection(table);
      CopyEngineError(block);
      // Emptying a selection frees and never allocates: it cannot fail
      // after the deletion above, whose error is the one reported.
      (void)SetSelectionSize(table, 0);
      SetSelectionPosition(table, 0);
      break;
    case EX_RECORD_FIRST: MoveTo(block, table, state, 0, true); break;
    case EX_SELECTION_SORT: SortEntry(block, table); break;
    case EX_SELECTION_QUERY: QueryEntry(block, table); break;
    case EX_SELECTION_BEFORE: block->long1 = position == kBeforeFirst || state->recordCount == 0; break;
    // An empty selection at position 0 answers 1 here and also 1 to EX_SELECTION_BEFORE, so a loop
    // in either direction ends at once.
    case EX_SELECTION_AFTER: block->long1 = position < state->recordCount || position == kBeforeFirst ? 0 : 1; break;
    case EX_RECORD_DATA_GET: RecordDataGet(block, table, state); break;
    case EX_RECORD_DATA_SET: RecordDataSet(block, table, state); break;
    case EX_SET_FROM_SELECTION: ReportEntryError(block, CreateSetFromSelection(block->text, table, position)); break;
    case EX_SET_USE: UseSetEntry(block); break;
    case EX_RECORD_LOCKED: block->long1 = state->loaded && (state->readOnly || state->lockedElsewhere); break;
    // Only the value 1 turns read-only on; every other value turns it off.
    case EX_RECORD_READONLY_SET: SetTableReadOnly(table, block->long1 == 1); break;
    case EX_RECORD_LOAD:
      // A position outside the selection loads nothing and sets no error.
      if (position >= 0 && position < state->recordCount) MoveTo(block, table, state, position, false);
      break;
    case EX_RECORD_RELOAD_A:
    case EX_RECORD_RELOAD_B: {
      // The first code reloads the current record for writing, the second read-only; neither moves
      // the position.
      OSErr err = code == EX_RECORD_RELOAD_A ? ReloadWithOptions(table, state, 1, 0)
                                             : ReloadWithOptions(table, state, 0, 1);
      CopyEngineError(block);
      ReportEntryError(block, err);
      break;
    }
    // This is the 0-based place in the selection, which may be the before-first number; the next
    // code gives the record's number in the table instead.
    case EX_RECORD_SELECTED_NUMBER: block->long1 = position; break;
    case EX_RECORD_NUMBER: block->record = state->currentRecord; break;
    case EX_SET_ADD_RECORD: AddToSetEntry(block, table, state); break;
    case EX_SET_CREATE: ReportEntryError(block, CreateEmptySet(block->text, table)); break;
    case EX_SET_CLEAR: ReportEntryError(block, ClearSet(block->text)); break;
    case EX_RECORD_GOTO: GotoRecordEntry(block, table, state); break;
  }
}

}  // namespace

bool RecordEntry(int16_t code, EntryParamBlock* block) {
  // This first switch only decides whether the code belongs here, so foreign codes return false
  // before the guard is consulted. A new code must be added to this list as well as to its
  // handler, or it is never reached.
  switch (code) {
    case EX_RECORD_CREATE: case EX_RECORD_SAVE: case EX_RECORD_NEXT: case EX_RECORD_PREVIOUS:
    case EX_RECORD_GOTO_SELECTED: case EX_SELECTION_SIZE: case EX_SELECTION_DELETE: case EX_RECORD_FIRST:
    case EX_SELECTION_SORT: case EX_SELECTION_QUERY: case EX_SELECTION_BEFORE: case EX_SELECTION_AFTER:
    case EX_RECORD_DATA_GET: case EX_RECORD_DATA_SET: case EX_SET_FROM_SELECTION: case EX_SET_USE:
    case EX_RECORD_LOCKED: case EX_RECORD_READONLY_SET: case EX_RECORD_LOAD: case EX_RECORD_RELOAD_A:
    case EX_RECORD_RELOAD_B: case EX_TRUE_RESULT: case EX_RECORD_SELECTED_NUMBER:
    case EX_RECORD_NUMBER: case EX_SET_ADD_RECORD: case EX_SET_CREATE: case EX_SET_CLEAR: case EX_RECORD_GOTO:
    case EX_TABLE_BITMAPS_SYNC: case EX_SELECTION_TO_ARRAYS: case EX_NAMED_SELECTION_USE:
    case EX_NAMED_SELECTION_CLEAR: case EX_RELATE_THROUGH_PATH: case EX_RELATE_SELECTION:
    case EX_PROCESS_DEFAULT_TABLE:
      break;
    default: return false;
  }
  // When the guard answers true, the code counts as handled although its handler did not run.
  if (EntryGuardHolds(GuardOf(code))) return true;
  switch (code) {
    case EX_TRUE_RESULT: block->long1 = 1; break;
    case EX_PROCESS_DEFAULT_TABLE: block->first = CurrentCommandBlock()->defaultTable; break;
    // Table -1 is accepted and does nothing, so it is tested before the table check could refuse
    // it.
    case EX_TABLE_BITMAPS_SYNC:
      if (block->first != -1 && CheckEntryTable(block)) ReportEntryError(block, SyncTableBitmaps(block->first));
      break;
    case EX_NAMED_SELECTION_USE: NamedSelectionUse(block); break;
    case EX_NAMED_SELECTION_CLEAR: NamedSelectionClear(block); break;
    case EX_RELATE_THROUGH_PATH: block->flag = SelectThroughRelationPath(block->first, block->second) ? 1 : 0; break;
    case EX_RELATE_SELECTION: ReportEntryError(block, SelectRelatedRecords(block->first, block->second)); break;
    case EX_SELECTION_TO_ARRAYS: SelectionToArraysEntry(block); break;
    // The remaining codes share the table check in TableRecordEntry; those above either need no
    // table state or do their own checks.
    default: TableRecordEntry(code, block); break;
  }
  return true;
}
