// The automatic relations that GotoRecord follows after it has loaded a
// record with its load-related flag set.
//
// From the loaded record: each field whose relation is automatic towards
// the one side (the field's flag, or the process's many-to-one switch) makes
// the related record current in its table, and that table's selection that
// record alone (none and an empty selection when no record relates); its
// own relations are then followed in turn. An alpha or text value holding
// the wildcard (related_records.h) relates to every record it matches
// instead: they become the selection, the first of them (record order) the
// current record. Each table that relates to the
// record through a relation automatic towards the many side (the relating
// field's flag, or the one-to-many switch) gets as its selection the records
// related to it; its current record stays. A table is reached once per
// call, the loaded record's table is never changed, and a table whose bit
// is set in the process's table mask is left alone; the engine sets the bit
// of each table whose record it loads (table_mask.h). With a note of the
// last changed field of the loaded table, only that field's relation is
// followed. With no record current nothing is followed.
//
// The related-record list: when asked for, the call makes room for 255
// entries of 12 bytes (little-endian: 16-bit table, 32-bit record made
// current or -1, 16-bit read-only flag, 32-bit selection count) and appends
// one per table changed, in the order reached; the many case gives record
// -1 and read-only 0. The list belongs to the process (a block switched with
// it, as the relation settings are) until FreeRelatedRecordList.
#pragma once

#include <cstdint>

#include "engine/records/current_record.h"
#include "platform/base/types.h"

constexpr int32_t kRelatedListEntries = 255;
constexpr int32_t kRelatedEntryBytes = 12;

struct RelatedRecordList {
  Handle entries;  // kRelatedListEntries x kRelatedEntryBytes; null when none
  int16_t count;
};

// The running process's list; null uses a default block.
extern RelatedRecordList* CurrentRelatedRecordList;
RelatedRecordList& RelatedRecords();
void FreeRelatedRecordList();

// Follows the automatic relations of the table's current record; with
// wantList the related-record list is made anew.
void LoadAutomaticRelations(int16_t table, const LastChangedFieldNote& note, bool wantList);
