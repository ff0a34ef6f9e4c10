// The cooperative scheduler. Invariants:
//
// Who runs when. One thread. The scheduler runs on the thread's own stack
// with currentProcess 0; a process runs on its own stack only between a
// switch-in (SwitchToProcess, or the start in CreateProcessRecord) and its
// next SuspendToScheduler (the yield family). At most one process runs at a
// time and a process never switches to another directly: every switch passes
// through the scheduler, which takes the deferred requests the process left
// (creation, call on this stack, resource-file update, event wait, end) at
// the switch-out, before any other process runs.
//
// What a switch saves. The suspended point and stack bounds (MachineState),
// the engine's and resource manager's error codes, the current resource file
// and port, and the current process context. The scheduler puts its own
// resource file back at every switch-out.
//
// What a forced end leaves. The victim is resumed once more, at the forced-end
// routine on its own stack above its abandoned frames, which are never
// returned to and never unwound; the routine ends the process and suspends
// for good, and the scheduler unmaps the stack with whatever was on it.
#include "shell/processes/scheduler.h"

#include <malloc.h>

#include <cstdlib>

#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/regions.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_ready.h"
#include "shell/processes/scheduler_settings.h"
#include "shell/processes/scheduler_sleep.h"
#include "shell/processes/table_state_array.h"
#include "shell/processes/time_categories.h"

int16_t currentProcess = 0;
ProcessRecord* runningRecord = nullptr;
uint32_t sliceDeadline = 0;
uint8_t yieldRequested = 0;
uint8_t noYield = 0;
int16_t passParity = 0;
uint8_t busyTicks[60] = {};
int32_t sleepValue = 0;
uint32_t lastEmptyWait = 0;
uint32_t lastPollTick = 0;
// The pending connections are looked at again within the tick: the last look
// found one (a burst is taken at the pace of the passes, not of the ticks), a
// component saw activity, or a socket ended the sleep. Cleared by a look.
bool pollAgain = false;
int16_t pendingComponent = 0;
int32_t pendingConnection = 0, pendingClientKey = 0;
int16_t acceptComponent = 0;
int32_t acceptConnection = 0, acceptClientKey = 0;
int16_t pendingWebComponent = 0;
int32_t pendingWebWords[4] = {};
int16_t acceptWebComponent = 0;
int32_t acceptWebWords[4] = {};
int16_t databaseProcess = 0;
int16_t webServerProcess = 0;
int16_t exclusiveProcess = 0;
int16_t flushProcess = 0;
uint8_t flushBlocked = 0;
uint8_t noEscape = 0;
uint8_t escapeStarted = 0;
uint32_t escapeTick = 0;
int16_t quitFlag = 0;
int16_t forcedProcess = 0;
int16_t schedulerHoldCount = 0;
int16_t noInterrupt = 0;
Handle reserveBlock = nullptr;
uint32_t reserveCheckTick = 0;
uint32_t lastSleepTicks = 0;

namespace {

constexpr int32_t kStackExtraBytes = 40000;
constexpr int32_t kReserveBytes = 64000;
constexpr int32_t kReserveProbeBytes = 128000;
constexpr uint32_t kReserveCheckTicks = 600;

// What a process leaves for the scheduler at its switch-out. Each is taken
// (copied and cleared) before it is acted on, so a request made while
// another is served waits for the next switch-out.
struct CreationRequest {
  bool pending = false;
  ProcessEntryRoutine entry = nullptr;
  int32_t slice = 0, stackSize = 0;
  bool keepResourceFile = false;
  int16_t* result = nullptr;
  ProcessContext* context = nullptr;
  TableState** tableStates = nullptr;
};
struct CallRequest {
  bool pending = false;
  SchedulerStackRoutine routine = nullptr;
  int32_t* result = nullptr;
  int32_t args[10] = {};
};
struct EventWaitRequest {
  bool pending = false;
  EventRecord* event = nullptr;
  int16_t* mask = nullptr;
};

CreationRequest creationRequest;
CallRequest callRequest;
EventWaitRequest eventWaitRequest;
bool resFileUpdatePending = false;
int16_t resFileUpdateRefnum = 0;
bool programExit = false;
uint32_t lastClearedTick = 0;
bool clearedTickKnown = false;

void NullEvent(EventRecord* event) {
  *event = EventRecord{};
  event->ticks = CurrentTicks();
}

bool LiveContext(const ProcessRecord* r) { return r->context && !r->context->ended; }

void LoadProcessState(ProcessRecord* r, int16_t number) {
  SwitchProcessContext(r->context);
  EngineError = r->globals.engineError;
  RFError = r->globals.resourceError;
  LoadInterpreterGlobals(r->globals.interpreterGlobals);
  if (r->resourceFile && r->resourceFile != CurrentResourceFile()) SelectResourceFile(r->resourceFile);
  if (r->port && r->port != CurrentPort()) SetCurrentPort(r->port);
  currentProcess = number;
  runningRecord = r;
}

void SaveProcessState(ProcessRecord* r, int16_t schedulerResFile) {
  r->globals.engineError = EngineError;
  r->globals.resourceError = RFError;
  SaveInterpreterGlobals(r->globals.interpreterGlobals);
  r->resourceFile = CurrentResourceFile();
  r->port = CurrentPort();
  if (schedulerResFile != CurrentResourceFile() && schedulerResFile >= 0) SelectResourceFile(schedulerResFile);
  currentProcess = 0;
  runningRecord = nullptr;
}

// Runs on the victim's stack in place of its interrupted work.
void ForcedEndRoutine() {
  ProcessRecord* r = runningRecord;
  BeginTimeCategory(kForcedEndCategory);
  EndProcess(int16_t(-currentProcess));
  // EndProcess (-n) ends with ExitToScheduler; a context already ended comes
  // back here and ends the same way.
  EndTimeCategory();
  r->endDone = 1;
  ExitToScheduler();
}

enum class Resume { kStart, kContinue, kForcedEnd };

int16_t CreateOnSchedulerStack(const CreationRequest& request);

// Steps 6 to 9 of a turn: run until the process leaves no request that needs
// it resumed at once, then save it and act on what it left.
int16_t RunProcess(ProcessRecord* r, int16_t number, Resume how, ProcessEntryRoutine entry) {
  const int16_t schedulerResFile = CurrentResourceFile();
  WakeProcess(number);  // run from outside the pass, a parked one is ready again
  LoadProcessState(r, number);
  for (;;) {
    sliceDeadline = CurrentMilliseconds() + 16u * uint32_t(r->slice);
    BeginTimeCategory(1);
    if (how == Resume::kStart) {
      StartOnStack(&r->machineState, r->stackBlock, entry);
    } else if (how == Resume::kForcedEnd) {
      noYield = 1;
      ResumeMachineAt(&r->machineState, ForcedEndRoutine);
      noYield = 0;
    } else {
      ResumeMachine(&r->machineState);
    }
    EndTimeCategory();
    how = Resume::kContinue;
    if (programExit) {
      if (Neighbours().exitProgram) Neighbours().exitProgram();
      break;
    }
    if (callRequest.pending) {
      CallRequest call = callRequest;
      callRequest = CallRequest{};
      currentProcess = 0;
      BeginTimeCategory(3);
      int32_t result = call.routine(call.args);
      EndTimeCategory();
      if (call.result) *call.result = result;
      currentProcess = number;
      if (r->machineState.context) continue;
    }
    if (resFileUpdatePending) {
      resFileUpdatePending = false;
      currentProcess = 0;
      UpdateResFile(resFileUpdateRefnum);
      currentProcess = number;
      if (r->machineState.context) continue;
    }
    break;
  }
  SaveProcessState(r, schedulerResFile);

  if (eventWaitRequest.pending) {
    r->waitingForEvent = 1;
    r->eventRecord = eventWaitRequest.event;
    r->eventMask = eventWaitRequest.mask;
    eventWaitRequest = EventWaitRequest{};
  }
  const int32_t ran = int32_t(CurrentTicks() - r->switchInTick);
  r->totalTicks += ran;
  r->ticksSinceReset += ran;
  int16_t created = 0;
  if (creationRequest.pending) {
    CreationRequest request = creationRequest;
    creationRequest = CreationRequest{};
    created = CreateOnSchedulerStack(request);
    if (request.result) *request.result = created;
  }
  if (r->endRequested || (r->killInProgress && r->endDone) || !r->machineState.context) {
    RemoveProcessRecord(number);
  }
  if (!exclusiveProcess) escapeStarted = 0;
  return created;
}

int16_t CreateOnSchedulerStack(const CreationRequest& request) {
  const int16_t number = TakeProcessRecord();
  if (!number) return 0;
  ProcessRecord* r = GetProcessRecord(number);
  const int32_t bytes = (request.stackSize & ~3) + kStackExtraBytes;
  if (bytes <= 0 || !AllocStackBlock(size_t(bytes), &r->stackBlock)) return 0;
  r->stackSize = int32_t(r->stackBlock.high - r->stackBlock.low);
  r->stackLow = r->stackBlock.low;
  r->stackHigh = r->stackBlock.high;
  r->switchInTick = CurrentTicks();
  r->slice = request.slice;
  r->region = NewRegion();
  if (Neighbours().newMenuBar) r->menuBar = Neighbours().newMenuBar();
  r->context = request.context;
  r->tableStates = request.tableStates;
  r->globals.engineError = EngineError;
  r->globals.resourceError = RFError;
  NewProcessInterpreterGlobals(r->globals.interpreterGlobals);
  r->resourceFile = CurrentResourceFile();
  if (!request.keepResourceFile && Neighbours().structureFile) {
    const int16_t structure = Neighbours().structureFile();
    if (structure > 0) r->resourceFile = structure;
  }
  r->port = CurrentPort();
  // Alive from the start, so that the new process's own waits and queries
  // find its record during its first turn.
  r->alive = 1;
  RunProcess(r, number, Resume::kStart, request.entry);
  return number;
}

// Whether record r may have its turn now (steps 5 to 8 of the turns); may
// hand a pending connection over.
bool Runnable(int16_t i, ProcessRecord* r, uint32_t now) {
  const bool live = LiveContext(r);
  const bool abort = r->context && r->context->abortRequested;
  const bool close = live && r->context->closeRequested;
  const bool delayOver = r->delay && (now - r->delayStart >= uint32_t(r->delay));
  auto wakeOnDelay = [&] {
    if (r->delay && (delayOver || quitFlag)) {
      r->delay = 0;
      return true;
    }
    return false;
  };
  if (r->waitFlag) {
    const bool webStop = i == webServerProcess && Neighbours().webServerStopping && Neighbours().webServerStopping();
    if (*r->waitFlag == 0 || (live && r->context->webFlag && (quitFlag || abort)) || webStop || quitFlag) {
      r->delay = 0;
      return true;
    }
    return wakeOnDelay() || close || abort;
  }
  if (r->waitCount) {
    if (*r->waitCount <= 0 || quitFlag) return true;
    return wakeOnDelay() || close || abort;
  }
  if (r->delay) {
    const bool queued = r->waitingForEvent && r->eventCount > 0;
    if (delayOver || queued || quitFlag) {
      r->delay = 0;
      return true;
    }
    return false;
  }
  if (i == webServerProcess && !(Neighbours().webServerRunsAnyway && Neighbours().webServerRunsAnyway())) {
    const bool stopping = quitFlag || (Neighbours().webServerStopping && Neighbours().webServerStopping());
    if (stopping) {
      acceptWebComponent = 0;
      return true;
    }
    if (pendingWebComponent && !acceptWebComponent) {
      acceptWebComponent = pendingWebComponent;
      for (int k = 0; k < 4; ++k) acceptWebWords[k] = pendingWebWords[k];
      pendingWebComponent = 0;
    }
    return acceptWebComponent != 0;
  }
  if (databaseProcess > 0 && i == databaseProcess && !quitFlag) {
    if (pendingComponent && !acceptComponent) {
      acceptComponent = pendingComponent;
      acceptConnection = pendingConnection;
      acceptClientKey = pendingClientKey;
      pendingComponent = 0;
    }
    return acceptComponent != 0;
  }
  return true;
}

// Whether some process would run at once; the sleep is then minTime. Only the
// ready list and the earliest timer are looked at: a parked process cannot.
bool AnyProcessReady(uint32_t now) {
  if (AnyTimerDue(now)) return true;
  for (int16_t i = ReadyFrom(1); i; i = ReadyFrom(int32_t(i) + 1)) {
    ProcessRecord* r = GetProcessRecord(i);
    if (!r->alive || r->paused) continue;
    if (r->waitFlag && *r->waitFlag == 0) return true;
    if (r->waitCount && *r->waitCount <= 0) return true;
    if (r->waitFlag || r->waitCount) continue;
    if (r->delay) {
      if (now - r->delayStart >= uint32_t(r->delay)) return true;
      continue;
    }
    if (i == webServerProcess || (databaseProcess > 0 && i == databaseProcess)) continue;
    return true;
  }
  return false;
}

void MarkBusy(uint32_t tick, int count) {
  for (int k = 0; k < count; ++k) busyTicks[(tick - uint32_t(k)) % 60] = 1;
}

int BusyTickCount() {
  int busy = 0;
  for (uint8_t b : busyTicks) busy += b;
  return busy;
}

// Clears the marks of the ticks that come next, including those of ticks no
// pass saw (the scheduler slept through them), so old marks never linger.
void ClearNextBusyTicks(uint32_t now) {
  const uint32_t last = now + 1;
  uint32_t from = clearedTickKnown ? lastClearedTick + 1 : last;
  if (int32_t(last - from) < 0) return;  // this tick's next slot is already clear
  if (last - from >= 60) from = last - 59;
  for (uint32_t t = from; t != last + 1; ++t) busyTicks[t % 60] = 0;
  lastClearedTick = now + 1;
  clearedTickKnown = true;
}

int16_t WebLevel() {
  const SchedulerNeighbours& n = Neighbours();
  if (n.webListenerInstalled && n.webListenerInstalled()) return n.callWebListener ? n.callWebListener() : 0;
  if (!webServerProcess) {
    if (n.httpClientOpen && n.httpClientOpen() && n.webAltIdle) return n.webAltIdle(acceptWebComponent);
    return 0;
  }
  if (acceptWebComponent || pendingWebComponent) {
    return n.webAltIdle ? n.webAltIdle(acceptWebComponent ? acceptWebComponent : pendingWebComponent) : 0;
  }
  if (n.webAltListen && n.webAltListen(&pendingWebComponent, pendingWebWords)) return 2;
  return 0;
}

int16_t NetworkLevel(uint32_t now) {
  const SchedulerNeighbours& n = Neighbours();
  // Socket work that came while the scheduler was busy, not asleep, is seen
  // here: it would otherwise wait for the next tick.
  if (!pollAgain && SchedulerSleep(0)) pollAgain = true;
  if (now == lastPollTick && !pollAgain) {
    const int16_t idle = n.idleAll ? n.idleAll() : 0;
    // Activity on a link may be a connection opening.
    if (idle == 2) pollAgain = true;
    return idle;
  }
  lastPollTick = now;
  const bool mayTake = databaseProcess != 0 && !pendingComponent && !acceptComponent && n.pollPending;
  // A look that could not take a connection (one is still being handed
  // over) leaves the request standing for the next pass.
  const bool handingOver = databaseProcess != 0 && n.pollPending && !mayTake;
  if (!handingOver) pollAgain = false;
  int16_t level = 1;
  if (mayTake && n.pollPending(&pendingComponent, &pendingConnection, &pendingClientKey)) {
    level = 2;
  } else if (n.idleAll) {
    n.idleAll();
  }
  if (level == 1) level = WebLevel();
  if (level == 2) pollAgain = true;
  return level;
}

// Ended processes leave their contexts' memory among the blocks of the live
// ones, where the allocator keeps it; after a crowd of sessions has ended it
// is handed back to the system at the next check.
void GiveBackEndedMemory() {
  static uint64_t trimmedAt = 0;
  if (recordsRemoved == trimmedAt) return;
  trimmedAt = recordsRemoved;
  malloc_trim(0);
}

void RefreshReserve(uint32_t now) {
  if (now - reserveCheckTick < kReserveCheckTicks) return;
  reserveCheckTick = now;
  GiveBackEndedMemory();
  if (reserveBlock && *reserveBlock) return;
  Handle probe = AllocHandle(kReserveProbeBytes);
  if (!probe) return;
  FreeHandle(probe);
  if (reserveBlock) FreeHandle(reserveBlock);
  reserveBlock = AllocHandle(kReserveBytes);
}

// The sleep of this pass in ticks, from the adaptive sleepValue.
uint32_t ComputeSleep(uint32_t now) {
  const SchedulerNeighbours& n = Neighbours();
  const bool urgent = pendingComponent || pendingWebComponent || acceptWebComponent || pollAgain || AnyProcessReady(now) || (n.cacheWriting && n.cacheWriting()) ||
                      (n.inShortTimedEventWait && n.inShortTimedEventWait());
  if (urgent || BusyTickCount() > 30) {
    sleepValue = minTime;
  } else {
    sleepValue += stepTime;
    if (sleepValue > maxTime) sleepValue = maxTime;
  }
  if (sleepValue < 0) sleepValue = 0;
  return uint32_t(sleepValue / 256);
}

// Hands a routed event to its process: at once when the process waits for
// exactly this, else into its queue.
void DeliverEvent(const EventRecord& event, int16_t process) {
  ProcessRecord* r = LiveProcessRecord(process);
  if (!r) return;
  r->idleEventCalls = 0;
  r->lastEventTick = CurrentTicks();
  const bool plain = event.kind != kUpdateEvent && event.kind != kActivateEvent;
  // The mask lies in the waiting call's frame: it is read only while the
  // process waits there.
  const bool wantsAll = r->waitingForEvent && r->eventMask && *r->eventMask == -3;
  if (r->waitingForEvent && !r->globals.inInterruptCall && (wantsAll || plain) && !exclusiveProcess &&
      r->eventCount == 0 && !forcedProcess) {
    r->waitingForEvent = 0;
    r->eventMask = nullptr;
    if (r->eventRecord) *r->eventRecord = event;
    r->delay = 0;
    PassBlock block{process, nullptr};
    SwitchToProcess(&block);
    return;
  }
  if (Neighbours().postEventToProcess) Neighbours().postEventToProcess(&event, process);
}

// Phase 1. True when another event should be looked for before any turn.
bool Housekeeping(uint8_t waitForEvent) {
  BeginTimeCategory(3);
  const uint32_t now = CurrentTicks();
  const int16_t level = NetworkLevel(now);
  EndTimeCategory();
  if (level == 2) MarkBusy(now, 31);
  ProcessRecord* first = LiveProcessRecord(1);
  if (first) SwitchProcessContext(first->context);
  if (!waitForEvent) return false;

  const uint32_t sleepTicks = ComputeSleep(now);
  lastSleepTicks = sleepTicks;
  if (now - lastEmptyWait < uint32_t(ticksBetween < 0 ? 0 : ticksBetween)) return false;
  const SchedulerNeighbours& n = Neighbours();
  if (n.switchMenuBarToFrontWindow) n.switchMenuBarToFrontWindow();
  if (n.takeServiceRequest) n.takeServiceRequest();
  RefreshReserve(now);
  BeginTimeCategory(2);
  if (n.useLayerEventTraps) n.useLayerEventTraps();
  EventRecord event;
  bool got = WaitForEvent(kEveryEvent, &event, 0, nullptr);
  if (!got && sleepTicks) {
    if (SchedulerSleep(sleepTicks)) pollAgain = true;
    got = WaitForEvent(kEveryEvent, &event, 0, nullptr);
  }
  if (n.useProcessEventTraps) n.useProcessEventTraps();
  EndTimeCategory();
  if (!got) {
    lastEmptyWait = CurrentTicks();
    return false;
  }
  int16_t process = 0;
  const bool again = n.routeEvent ? n.routeEvent(&event, &process) : false;
  if (process) DeliverEvent(event, process);
  return again;
}

// Phase 2, over the ready list in table order. True when a process ran.
bool Turns() {
  passParity = passParity ? 0 : 1;
  bool ran = false;
  EventRecord passEvent;
  if (quitFlag) WakeAllProcesses();
  WakeDueProcesses(CurrentTicks());
  for (int16_t i = ReadyFrom(1); i; i = ReadyFrom(int32_t(i) + 1)) {
    if (forcedProcess && i != forcedProcess) continue;
    ++passVisits;
    ProcessRecord* r = GetProcessRecord(i);
    if (!r->alive) continue;
    const uint32_t now = CurrentTicks();
    if (r->paused && !quitFlag) {
      ParkWhenIdle(i, r, now);
      continue;
    }
    if (r->priorityClass > passParity && !quitFlag) continue;
    if (exclusiveProcess && i != exclusiveProcess) {
      if (!escapeStarted) {
        escapeStarted = 1;
        escapeTick = now;
      }
      const bool flushRuns = i == flushProcess && !flushBlocked;
      const bool escaped = !noEscape && now - escapeTick > kExclusiveEscapeTicks;
      if (!flushRuns && !escaped) continue;
    }
    if (!Runnable(i, r, now)) {
      ParkWhenIdle(i, r, now);
      continue;
    }
    ran = true;
    PassBlock block{i, &passEvent};
    // A process created meanwhile may sit at this very index: visit it again.
    if (SwitchToProcess(&block)) --i;
  }
  const uint32_t now = CurrentTicks();
  ClearNextBusyTicks(now);
  if (ran) busyTicks[now % 60] = 1;
  return ran;
}

}  // namespace

int16_t CreateProcessRecord(ProcessEntryRoutine entry, int32_t slice, int32_t stackSize, bool keepResourceFile) {
  if (!entry || stackSize < 0) return 0;
  CreationRequest request;
  request.pending = true;
  request.entry = entry;
  request.slice = slice;
  request.stackSize = stackSize;
  request.keepResourceFile = keepResourceFile;
  request.context = CurrentProcessContext;
  request.tableStates = CurrentTableStates;
  if (currentProcess == 0) return CreateOnSchedulerStack(request);
  int16_t result = 0;
  request.result = &result;
  creationRequest = request;
  Yield();
  return result;
}

int16_t SwitchToProcess(PassBlock* passBlock) {
  const int16_t number = passBlock->process;
  ProcessRecord* r = LiveProcessRecord(number);
  if (!r || currentProcess != 0 || !r->machineState.context) return 0;
  if (forcedProcess == number) forcedProcess = 0;
  r->switchInTick = CurrentTicks();
  const SchedulerNeighbours& n = Neighbours();
  if (r->waitingForEvent && !r->globals.inInterruptCall) {
    r->waitingForEvent = 0;
    EventRecord event;
    NullEvent(&event);
    // A process asked to quit learns it from this wait, sleeping or not:
    // its quit event comes before anything queued.
    const bool quitAsked = LiveContext(r) && r->context->request.quitMarker == kQuitMarkerQuitAsked;
    const bool waiting =
        quitAsked || r->eventCount > 0 || (n.activationPending && n.activationPending(number));
    if (waiting && n.nextProcessEvent) n.nextProcessEvent(number, &event);
    // The wait's frame (which holds the mask) ends once the process runs.
    r->eventMask = nullptr;
    if (r->eventRecord) *r->eventRecord = event;
    if (passBlock->event) *passBlock->event = event;
  }
  if (n.toolWindowUpkeep) {
    BeginTimeCategory(5);
    n.toolWindowUpkeep(number);
    EndTimeCategory();
  }
  Resume how = Resume::kContinue;
  if (r->killRequested) {
    r->killRequested = 0;
    how = Resume::kForcedEnd;
  }
  return RunProcess(r, number, how, nullptr);
}

int16_t SchedulerPass(uint8_t waitForEvent) {
  while (Housekeeping(waitForEvent)) {
  }
  return Turns() ? 1 : 0;
}

void YieldIfDue() {
  if (noYield && !yieldRequested) return;
  const bool requested = yieldRequested;
  yieldRequested = 0;
  if (currentProcess == 0) {
    SchedulerPass(1);
    return;
  }
  if (!requested && int32_t(CurrentMilliseconds() - sliceDeadline) < 0) return;
  ProcessRecord* r = runningRecord;
  SuspendToScheduler(false);
  const SchedulerNeighbours& n = Neighbours();
  const bool creating = LiveContext(r) && r->context->creating;
  if ((exclusiveProcess && exclusiveProcess != currentProcess) || creating) {
    if (n.runInterruptCalls) n.runInterruptCalls(true);
    r->globals.inInterruptCall = 0;
  } else if (n.runInterruptCalls) {
    if (BusySectionHolder() != currentProcess) n.runInterruptCalls(false);
  }
}

void Yield() {
  sliceDeadline = CurrentMilliseconds();
  yieldRequested = 1;
  YieldIfDue();
}

void ExitToScheduler() {
  ProcessRecord* r = runningRecord;
  if (currentProcess == 0 || !r) std::abort();  // the scheduler has nothing to exit to
  r->endRequested = 1;
  if (r->killInProgress) r->endDone = 1;
  SuspendToScheduler(true);
  std::abort();
}

void RegisterEventWait(EventRecord* event, int16_t* mask) {
  eventWaitRequest.pending = true;
  eventWaitRequest.event = event;
  eventWaitRequest.mask = mask;
}

void RunOnSchedulerStack(SchedulerStackRoutine routine, int32_t* resultPointer, const int32_t* args,
                         int16_t argCount) {
  if (!routine) return;
  CallRequest call;
  call.pending = true;
  call.routine = routine;
  call.result = resultPointer;
  for (int16_t k = 0; k < argCount && k < 10; ++k) call.args[k] = args[k];
  if (currentProcess == 0) {
    const int32_t result = routine(call.args);
    if (resultPointer) *resultPointer = result;
    return;
  }
  callRequest = call;
  Yield();
}

void UpdateResFileFromProcess(int16_t refnum) {
  if (currentProcess == 0) {
    UpdateResFile(refnum);
    return;
  }
  resFileUpdatePending = true;
  resFileUpdateRefnum = refnum;
  Yield();
}

void KillProcess(int16_t number, bool dontWait) {
  ProcessRecord* r = LiveProcessRecord(number);
  if (!r) return;
  const uint32_t generation = r->generation;
  r->endDone = 0;
  r->killInProgress = 1;
  r->killRequested = 1;
  WakeProcess(number);
  if (dontWait) return;
  while (r->alive && r->generation == generation) Yield();
}

void RequestProgramExit() {
  programExit = true;
  if (currentProcess != 0) Yield();
}

bool ProgramExitRequested() { return programExit; }

void RequestNetworkPoll() { pollAgain = true; }

void ResetSchedulerState() {
  currentProcess = 0;
  runningRecord = nullptr;
  sliceDeadline = 0;
  yieldRequested = noYield = 0;
  passParity = 0;
  for (uint8_t& b : busyTicks) b = 0;
  sleepValue = 0;
  lastEmptyWait = lastPollTick = 0;
  pollAgain = false;
  pendingComponent = acceptComponent = pendingWebComponent = acceptWebComponent = 0;
  pendingConnection = pendingClientKey = acceptConnection = acceptClientKey = 0;
  for (int k = 0; k < 4; ++k) pendingWebWords[k] = acceptWebWords[k] = 0;
  databaseProcess = webServerProcess = exclusiveProcess = flushProcess = 0;
  flushBlocked = noEscape = escapeStarted = 0;
  escapeTick = 0;
  quitFlag = forcedProcess = noInterrupt = 0;
  if (reserveBlock) FreeHandle(reserveBlock);
  reserveBlock = nullptr;
  reserveCheckTick = 0;
  lastSleepTicks = 0;
  creationRequest = CreationRequest{};
  callRequest = CallRequest{};
  eventWaitRequest = EventWaitRequest{};
  resFileUpdatePending = false;
  programExit = false;
  clearedTickKnown = false;
  ResetReadyList();
}
