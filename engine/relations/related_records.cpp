/*
 * Turns relation values into records and selections, along the field's index when it can be taken
 * and otherwise by a scan of the records. FindRelatedRecord looks one value up,
 * SelectRelatedPattern runs a wildcard value as a query, and RelateSelection collects the keys of
 * one table's selection and passes them to SelectMatchingRecords for the other. A new selection is
 * built in a bitmap first and put in place once marking has succeeded, and errors pass through
 * RelationFail into EngineError.
 */
#include "engine/relations/related_records.h"

#include <cstring>
#include <vector>

#include "engine/indexes/index_access.h"
#include "engine/indexes/index_selections.h"
#include "engine/queries/query_line.h"
#include "engine/queries/run_query.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/relations/field_relation.h"
#include "engine/relations/relation_values.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"
#include "foundation/text/text_compare.h"

namespace {

constexpr int16_t kRelatedSelectionTag = 3;  // the private heap's tag of selections

OSErr RelationFail(OSErr err) {
  EngineError = err;
  return err;
}

// A look-up that could not read its records or index answers the error,
// never "none" (-1).
int32_t LookupFail(OSErr err) {
  // An error of -1 would read as "no record", so it is exchanged for kIndexNotAccessible; -108,
  // for instance, passes unchanged.
  if (err == -1) err = kIndexNotAccessible;
  if (err == kIndexNotAccessible) EngineReportedError = kReportedIndexNotAccessible;
  return RelationFail(err);
}

// There is no conversion between kinds: an integer value does not fit a longint field even when
// the numbers are equal.
bool ValueFitsField(uint8_t tag, uint8_t type) {
  return tag == type || (type == kFieldAlpha && tag == kTagFixedString);
}

// Marks the records holding the keys along the field's index: false when
// the field has no index that can be taken now (the caller scans).
bool MarkAlongIndex(int16_t table, int16_t field, const RelationKeys& keys, uint8_t* bits, OSErr* err) {
  int32_t index = FieldIndexNumber(table, field);
  IndexInfo info;
  // A false answer leaves the bits unmarked, so the caller can scan into the same bitmap. From
  // here on the loop is left by break and not by return, so that EndIndexAccess is reached.
  if (index <= 0 || !GetIndexInfo(index, &info) || !BeginIndexAccess(index)) return false;
  int32_t slots = TableSlotCount(table);
  *err = 0;
  for (auto it = keys.begin(); it != keys.end() && !*err; ++it) {
    SearchKey search;
    uint8_t item[kMaxKeyItemSize] = {};
    // A key that cannot be expressed in the index's type matches no record; the other keys still
    // count.
    if (!ValueFitsField(it->second.tag, info.keyType) || SearchKeyFromValue(info.keyType, &it->second, &search) ||
        KeyItemFromSearchKey(info.keyType, info.keySize, search, item))
      continue;
    // Start at the first spelling the comparison holds equal (capitals sort first).
    LowestSpelling(info.keyType, item);
    SearchKeyFromKeyItem(info.keyType, item, &search);
    IndexCursor cursor;
    if ((*err = cursor.Open(index, &search, false)) != 0) break;
    // The bitmap has one bit per slot: with 1000 slots, record 999 is marked and record 1000 is
    // passed over.
    while (cursor.Next() && SameIndexKey(info.keyType, info.keySize, item, cursor.KeyItem()))
      if (cursor.Record() >= 0 && cursor.Record() < slots) BitSet(bits, cursor.Record());
    *err = cursor.Error();
  }
  EndIndexAccess();
  return true;
}

}  // namespace

int32_t FindRelatedRecord(const TaggedValue* value, int16_t field, int16_t table) {
  Handle d = TableDescriptorOf(table);
  if (!value || !d || field < 1 || field > DescriptorFieldCount(d)) return -1;
  if (!ValueFitsField(value->tag, FieldTypeOf(d, field))) return -1;
  int32_t index = FieldIndexNumber(table, field);
  SearchKey search;
  // BeginIndexAccess stands last, so access is taken only once the value has become a search key,
  // and a success is paired with the EndIndexAccess below.
  if (index > 0 && SearchKeyFromValue(FieldTypeOf(d, field), value, &search) == 0 && BeginIndexAccess(index)) {
    int32_t record = FindRecordByKey(search, index);
    EndIndexAccess();
    return record;
  }
  // No index, or one that cannot be taken now (damaged, being rebuilt).
  RelationKeys keys;
  RelationKey key;
  if (!RelationKeyOf(*value, &key)) return -1;
  keys.emplace(key, *value);
  int32_t found = -1;
  OSErr err = MarkMatchingRecords(table, field, keys, nullptr, true, &found);
  Host().Progress(0, 0);
  return err ? LookupFail(err) : found;
}

bool IsRelationPattern(const TaggedValue& value) {
  SearchKey key;
  if ((value.tag != kTagAlpha && value.tag != kTagFixedString && value.tag != kTagText) ||
      SearchKeyFromValue(kFieldAlpha, &value, &key))
    return false;
  const uint8_t* text = key.bytes + 3;  // the PString's characters
  int32_t length = key.bytes[2];
  // For an empty string, text[length - 1] would be the length byte in front of the characters.
  if (length == 0) return false;
  // With W as the wildcard, "aWb" is a pattern only while WildcardAtEndsOnly is off; "Wab" and
  // "abW" are patterns either way.
  if (!WildcardAtEndsOnly) return std::memchr(text, WildcardChar, size_t(length)) != nullptr;
  return text[0] == WildcardChar || text[length - 1] == WildcardChar;
}

int32_t SelectRelatedPattern(const TaggedValue* value, int16_t field, int16_t table) {
  Handle d = TableDescriptorOf(table);
  if (!value || !d || field < 1 || field > DescriptorFieldCount(d)) return -1;
  const uint8_t type = FieldTypeOf(d, field);
  if ((type != kFieldAlpha && type != kFieldText) || !ValueFitsField(value->tag, type)) return -1;
  // One query line "field = pattern": queries already match patterns, along
  // an index or over the records.
  SearchKey key;
  if (SearchKeyFromValue(kFieldAlpha, value, &key)) return -1;
  uint8_t line[kQueryLineSize];
  WriteQueryLine(line, QueryLineFields{field, 0, kCompareEqual, kFieldAlpha, kLogicFirst}, key);
  std::vector<uint8_t> found;
  OSErr err = FindQueryMatches(table, line, nullptr, 1, true, &found);
  // An index that cannot be taken now (damaged, being rebuilt): the records.
  if (err == kIndexNotAccessible) err = FindQueryMatches(table, line, nullptr, 1, false, &found);
  Handle bitmap = nullptr;
  if (!err) {
    bitmap = HeapNewHandle(int32_t(found.size()), kRelatedSelectionTag);
    if (!bitmap) err = -108;
  }
  if (!err) {
    if (!found.empty()) std::memcpy(*bitmap, found.data(), found.size());
    err = SelectionFromBitmap(bitmap, table);
  }
  if (bitmap) HeapDisposeHandle(bitmap);
  if (err) return LookupFail(err);
  return CurrentTableState(table)->recordCount > 0 ? GetSelectedRecord(0, table) : -1;
}

OSErr SelectMatchingRecords(int16_t toTable, int16_t toField, const RelationKeys& keys) {
  Handle bitmap = HeapNewHandle(RecordBitmapBytes(0), kRelatedSelectionTag);
  if (!bitmap) return RelationFail(-108);
  OSErr err = InitRecordBitmap(bitmap, toTable);
  // Taken after InitRecordBitmap, which may resize the block and so move it; an earlier pointer
  // could be stale.
  uint8_t* bits = reinterpret_cast<uint8_t*>(*bitmap);
  // An index walk that fails answers true with err set, so the scan is not tried after it.
  if (!err && !MarkAlongIndex(toTable, toField, keys, bits, &err))
    err = MarkMatchingRecords(toTable, toField, keys, bits);
  if (!err) err = SelectionFromBitmap(bitmap, toTable);
  HeapDisposeHandle(bitmap);
  return err ? RelationFail(err) : OSErr(0);
}

OSErr RelateSelection(int16_t toTable, int16_t toField, int16_t fromTable, int16_t fromField) {
  RelationKeys keys;
  // The keys are a map, so a selection with the values 7, 7 and 9 gives two of them. They are
  // complete before the target's selection changes, so both tables may be the same.
  if (OSErr err = SelectionKeys(fromTable, fromField, &keys)) return RelationFail(err);
  return SelectMatchingRecords(toTable, toField, keys);
}

OSErr SelectRelatedRecords(int16_t table, int16_t field) {
  FieldRelation relation;
  if (!GetFieldRelation(table, field, &relation)) {
    EngineReportedError = kReportedNoRelation;
    return RelationFail(kNoRelation);
  }
  // The field's own table, the many side, is the target; the related table supplies the keys.
  OSErr err = RelateSelection(table, field, relation.relatedTable, relation.relatedField);
  Host().Progress(0, 0);
  return err;
}
