// Record buffers in the data file: saving a buffer as a new or an existing
// record, loading a record into a new buffer, deleting a record.
//
// Each write runs inside the record-write bracket (record_write.h), so the
// plug-in host sees a record write in progress for its whole length, and is
// one commit scope of the record store: all of it or nothing. A save that
// succeeds clears the buffer's first changed bitmap and drops its
// before-copy; a failed one leaves the buffer as it was.
//
// Errors: those of record_store.h (55564 bad table, -10503 / 55033 a number
// outside the table, -10011 a deleted record, -10502 / 55034 a damaged
// stored form) and -108.
#pragma once

#include <cstdint>

#include "engine/records/record_buffer.h"

// Saves the buffer as record *record of the table: -3 makes a new record and
// puts its number in *record; a number >= 0 replaces that record.
OSErr SaveRecordBuffer(int16_t table, Handle descriptor, RecordBuffer* buffer, int32_t* record);
// A new buffer holding the record, read against the table's present
// definition; *buffer is left alone on failure. The flags (read-only and lock
// requests) are kept for callers.
OSErr LoadRecordIntoBuffer(Handle descriptor, RecordBuffer** buffer, int32_t record, int16_t table,
                           int16_t flags = 0);
// Deletes an existing record.
OSErr DeleteRecordNumber(int16_t table, int32_t record);
