// The server's two gates around transactions.
//
// The transaction gate: TransactionHolder is the process whose transaction
// holds it (0 when none). A transaction started with the gate (mode 1)
// holds it until it ends, so that every other process waits before it
// starts a transaction, and the request dispatcher makes every other
// connection wait before each request. Starting any transaction waits while
// a backup runs and while another process holds the gate.
//
// The write gate: WriteGate is the process copying its validated
// transaction into the data file (0 when none); the backup yields while it
// is held.
//
// Waits give way through the host's Yield; nothing here fails.
#pragma once

#include <cstdint>

extern int16_t TransactionHolder;
extern int16_t WriteGate;

// Yields while a backup runs or another process holds the transaction gate.
void WaitAtTransactionGate(int16_t process);
// Yields while another process holds the write gate, then takes it.
void EnterWriteGate(int16_t process);
void LeaveWriteGate(int16_t process);
// Frees both gates of a process whose transaction ended.
void ReleaseTransactionGates(int16_t process);
