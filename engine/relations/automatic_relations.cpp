/*
 * Follows relations depth first from a table's current record. LoadAutomaticRelations readies the
 * list, marks the starting table as reached and hands over to a RelationLoader that lives for that
 * one call. Load goes through the relations of one table: FollowOne makes a related record current
 * and calls Load again for it, while FollowMany sets a selection and goes no further. The set of
 * reached tables, shared by the whole recursion, ends cycles, and AppendEntry notes the changed
 * tables in the process's list.
 */
#include "engine/relations/automatic_relations.h"

#include <bitset>

#include "engine/records/record_buffer.h"
#include "engine/records/table_state.h"
#include "engine/relations/field_relation.h"
#include "engine/relations/related_records.h"
#include "engine/relations/relation_values.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/table_mask.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/base/endian.h"

RelatedRecordList* CurrentRelatedRecordList = nullptr;

namespace {

RelatedRecordList defaultList = {nullptr, 0};

void AppendEntry(int16_t table, int32_t record, bool readOnly) {
  RelatedRecordList& list = RelatedRecords();
  // The handle is null when no list was made or memory ran out, and the relations are still
  // followed then. The last of the 255 entries starts at byte 254 * 12 = 3048 and ends at 3060,
  // the size of the block.
  if (!list.entries || list.count >= kRelatedListEntries) return;
  const TableState* state = CurrentTableState(table);
  uint8_t* e = reinterpret_cast<uint8_t*>(*list.entries) + list.count * kRelatedEntryBytes;
  StoreLE16(e, uint16_t(table));
  StoreLE32(e + 2, uint32_t(record));
  StoreLE16(e + 6, readOnly ? 1 : 0);
  // The count is read now, so the caller must have set the table's selection before it appends.
  StoreLE32(e + 8, uint32_t(state ? state->recordCount : 0));
  ++list.count;
}

struct RelationLoader {
  std::bitset<256> reached;

  bool MayChange(int16_t table) const { return !reached[size_t(table)] && !TableMasked(table); }

  // The one record the field of `table`'s current record relates to.
  void FollowOne(const FieldRelation& r) {
    reached[size_t(r.relatedTable)] = true;
    const TableState* state = CurrentTableState(r.table);
    TaggedValue value{};
    // Stays -1 when the field cannot be read; the related table then loses its current record
    // rather than keeping one that does not belong.
    int32_t found = -1;
    bool pattern = false;
    if (state && state->recordBuffer &&
        GetFieldValue(TableDescriptorOf(r.table), state->recordBuffer, r.field, &value) == 0) {
      // A value with the wildcard relates to every record it matches: they
      // become the selection, the first of them the current record.
      pattern = IsRelationPattern(value);
      found = pattern ? SelectRelatedPattern(&value, r.relatedField, r.relatedTable)
                      : FindRelatedRecord(&value, r.relatedField, r.relatedTable);
    }
    // An error (left in EngineError) loads no record: never a special number.
    if (found < -1) found = -1;
    // True when SelectRelatedPattern has already built the selection, which the call below must
    // then keep (0) instead of reducing it to the one record (1).
    const bool selected = pattern && found >= 0;
    if (GotoRecordAndSelect(found, r.relatedTable, selected ? 0 : 1) != 0) {
      found = -1;
      // Emptying the selection of a valid table cannot fail.
      if (selected) (void)SetSelectionSize(r.relatedTable, 0);
    }
    MaskRelatedTable(r.relatedTable);
    const TableState* related = CurrentTableState(r.relatedTable);
    bool readOnly = related && (related->readOnly || related->lockedElsewhere);
    AppendEntry(r.relatedTable, found, readOnly);
    if (found >= 0) Load(r.relatedTable);
  }

  // The records of r.table whose field relates to r.relatedTable's current
  // record (the record as it stands, saved or not).
  void FollowMany(const FieldRelation& r) {
    reached[size_t(r.table)] = true;
    const TableState* one = CurrentTableState(r.relatedTable);
    RelationKeys keys;
    RelationKey key;
    TaggedValue value{};
    if (one && BufferFieldKey(TableDescriptorOf(r.relatedTable), one->recordBuffer, r.relatedField, &key, &value))
      keys.emplace(key, value);
    if (SelectMatchingRecords(r.table, r.field, keys) == 0) AppendEntry(r.table, -1, false);
  }

  void Load(int16_t table) {
    Handle d = TableDescriptorOf(table);
    int16_t fields = d ? DescriptorFieldCount(d) : 0;
    FieldRelation r;
    // The first field in number order wins: if fields 2 and 5 both relate to table 3, field 2 is
    // followed and MayChange then refuses field 5.
    for (int16_t f = 1; f <= fields; ++f)
      if (GetFieldRelation(table, f, &r) && MayChange(r.relatedTable) &&
          (ManyToOneAutomatic() || (r.flags & kRelationAutomaticOne)))
        FollowOne(r);
    for (int16_t other = 1; other <= TableCount(); ++other) {
      Handle od = TableDescriptorOf(other);
      int16_t count = od ? DescriptorFieldCount(od) : 0;
      for (int16_t f = 1; f <= count && MayChange(other); ++f)
        if (GetFieldRelation(other, f, &r) && r.relatedTable == table &&
            (OneToManyAutomatic() || (r.flags & kRelationAutomaticMany)))
          FollowMany(r);
    }
  }
};

}  // namespace

RelatedRecordList& RelatedRecords() { return CurrentRelatedRecordList ? *CurrentRelatedRecordList : defaultList; }

void FreeRelatedRecordList() {
  RelatedRecordList& list = RelatedRecords();
  MemDisposeHandleVar(&list.entries);
  list.count = 0;
}

void LoadAutomaticRelations(int16_t table, const LastChangedFieldNote& note, bool wantList) {
  if (wantList) {
    // Done before the checks below, so that a call with no current record leaves an empty list and
    // not the last call's entries.
    FreeRelatedRecordList();
    RelatedRecords().entries = MemNewHandle(kRelatedListEntries * kRelatedEntryBytes);
  }
  // With no record there is nothing to relate: the other tables keep theirs.
  const TableState* state = table >= 1 && table <= 255 ? CurrentTableState(table) : nullptr;
  if (!state || !state->recordBuffer || !TableDescriptorOf(table)) return;
  RelationLoader loader;
  loader.reached[size_t(table)] = true;
  FieldRelation r;
  // A note counts only if its descriptor is this table's. The field is then followed whatever its
  // automatic flag says; relations further on must pass Load's tests.
  if (note.field > 0 && note.descriptor == TableDescriptorOf(table)) {
    if (GetFieldRelation(table, note.field, &r) && loader.MayChange(r.relatedTable)) loader.FollowOne(r);
  } else {
    loader.Load(table);
  }
  Host().Progress(0, 0);
}
