#include "network/requests/gate_idle_limit.h"

#include "engine/engine.h"
#include "network/requests/request_codes.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

int32_t gateIdleTicks = kDefaultGateIdleSeconds * 60;

void ReadGateIdleLimit() {
  gateIdleTicks = ReadServerIniPositive("GATEIDLESECONDS", kDefaultGateIdleSeconds) * 60;
}

void NoteRequestWork(int16_t code) {
  ProcessContext* self = CurrentProcessContext;
  // A link kept alive by pings does no work for its transaction.
  if (self && code != RQ_PING && code != RQ_NOTIFICATIONS_POLL) self->request.workTick = CurrentTicks();
}

void AskIdleGateHolderToCancel() {
  ProcessContext* holder = LiveProcessContext(TransactionHolder);
  // Only a client's connection between two requests idles: a process that
  // runs a method, or serves a request, is at work.
  if (!holder || holder->componentIndex <= 0 || holder->connection == 0 || holder->webFlag) return;
  if (holder->request.gateCancelAsked || holder->request.requestInProgress) return;
  if (CurrentTicks() - holder->request.workTick <= uint32_t(gateIdleTicks)) return;
  holder->request.gateCancelAsked = 1;
  // Its network wait ends on a delay that is over: the next tick.
  DelayProcess(holder->processNumber, 1);
}

void CancelIdleTransactionIfAsked() {
  ProcessContext* self = CurrentProcessContext;
  if (!self || !self->request.gateCancelAsked || self->request.requestInProgress) return;
  self->request.gateCancelAsked = 0;
  if (TransactionHolder != self->processNumber) return;
  CancelTransaction();
  self->request.gateCancelled = 1;
}

bool TakeGateCancelNotice() {
  ProcessContext* self = CurrentProcessContext;
  if (!self || !self->request.gateCancelled) return false;
  self->request.gateCancelled = 0;
  return true;
}
