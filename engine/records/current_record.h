// The current record of each table in each process: loading, making a new
// one, unloading, setting aside, the record stack, the list of records loaded
// for a client, and what the user is told about a record another process
// holds.
//
// State lives in the running process's TableState (table_state.h). A record
// loaded for writing holds its write lock (record_locks.h) while it is
// current; one that another process holds comes read-only (lockedElsewhere);
// with the table's read-only state set, records load without any lock. The
// state owns the current buffer; unloading frees it and releases the lock the
// process took for it, and raises the table's change counter.
//
// Errors (returned, and the 16-bit form left in EngineReportedError):
// 55564 (kTableNotValid) no such table in the process; 55545 the record does
// not exist; 55034 (-10502) its stored form is damaged; -108 no memory.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct RecordBuffer;

constexpr uint16_t kReportedRecordNotFound = 55545;
constexpr OSErr kRecordNotFound = int16_t(kReportedRecordNotFound - 65536);
// Record number of GotoRecord: keep the current record (or bring back the
// one set aside) and load its related records.
constexpr int32_t kKeepRecord = -2;

// What the record services tell the language and the user interface, which
// install their own; any member may be null.
struct RecordHooks {
  void (*setOK)(int32_t value);  // the process's OK variable
  void (*clearMethodAbort)();    // before SaveRecordAfterAbortReset's save
  // Two items of string list 176 to show for the table's current record;
  // holder is the lock holder's process (0 when unknown).
  void (*lockedNotice)(int16_t table, int16_t firstItem, int16_t secondItem, int16_t holder);
  // The records DeleteSelection could not delete because another process
  // holds them (count 0: none), for the set "LockedSet".
  OSErr (*lockedRecords)(int16_t table, const int32_t* records, int32_t count);
};
void InstallRecordHooks(const RecordHooks* hooks);
const RecordHooks& CurrentRecordHooks();

// The form run time's note of the field it last changed; GotoRecord reads
// and clears it when it loads related records.
struct LastChangedFieldNote {
  Handle descriptor;
  RecordBuffer* buffer;
  int16_t field;  // 0: no note
};
extern LastChangedFieldNote LastChangedField;
void NoteLastChangedField(Handle descriptor, RecordBuffer* buffer, int16_t field);

// record >= 0 loads it; -1 unloads; -2 keeps the current record, or brings
// back the one UnloadRecord set aside, and loads its related records; -3
// makes a new record with every bit of its first changed bitmap set. A
// record that could not be loaded leaves none current and OK = 0. With
// loadRelated the automatic relations are followed, and with listFlag the
// tables they change are listed (automatic_relations.h).
OSErr GotoRecord(int32_t record, int16_t table, int16_t loadRelated = 0, int16_t listFlag = 0);
// Unloads the current record and loads record (none for -1); with the
// select flag the selection becomes that record alone (empty for none).
OSErr GotoRecordAndSelect(int32_t record, int16_t table, int16_t selectFlag);
// Releases the table's current record. With the table negated it is set
// aside with its lock instead (replacing one set aside before), for
// GotoRecord -2 to bring back.
void UnloadRecord(int16_t table);
inline void ReleaseCurrentRecord(int16_t table) { UnloadRecord(table); }
// Releases a record: the current one as UnloadRecord, another by dropping
// the process's lock on it.
void ReleaseRecord(int16_t table, int32_t record);

// The record stack: PushRecord keeps a copy of the current record's state
// and turns its write lock into a read lock (the current record can then not
// be saved); PopRecord unloads the current record and makes the top state
// current again, retaking the write lock when nobody else holds the record.
OSErr PushRecord(int16_t table);
OSErr PopRecord(int16_t table);

// The list of records loaded for a client: the list takes the buffer.
OSErr AddLoadedRecord(int16_t table, int32_t record, RecordBuffer* buffer, bool kept);
// Frees every table's list, unlocking the records not marked kept.
void ReleaseLoadedRecords();

// The current record buffer of the table whose definition is given, or for a
// subtable definition the current subrecord reached through the current
// subrecords of the open tables' current records; null when there is none.
RecordBuffer* CurrentRecordForFields(Handle descriptor);

// Normal form of the second changed bitmap: bits past the record's fields
// cleared, bit 0 (the record's own mark) kept. Answers whether a field is
// marked.
bool NormaliseChangedMarks(RecordBuffer* record);

// Tells the user why the table's current record cannot be written: items 1
// and 2 of string list 176 when another process holds it, 3 and 4 when its
// holder cannot be found or the record is gone.
void ReportRecordLocked(int16_t table);
inline void LockedRecordNotice(int16_t table) { ReportRecordLocked(table); }

