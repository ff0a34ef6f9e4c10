// What the foundation uses of the shell's processes (scheduling, process
// contexts, user records, the password module), as one table of routines
// that the scheduler installs at start-up. The running process's number is
// RunningProcessNumber (res_neighbours.h), filled by the shell as well.
//
// The table is copied. Until one is installed, and for every routine a table
// leaves null, the foundation sees one process with nobody else: yields,
// delays and flag registrations do nothing, no process waits on a flag
// (setWaitFlag answers false), no process context, user record, suspending
// process, cache flush process or password module exists.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The fields of a process's context that the foundation reads.
struct ProcessFacts {
  bool live;     // the slot holds a running process
  bool listed;   // the process may be offered in the runtime explorer
  int16_t user;  // 0 or -1: no user
};

struct ProcessServices {
  void (*yield)();
  // Yields when the time slice has run out or a yield is pending.
  void (*yieldIfDue)();
  // The flag the current process sleeps on until it becomes 0; null ends the
  // registration. Answers the process's number (unused here).
  int16_t (*waitOnFlag)(int16_t* flag);
  // Ticks before the process wakes in any case; 0 wakes it.
  void (*delayProcess)(int16_t process, int32_t ticks);
  // True when the process is alive and waiting on that very flag, which then
  // receives the value; false with nothing written otherwise.
  bool (*setWaitFlag)(int16_t process, int16_t value, int16_t* flag);
  // The process's number in the scheduler's own table.
  int16_t (*schedulerNumber)(int16_t process);
  // False when there is no context for that process number.
  bool (*processFacts)(int16_t process, ProcessFacts* facts);
  // The process that suspended all others, 0 when none.
  int16_t (*suspendingProcess)();
  int16_t (*cacheFlushProcess)();
  // A user's record: a 32-bit field, then the name (a PString of up to 80
  // characters). Null when there is no such user.
  Handle (*getUserOrGroup)(int16_t user);
  // The outside password module, while it is loaded and answered its opening:
  // its entry count, and an entry's name (into 256 bytes) and user id; a
  // non-zero result is the module's error.
  bool (*passwordModuleInUse)();
  int16_t (*passModuleEntryCount)();
  int16_t (*passModuleEntry)(int16_t index, StringPtr name, int16_t* userId);
};

void InstallProcessServices(const ProcessServices* services);
// The installed table, every routine present (the defaults above in place of
// the missing ones).
const ProcessServices& Processes();

// Stands in for the layer's system-task trap (0xA9B4), installed by the
// scheduler, so that every system-task call of the layer becomes a yield when
// one is due.
void SystemTaskHook();
