/*
 * Changes the running process's table states on behalf of code outside the engine. Each setter
 * looks the state up through CurrentTableState, so MakeEngineProcessCurrent or
 * MakeTableStatesCurrent has to select the process first. The record calls move buffer ownership
 * between caller and state, and keep the number, buffer and loaded byte in step. Apart from
 * MakeCurrentRecordNew, they change only the lock bytes and leave the lock itself to the caller.
 */
#include "engine/records/table_state_changes.h"

#include "engine/queries/query_settings.h"
#include "engine/records/current_record.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_saving.h"
#include "engine/records/table_state.h"
#include "engine/relations/automatic_relations.h"
#include "engine/selections/table_mask.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"

void MakeEngineProcessCurrent(TableState** tableStates, RelationSettings* relations,
                              RelatedRecordList* relatedRecords, QuerySettings* query) {
  CurrentTableStates = tableStates;
  CurrentRelationSettings = relations;
  CurrentRelatedRecordList = relatedRecords;
  CurrentQuerySettings = query;
}

void MakeTableStatesCurrent(TableState** tableStates) { CurrentTableStates = tableStates; }

void SetSelectionPosition(int16_t table, int32_t position) {
  if (TableState* state = CurrentTableState(table)) state->position = position;
}

void SetTableReadOnly(int16_t table, bool readOnly) {
  if (TableState* state = CurrentTableState(table)) state->readOnly = readOnly ? 1 : 0;
}

bool SetCurrentRecordNumber(int16_t table, int32_t record) {
  TableState* state = CurrentTableState(table);
  if (!state) return false;
  // Tested before the loaded check, so naming the number already current succeeds even with a
  // buffer loaded.
  if (state->currentRecord == record) return true;
  if (state->recordBuffer || state->loaded) return false;
  state->currentRecord = record;
  return true;
}

void ResetTableChangeCounter(int16_t table) {
  if (TableState* state = CurrentTableState(table)) state->changeCounter = 0;
}

// The sign of sortLevels[0] carries the pending mark and its size the count. With 3 levels,
// pending stores -3 and clearing it stores 3 again; repeating a call changes nothing, and a count
// of 0 cannot be marked.
void SetSortPending(int16_t table, bool pending) {
  TableState* state = CurrentTableState(table);
  if (!state) return;
  // A negative count of levels marks criteria still being gathered.
  const int32_t levels = state->sortLevels[0] < 0 ? -state->sortLevels[0] : state->sortLevels[0];
  state->sortLevels[0] = pending ? -levels : levels;
}

void InstallCurrentRecord(int16_t table, int32_t record, RecordBuffer* buffer, bool lockedElsewhere) {
  TableState* state = CurrentTableState(table);
  if (!state) return;
  // The old buffer is freed before the new one is stored, so the caller must not pass the buffer
  // already installed. recordLocked keeps its value; SetCurrentRecordLocked sets it separately.
  DisposeRecordBuffer(TableDescriptorOf(table), state->recordBuffer);
  state->recordBuffer = buffer;
  state->currentRecord = record;
  state->loaded = 1;
  state->lockedElsewhere = lockedElsewhere ? 1 : 0;
}

void ClearCurrentRecord(int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state) return;
  DisposeRecordBuffer(TableDescriptorOf(table), state->recordBuffer);
  state->recordBuffer = nullptr;
  state->currentRecord = kNoRecord;
  state->loaded = 0;
  state->recordLocked = 0;
  state->lockedElsewhere = 0;
}

RecordBuffer* SwapCurrentRecordBuffer(int16_t table, RecordBuffer* buffer) {
  TableState* state = CurrentTableState(table);
  // Without a state the caller gets its own buffer back, so ownership is never lost.
  if (!state) return buffer;
  RecordBuffer* previous = state->recordBuffer;
  state->recordBuffer = buffer;
  return previous;
}

void ReplaceCurrentRecordBuffer(int16_t table, RecordBuffer* buffer) {
  // The buffer is used up either way: without a state the swap hands it straight back and it is
  // freed here.
  DisposeRecordBuffer(TableDescriptorOf(table), SwapCurrentRecordBuffer(table, buffer));
}

void SetCurrentRecordLocked(int16_t table, bool locked) {
  if (TableState* state = CurrentTableState(table)) state->recordLocked = locked ? 1 : 0;
}

void SetCurrentRecordLockedElsewhere(int16_t table, bool elsewhere) {
  if (TableState* state = CurrentTableState(table)) state->lockedElsewhere = elsewhere ? 1 : 0;
}

void MakeCurrentRecordNew(int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state || !state->loaded || !state->recordBuffer) return;
  // Negative numbers stand for no record or a new one and have no lock to release. The unlock
  // needs the old number, so it comes before currentRecord is overwritten.
  if (state->currentRecord >= 0 && !state->lockedElsewhere && state->recordLocked) {
    UnlockRecord(state->currentRecord, table);
    state->recordLocked = 0;
  }
  state->currentRecord = kNewRecord;
  state->lockedElsewhere = 0;
  MakeRecordNew(TableDescriptorOf(table), state->recordBuffer);
}

bool TableHasTrigger(int16_t table, int16_t kind) {
  Handle descriptor = TableDescriptorOf(table);
  // The range check keeps the index inside the trigger bytes, where kind k is found at
  // kDescTriggers + k - 1.
  if (!descriptor || kind < kTriggerSaveNew || kind > kTriggerLoad) return false;
  return reinterpret_cast<const uint8_t*>(*descriptor)[kDescTriggers + kind - 1] != 0;
}
