// Saving and deleting the current records of a process: new records and
// changed ones, deletions of one record or of a whole selection, with the
// table's access groups and triggers.
//
// Order of a save or a deletion: the user's access group (the structure
// header's table entry: second group modify, third create; deleting is a
// modification), then the table's trigger, then the write. A refusal at any
// step changes nothing. The write is one commit scope: the record, the
// table's sequence counter (new records) and the indexes change together or
// not at all, inside the record-write bracket.
//
// Locks: an existing record is written or deleted only by the process that
// holds its write lock; a record another process holds is refused with -9986
// (55550 in EngineReportedError) and leaves the table's current record marked
// lockedElsewhere when it is that record.
//
// Errors (returned; SaveError keeps a save's, EngineReportedError the 16-bit
// form): 55564 bad table; -9991 (55545) access refused; a trigger's own
// non-zero answer; -9986 (55550) locked elsewhere; -50 nothing to save; the
// record store's codes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct RecordBuffer;

constexpr OSErr kRecordLocked = -9986;
constexpr uint16_t kReportedRecordLocked = 55550;
constexpr OSErr kAccessRefused = -9991;
constexpr uint16_t kReportedAccessRefused = 55545;
constexpr OSErr kNothingToSave = -50;

// Trigger kinds.
constexpr int16_t kTriggerSaveNew = 1;
constexpr int16_t kTriggerSave = 2;
constexpr int16_t kTriggerDelete = 3;
constexpr int16_t kTriggerLoad = 4;

// The error of the last save that failed since the save began (0: none).
extern int16_t SaveError;
// The record DeleteRecords deletes in place of the current one (-1: none);
// the call clears it.
extern int32_t RecordToDelete;

// Field statistics running in the process (nested): while above 0 no
// trigger runs, so a statistic reading records does not load them through
// their triggers.
extern int16_t StatisticsNesting;

// Runs the table's trigger for the kind when its definition asks for it
// (never while StatisticsNesting is above 0); 0 or the trigger's refusal.
int16_t RunTableTrigger(int16_t table, int16_t kind);

// Saves the table's current new record (-3); afterwards it is the table's
// current record under its number, locked by the process. The flag is kept
// for callers that pass it.
OSErr SaveNewRecord(int16_t table, int16_t flag = 0);
// Saves the table's current existing record.
OSErr SaveRecord(int16_t table);
// Saves the current record when one is loaded: an existing one through
// SaveRecord, a new one through SaveNewRecord, after which the selection is
// that record alone (empty when the save failed). record is the table's
// current record number as the caller read it.
OSErr SaveCurrentRecord(int32_t record, int16_t table);
OSErr SaveTableRecord(int16_t table, int16_t flag = 1);
// Clears the language's method abort code, then SaveTableRecord.
OSErr SaveRecordAfterAbortReset(int16_t table, int16_t flag = 1);

// Deletes RecordToDelete when set, else the current record (a negated table
// always takes the current record). Nothing for a new record never saved.
// The flags are kept for callers that pass them.
OSErr DeleteRecords(int16_t table, int16_t currentRecordFlag = 0, int16_t flag = 0);
// Deletes the table's selection from the last record to the first, giving
// way to other processes before each; the records other processes hold stay
// and go to the "LockedSet" hook. The selection is empty afterwards. Answers
// the number of records left locked; the first other error stays in
// EngineReportedError.
int32_t DeleteSelection(int16_t table, int16_t unused1 = 0, int16_t unused2 = 0);

// Where the indexes follow a record written (kind 1 new, 2 saved) or deleted
// (3), inside the write's commit scope: after a new record is stored, before
// an existing one is replaced or deleted (its old keys are read from it).
// Defined with the indexes (engine/indexes/index_upkeep.cpp).
OSErr UpdateRecordIndexes(int16_t table, int32_t record, const RecordBuffer* buffer, int16_t kind);
