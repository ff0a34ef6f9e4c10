/*
 * Turns query lines, an indexed value, an array of values or a formula into a bitmap with one bit
 * per record slot. Lines and formulas go through Scan, which puts the candidate records to a
 * RecordTest; value and array queries take their bits from the index and load no record. Deliver
 * then cuts the bitmap to the limit and hands it to the process's destination, while
 * FindQueryMatches stops at the bitmap. Delivery comes last and only when matching succeeded, and
 * errors leave through Fail so that EngineError holds them too.
 */
#include "engine/queries/run_query.h"

#include <cstring>
#include <vector>

#include "engine/indexes/index_access.h"
#include "engine/indexes/index_selections.h"
#include "engine/queries/query_scan.h"
#include "engine/queries/query_settings.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/strings/vuni_string.h"

namespace {

constexpr int32_t kScanProgressStep = 1024;
constexpr int16_t kQueryBitsTag = 0;

using Bits = std::vector<uint8_t>;

// Tests one record; `buffer` is null when the test needs no record.
struct RecordTest {
  virtual ~RecordTest() = default;
  virtual OSErr Matches(int32_t record, const RecordBuffer* buffer, bool* match) = 0;
  // Tests on the stored form alone: true when it could (no record buffer).
  virtual bool ReadsStoredForms() const { return false; }
  virtual bool MatchesStoredForm(int32_t, const uint8_t*, bool*) { return false; }
};

// The caller must have checked that the table has a state, since it is read here without a test.
// Record numbers outside 0 to slots - 1 are dropped, because they have no bit in the bitmap.
Bits SelectionCandidates(int16_t table, int32_t slots) {
  Bits bits(size_t(RecordBitmapBytes(slots)), 0);
  for (int32_t i = 0, n = CurrentTableState(table)->recordCount; i < n; ++i) {
    int32_t record = GetSelectedRecord(i, table);
    if (record >= 0 && record < slots) BitSet(bits.data(), record);
  }
  return bits;
}

// Walks the table's stored records (those of `within` when given) in record
// order and marks in *found those the test passes.
OSErr Scan(int16_t table, const Bits* within, bool load, RecordTest& test, Bits* found) {
  // The slot count is taken once and sizes *found. Records added beyond it while the scan gives
  // way are not visited.
  int32_t slots = TableSlotCount(table);
  Handle d = TableDescriptorOf(table);
  found->assign(size_t(RecordBitmapBytes(slots)), 0);
  OSErr err = 0;
  // Stored forms matter only when records have to be read at all; a test answered wholly by
  // indexes skips both ways of loading.
  const bool forms = load && test.ReadsStoredForms();
  StoredFormReader reader(table);
  for (int32_t r = 0; r < slots && !err; ++r) {
    // The first pause comes at slot 1024, then 2048 and so on; slot 0 is left out. The count is of
    // slots, not of candidates, so a scan of a small selection pauses as often as a full one.
    if (r % kScanProgressStep == 0 && r) {
      // Other processes may run (and write) while this one gives way.
      reader.Release();
      if (ProgressAndStopRequested(r, slots)) {
        // Leaves by break rather than return, so that the release and the final progress call
        // after the loop still run.
        err = kQueryStopped;
        break;
      }
    }
    // A bitmap shorter than the table is allowed: with 2 bytes it covers records 0 to 15, and
    // record 16 is passed over without reading beyond its end.
    if (within && (size_t(r) >= within->size() * 8 || !BitTest(within->data(), r))) continue;
    if (forms) {
      // The stored form straight from its page, no record buffer.
      const uint8_t* form = nullptr;
      int32_t size = 0;
      err = reader.Load(r, &form, &size);
      // An empty slot is normal in a walk over all slots. The error has to be cleared, or the loop
      // condition would end the scan there.
      if (err == kRecordDeleted) {
        err = 0;
        continue;
      }
      bool match = false;
      // False means that this record's form cannot decide, not that it fails to match; control
      // then falls through and tests the same record with a record buffer.
      if (!err && test.MatchesStoredForm(r, form, &match)) {
        if (match) BitSet(found->data(), r);
        continue;
      }
      if (err) break;
    }
    RecordBuffer* buffer = nullptr;
    // A deleted record clears the error and moves on; with any other error the same continue ends
    // the loop through its condition. When load is false the buffer stays null and the test gets
    // only the record number.
    if (load && (err = LoadRecordIntoBuffer(d, &buffer, r, table))) {
      if (err == kRecordDeleted) err = 0;
      continue;
    }
    bool match = false;
    err = test.Matches(r, buffer, &match);
    DisposeRecordBuffer(d, buffer);
    // A test that fails marks nothing, and its error stops the loop before the next slot.
    if (!err && match) BitSet(found->data(), r);
  }
  reader.Release();
  Host().Progress(0, 0);
  return err;
}

// Keeps the first `limit` found records (record order).
void ApplyQueryLimit(Bits* found) {
  // Runs before delivery, so a counting query also reports no more than the limit.
  int32_t limit = QueryLimit();
  if (limit < 1) return;
  int32_t kept = 0;
  // The walk does not stop at the limit, because the later bits must be cleared. With limit 2 and
  // records 3, 7 and 9 found, kept reaches 3 at record 9 and only that bit is cleared.
  for (size_t r = 0; r < found->size() * 8; ++r)
    if (BitTest(found->data(), int32_t(r)) && ++kept > limit) BitClear(found->data(), int32_t(r));
}

OSErr Deliver(int16_t table, Bits* found) {
  ApplyQueryLimit(found);
  // The destination takes a Handle, so the bits are copied into a temporary one. It remains ours
  // after delivery and is freed whether or not that succeeded.
  Handle bitmap = HeapNewHandle(int32_t(found->size()), kQueryBitsTag);
  if (!bitmap) return -108;
  std::memcpy(*bitmap, found->data(), found->size());
  OSErr err = DeliverQueryResult(table, bitmap);
  HeapDisposeHandle(bitmap);
  return err;
}

// Called only with a real error; successful queries return 0 without touching EngineError.
OSErr Fail(OSErr err) {
  EngineError = err;
  return err;
}

struct LinesTest : RecordTest {
  // Borrowed from MatchLines, whose vector must outlive the scan.
  const std::vector<PreparedLine>* lines;
  int16_t table;
  bool storedForms = false;
  OSErr Matches(int32_t record, const RecordBuffer* buffer, bool* match) override {
    return RecordMatches(*lines, table, record, buffer, match);
  }
  bool ReadsStoredForms() const override { return storedForms; }
  bool MatchesStoredForm(int32_t record, const uint8_t* form, bool* match) override {
    return RecordMatchesStoredForm(*lines, record, form, match);
  }
};

// Ignores the buffer and gives the formula the record number. A result that is not a Boolean, such
// as a number, ends the whole query with kQueryTypeMismatch instead of counting as no match.
struct FormulaTest : RecordTest {
  Handle tokens;
  int16_t table;
  OSErr Matches(int32_t record, const RecordBuffer*, bool* match) override {
    TaggedValue value{};
    OSErr err = Host().EvaluateFormula(tokens, table, record, &value);
    if (!err && value.tag != kTagBoolean) err = kQueryTypeMismatch;
    *match = !err && ValueBoolean(&value) != 0;
    return err;
  }
};

// Marks in *found the records whose key answers `key` (combined by mode).
OSErr SearchIndexKey(int32_t index, const SearchKey& key, Bits* found) {
  Handle bits = HeapNewHandle(int32_t(found->size()), kQueryBitsTag);
  if (!bits) return -108;
  // The handle starts with the bits found so far and the search adds to them by kSearchOr, so
  // calls for several keys build a union. The result is copied back only on success, leaving
  // *found unchanged after an error.
  std::memcpy(*bits, found->data(), found->size());
  OSErr err = IndexSearch(index, key, kCompareEqual, kSearchOr, bits);
  if (!err) std::memcpy(found->data(), *bits, found->size());
  HeapDisposeHandle(bits);
  return err;
}

// The index of a field of a table with a state here, or an error.
OSErr UsableIndex(int16_t table, int16_t field, int32_t* index, uint8_t* fieldType) {
  Handle d = TableDescriptorOf(table);
  // The state and descriptor are checked first because the field count is read from the
  // descriptor. Fields are numbered from 1, so 0 is refused as well as a number above the count.
  if (!d || !CurrentTableState(table)) return kTableNotValid;
  if (field < 1 || field > DescriptorFieldCount(d)) return kBadQueryField;
  *fieldType = FieldTypeOf(d, field);
  *index = FieldIndexNumber(table, field);
  IndexInfo info;
  // A field without an index, an index without info and a damaged index all give the same error.
  // There is no fallback to a scan here, unlike with query lines.
  if (*index <= 0 || !GetIndexInfo(*index, &info) || info.damaged) return kIndexNotAccessible;
  return 0;
}

// Array element i (1-based) as a value of the field's kind.
bool ArrayElementValue(const TaggedValue* array, int32_t i, TaggedValue* v) {
  *v = TaggedValue{};
  // The array's tag picks both the accessor and the scalar tag; the key is then made from this
  // value for the field's own type.
  switch (array->tag) {
    case kTagRealArray: v->tag = kTagReal; SetValueReal(v, ArrayGetReal(array, i)); return true;
    case kTagIntegerArray: v->tag = kTagInteger; SetValueInteger(v, ArrayGetWord(array, i)); return true;
    case kTagLongintArray: v->tag = kTagLongint; SetValueLongint(v, ArrayGetLong(array, i)); return true;
    case kTagBooleanArray: v->tag = kTagBoolean; SetValueBoolean(v, ArrayGetBoolean(array, i)); return true;
    case kTagDateArray: {
      VDateRecord date = ArrayGetDate(array, i);
      v->tag = kTagDate;
      SetValueDate(v, DateRec{date.day, date.month, date.year});
      return true;
    }
    case kTagTextArray: {
      VStr<80> text;
      ArrayGetText(array, i, &text);
      v->tag = kTagAlpha;
      text.GetPString(ValueString(v), 80, kCharSetMac);
      // The string's length is set apart from its characters, taken from the length byte that
      // GetPString has just written.
      SetValueStringLength(v, ValueString(v)[0]);
      return true;
    }
    // An array kind without a case here makes the caller report a type mismatch.
    default: return false;
  }
}

// The records (of `within` when given) that answer the lines.
OSErr MatchLines(int16_t table, const uint8_t* lines, const uint8_t* paths, int16_t count, bool useIndexes,
                 const Bits* within, Bits* found) {
  std::vector<PreparedLine> prepared;
  if (OSErr err = PrepareQueryLines(table, lines, paths, count, useIndexes, &prepared)) return err;
  // Has to come between preparing and scanning: it fills the matches bitmaps from which
  // RecordMatches answers the indexed lines.
  if (OSErr err = SearchLineIndexes(&prepared, TableSlotCount(table))) return err;
  LinesTest test;
  test.lines = &prepared;
  test.table = table;
  test.storedForms = LinesReadStoredForms(prepared, table);
  // One line without an index is enough to make the scan load records; only when all lines are
  // indexed is load false.
  return Scan(table, within, !AllLinesIndexed(prepared), test, found);
}

}  // namespace

OSErr RunQueryLines(int16_t table, const uint8_t* lines, const uint8_t* paths, int16_t count, bool useIndexes) {
  if (!CurrentTableState(table)) return Fail(kTableNotValid);
  // Success without delivery: the selection, the named sets and the count stay as they are, which
  // differs from a query that runs and finds nothing.
  if (count == 0) return 0;
  Bits within;
  bool inSelection = ProcessQuerySettings().inSelection != 0;
  // The selection is turned into a bitmap before matching starts, so changes to it during the scan
  // do not alter the candidates.
  if (inSelection) within = SelectionCandidates(table, TableSlotCount(table));
  Bits found;
  OSErr err = MatchLines(table, lines, paths, count, useIndexes, inSelection ? &within : nullptr, &found);
  if (!err) err = Deliver(table, &found);
  return err ? Fail(err) : OSErr(0);
}

OSErr FindQueryMatches(int16_t table, const uint8_t* lines, const uint8_t* paths, int16_t count, bool useIndexes,
                       std::vector<uint8_t>* found) {
  if (!CurrentTableState(table)) return Fail(kTableNotValid);
  OSErr err = MatchLines(table, lines, paths, count, useIndexes, nullptr, found);
  return err ? Fail(err) : OSErr(0);
}

OSErr RunQuery(int16_t table, int16_t, Handle lines, Handle paths, int16_t* count, int16_t, int16_t) {
  int16_t n = count ? *count : 0;
  // The sign is dropped, so a count of -3 runs three lines.
  if (n < 0) n = int16_t(-n);
  if (n == 0) return CurrentTableState(table) ? OSErr(0) : Fail(kTableNotValid);
  // The handle must hold all n lines before they are copied: three lines of 96 bytes need at least
  // 288. A larger handle is accepted and its tail ignored.
  if (n > kMaxQueryLines || !lines || HeapGetHandleSize(lines) < int32_t(n) * kQueryLineSize) return Fail(-50);
  // Path entries that do not cover every line are not used.
  bool withPaths = paths && HeapGetHandleSize(paths) >= int32_t(n) * kQueryPathEntrySize;
  // The query runs on copies, so changes to the caller's handles while the scan gives way do not
  // reach it.
  std::vector<uint8_t> lineCopy(reinterpret_cast<uint8_t*>(*lines),
                                reinterpret_cast<uint8_t*>(*lines) + size_t(n) * kQueryLineSize);
  std::vector<uint8_t> pathCopy;
  if (withPaths)
    pathCopy.assign(reinterpret_cast<uint8_t*>(*paths),
                    reinterpret_cast<uint8_t*>(*paths) + size_t(n) * kQueryPathEntrySize);
  return RunQueryLines(table, lineCopy.data(), withPaths ? pathCopy.data() : nullptr, n, true);
}

OSErr QueryByIndexedValue(int16_t table, int16_t field, const TaggedValue* value) {
  int32_t index = 0;
  uint8_t type = 0;
  if (OSErr err = UsableIndex(table, field, &index, &type)) return Fail(err);
  SearchKey key;
  // The value is converted to a key of the field's type before any search; a value that cannot be
  // converted fails the query with nothing delivered.
  if (SearchKeyFromValue(type, value, &key)) return Fail(kQueryTypeMismatch);
  Bits found(size_t(RecordBitmapBytes(TableSlotCount(table))), 0);
  OSErr err = SearchIndexKey(index, key, &found);
  if (!err) err = Deliver(table, &found);
  return err ? Fail(err) : OSErr(0);
}

OSErr QueryByKeyArray(int16_t table, int16_t field, const TaggedValue* array) {
  int32_t index = 0;
  uint8_t type = 0;
  if (OSErr err = UsableIndex(table, field, &index, &type)) return Fail(err);
  if (!array || !IsArrayTag(array)) return Fail(kQueryTypeMismatch);
  Bits found(size_t(RecordBitmapBytes(TableSlotCount(table))), 0);
  OSErr err = 0;
  // Elements are numbered from 1 and each adds its records to found, so repeated values change
  // nothing. One unusable element stops the loop and fails the whole query, even if earlier ones
  // matched. An array without elements still delivers an empty result.
  for (int32_t i = 1, n = ArrayCount(array); i <= n && !err; ++i) {
    TaggedValue value;
    SearchKey key;
    if (!ArrayElementValue(array, i, &value) || SearchKeyFromValue(type, &value, &key)) err = kQueryTypeMismatch;
    else err = SearchIndexKey(index, key, &found);
  }
  if (!err) err = Deliver(table, &found);
  return err ? Fail(err) : OSErr(0);
}

OSErr QueryByFormula(int16_t table, Handle tokens, Handle selectionBits, Handle) {
  if (!CurrentTableState(table) || !TableDescriptorOf(table)) return Fail(kTableNotValid);
  Bits within;
  // The bits are copied out of the handle, since evaluating formulas and giving way can run other
  // code during the scan.
  if (selectionBits)
    within.assign(reinterpret_cast<uint8_t*>(*selectionBits),
                  reinterpret_cast<uint8_t*>(*selectionBits) + HeapGetHandleSize(selectionBits));
  FormulaTest test;
  test.tokens = tokens;
  test.table = table;
  Bits found;
  // Loaded first, so that only existing records reach the formula.
  OSErr err = Scan(table, selectionBits ? &within : nullptr, true, test, &found);
  if (!err) err = Deliver(table, &found);
  return err ? Fail(err) : OSErr(0);
}
