// Records kept under a name: named sets and named selections.
//
// A named set is a bitmap of one table's record slots with a current record,
// in one private-heap handle laid out as it travels (request bodies and
// replies, 'SETT' documents), little-endian:
//   +0  32-bit next (always 0 in the block; the lists link sets themselves)
//   +4  16-bit table
//   +6  32-bit record slot count the bitmap covers
//   +10 32-bit current record (-1 none)
//   +14 name, a PString of at most 79 characters (80 bytes)
//   +94 16-bit spare (0)
//   +96 bitmap, (slots + 7) / 8 bytes, bit n = record n, least significant first
// A named selection is a copy of a table's current selection (a list of
// 32-bit record numbers in order) with its count, current position and the
// form flags.
//
// Both live in lists by name, matched with the language's name comparison:
// a name that begins with the interprocess prefix is in the server-wide list,
// any other in the running process's own list (Host().CurrentProcess()).
// Inside a transaction the records it created (18000000 + n) are kept in the
// transaction's copy of each set (transaction_sets.h) and answered with it.
//
// The lists own their blocks; the handle that FindNamedSet answers stays the
// list's. Creating under a name replaces what the name held.
//
// Errors (returned; the 16-bit form also left in EngineReportedError where
// said): 39 (kNoSuchSet) a missing set; -9977 (kNoNamedSelection, 84 as the
// language's run-time error) a missing named selection; 55590 from
// ClearNamedSelection; kSetsOfDifferentTables when combined sets are of two
// tables; kBadSetBlock for a block whose head does not match its size; -108
// memory; the selection services' codes. A failed call changes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

constexpr int32_t kNamedSetHeadSize = 96;
constexpr int32_t kSetTableOffset = 4;
constexpr int32_t kSetSlotsOffset = 6;
constexpr int32_t kSetCurrentOffset = 10;
constexpr int32_t kSetNameOffset = 14;
constexpr int16_t kSetNameMax = 79;
constexpr int16_t kNamedSelectionNameMax = 80;

constexpr OSErr kNoSuchSet = 39;
constexpr OSErr kNoNamedSelection = -9977;
constexpr uint16_t kReportedNoNamedSelection = 55590;
constexpr OSErr kSetsOfDifferentTables = int16_t(55570 - 65536);  // type mismatch
constexpr OSErr kBadSetBlock = -50;  // a damaged block or document

// The sets the engine itself fills.
extern const unsigned char kLockedSetName[];  // "LockedSet"
extern const unsigned char kUserSetName[];    // "UserSet"

// CombineSets operations.
enum SetOperation : int16_t {
  kSetIntersection = 0,
  kSetUnion = 1,
  kSetDifference = 2,  // A without B
};

// ---- named sets ----

// The set of that name, or null. FindSet is the same lookup.
Handle FindNamedSet(ConstStringPtr name);
inline Handle FindSet(ConstStringPtr name) { return FindNamedSet(name); }

// A set of the table's selection (its records below the slot count), the
// record at the 0-based position its current record (-1 when outside).
OSErr CreateSetFromSelection(ConstStringPtr name, int16_t table, int32_t position);
// A set of the bits of a record bitmap (record_bitmaps.h form; bits past the
// table's slots are dropped) with the given current record.
OSErr CreateSetFromBitmap(ConstStringPtr name, int16_t table, Handle bitmap, int32_t currentRecord);
// A set of the given record numbers (numbers outside the slots are left out).
OSErr CreateSetFromRecords(ConstStringPtr name, int16_t table, const int32_t* records, int32_t count);
// An empty set sized to the table's record slots.
OSErr CreateEmptySet(ConstStringPtr name, int16_t table);
// Adds (add true) or removes the table's current record; the set grows when
// the record is past its slots. 39 when missing, 55554 without a current
// record, kSetsOfDifferentTables when the set is of another table.
OSErr AddRemoveSetRecord(ConstStringPtr name, int16_t table, bool add);
inline OSErr AddRecordToSet(ConstStringPtr name, int16_t table, bool add) {
  return AddRemoveSetRecord(name, table, add);
}
// The same for a given record number instead of the current record (-1 and
// other negative numbers: 55554, as without a current record).
OSErr AddRemoveSetRecordNumber(ConstStringPtr name, int16_t table, int32_t record, bool add);
// Removes and frees the set of that name; nothing when there is none.
void RemoveSetFromList(ConstStringPtr name);
// 0, or 39 when there is no such set.
OSErr ClearSet(ConstStringPtr name);
// The set's table takes the set's existing records as its selection, in
// record order; *table and *current (either may be null) get the set's table
// and current record.
OSErr UseSet(ConstStringPtr name, int16_t* table, int32_t* current);
// C becomes A op B (C may be A or B); A and B must be sets of one table.
OSErr CombineSets(int16_t operation, ConstStringPtr a, ConstStringPtr b, ConstStringPtr c);
OSErr CopySet(ConstStringPtr source, ConstStringPtr destination);
// Whether the record's bit is set; false for a missing set.
bool SetHasRecord(ConstStringPtr name, int32_t record);
// Set bits within the slot count; 0 for a missing set.
int32_t SetRecordCount(ConstStringPtr name);
// The set's table; 0 for a missing set.
int16_t SetTable(ConstStringPtr name);

// A set block as it travels: checks the head against the size (name length,
// slot count, bitmap bytes). 0 or kBadSetBlock.
OSErr CheckSetBlock(const uint8_t* block, int32_t size);
// Installs a checked block as the set of the name at its +14, replacing a set
// of that name; the list takes the handle over. A bad block is refused and
// stays the caller's.
OSErr InstallSet(Handle set);

// One entry of a list of kept sets or named selections, as a client lists
// them: the name, the table and the records it holds (for a set, its bits
// within the table's record slots plus the transaction's copy).
struct NamedRecordsEntry {
  Str255 name;
  int16_t table;
  int32_t count;
};
// The running process's own sets (or named selections) and the server-wide
// ones, each in list order.
void NamedSetEntries(std::vector<NamedRecordsEntry>* own, std::vector<NamedRecordsEntry>* shared);
void NamedSelectionEntries(std::vector<NamedRecordsEntry>* own, std::vector<NamedRecordsEntry>* shared);

// ---- named selections ----

struct NamedSelection {
  Str255 name;       // at most 80 characters
  int16_t table;
  int32_t count;
  int32_t position;
  uint8_t formFlags;
  Handle records;    // count 32-bit record numbers, owned
};

// The named selection of that name, or null; *shared (may be null) tells
// whether it is in the server-wide list.
NamedSelection* FindNamedSelection(ConstStringPtr name, bool* shared = nullptr);
// Keeps a copy of the table's selection and position under the name.
OSErr CopyNamedSelection(int16_t table, ConstStringPtr name);
// The same, the table's selection then emptied (count 0, position 0).
OSErr CutNamedSelection(int16_t table, ConstStringPtr name);
// The named selection becomes its table's selection and position; *table
// (may be null) gets the table. -9977 when unknown.
OSErr UseNamedSelection(ConstStringPtr name, int16_t* table = nullptr);
// Removes it; 55590 (also in EngineReportedError) when unknown.
OSErr ClearNamedSelection(ConstStringPtr name);
// A new private-heap handle of its record numbers (the caller frees it), or
// null (EngineError -9977 unknown, -108 memory).
Handle NamedSelectionRecordList(ConstStringPtr name);

// Kinds of StoreRecordList.
constexpr int16_t kRecordListSelection = 0;
constexpr int16_t kRecordListNamedSelection = 1;
constexpr int16_t kRecordListNamedSet = 2;
// Makes the table's selection (kind 0, the record unloaded), a named
// selection (1) or a named set (2) of the numbers; other kinds do nothing.
OSErr StoreRecordList(int16_t table, ConstStringPtr name, int16_t kind, int32_t count, const int32_t* records);

// Frees every set and named selection of a process (at its end).
void ReleaseProcessNamedRecords(int16_t process);
// Frees the server-wide sets and named selections (the database closes).
void ReleaseSharedNamedRecords();
