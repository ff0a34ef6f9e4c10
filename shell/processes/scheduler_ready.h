// Which processes a scheduler pass visits.
//
// A process whose wait only a timer or a wake can end is parked: it leaves
// the ready list, so waiting processes cost a pass nothing, however many
// there are. What ends a parked wait wakes it back onto the list: its delay
// running out (a timer), a WaitedFlag cleared, DelayProcess, ResumeProcess,
// SetFlagOfProcess, ClearWaitFlag, KillProcess, and the shutdown (quitFlag
// makes every pass wake everybody). A mark set on another process's context
// (closeRequested, abortRequested) is seen once that process is woken, which
// is why such a mark always goes with DelayProcess (n, 0).
//
// Not parked, so looked at on every pass as before: waits on a plain flag
// pointer or on a count (the network's), event waits, the web server and
// database processes (the pass hands connections to them), and a process
// skipped only for its priority class or another's exclusivity.
#pragma once

#include <cstdint>

struct ProcessRecord;

// The table's side: a record taken is ready; a record removed or the table
// disposed drops what the list knew of it.
void ReadyListTaken(int16_t number);
void ReadyListRemoved(int16_t number);
void ReadyListDisposed();
// Rebuilds the list from the live records (the scheduler's state reset).
void ResetReadyList();

// The first ready number at or after from; 0 when none.
int16_t ReadyFrom(int32_t from);
// Parks record r, found not runnable at tick now, when its wait allows;
// true when parked.
bool ParkWhenIdle(int16_t number, ProcessRecord* r, uint32_t now);
// Puts a parked process back on the list (no-op for a ready one).
void WakeProcess(int16_t number);
// Wakes the processes whose delay has run out by tick now.
void WakeDueProcesses(uint32_t now);
void WakeAllProcesses();
// A parked process's delay runs out by tick now.
bool AnyTimerDue(uint32_t now);
// How many processes are parked.
int32_t ParkedProcessCount();

// Records the passes looked at, since the start: what a wait costs.
extern uint64_t passVisits;
// Records removed since the start (ended processes).
extern uint64_t recordsRemoved;
