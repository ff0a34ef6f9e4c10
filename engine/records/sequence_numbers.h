// Sequence numbers: each table's counter (32-bit, at +26 of its entry in the
// data directory, shared by every process) and each process's sequence state
// in its TableState.
//
// A number taken for the process (ReserveSequenceNumber) becomes the reserved
// number and advances the counter; the next save of a new record of the table
// then leaves the counter alone and clears the reservation, while a save with
// none advances the counter itself. The release mark makes the next new
// record of the table drop the reservation; the deferred mark makes the next
// save of a new record leave the counter alone (the language read the counter
// without taking a number).
//
// Counter changes are committed at once, each in a commit scope of its own
// or in the caller's (a save joins its record write).
//
// Errors: 55564 (kTableNotValid) for a table without a state or outside the
// directory; the page store's codes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The table's counter as stored; 0 for a bad table.
int32_t SequenceCounter(int16_t table);
// The process's reserved number of the table, taking one from the counter
// when none is reserved.
OSErr ReserveSequenceNumber(int16_t table, int32_t* number);
// Clears the process's reservation (a number taken stays used).
void ClearSequenceReservation(int16_t table);
void MarkSequenceRelease(int16_t table);
void MarkSequenceDeferred(int16_t table);

// A new record of the table was made current: the release mark acts.
void SequenceOnNewRecord(int16_t table);
// The part of a new record's save that concerns the counter, inside the
// save's commit scope with the directory kept for rollback. *undo gets what
// SequenceSaveUndo needs to give the process's marks back when the save fails.
struct SequenceMarks {
  uint8_t reserved;
  uint8_t deferred;
};
void SequenceOnSave(int16_t table, SequenceMarks* undo);
void SequenceSaveUndo(int16_t table, const SequenceMarks& undo);
