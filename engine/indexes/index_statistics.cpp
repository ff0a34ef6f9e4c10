/*
 * Computes the sum, average, maximum or minimum of an indexed field over a table's selection, and
 * fills an array with the field's distinct values. Index walks first turn the selection into a
 * bitmap and test the record of an entry against it, since the index runs in key order and not in
 * selection order. Distinct values can also come from the selected records themselves, whose keys
 * are then sorted. Both routes give fixed-size key items in key order, so comparing neighbours is
 * enough to drop duplicates. IndexStatistic expects the caller to hold the index;
 * DistinctFieldValues takes and releases it itself.
 */
#include "engine/indexes/index_statistics.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/indexes/index_access.h"
#include "engine/indexes/index_key.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/engine_error.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/strings/vuni_string.h"

namespace {

using KeyItem = std::array<uint8_t, kMaxKeyItemSize>;

// The stored records of the table's selection, one bit each.
std::vector<uint8_t> SelectionBits(int16_t table, int32_t* slots) {
  *slots = TableSlotCount(table);
  std::vector<uint8_t> bits(size_t(RecordBitmapBytes(*slots)), 0);
  for (int32_t i = 0, n = CurrentTableState(table)->recordCount; i < n; ++i) {
    int32_t record = GetSelectedRecord(i, table);
    // A number outside 0 to slots - 1 has no bit, so it is passed over rather than written beyond
    // the vector.
    if (record >= 0 && record < *slots) BitSet(bits.data(), record);
  }
  return bits;
}

TaggedValue KeyValue(uint8_t fieldType, const uint8_t* item) {
  SearchKey key;
  SearchKeyFromKeyItem(fieldType, item, &key);
  TaggedValue value{};
  SearchKeyToValue(key, &value);
  return value;
}

// Answers false for a type without an array kind here or an array whose tag does not fit, which
// the caller turns into -50. Elements count from 1: the caller passes i + 1.
bool StoreElement(TaggedValue* array, int32_t i, uint8_t fieldType, const TaggedValue& v) {
  switch (fieldType) {
    case kFieldReal:
    case kFieldInteger64: ArraySetReal(array, i, ValueAsNumber(&v)); return array->tag == kTagRealArray;
    case kFieldInteger: ArraySetWord(array, i, ValueInteger(&v)); return array->tag == kTagIntegerArray;
    case kFieldLongint:
    case kFieldTime: ArraySetLong(array, i, ValueLongint(&v)); return array->tag == kTagLongintArray;
    case kFieldBoolean: ArraySetBoolean(array, i, ValueBoolean(&v) != 0); return array->tag == kTagBooleanArray;
    case kFieldDate: {
      DateRec d = ValueDate(&v);
      ArraySetDate(array, i, VDateRecord{d.day, d.month, d.year});
      return array->tag == kTagDateArray;
    }
    case kFieldAlpha: {
      VStr<80> text;
      text.SetMacPString(ValueString(&v));
      ArraySetText(array, i, &text);
      return array->tag == kTagTextArray;
    }
    default: return false;
  }
}

// Key items of the field of the selected records, in key order.
OSErr ScanKeyItems(int16_t table, int16_t field, uint8_t fieldType, int16_t keySize, std::vector<KeyItem>* items) {
  Handle d = TableDescriptorOf(table);
  for (int32_t i = 0, n = CurrentTableState(table)->recordCount; i < n; ++i) {
    int32_t record = GetSelectedRecord(i, table);
    // An index holds no records of the running transaction, so leaving them out makes this route
    // give the same values as the index walk.
    if (record < 0 || record >= kFirstTransactionRecord) continue;
    RecordBuffer* buffer = nullptr;
    if (OSErr err = LoadRecordIntoBuffer(d, &buffer, record, table)) return err;
    KeyItem item{};
    // The error is held until the buffer is disposed, so a key that cannot be made does not leak
    // the buffer.
    OSErr err = KeyItemFromRecord(d, buffer, field, fieldType, keySize, item.data());
    DisposeRecordBuffer(d, buffer);
    if (err) return err;
    items->push_back(item);
  }
  // Sorting brings values held equal side by side, as the neighbour test in DistinctFieldValues
  // needs. Being stable, it leaves items that compare equal in selection order.
  std::stable_sort(items->begin(), items->end(), [&](const KeyItem& a, const KeyItem& b) {
    return CompareIndexKey(a.data(), b.data(), fieldType, keySize) == kKeyBefore;
  });
  return 0;
}

OSErr IndexKeyItems(int16_t table, int32_t index, std::vector<KeyItem>* items) {
  IndexInfo info;
  // The bitmap is numbered by this table's records, so entries of another table's index would
  // match the wrong bits.
  if (!GetIndexInfo(index, &info) || info.table != table) return kIndexNotAccessible;
  int32_t slots = 0;
  std::vector<uint8_t> selected = SelectionBits(table, &slots);
  IndexCursor cursor;
  if (OSErr err = cursor.Open(index, nullptr, false)) return err;
  while (cursor.Next()) {
    int32_t record = cursor.Record();
    if (record < 0 || record >= slots || !BitTest(selected.data(), record)) continue;
    // Bytes past keySize stay zero; the entries arrive in key order, so no sort follows.
    KeyItem item{};
    std::copy(cursor.KeyItem(), cursor.KeyItem() + info.keySize, item.begin());
    items->push_back(item);
  }
  return cursor.Error();
}

}  // namespace

// The keys are read as the index holds them, whatever type the caller names.
double IndexStatistic(int16_t mode, uint8_t, int16_t table, int32_t currentRecord, double currentValue,
                      int32_t index) {
  const TableState* state = CurrentTableState(table);
  IndexInfo info;
  if (!state || !GetIndexInfo(index, &info) || info.table != table) {
    EngineError = kIndexNotAccessible;
    EngineReportedError = kReportedIndexNotAccessible;
    return 0;
  }
  if (state->recordCount <= 0) return 0;
  bool hasCurrent = currentRecord >= 0;
  double result = hasCurrent                      ? currentValue
                  : mode == kStatisticMaximum     ? -1e200
                  : mode == kStatisticMinimum     ? 1e200
                                                  : 0;
  int32_t slots = 0;
  std::vector<uint8_t> selected = SelectionBits(table, &slots);
  bool extreme = mode == kStatisticMaximum || mode == kStatisticMinimum;
  IndexCursor cursor;
  // The maximum walks from the high end and the other modes from the low end, so the first
  // selected entry is the extreme.
  OSErr err = cursor.Open(index, nullptr, mode == kStatisticMaximum);
  while (!err && cursor.Next()) {
    int32_t record = cursor.Record();
    // The current record is skipped because its value is already the start. With stored values 10,
    // 20 and 30, and the 20 now edited to 25, the sum is 25 + 10 + 30 = 65 and the average 65 / 3.
    if (record < 0 || record >= slots || record == currentRecord || !BitTest(selected.data(), record)) continue;
    const TaggedValue key = KeyValue(info.keyType, cursor.KeyItem());
    double x = ValueAsNumber(&key);
    if (!extreme) {
      result += x;
      continue;
    }
    // The walk meets the extreme first: only the start can beat it.
    result = mode == kStatisticMaximum ? std::max(result, x) : std::min(result, x);
    break;
  }
  if (!err) err = cursor.Error();
  // A walk that broke off gives 0, not the partial sum.
  if (err) {
    EngineError = err;
    return 0;
  }
  return mode == kStatisticAverage ? result / state->recordCount : result;
}

OSErr DistinctFieldValues(TaggedValue* array, int16_t table, int32_t indexOrField, uint8_t fieldType, int16_t,
                          int16_t* found) {
  if (found) *found = 0;
  Handle d = TableDescriptorOf(table);
  if (!array || !d || !CurrentTableState(table)) return kTableNotValid;
  std::vector<KeyItem> items;
  int16_t keySize = 0;
  OSErr err = 0;
  if (indexOrField > 0) {
    IndexInfo info;
    if (!GetIndexInfo(indexOrField, &info)) return kIndexNotAccessible;
    // The index's own key size and type replace what the caller passed, since they describe the
    // items about to be read.
    keySize = info.keySize;
    fieldType = info.keyType;
    if (!BeginIndexAccess(indexOrField)) return kIndexNotAccessible;
    err = IndexKeyItems(table, indexOrField, &items);
    // Released before the error is looked at, so a failed walk does not keep the index taken.
    EndIndexAccess();
  } else {
    int16_t field = int16_t(-indexOrField);
    if (field < 1 || field > DescriptorFieldCount(d) || !IsIndexableType(fieldType)) return -50;
    keySize = KeyItemSize(fieldType, FieldGet16(d, field, kFieldAlphaLength));
    err = ScanKeyItems(table, field, fieldType, keySize, &items);
  }
  if (err) return err;
  // Holds pointers into items, which must not grow or move from here on.
  std::vector<const KeyItem*> distinct;
  for (const KeyItem& item : items)
    if (distinct.empty() || !SameIndexKey(fieldType, keySize, distinct.back()->data(), item.data()))
      distinct.push_back(&item);
  if (!ArrayResize(array, int32_t(distinct.size()))) return IsArrayTag(array->tag) ? OSErr(-108) : OSErr(-50);
  for (size_t i = 0; i < distinct.size(); ++i)
    if (!StoreElement(array, int32_t(i + 1), fieldType, KeyValue(fieldType, distinct[i]->data()))) return -50;
  // A flag, not a count: the number of values is the size of the array.
  if (found) *found = distinct.empty() ? 0 : 1;
  return 0;
}
