// The idle limit of the request gate. A transaction that took the gate
// (request 11 with its flag) makes every other connection wait before each
// request; when its own connection then does no work (no request, or only
// pings and notification polls) for longer than the limit, the transaction
// is cancelled as a dead link's is, so that the others wait at most that
// long. The holder's next request is answered kStatusTransactionBusy, once,
// and not carried out: its client learns that its transaction is gone.
//
// Contract: the limit comes from [QZServer] GATEIDLESECONDS of "QZ.INI"
// (ReadGateIdleLimit; a value below 1 keeps the default). A cancel is asked
// by a waiter at the gate and carried out by the holder itself, in its own
// process between two requests (the net wait duty), never inside one.
#pragma once

#include <cstdint>

constexpr int32_t kDefaultGateIdleSeconds = 15;
// Ticks.
extern int32_t gateIdleTicks;

void ReadGateIdleLimit();
// The dispatcher, at the start and the end of each request.
void NoteRequestWork(int16_t code);
// Called by a process waiting at the gate: asks an idle holder to cancel.
void AskIdleGateHolderToCancel();
// The net wait duty of connection processes: carries out an asked cancel.
void CancelIdleTransactionIfAsked();
// True, once, when the process's transaction was cancelled for idling.
bool TakeGateCancelNotice();
