// The scheduler's record of a process and the table that holds them.
//
// Records are numbered from 1; the number is the process's number in the
// process table too (the two tables are filled and emptied together). The
// table grows by one record when none is free and never shrinks; the
// highest-numbered free record is taken first. Records do not move: a pointer
// to one stays valid until the table is disposed.
//
// A record owns its stack, its region, its event queue, its menu bar and the
// four handles; RemoveProcessRecord releases them and frees the number.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_types.h"
#include "shell/processes/process_stack.h"

struct EventRecord;
struct ProcessContext;
struct TableState;
class MenuBarContext;

// What a process's engine, resource and language state was when it yielded;
// put back when it is resumed.
struct ProcessGlobals {
  int16_t lastNetResult = 0;
  OSErr engineError = 0;
  uint8_t engineFlags[2] = {0, 0};
  uint8_t inInterruptCall = 0;
  uint8_t inTrackCall = 0;
  int16_t methodReference = 0;
  void* formWindow = nullptr;
  int16_t formValues[2] = {0, 0};
  uint8_t inSchedulerWait = 0;
  int16_t hostCallbackState = 0;
  OSErr resourceError = 0;
  int32_t dataFileMark = 0;
  int16_t dataFileRefnum = 0;
  int16_t dataFileSegment = 0;
  void* interpreterGlobals[11] = {};  // [0] is the language's ExecutionContext
};

struct ProcessRecord {
  uint8_t paused = 0;
  uint8_t alive = 0;
  uint8_t waitingForEvent = 0;
  uint8_t reserved1 = 0;
  uint8_t hidden = 0;
  uint8_t endDone = 0;
  uint8_t killInProgress = 0;
  uint8_t killRequested = 0;
  int32_t stackSize = 0;      // bytes of the stack block
  uint32_t switchInTick = 0;
  int32_t totalTicks = 0;
  int32_t delay = 0;          // ticks; 0: none
  uint32_t delayStart = 0;
  int32_t ticksSinceReset = 0;
  int16_t modalDepth = 0;
  int16_t priorityClass = 0;  // 0 every pass, 1 every second pass
  int32_t* waitCount = nullptr;
  int16_t* waitFlag = nullptr;
  StackBlock stackBlock;
  int32_t slice = 0;          // 16-millisecond units
  MachineState machineState;
  char* stackLow = nullptr;
  char* stackHigh = nullptr;
  uint8_t lastWasUpdate = 0;
  Handle eventQueue = nullptr;  // 16-byte event records
  int16_t eventCount = 0;
  Handle ownedHandles[4] = {};
  EventRecord* eventRecord = nullptr;
  int16_t* eventMask = nullptr;
  GrafPtr port = nullptr;
  RgnHandle region = nullptr;
  MenuBarContext* menuBar = nullptr;
  uint8_t reserved2 = 0;
  ProcessContext* context = nullptr;
  TableState** tableStates = nullptr;
  ProcessGlobals globals;
  int32_t idleEventCalls = 0;
  uint32_t lastEventTick = 0;
  int16_t resourceFile = 0;
  void* compiledCodeEntry = nullptr;
  uint8_t compiledCodeByte = 0;
  int32_t modalCount = 0;
  // Set by ExitToScheduler: the scheduler removes the record at the switch-out.
  uint8_t endRequested = 0;
  // Raised each time the number is taken, so a waiter can tell a reused
  // number from the process it waited for.
  uint32_t generation = 0;
  // The scheduler's ready list (scheduler_ready.h): set while the process is
  // parked, with the flag it was parked on; parkSeq is raised at every
  // parking (kept when the number is reused) so that an old timer is known.
  // flagWakes: waitFlag is a WaitedFlag, whose clearing wakes the process.
  uint8_t parked = 0;
  uint8_t flagWakes = 0;
  const int16_t* parkedFlag = nullptr;
  uint32_t parkSeq = 0;
};

// Builds the empty table (at the start of the server run). A second call
// keeps the table.
void NewProcessRecordTable();
// Frees every record's belongings and the table itself.
void DisposeProcessRecordTable();
bool ProcessRecordTableExists();

// Records in the table (alive or free).
int16_t ProcessRecordCount();
// The record of that number, null outside 1..count.
ProcessRecord* GetProcessRecord(int16_t number);
// The record of that number when it is alive, else null.
ProcessRecord* LiveProcessRecord(int16_t number);
// The highest free number, or a new record at the end; 0 when the table
// cannot grow. The record is reset to its creation state, not yet alive.
int16_t TakeProcessRecord();
// Closes the process's windows, releases what the record owns and frees the
// number. Nothing on the stack is unwound.
void RemoveProcessRecord(int16_t number);
