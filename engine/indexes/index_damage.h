// An index whose pages fail their checks, and the answers given without it.
//
// A page of an index that cannot be read soundly (checksum, kind, owner) is
// never taken for "no such key": the read answers its error, the index is
// marked damaged at once in memory (and on disk, in a scope of its own when
// no scope is open; else inside the open one, and in any case by the build
// that rebuilds it), its rebuild is queued and the host's event log says
// which index and why. The mark in memory outlives a scope that rolls back.
//
// While an index is damaged, lookups on it (FindRecordByKey,
// CountKeyRecords, the unique checks of saves) go through the table's
// records: slower, still right.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Whether an error of an index read means the index's pages are damaged
// (rather than memory or input/output failing).
bool IsIndexDamageError(OSErr err);
// Marks the index damaged for the reason `err`, queues its rebuild and logs
// it; nothing when already noted. Answers `err`.
OSErr NoteIndexDamage(int32_t index, OSErr err);

// Calls `each(record)` for every existing record of the table whose field
// holds the key item (equal as the index compares keys), in record order,
// until it answers false. The records' own errors are answered (a record
// or address page that cannot be read is never skipped).
using KeyRecordVisit = bool (*)(void* context, int32_t record, const uint8_t* item);
OSErr ScanKeyRecords(int16_t table, int16_t field, uint8_t keyType, int16_t keySize, const uint8_t* item,
                     KeyRecordVisit visit, void* context);
