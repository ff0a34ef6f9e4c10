// What the scheduler calls of the code around it (event queues and windows,
// the network components, the web server, the server run, the tool window,
// the engine's cache), as one table of routines that each owner fills at
// start-up with InstallSchedulerNeighbours. Process contexts are reached
// directly (process_context.h).
//
// The table is copied. A routine left null means its owner is absent: no
// event for any process, no network component, nothing pending, nothing to
// close. The scheduler then still runs processes, yields, waits and sleeps on
// its own.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct EventRecord;
class MenuBarContext;

struct SchedulerNeighbours {
  // Events and windows: the process's next event (true when not null) and
  // whether an activation waits for it; route one event of the layer (sets
  // *process, answers true to look for another event before any turn);
  // queue an event; close a removed process's windows; the trap swaps
  // around the scheduler's own wait; the interrupt calls pending for the
  // running process (run or drop); the menu bar follows the front window.
  bool (*nextProcessEvent)(int16_t process, EventRecord* event);
  bool (*activationPending)(int16_t process);
  bool (*routeEvent)(EventRecord* event, int16_t* process);
  void (*postEventToProcess)(const EventRecord* event, int16_t process);
  void (*closeWindowsOfProcess)(int16_t process);
  void (*installTrapPatches)();
  void (*useLayerEventTraps)();
  void (*useProcessEventTraps)();
  void (*runInterruptCalls)(bool drop);
  void (*switchMenuBarToFrontWindow)();
  void (*toolWindowUpkeep)(int16_t process);
  void (*clearSuspendingProcess)(int16_t process);
  bool (*inShortTimedEventWait)();

  // Menu bars (one empty bar per process).
  MenuBarContext* (*newMenuBar)();
  void (*releaseMenuBar)(MenuBarContext* menuBar);

  // Network components: poll the components from the last to the first
  // for a pending connection (true with the three values); give every
  // component its idle call (0, 1 or 2); the web listener's idle call and
  // listen (level, or 2 with a pending raw connection and its four words).
  bool (*pollPending)(int16_t* component, int32_t* connection, int32_t* clientKey);
  // A network component call is running (a process waiting for events then
  // takes only updates and activations from the layer instead of yielding).
  bool (*componentCallActive)();
  int16_t (*idleAll)();
  bool (*webListenerInstalled)();
  int16_t (*callWebListener)();
  bool (*httpClientOpen)();
  int16_t (*webAltIdle)(int16_t component);
  bool (*webAltListen)(int16_t* component, int32_t words[4]);
  bool (*webServerStopping)();
  // The web server process runs whatever it waits on (its own state flag).
  bool (*webServerRunsAnyway)();

  // The server run: the NT service's pending control; the program's end.
  void (*takeServiceRequest)();
  void (*exitProgram)();  // does not return (no attribute: a pointer cannot carry one)

  // The engine: the cache is being written; the flush writes this block;
  // the current structure file (0 when no database is open).
  bool (*cacheWriting)();
  bool (*flushWritingBlock)(const void* block);
  int16_t (*structureFile)();

  // The runtime explorer receives the time statistics.
  void (*publishTimeStatistics)(const int64_t* sums, const int32_t* counts);

  // The form dialogs: a dialog level is entered (its nesting depth is not
  // 0). No window draw routine runs and no window is drawn at once then.
  bool (*dialogLevelEntered)();
};

void InstallSchedulerNeighbours(const SchedulerNeighbours* neighbours);
const SchedulerNeighbours& Neighbours();
