/*
 * Makes processes take turns around transactions with two process numbers, 0 meaning free. A wait
 * loops on the host's Yield until the number clears, and a process's own hold does not block it.
 */
#include "engine/transactions/transaction_gates.h"

#include "engine/structure/engine_host.h"

int16_t TransactionHolder = 0;
int16_t WriteGate = 0;

void WaitAtTransactionGate(int16_t process) {
  while (Host().BackupRunning() || (TransactionHolder != 0 && TransactionHolder != process)) Host().Yield();
}

void EnterWriteGate(int16_t process) {
  while (WriteGate != 0 && WriteGate != process) Host().Yield();
  WriteGate = process;
}

void LeaveWriteGate(int16_t process) {
  // A process that does not hold the gate leaves it unchanged.
  if (WriteGate == process) WriteGate = 0;
}

void ReleaseTransactionGates(int16_t process) {
  if (TransactionHolder == process) TransactionHolder = 0;
  LeaveWriteGate(process);
}
