// The running transaction's copy of named sets: the records a transaction
// created (18000000 + n) have no bit in a set's bitmap of stored records, so
// each process inside a transaction keeps, per set, the transaction numbers
// the set holds. Only that process sees them. At validation they become bits
// of the records' real numbers (the set grows as needed); a cancel drops them.
//
// Copies are keyed by the set's block; the named sets call ForgetSetCopies
// before they free a block, so a copy never outlives its set. Outside a
// transaction every call does nothing (queries answer false and 0).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct TransactionRecords;

// Adds (add) or removes a transaction number in the current process's copy.
void ChangeSetCopy(Handle set, int32_t record, bool add);
// The copy gets the transaction numbers among the records.
void AddRecordsToSetCopy(Handle set, const int32_t* records, int32_t count);
// The copy gets the transaction numbers of the table's current selection.
void CopySelectionIntoSetCopy(Handle set, int16_t table);
// The destination's copy becomes the source's.
void CopySetCopy(Handle source, Handle destination);
// Whether the copy holds a transaction number that still has its record.
bool SetCopyHasRecord(Handle set, int32_t record);
// Transaction records of the copy that still exist.
int32_t SetCopyCount(Handle set);
// Appends the copy's existing records to the table's current selection.
OSErr AppendSetCopyToSelection(Handle set, int16_t table);
// Drops the copies of a set block in every running transaction.
void ForgetSetCopies(Handle set);

// At the end of a transaction: with `realNumber` (table, transaction number
// -> real record, -1 when none) the copies' records are set in their sets;
// with null (a cancel) the copies are dropped.
using RealNumberOf = int32_t (*)(int16_t table, int32_t record, const void* context);
void EndSetCopies(TransactionRecords* work, RealNumberOf realNumber, const void* context);
