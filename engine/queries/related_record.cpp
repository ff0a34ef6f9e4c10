/*
 * Follows a chain of many-to-one links, holding one loaded record at a time: the field value of
 * the record at hand finds the next record, which then replaces it. The caller's buffer is only
 * read and never freed here.
 */
#include "engine/queries/related_record.h"

#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/relations/field_relation.h"
#include "engine/relations/related_records.h"
#include "engine/structure/structure_file.h"

OSErr LoadRelatedRecord(const std::vector<RelationLink>& path, int16_t table, const RecordBuffer* buffer,
                        RecordBuffer** related) {
  *related = nullptr;
  Handle d = TableDescriptorOf(table);
  const RecordBuffer* at = buffer;
  RecordBuffer* owned = nullptr;
  for (const RelationLink& link : path) {
    FieldRelation relation;
    OSErr err = GetFieldRelation(link.table, link.field, &relation) ? OSErr(0) : kNoRelation;
    TaggedValue value{};
    if (!err) err = GetFieldValue(d, at, link.field, &value);
    int32_t record = err ? -1 : FindRelatedRecord(&value, relation.relatedField, relation.relatedTable);
    // Must run while d still describes the table of the owned buffer; on the first link owned is
    // null.
    DisposeRecordBuffer(d, owned);
    owned = nullptr;
    // Below -1 the lookup result is an error code; -1 means no record, which returns 0 with
    // *related null.
    if (!err && record < -1) err = OSErr(record);
    if (err || record < 0) return err;
    d = TableDescriptorOf(relation.relatedTable);
    if ((err = LoadRecordIntoBuffer(d, &owned, record, relation.relatedTable))) return err;
    at = owned;
  }
  *related = owned;
  return 0;
}
