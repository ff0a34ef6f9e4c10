#include "engine/relations/related_records.h"

#include "engine/indexes/index_access.h"
#include "engine/records/record_errors.h"
#include "engine/relations/field_relation.h"
#include "engine/relations/relation_values.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"

namespace {

constexpr int16_t kSelectionTag = 3;  // the private heap's tag of selections

OSErr Fail(OSErr err) {
  EngineError = err;
  return err;
}

bool ValueFitsField(uint8_t tag, uint8_t type) {
  return tag == type || (type == kFieldAlpha && tag == kTagFixedString);
}

}  // namespace

int32_t FindRelatedRecord(const TaggedValue* value, int16_t field, int16_t table) {
  Handle d = TableDescriptorOf(table);
  if (!value || !d || field < 1 || field > DescriptorFieldCount(d)) return -1;
  if (!ValueFitsField(value->tag, FieldTypeOf(d, field))) return -1;
  int32_t index = FieldIndexNumber(table, field);
  SearchKey search;
  if (index > 0 && SearchKeyFromValue(FieldTypeOf(d, field), value, &search) == 0 && BeginIndexAccess(index)) {
    int32_t record = FindRecordByKey(search, index);
    EndIndexAccess();
    return record;
  }
  // No index, or one that cannot be taken now (damaged, being rebuilt).
  std::set<RelationKey> keys;
  RelationKey key;
  if (!RelationKeyOf(*value, &key)) return -1;
  keys.insert(key);
  int32_t found = -1;
  OSErr err = MarkMatchingRecords(table, field, keys, nullptr, true, &found);
  Host().Progress(0, 0);
  return err ? -1 : found;
}

OSErr SelectMatchingRecords(int16_t toTable, int16_t toField, const std::set<RelationKey>& keys) {
  Handle bitmap = HeapNewHandle(RecordBitmapBytes(0), kSelectionTag);
  if (!bitmap) return Fail(-108);
  OSErr err = InitRecordBitmap(bitmap, toTable);
  if (!err) err = MarkMatchingRecords(toTable, toField, keys, reinterpret_cast<uint8_t*>(*bitmap));
  if (!err) err = SelectionFromBitmap(bitmap, toTable);
  HeapDisposeHandle(bitmap);
  return err ? Fail(err) : OSErr(0);
}

OSErr RelateSelection(int16_t toTable, int16_t toField, int16_t fromTable, int16_t fromField) {
  std::set<RelationKey> keys;
  if (OSErr err = SelectionKeys(fromTable, fromField, &keys)) return Fail(err);
  return SelectMatchingRecords(toTable, toField, keys);
}

OSErr SelectRelatedRecords(int16_t table, int16_t field) {
  FieldRelation relation;
  if (!GetFieldRelation(table, field, &relation)) {
    EngineReportedError = kReportedNoRelation;
    return Fail(kNoRelation);
  }
  OSErr err = RelateSelection(table, field, relation.relatedTable, relation.relatedField);
  Host().Progress(0, 0);
  return err;
}
