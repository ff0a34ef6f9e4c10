/*
 * Selects, sorts and searches a table's records by walking a field's index with a cursor. Each
 * operation takes access to the index through HeldIndex, gathers its result aside during the walk
 * and changes the selection or the caller's bitmap only after the walk has ended without error.
 * Record numbers from the index are checked against the table's slots or the bitmap's size before
 * they are used. Failures go through Fail, which leaves the code in EngineError.
 */
#include "engine/indexes/index_selections.h"

#include <cstring>
#include <vector>

#include "engine/indexes/index_access.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/structure/field_types.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"
#include "foundation/text/text_compare.h"

namespace {

constexpr int16_t kSelectionTag = 3;  // the private heap's tag of selections

OSErr Fail(OSErr err) {
  EngineError = err;
  if (err == kIndexNotAccessible) EngineReportedError = kReportedIndexNotAccessible;
  return err;
}

// Takes the field's index; releases it when it goes.
struct HeldIndex {
  // Access is asked for only with a positive number and ended only if it was granted, on every way
  // out of the caller. Do not copy one: the copy would end the access a second time.
  int32_t index = -1;
  bool held = false;
  explicit HeldIndex(int32_t number) : index(number), held(number > 0 && BeginIndexAccess(number)) {}
  ~HeldIndex() {
    if (held) EndIndexAccess();
  }
};

// Calls visit(record) along the index until it answers false.
template <typename Visit>
OSErr WalkIndex(int32_t index, bool descending, Visit visit) {
  // A visitor that stops the walk early counts as success. When Next ends the loop, Error tells
  // the end of the index from a failure.
  IndexCursor cursor;
  if (OSErr err = cursor.Open(index, nullptr, descending)) return err;
  while (cursor.Next())
    if (!visit(cursor.Record())) return 0;
  return cursor.Error();
}

}  // namespace

OSErr SelectFirstByIndex(int16_t table, int16_t field, int32_t n) {
  // The sign carries the direction: table -3 means table 3 walked from its highest key.
  bool descending = table < 0;
  if (descending) table = int16_t(-table);
  if (!CurrentTableState(table)) return Fail(kTableNotValid);
  HeldIndex held(FieldIndexNumber(table, field));
  if (!held.held) return Fail(kIndexNotAccessible);
  Handle bitmap = HeapNewHandle(RecordBitmapBytes(0), kSelectionTag);
  if (!bitmap) return Fail(-108);
  OSErr err = InitRecordBitmap(bitmap, table);
  int32_t slots = TableSlotCount(table);
  int32_t marked = 0;
  // Without the test of n, the visitor would mark one record before comparing the count, so n of 0
  // leaves an empty bitmap. Records outside the slots do not count towards n. The bitmap keeps no
  // order: the index decides which records are chosen, not how they then stand.
  if (!err && n > 0) err = WalkIndex(held.index, descending, [&](int32_t record) {
    if (record >= 0 && record < slots) BitSet(*bitmap, record), ++marked;
    return marked < n;
  });
  if (!err) err = SelectionFromBitmap(bitmap, table);
  HeapDisposeHandle(bitmap);
  return err ? Fail(err) : OSErr(0);
}

bool SelectByIndexRange(int16_t table, int16_t field, int32_t n) { return SelectFirstByIndex(table, field, n) == 0; }

OSErr IndexSort(int16_t table, int16_t field, bool ascending) {
  TableState* state = CurrentTableState(table);
  if (!state) return Fail(kTableNotValid);
  HeldIndex held(FieldIndexNumber(table, field));
  if (!held.held) return Fail(kIndexNotAccessible);
  int32_t count = state->recordCount;
  int32_t slots = TableSlotCount(table);
  // Times each stored record stands in the selection (a list may repeat one).
  std::vector<int32_t> times(size_t(slots), 0);
  std::vector<int32_t> sorted, unindexed;
  // For the selection 7, 3, 7 the counts are one for 3 and two for 7; an index holding 3 before 7
  // then gives 3, 7, 7.
  for (int32_t i = 0; i < count; ++i) {
    int32_t record = GetSelectedRecord(i, table);
    if (record >= 0 && record < slots) ++times[size_t(record)];
    else unindexed.push_back(record);
  }
  OSErr err = WalkIndex(held.index, !ascending, [&](int32_t record) {
    if (record < 0 || record >= slots) return true;
    // Counting down to 0 means a second entry for the same record adds nothing.
    for (; times[size_t(record)] > 0; --times[size_t(record)]) sorted.push_back(record);
    return true;
  });
  if (err) return Fail(err);
  // Stored records the index misses keep their order after the others, as
  // the transaction's new records do.
  for (int32_t i = 0; i < count; ++i) {
    int32_t record = GetSelectedRecord(i, table);
    if (record >= 0 && record < slots && times[size_t(record)] > 0) --times[size_t(record)], sorted.push_back(record);
  }
  // Every position went either into a count or into unindexed, so sorted now has exactly count
  // records and the loop below stays in range.
  sorted.insert(sorted.end(), unindexed.begin(), unindexed.end());
  for (int32_t i = 0; i < count; ++i)
    if ((err = SetSelectedRecord(i, table, sorted[size_t(i)])) != 0) return Fail(err);
  state->position = 0;
  return 0;
}

OSErr IndexSearch(int32_t index, const SearchKey& key, int16_t comparator, int16_t mode, Handle bits) {
  IndexInfo info;
  if (!bits) return Fail(-50);
  if (!GetIndexInfo(index, &info)) return Fail(kIndexNotAccessible);
  uint8_t item[kMaxKeyItemSize] = {};
  if (OSErr err = KeyItemFromSearchKey(info.keyType, info.keySize, key, item)) return Fail(err);
  HeldIndex held(index);
  if (!held.held) return Fail(kIndexNotAccessible);
  // Two bytes of the handle's size are left out, so 34 bytes give 256 records; later records are
  // ignored.
  int32_t limit = (HeapGetHandleSize(bits) - 2) * 8;
  std::vector<uint8_t> matches(size_t(limit > 0 ? (limit + 7) / 8 : 0), 0);
  IndexCursor cursor;
  if (OSErr err = cursor.Open(index, nullptr, false)) return Fail(err);
  // An alpha key holding the wildcard is a pattern for = and #, as in queries.
  bool pattern = info.keyType == kFieldAlpha && std::memchr(item + 1, WildcardChar, item[0]) != nullptr;
  // Every entry is visited whatever the comparator, since "not equal" and patterns can match
  // anywhere in the index.
  while (cursor.Next()) {
    const uint8_t* entry = cursor.KeyItem();
    bool same = pattern ? CompareText(entry + 1, item + 1, entry[0], item[0], kCompareWithPattern) == kTextsEqual
                        : SameIndexKey(info.keyType, info.keySize, item, entry);
    // An entry held equal gets order equal, so it passes >= and <= but not > or <. With a search
    // key of 10 and an entry of 12 the order is "before", which makes the entry a match for >.
    int16_t order = same ? kKeyEqual : CompareIndexKey(item, entry, info.keyType, info.keySize);
    // order tells where the search key sorts against the entry's key.
    bool match = comparator == kCompareEqual           ? same
                 : comparator == kCompareNotEqual       ? !same
                 : comparator == kCompareGreater        ? order == kKeyBefore
                 : comparator == kCompareGreaterOrEqual ? order != kKeyAfter
                 : comparator == kCompareLess           ? order == kKeyAfter
                 : comparator == kCompareLessOrEqual    ? order != kKeyBefore
                                                        : false;
    int32_t record = cursor.Record();
    if (match && record >= 0 && record < limit) BitSet(matches.data(), record);
  }
  if (OSErr err = cursor.Error()) return Fail(err);
  // The pointer is read only now, so a move of the block during the walk cannot leave it stale.
  uint8_t* out = reinterpret_cast<uint8_t*>(*bits);
  for (int32_t r = 0; r < limit; ++r) {
    bool m = BitTest(matches.data(), r);
    // With bits 1100 and matches 1010, "except" leaves 0100, "and" leaves 1000, and any other mode
    // adds the matches, giving 1110. A record missing from the index never matches, so "and"
    // clears it and "except" keeps it.
    if (mode == kSearchExcept) {
      if (m) BitClear(out, r);
    } else if (mode == kSearchAnd) {
      if (!m) BitClear(out, r);
    } else if (m) {
      BitSet(out, r);
    }
  }
  return 0;
}
