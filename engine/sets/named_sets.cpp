/*
 * Stores sets and selections of records under names, for one process or shared by all. The name
 * alone decides which list is used, through SetsFor and SelectionsFor. A set is one heap block, a
 * head followed by a bitmap, so it has no order; a named selection is a record list with a
 * position. New entries are built completely and then put in the list, which owns them and frees
 * what they replace. A transaction's new records have no bit in a set: they go to a set copy tied
 * to the set's handle, which has to be forgotten before that handle is disposed.
 */
#include "engine/sets/named_sets.h"

#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "engine/records/current_record.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/structure/engine_host.h"
#include "engine/transactions/transaction_records.h"
#include "engine/transactions/transaction_sets.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"
#include "foundation/strings/pstring_names.h"
#include "foundation/text/name_compare.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"

const unsigned char kLockedSetName[] = "\x09LockedSet";
const unsigned char kUserSetName[] = "\x07UserSet";

namespace {

constexpr int16_t kSelectionTag = 3;  // the private heap's tag of selections
// 55554 does not fit a signed 16-bit OSErr; it is held as -9982, which has the same 16 bits.
constexpr OSErr kNoCurrentRecord = int16_t(55554 - 65536);
// A bitmap of this many slots stays below the heap's 32-bit sizes.
constexpr int32_t kMaxSetSlots = (INT32_MAX - kNamedSetHeadSize) / 8 * 8 - 8;

using SetList = std::vector<Handle>;
using SelectionList = std::vector<NamedSelection*>;

SetList sharedSets;
// Keyed by process number. Both maps gain an empty list the first time a process looks up a name
// of its own.
std::map<int16_t, SetList> processSets;
SelectionList sharedSelections;
std::map<int16_t, SelectionList> processSelections;

OSErr SetFail(OSErr err) {
  EngineError = err;
  return err;
}

bool IsShared(ConstStringPtr name) {
  if (name[0] >= 1 && name[1] == kInterprocessMark) return true;
  ConstStringPtr prefix = InterprocessPrefix();
  // An empty prefix must be ruled out first: comparing zero bytes succeeds and would make every
  // name shared. The length test keeps the comparison within the name.
  return prefix[0] > 0 && name[0] >= prefix[0] && std::memcmp(name + 1, prefix + 1, prefix[0]) == 0;
}

// Names match as the language compares them, where the looked-up name is a
// pattern ("@" matches any run). A name equal both ways is preferred, and
// only such a name is replaced when a set is made: a new set "A@" must not
// take the place of "ABC".
template <typename List, typename GetName>
int32_t IndexByName(const List& list, ConstStringPtr name, GetName nameOf, bool patterns) {
  // The exact pass covers the whole list before patterns are tried, so an equal name wins even
  // when an earlier entry matches the pattern.
  for (size_t i = 0; i < list.size(); ++i)
    if (NameCompare(nameOf(list[i]), name) == 0 && NameCompare(name, nameOf(list[i])) == 0) return int32_t(i);
  if (patterns)
    for (size_t i = 0; i < list.size(); ++i)
      if (NameCompare(nameOf(list[i]), name) == 0) return int32_t(i);
  return -1;
}

SetList& SetsFor(ConstStringPtr name) {
  return IsShared(name) ? sharedSets : processSets[Host().CurrentProcess()];
}

SelectionList& SelectionsFor(ConstStringPtr name) {
  return IsShared(name) ? sharedSelections : processSelections[Host().CurrentProcess()];
}

// ---- the set block ----

uint8_t* Block(Handle set) { return reinterpret_cast<uint8_t*>(*set); }
// Points into the block, so it has to be taken again after the set's handle is resized.
uint8_t* BitsOf(Handle set) { return Block(set) + kNamedSetHeadSize; }
int16_t TableOf(Handle set) { return int16_t(LoadLE16(Block(set) + kSetTableOffset)); }
int32_t SlotsOf(Handle set) { return int32_t(LoadLE32(Block(set) + kSetSlotsOffset)); }
int32_t CurrentOf(Handle set) { return int32_t(LoadLE32(Block(set) + kSetCurrentOffset)); }
ConstStringPtr NameOf(Handle set) { return Block(set) + kSetNameOffset; }
// Unlike RecordBitmapBytes this adds no two extra bytes: 21 slots take 3 bytes here and 5 there.
int32_t BitmapBytes(int32_t slots) { return (slots + 7) / 8; }

// A new block with every bit clear, or null (EngineError -108).
Handle NewSetBlock(ConstStringPtr name, int16_t table, int32_t slots, int32_t current) {
  // The limit is checked before any size is computed, so head plus bitmap cannot overflow.
  if (slots < 0 || slots > kMaxSetSlots) {
    EngineError = qzerr::kMemFull;
    return nullptr;
  }
  Handle set = HeapNewHandle(kNamedSetHeadSize + BitmapBytes(slots), kSelectionTag);
  if (!set) {
    EngineError = qzerr::kMemFull;
    return nullptr;
  }
  uint8_t* p = Block(set);
  std::memset(p, 0, size_t(kNamedSetHeadSize + BitmapBytes(slots)));
  StoreLE16(p + kSetTableOffset, uint16_t(table));
  StoreLE32(p + kSetSlotsOffset, uint32_t(slots));
  StoreLE32(p + kSetCurrentOffset, uint32_t(current));
  // A longer name is cut, not refused; IndexOfSet cuts the looked-up name the same way, so the
  // full name still finds the set.
  uint8_t length = name[0] > kSetNameMax ? uint8_t(kSetNameMax) : name[0];
  p[kSetNameOffset] = length;
  std::memcpy(p + kSetNameOffset + 1, name + 1, length);
  return set;
}

int32_t IndexOfSet(const SetList& list, ConstStringPtr name, bool patterns = true) {
  // Names are kept cut to their room: a longer one is looked up as it was kept.
  Str255 kept;
  kept[0] = name[0] > kSetNameMax ? uint8_t(kSetNameMax) : name[0];
  std::memcpy(kept + 1, name + 1, kept[0]);
  return IndexByName(list, kept, NameOf, patterns);
}

// Puts the block in the list of its name, freeing a set it replaces.
void Install(Handle set) {
  SetList& list = SetsFor(NameOf(set));
  // Takes over the handle: the list frees it later, so the caller must not dispose of it. Patterns
  // are off here, so only an equal name is replaced.
  int32_t i = IndexOfSet(list, NameOf(set), false);
  if (i >= 0) {
    // The copies are reached through the handle, so they are dropped while it is still valid.
    ForgetSetCopies(list[size_t(i)]);
    HeapDisposeHandle(list[size_t(i)]);
    list[size_t(i)] = set;
  } else {
    list.push_back(set);
  }
}

OSErr ValidTable(int16_t table) {
  return CurrentTableState(table) ? OSErr(0) : SetFail(kTableNotValid);
}

// ---- named selections ----

void FreeSelection(NamedSelection* selection) {
  if (selection->records) HeapDisposeHandle(selection->records);
  delete selection;
}

int32_t IndexOfSelection(const SelectionList& list, ConstStringPtr name, bool patterns = true) {
  // As for sets: a name longer than its room is looked up as it was kept.
  Str255 cut;
  cut[0] = name[0] > kNamedSelectionNameMax ? uint8_t(kNamedSelectionNameMax) : name[0];
  std::memcpy(cut + 1, name + 1, cut[0]);
  return IndexByName(list, cut, [](const NamedSelection* kept) { return ConstStringPtr(kept->name); }, patterns);
}

// Keeps the records under the name, replacing a named selection of that name.
OSErr KeepSelection(ConstStringPtr name, int16_t table, const int32_t* records, int32_t count,
                    int32_t position) {
  // Keeps count * 4 within 32 bits.
  if (count < 0 || count > (INT32_MAX - 4) / 4) return SetFail(qzerr::kMemFull);
  Handle list = HeapNewHandle(count * 4, kSelectionTag);
  if (!list) return SetFail(qzerr::kMemFull);
  // With no records the source pointer may be null, so it is not touched.
  if (count > 0) std::memcpy(*list, records, size_t(count) * 4);
  auto* kept = new (std::nothrow) NamedSelection{};
  if (!kept) {
    HeapDisposeHandle(list);
    return SetFail(qzerr::kMemFull);
  }
  uint8_t length = name[0] > kNamedSelectionNameMax ? uint8_t(kNamedSelectionNameMax) : name[0];
  kept->name[0] = length;
  std::memcpy(kept->name + 1, name + 1, length);
  kept->table = table;
  kept->count = count;
  kept->position = position;
  kept->records = list;
  SelectionList& all = SelectionsFor(kept->name);
  int32_t i = IndexOfSelection(all, kept->name, false);
  if (i >= 0) {
    // The old selection is freed only after both allocations for the new one have succeeded, so
    // running out of memory leaves it usable.
    FreeSelection(all[size_t(i)]);
    all[size_t(i)] = kept;
  } else {
    all.push_back(kept);
  }
  return 0;
}

// The table's selection as a list of record numbers.
OSErr ReadSelection(int16_t table, std::vector<int32_t>* records) {
  TableState* state = CurrentTableState(table);
  if (!state) return SetFail(kTableNotValid);
  records->resize(size_t(state->recordCount));
  // Unset positions come back as -1 and are kept as such, so positions still line up.
  for (int32_t i = 0; i < state->recordCount; ++i) (*records)[size_t(i)] = GetSelectedRecord(i, table);
  return 0;
}

// The table's selection becomes the records, in that order, at position 0.
OSErr SelectRecords(int16_t table, const int32_t* records, int32_t count) {
  // The size is set first because SetSelectedRecord refuses positions at or beyond the count. If a
  // bitmap of the same count is still in place, the first store turns it into a list.
  if (OSErr err = SetSelectionSize(table, count)) return err;
  for (int32_t i = 0; i < count; ++i)
    if (OSErr err = SetSelectedRecord(i, table, records[i])) return err;
  return 0;
}

}  // namespace

// ---- named sets ----

Handle FindNamedSet(ConstStringPtr name) {
  SetList& list = SetsFor(name);
  // Patterns are allowed here, so "A@" finds the first set whose name starts with A unless one has
  // exactly that name. The result is the list's own handle, valid until the set is replaced or
  // removed.
  int32_t i = IndexOfSet(list, name);
  return i >= 0 ? list[size_t(i)] : nullptr;
}

OSErr CreateSetFromBitmap(ConstStringPtr name, int16_t table, Handle bitmap, int32_t currentRecord) {
  if (OSErr err = ValidTable(table)) return err;
  int32_t slots = TableSlotCount(table);
  Handle set = NewSetBlock(name, table, slots, currentRecord);
  if (!set) return qzerr::kMemFull;
  int32_t have = bitmap ? HeapGetHandleSize(bitmap) : 0;
  int32_t bytes = BitmapBytes(slots);
  // Cuts off the two extra bytes of a record bitmap. A null or shorter bitmap leaves the remaining
  // bits clear, as NewSetBlock made them.
  if (have > bytes) have = bytes;
  if (have > 0) std::memcpy(BitsOf(set), *bitmap, size_t(have));
  // Bits past the last slot in the last byte belong to no record.
  if (have == bytes && slots % 8) BitsOf(set)[bytes - 1] &= uint8_t((1u << (slots % 8)) - 1);
  Install(set);
  return 0;
}

OSErr CreateSetFromSelection(ConstStringPtr name, int16_t table, int32_t position) {
  if (OSErr err = ValidTable(table)) return err;
  Handle bitmap = HeapNewHandle(0, kSelectionTag);
  if (!bitmap) return SetFail(qzerr::kMemFull);
  // Gives the temporary handle its size and clears it; FillBitmapFromSelection only adds bits.
  OSErr err = InitRecordBitmap(bitmap, table);
  if (!err) err = FillBitmapFromSelection(bitmap, table);
  // The set's current record is the one at the given position, or -1 when the position is outside
  // the selection.
  if (!err) err = CreateSetFromBitmap(name, table, bitmap, GetSelectedRecord(position, table));
  // CreateSetFromBitmap copied the bytes, so the temporary is disposed of on success and failure
  // alike.
  HeapDisposeHandle(bitmap);
  // The bitmap covers only the table's slots, so the transaction's new records in the selection
  // are passed on separately.
  if (!err) CopySelectionIntoSetCopy(FindNamedSet(name), table);
  return err;
}

OSErr CreateSetFromRecords(ConstStringPtr name, int16_t table, const int32_t* records, int32_t count) {
  if (OSErr err = ValidTable(table)) return err;
  int32_t slots = TableSlotCount(table);
  Handle set = NewSetBlock(name, table, slots, -1);
  if (!set) return qzerr::kMemFull;
  for (int32_t i = 0; i < count; ++i)
    if (records[i] >= 0 && records[i] < slots) BitSet(BitsOf(set), records[i]);
  Install(set);
  // The full list is handed on because the loop above skipped numbers outside the slots. A record
  // given twice sets the same bit twice, without effect.
  AddRecordsToSetCopy(set, records, count);
  return 0;
}

OSErr CreateEmptySet(ConstStringPtr name, int16_t table) {
  return CreateSetFromRecords(name, table, nullptr, 0);
}

OSErr AddRemoveSetRecord(ConstStringPtr name, int16_t table, bool add) {
  // Checked before the table, so a missing set is the error reported when both are wrong.
  if (!FindNamedSet(name)) return SetFail(kNoSuchSet);
  TableState* state = CurrentTableState(table);
  if (!state) return SetFail(kTableNotValid);
  return AddRemoveSetRecordNumber(name, table, state->currentRecord, add);
}

OSErr AddRemoveSetRecordNumber(ConstStringPtr name, int16_t table, int32_t record, bool add) {
  Handle set = FindNamedSet(name);
  if (!set) return SetFail(kNoSuchSet);
  if (!CurrentTableState(table)) return SetFail(kTableNotValid);
  // The bits stand for records of the set's own table only.
  if (TableOf(set) != table) return SetFail(kSetsOfDifferentTables);
  // New records of a running transaction live in the set copy. Outside a transaction such a number
  // falls through to the error below.
  if (record >= kFirstTransactionRecord && TransactionRunning()) {
    ChangeSetCopy(set, record, add);
    return 0;
  }
  if (record < 0 || record >= kFirstTransactionRecord) return SetFail(kNoCurrentRecord);
  int32_t slots = SlotsOf(set);
  if (record >= slots) {
    // A record past the set's end is already absent, so removing it succeeds without growing
    // anything.
    if (!add) return 0;
    // Grows to the table's present slot count to spare repeated resizing, and at least far enough
    // for the record. A set of 100 slots in a table of 130 that gains record 120 goes from 13 to
    // 17 bytes.
    int32_t grown = TableSlotCount(table) > record ? TableSlotCount(table) : record + 1;
    int32_t oldBytes = BitmapBytes(slots);
    if (OSErr err = HeapSetHandleSize(set, kNamedSetHeadSize + BitmapBytes(grown))) return SetFail(err);
    std::memset(BitsOf(set) + oldBytes, 0, size_t(BitmapBytes(grown) - oldBytes));
    // The slot count follows the resize and the clearing, so it never covers bytes that are
    // missing or not yet cleared.
    StoreLE32(Block(set) + kSetSlotsOffset, uint32_t(grown));
  }
  if (add)
    BitSet(BitsOf(set), record);
  else
    BitClear(BitsOf(set), record);
  return 0;
}

void RemoveSetFromList(ConstStringPtr name) {
  SetList& list = SetsFor(name);
  int32_t i = IndexOfSet(list, name);
  // A missing set is no error here; ClearSet is the variant that reports it.
  if (i < 0) return;
  ForgetSetCopies(list[size_t(i)]);
  HeapDisposeHandle(list[size_t(i)]);
  list.erase(list.begin() + i);
}

OSErr ClearSet(ConstStringPtr name) {
  if (!FindNamedSet(name)) return SetFail(kNoSuchSet);
  RemoveSetFromList(name);
  return 0;
}

OSErr UseSet(ConstStringPtr name, int16_t* table, int32_t* current) {
  Handle set = FindNamedSet(name);
  if (!set) return SetFail(kNoSuchSet);
  int16_t setTable = TableOf(set);
  if (OSErr err = ValidTable(setTable)) return err;
  int32_t slots = SlotsOf(set);
  int32_t tableSlots = TableSlotCount(setTable);
  // Both limits apply: the set has no bits past its own slots, and the table may have fewer slots
  // than the set.
  if (slots > tableSlots) slots = tableSlots;
  // Only records that still exist are selected: a set keeps the bits of
  // records deleted since it was made.
  Handle existing = HeapNewHandle(RecordBitmapBytes(slots), kSelectionTag);
  if (!existing) return SetFail(qzerr::kMemFull);
  std::memset(*existing, 0, size_t(RecordBitmapBytes(slots)));
  for (int32_t r = 0; r < slots; ++r) {
    int32_t address = 0;
    // Only a result of 1 from GetRecordAddress counts as an existing record.
    if (BitTest(BitsOf(set), r) && GetRecordAddress(r, setTable, &address) == 1) BitSet(*existing, r);
  }
  OSErr err = SelectionFromBitmap(existing, setTable);
  HeapDisposeHandle(existing);
  // Has to follow SelectionFromBitmap, which replaces the whole selection and would discard
  // records appended before it.
  if (!err) err = AppendSetCopyToSelection(set, setTable);
  if (err) return err;
  if (table) *table = setTable;
  // This is the number stored in the set; it can be -1, and it is not checked against the records
  // just selected.
  if (current) *current = CurrentOf(set);
  return 0;
}

OSErr CombineSets(int16_t operation, ConstStringPtr a, ConstStringPtr b, ConstStringPtr c) {
  Handle setA = FindNamedSet(a);
  Handle setB = FindNamedSet(b);
  if (!setA || !setB) return SetFail(kNoSuchSet);
  if (TableOf(setA) != TableOf(setB)) return SetFail(kSetsOfDifferentTables);
  if (operation < kSetIntersection || operation > kSetDifference) return SetFail(qzerr::kParam);
  int32_t slotsA = SlotsOf(setA);
  int32_t slotsB = SlotsOf(setB);
  // The result covers the longer of the two sets; a shorter one reads as clear beyond its end, so
  // records found only in the longer one survive a union.
  int32_t slots = slotsA > slotsB ? slotsA : slotsB;
  Handle result = NewSetBlock(c, TableOf(setA), slots, CurrentOf(setA));
  if (!result) return qzerr::kMemFull;
  const uint8_t* bitsA = BitsOf(setA);
  const uint8_t* bitsB = BitsOf(setB);
  uint8_t* out = BitsOf(result);
  for (int32_t i = 0; i < BitmapBytes(slots); ++i) {
    uint8_t x = i < BitmapBytes(slotsA) ? bitsA[i] : 0;
    uint8_t y = i < BitmapBytes(slotsB) ? bitsB[i] : 0;
    // For bytes x = 7 and y = 5 the intersection is 5, the union 7 and the difference 2. The last
    // branch needs no test because the operation was range-checked above.
    out[i] = operation == kSetIntersection ? uint8_t(x & y)
             : operation == kSetUnion      ? uint8_t(x | y)
                                           : uint8_t(x & ~y);
  }
  Install(result);  // C may be A or B: both are read above
  return 0;
}

OSErr CopySet(ConstStringPtr source, ConstStringPtr destination) {
  Handle set = FindNamedSet(source);
  if (!set) return SetFail(kNoSuchSet);
  int32_t slots = SlotsOf(set);
  // The copy is complete before Install frees anything, so copying a set onto its own name works.
  Handle copy = NewSetBlock(destination, TableOf(set), slots, CurrentOf(set));
  if (!copy) return qzerr::kMemFull;
  std::memcpy(BitsOf(copy), BitsOf(set), size_t(BitmapBytes(slots)));
  CopySetCopy(set, copy);  // before Install, which forgets the source's when it is replaced
  Install(copy);
  return 0;
}

bool SetHasRecord(ConstStringPtr name, int32_t record) {
  Handle set = FindNamedSet(name);
  // Numbers in the transaction's range have no bit in the block, so the set copy answers for them.
  if (set && record >= kFirstTransactionRecord) return SetCopyHasRecord(set, record);
  return set && record >= 0 && record < SlotsOf(set) && BitTest(BitsOf(set), record);
}

int32_t SetRecordCount(ConstStringPtr name) {
  Handle set = FindNamedSet(name);
  // Counts bits as stored, including those of records deleted since, so UseSet can select fewer.
  return set ? BitCount(BitsOf(set), SlotsOf(set)) + SetCopyCount(set) : 0;
}

int16_t SetTable(ConstStringPtr name) {
  Handle set = FindNamedSet(name);
  return set ? TableOf(set) : 0;
}

OSErr CheckSetBlock(const uint8_t* block, int32_t size) {
  // Order matters: the size must cover the head before its fields are read, and the slot count
  // must be in range before BitmapBytes computes with it.
  if (!block || size < kNamedSetHeadSize) return kBadSetBlock;
  int32_t slots = int32_t(LoadLE32(block + kSetSlotsOffset));
  if (slots < 0 || slots > kMaxSetSlots) return kBadSetBlock;
  // The size must match exactly; a shorter block would let later reads run past its end.
  if (size != kNamedSetHeadSize + BitmapBytes(slots)) return kBadSetBlock;
  int16_t table = int16_t(LoadLE16(block + kSetTableOffset));
  if (table < 1 || table > 255) return kBadSetBlock;
  uint8_t length = block[kSetNameOffset];
  if (length == 0 || length > kSetNameMax) return kBadSetBlock;
  return 0;
}

OSErr InstallSet(Handle set) {
  if (!set || !*set) return SetFail(kBadSetBlock);
  if (CheckSetBlock(Block(set), HeapGetHandleSize(set))) return SetFail(kBadSetBlock);
  // Clears the first four bytes whatever the block brought with it.
  StoreLE32(Block(set), 0);
  // The list owns the handle from here; after a failed check above it still belongs to the caller.
  Install(set);
  return 0;
}

void NamedSetEntries(std::vector<NamedRecordsEntry>* own, std::vector<NamedRecordsEntry>* shared) {
  auto fill = [](const SetList& list, std::vector<NamedRecordsEntry>* out) {
    out->clear();
    for (Handle set : list) {
      NamedRecordsEntry e{};
      std::memcpy(e.name, NameOf(set), size_t(NameOf(set)[0]) + 1);
      e.table = TableOf(set);
      int32_t slots = SlotsOf(set);
      // Bits past the table's present slots are not counted. When the table has no state, the
      // set's own slot count is used.
      int32_t tableSlots = CurrentTableState(e.table) ? TableSlotCount(e.table) : slots;
      e.count = BitCount(BitsOf(set), slots < tableSlots ? slots : tableSlots) + SetCopyCount(set);
      out->push_back(e);
    }
  };
  // Looked up with find so that merely listing the entries does not create an empty list for the
  // process.
  auto mine = processSets.find(Host().CurrentProcess());
  if (own) fill(mine != processSets.end() ? mine->second : SetList{}, own);
  if (shared) fill(sharedSets, shared);
}

void NamedSelectionEntries(std::vector<NamedRecordsEntry>* own, std::vector<NamedRecordsEntry>* shared) {
  auto fill = [](const SelectionList& list, std::vector<NamedRecordsEntry>* out) {
    out->clear();
    for (const NamedSelection* kept : list) {
      NamedRecordsEntry e{};
      std::memcpy(e.name, kept->name, size_t(kept->name[0]) + 1);
      e.table = kept->table;
      e.count = kept->count;
      out->push_back(e);
    }
  };
  auto mine = processSelections.find(Host().CurrentProcess());
  if (own) fill(mine != processSelections.end() ? mine->second : SelectionList{}, own);
  if (shared) fill(sharedSelections, shared);
}

// ---- named selections ----

NamedSelection* FindNamedSelection(ConstStringPtr name, bool* shared) {
  bool isShared = IsShared(name);
  // Tells which kind of name was given even when no selection is found.
  if (shared) *shared = isShared;
  SelectionList& list = SelectionsFor(name);
  int32_t i = IndexOfSelection(list, name);
  return i >= 0 ? list[size_t(i)] : nullptr;
}

OSErr CopyNamedSelection(int16_t table, ConstStringPtr name) {
  std::vector<int32_t> records;
  if (OSErr err = ReadSelection(table, &records)) return err;
  return KeepSelection(name, table, records.data(), int32_t(records.size()),
                       CurrentTableState(table)->position);
}

OSErr CutNamedSelection(int16_t table, ConstStringPtr name) {
  // Copied before the selection is emptied, so a failed copy loses nothing.
  if (OSErr err = CopyNamedSelection(table, name)) return err;
  if (OSErr err = SetSelectionSize(table, 0)) return err;
  // SetSelectionSize leaves the position alone, so it is reset here.
  CurrentTableState(table)->position = 0;
  return 0;
}

OSErr UseNamedSelection(ConstStringPtr name, int16_t* table) {
  NamedSelection* kept = FindNamedSelection(name);
  if (!kept) return SetFail(kNoNamedSelection);
  if (OSErr err = ValidTable(kept->table)) return err;
  if (OSErr err = SelectRecords(kept->table, reinterpret_cast<int32_t*>(*kept->records), kept->count))
    return err;
  TableState* state = CurrentTableState(kept->table);
  // A stored position that no longer falls inside the list becomes 0, as it does for an empty one.
  state->position = kept->position >= 0 && kept->position < kept->count ? kept->position : 0;
  if (table) *table = kept->table;
  return 0;
}

OSErr ClearNamedSelection(ConstStringPtr name) {
  SelectionList& list = SelectionsFor(name);
  int32_t i = IndexOfSelection(list, name);
  if (i < 0) {
    EngineReportedError = kReportedNoNamedSelection;
    // The code is folded into a signed 16-bit value for the return, while EngineReportedError gets
    // it unfolded.
    return int16_t(kReportedNoNamedSelection - 65536);
  }
  FreeSelection(list[size_t(i)]);
  list.erase(list.begin() + i);
  return 0;
}

Handle NamedSelectionRecordList(ConstStringPtr name) {
  NamedSelection* kept = FindNamedSelection(name);
  if (!kept) {
    EngineError = kNoNamedSelection;
    return nullptr;
  }
  // The caller owns this copy and disposes of it; the named selection keeps its own list. Null
  // means either no such name or no memory, and EngineError tells which.
  Handle copy = HeapNewHandle(kept->count * 4, kSelectionTag);
  if (!copy) {
    EngineError = qzerr::kMemFull;
    return nullptr;
  }
  if (kept->count > 0) std::memcpy(*copy, *kept->records, size_t(kept->count) * 4);
  return copy;
}

OSErr StoreRecordList(int16_t table, ConstStringPtr name, int16_t kind, int32_t count, const int32_t* records) {
  if (count < 0) return SetFail(qzerr::kParam);
  switch (kind) {
    case kRecordListSelection:
      if (OSErr err = ValidTable(table)) return err;
      // The current record is unloaded before the selection it belongs to is replaced.
      UnloadRecord(table);
      return SelectRecords(table, records, count);
    case kRecordListNamedSelection:
      if (OSErr err = ValidTable(table)) return err;
      return KeepSelection(name, table, records, count, 0);
    case kRecordListNamedSet:
      // A set keeps neither order nor repeats, and CreateSetFromRecords checks the table itself.
      return CreateSetFromRecords(name, table, records, count);
    default:
      // An unknown kind is ignored and reported as success.
      return 0;
  }
}

namespace {

void FreeAll(SetList* sets, SelectionList* selections) {
  for (Handle set : *sets) {
    // Set copies go before their handle, in the same order as in Install and RemoveSetFromList.
    ForgetSetCopies(set);
    HeapDisposeHandle(set);
  }
  sets->clear();
  for (NamedSelection* kept : *selections) FreeSelection(kept);
  selections->clear();
}

}  // namespace

void ReleaseProcessNamedRecords(int16_t process) {
  FreeAll(&processSets[process], &processSelections[process]);
  // FreeAll only empties the lists; erasing drops the map entries too, including those the line
  // above may just have created.
  processSets.erase(process);
  processSelections.erase(process);
}

void ReleaseSharedNamedRecords() { FreeAll(&sharedSets, &sharedSelections); }
