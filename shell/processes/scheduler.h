// The cooperative scheduler: every process of the server runs on the main
// thread, on a stack of its own, until it yields or waits; the scheduler then
// does its housekeeping (network poll, event wait and routing) and gives each
// runnable process a turn in table order.
//
// A process reaches the scheduler only through the yield family below; what
// must not run on a process's stack (creating a coroutine, rewriting a
// resource file, a call that needs the thread's own stack) is handed over as a
// deferred request and done at the switch-out. Calls with a process number
// outside 1..count are ignored.
#pragma once

#include <cstdint>

#include "shell/processes/process_record.h"

struct EventRecord;

// What one switch hands back and forth: the event taken for the process.
struct PassBlock {
  int16_t process = 0;
  EventRecord* event = nullptr;
};

// Scheduler state. Numbers are process numbers; 0 is the scheduler itself.
extern int16_t currentProcess;
extern ProcessRecord* runningRecord;
extern uint32_t sliceDeadline;  // milliseconds of the system tick counter
extern uint8_t yieldRequested;
extern uint8_t noYield;
extern int16_t passParity;
extern uint8_t busyTicks[60];   // indexed by tick modulo 60
extern int32_t sleepValue;      // 1/256 tick
extern uint32_t lastEmptyWait;
extern uint32_t lastPollTick;
extern int16_t pendingComponent;
extern int32_t pendingConnection, pendingClientKey;
extern int16_t acceptComponent;
extern int32_t acceptConnection, acceptClientKey;
extern int16_t pendingWebComponent;
extern int32_t pendingWebWords[4];
extern int16_t acceptWebComponent;
extern int32_t acceptWebWords[4];
extern int16_t databaseProcess;  // negative while it publishes
extern int16_t webServerProcess;
extern int16_t exclusiveProcess;
extern int16_t flushProcess;
extern uint8_t flushBlocked;
extern uint8_t noEscape;
extern uint8_t escapeStarted;
extern uint32_t escapeTick;
extern int16_t quitFlag;
extern int16_t forcedProcess;
// The hold count: a nesting count that record operations raise while they
// run. While it is not 0 in process 1 the plug-ins' guarded record codes do
// nothing; the plug-in call-back restores it around every call.
extern int16_t schedulerHoldCount;
extern int16_t noInterrupt;
extern Handle reserveBlock;
extern uint32_t reserveCheckTick;
// The sleep the last pass chose, in ticks.
extern uint32_t lastSleepTicks;

// Exclusivity gives way to everybody after this many ticks unless noEscape.
constexpr uint32_t kExclusiveEscapeTicks = 900;

// The record number of a new process on a stack of stackSize + 40000 bytes
// (at least kMinProcessStackBytes), started at once up to its first yield; 0
// when no record or no stack could be had. From a process the creation is
// done by the scheduler while the caller yields.
int16_t CreateProcessRecord(ProcessEntryRoutine entry, int32_t slice, int32_t stackSize,
                            bool keepResourceFile);
// Runs the process of passBlock->process until it yields; answers the number
// of a process it created meanwhile, else 0.
int16_t SwitchToProcess(PassBlock* passBlock);
// One pass: housekeeping then the turns. Non-zero when a process ran.
int16_t SchedulerPass(uint8_t waitForEvent);

void Yield();
void YieldIfDue();
// The last call of an ending process: the record is removed once it is back
// on the scheduler's stack. Never returns.
[[noreturn]] void ExitToScheduler();

// Runs routine(args) on the scheduler's stack with currentProcess 0 and
// stores its result; from the scheduler it runs at once.
using SchedulerStackRoutine = int32_t (*)(const int32_t* args);
void RunOnSchedulerStack(SchedulerStackRoutine routine, int32_t* resultPointer,
                         const int32_t* args, int16_t argCount);
void UpdateResFileFromProcess(int16_t refnum);
// From a process about to yield in its event call: the scheduler marks it
// waiting for an event at the switch-out and writes the event it delivers
// into *event.
void RegisterEventWait(EventRecord* event, int16_t* mask);

// Forced end: the victim runs its end on its own stack at its next turn and
// is never resumed where it stopped. Unless dontWait, the caller yields until
// the record is gone.
void KillProcess(int16_t number, bool dontWait);

// Asks the running scheduler pass loop to end the program (the code of the run
// that owns the main loop decides what ending means).
void RequestProgramExit();
bool ProgramExitRequested();

// The scheduler's state back to its start (tests and the end of the run).
void ResetSchedulerState();
