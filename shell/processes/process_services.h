// Small services on the process table and the scheduler's records that the
// language's process commands, the plug-in call-back, the server window and
// the web server use. A number outside 1..record count is ignored: setters do
// nothing, getters answer the neutral value named beside them.
//
// The state and time getters live in process_waits.h, the window services in
// process_windows.h.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

struct EventRecord;
struct ProcessContext;

// The running process's number, 0 while the scheduler itself runs.
int16_t CurrentProcessNumber();
uint8_t IsProcessHidden(int16_t number);         // 0 for a bad number
uint32_t GetProcessDelayStart(int16_t number);  // 0 unless alive
// Entering (leaving 0) adds 1 to the process's modal count, leaving takes 1
// off; number 0 does the same to the scheduler's noInterrupt count.
void CountProcessModal(int16_t number, uint8_t leaving);

// The context of a live record: its own when it carries the number, else the
// first context of the table with that number; null otherwise.
ProcessContext* ContextOfProcess(int16_t number);
int32_t GetProcessSerial(int16_t number);  // 0 when no context
int32_t GetProcessType(int16_t number);    // 0 when no context
// The user fields of the slot's context; false (outputs untouched) for a bad
// slot. Any output may be null.
bool GetProcessUser(int16_t slot, int16_t* user, uint8_t* loggedIn, Handle* groups, Handle* groupsAll);
// With the slot's context current, whether its user belongs to the group.
bool ProcessUserInGroup(int16_t group, int16_t slot);
// The service the membership test is asked of (the users' own), installed at
// start; without it nobody belongs anywhere.
void InstallProcessGroupTest(bool (*userInGroup)(int32_t group));

// No compiled code exists in this system: the exec context is 0 and adopting
// the database's entry clears the current process's copy.
int32_t GetProcessExecContext(int16_t number);
void AdoptCompiledCodeEntry();
void* GetProcessExecutionContext(int16_t number);  // null for a bad number
// Clears the saved engine error state (network result, resource error, engine
// error, its flags, the method reference).
void ClearProcessErrorState(int16_t number);
// The forms' current window of the process (null unless alive and running).
void* GetProcessCurrentWindowValue(int16_t number);

// The process that suspended all others (0 none): keys and clicks go to it.
void SetSuspendingProcess(int16_t number);
int16_t GetSuspendingProcess();
// 0 while the process runs an interrupt call, or its context has ended or is
// creating a process; 1 otherwise (also for a number out of range).
int16_t CanInterruptProcess(int16_t number);
void ClearInterruptMark(int16_t number);
// The language's timed event wait; the scheduler does not sleep meanwhile.
int16_t TimedEventWait(int16_t mask, EventRecord* event, uint32_t ticks);
bool InShortTimedEventWait();

// What ActAsProcessOfWindow replaces and StopActingAsProcess puts back.
struct ActingSaveBlock {
  ProcessContext* context = nullptr;
  OSErr engineError = 0;
  int16_t methodReference = 0;
  int16_t process = 0;
  bool acting = false;
};
// Makes the window's process current (context, tables, engine error, method,
// number) until StopActingAsProcess; nothing when the window has no live
// process. Code run meanwhile must not yield.
void ActAsProcessOfWindow(ActingSaveBlock* save, WindowPtr window);
// The changes made meanwhile go into the process's record.
void StopActingAsProcess(ActingSaveBlock* save);

// Fills the window and modal entries of the foundation's dialog services
// (showing, selecting, the next window's kind, the modal count), keeping the
// others.
void InstallShellWindowServices();

// Installs the suspending-process and timed-wait neighbours of the scheduler.
void InstallProcessServiceNeighbours();
void ResetProcessServices();
