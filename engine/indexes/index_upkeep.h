// Incremental upkeep of a table's indexes when a record is written or
// deleted, inside the write's commit scope (the call point is
// UpdateRecordIndexes of record_saving.h, defined in index_upkeep.cpp).
//
// New record: the keys are added; a unique index that holds a key of the
// record for another record refuses the save (kUniqueKeyViolation) and the
// scope rolls back, so nothing changes. Saved record: called before the
// stored form is replaced, the old keys read from it; only changed keys
// move. Deleted record: called before the record goes; its keys go.
// A damaged index is skipped (it is rebuilt whole). An index that does not
// hold an entry it should (or holds one it should not) is marked damaged in
// the same scope and a rebuild queued; the save goes on.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct RecordBuffer;

// Whether a unique index of the table would refuse the buffer's keys for
// `record` (-3: a new record). 0 or kUniqueKeyViolation; *field gets the
// field refused.
OSErr CheckUniqueKeys(int16_t table, int32_t record, const RecordBuffer* buffer, int16_t* field);
// UpdateRecordIndexes for a new record (or a changed one whose old keys are
// gone) from its validated stored form: each key is read from the form where
// the value lies there as the index keeps it, a record buffer is made from
// the form only for the others.
OSErr UpdateRecordIndexesFromForm(int16_t table, int32_t record, const uint8_t* form, int32_t size);
// Saves and deletions of the table since the data file was opened.
uint32_t TableIndexChanges(int16_t table);
