/*
 * Gives out sequence numbers from a per-table counter and tracks, in the process's table state,
 * whether the next save must move that counter. A reservation advances the counter when it is
 * made, so the save that uses it only clears the flag. SequenceOnSave copies both marks out before
 * changing them, and SequenceSaveUndo writes them back.
 */
#include "engine/records/sequence_numbers.h"

#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/records/table_state.h"

namespace {

TableState* StateOf(int16_t table) {
  return table >= 1 && table <= DirectoryTableCount() ? CurrentTableState(table) : nullptr;
}

}  // namespace

int32_t SequenceCounter(int16_t table) { return DirGet32(table, kDirSequence); }

OSErr ReserveSequenceNumber(int16_t table, int32_t* number) {
  TableState* state = StateOf(table);
  if (!state) {
    EngineReportedError = kReportedBadTable;
    return kTableNotValid;
  }
  if (!state->sequenceReserved) {
    int32_t taken = DirGet32(table, kDirSequence);
    OSErr err = RunDirectoryScope([&] {
      DirSet32(table, kDirSequence, taken + 1);
      return OSErr(0);
    });
    if (err) return err;
    // The state changes only after the scope succeeded, so a failed commit leaves no reservation
    // and *number untouched. With the counter at 100 the caller gets 100, the counter becomes 101,
    // and a second call returns 100 again.
    state->sequenceNumber = taken;
    state->sequenceReserved = 1;
  }
  *number = state->sequenceNumber;
  return 0;
}

void ClearSequenceReservation(int16_t table) {
  if (TableState* state = StateOf(table)) state->sequenceReserved = 0;
}

void MarkSequenceRelease(int16_t table) {
  if (TableState* state = StateOf(table)) state->sequenceRelease = 1;
}

void MarkSequenceDeferred(int16_t table) {
  if (TableState* state = StateOf(table)) state->sequenceDeferred = 1;
}

void SequenceOnNewRecord(int16_t table) {
  TableState* state = StateOf(table);
  if (!state || !state->sequenceRelease) return;
  state->sequenceRelease = 0;
  state->sequenceReserved = 0;
}

void SequenceOnSave(int16_t table, SequenceMarks* undo) {
  TableState* state = StateOf(table);
  *undo = {0, 0};
  if (!state) return;
  *undo = {state->sequenceReserved, state->sequenceDeferred};
  // A reservation is used up before a deferred mark; with both set, the deferred mark stays for
  // the following save.
  if (state->sequenceReserved) {
    state->sequenceReserved = 0;
  } else if (state->sequenceDeferred) {
    state->sequenceDeferred = 0;
  } else {
    DirSet32(table, kDirSequence, DirGet32(table, kDirSequence) + 1);
  }
}

void SequenceSaveUndo(int16_t table, const SequenceMarks& undo) {
  TableState* state = StateOf(table);
  if (!state) return;
  state->sequenceReserved = undo.reserved;
  state->sequenceDeferred = undo.deferred;
}
