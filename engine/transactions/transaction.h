// Transactions of a process: start, validate (keep), cancel (drop).
//
// Inside a transaction the process's saves and deletions stay in the
// transaction (transaction_records.h) and only it sees them; new records
// are numbered 18000000 + n. Validation copies everything into the data file
// in one commit scope under the write gate: deletions, changed records, then
// new records, with their indexes and sequence counters. The scope commits
// (journal commit frame, synced) before ValidateTransaction answers, so a
// validated transaction survives a killed process whole, and one that never
// validated leaves nothing. A unique key refused during the copy, or any
// other failure, rolls the copy back and cancels the transaction.
//
// After validation the process's current records and selections name the
// new records by their real numbers and keep their write locks; the other
// records the transaction held are unlocked. After a cancel the transaction's
// new records leave the current records and selections.
//
// Log records through the host: kind 4 at start, 1/2/3 as records are saved
// or deleted inside the transaction, 5 when validated, 6 when cancelled; the
// copy at validation is not logged again. The data of 4, 5 and 6 is the
// process number, 16-bit little-endian as every stored number.
//
// Errors: ValidateTransaction answers 0 or 9445 (kTransactionFailed, also
// in LastRuntimeError) for a transaction marked failed or whose copy failed
// (the copy's own error left in EngineError).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kTransactionFailed = 9445;

// Mode 1 also takes the transaction gate. Inside a transaction already only
// EngineError is set, to the mode.
OSErr StartTransaction(int16_t mode = 0);
// Ends the current process's transaction keeping its work. The flag is kept
// for callers that pass it.
OSErr ValidateTransaction(int16_t flag = 1);
// Ends the current process's transaction dropping its work.
void CancelTransaction();
// A transaction marked failed is cancelled by its validation.
void MarkTransactionFailed();

bool InTransaction();
bool ProcessInTransaction(int16_t process);
// Cancels the transaction of an ending process, whose table states are the
// current ones; its locks are released by the process end itself.
void CancelProcessTransaction(int16_t process);
