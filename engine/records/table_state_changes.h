// The changes to a process's table state that the subsystems above the
// engine ask for: they read a TableState, and change it only through these
// calls, so the engine alone keeps its fields consistent (a loaded record has
// a buffer, a record locked here is not also locked elsewhere, ...).
//
// Every call acts on the running process's state of the table and does
// nothing for a table without a state.
#pragma once

#include <cstdint>

struct QuerySettings;
struct RecordBuffer;
struct RelatedRecordList;
struct RelationSettings;
struct TableState;

// Makes a process's engine state the running one: its array of table states
// (kMaxTables pointers) and its relation, related-record and query blocks.
// Null pointers leave no process current.
void MakeEngineProcessCurrent(TableState** tableStates, RelationSettings* relations,
                              RelatedRecordList* relatedRecords, QuerySettings* query);
// Only the array of table states (the other blocks stay).
void MakeTableStatesCurrent(TableState** tableStates);

// The place in the current selection (0-based; the selection's own special
// values allowed).
void SetSelectionPosition(int16_t table, int32_t position);
// The read-only state: records load without taking their locks.
void SetTableReadOnly(int16_t table, bool readOnly);
// The table's change counter starts again from 0.
void ResetTableChangeCounter(int16_t table);
// Whether the sort criteria being gathered wait for more (a sort to come).
void SetSortPending(int16_t table, bool pending);

// The record becomes the table's current one, loaded, with the buffer (the
// state takes it; the previous buffer is freed). lockedElsewhere: it came
// read-only because another process holds it.
void InstallCurrentRecord(int16_t table, int32_t record, RecordBuffer* buffer, bool lockedElsewhere);
// Frees the current buffer and leaves no record current, without touching
// the record locks (the caller keeps or releases them).
void ClearCurrentRecord(int16_t table);
// The current record's buffer becomes `buffer`; the previous one is returned
// to the caller, who owns it from then on.
RecordBuffer* SwapCurrentRecordBuffer(int16_t table, RecordBuffer* buffer);
// As SwapCurrentRecordBuffer, freeing the previous buffer.
void ReplaceCurrentRecordBuffer(int16_t table, RecordBuffer* buffer);
// Whether this process holds the current record's write lock.
void SetCurrentRecordLocked(int16_t table, bool locked);
// Whether the current record came read-only because another process holds it.
void SetCurrentRecordLockedElsewhere(int16_t table, bool elsewhere);
// The number of the record a client keeps current on its side (a validation
// renumbers it with the others); only while no record is loaded here, so a
// loaded buffer never goes with another number. False when refused.
bool SetCurrentRecordNumber(int16_t table, int32_t record);
// The current record becomes a new record with the same contents: the write
// lock this process held on it is released.
void MakeCurrentRecordNew(int16_t table);

// Whether the table has the trigger of kind kTriggerSaveNew..kTriggerLoad
// (record_saving.h); false for an unknown table or kind.
bool TableHasTrigger(int16_t table, int16_t kind);

