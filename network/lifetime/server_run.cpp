#include "network/lifetime/server_run.h"
#include "platform/base/install_slots.h"

#include "foundation/text/semaphores.h"

#include <cstring>

#include "foundation/memory/engine_error.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/semaphores.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/server_shutdown.h"
#include "network/lifetime/server_window_model.h"
#include "network/requests/connection_limits.h"
#include "network/requests/gate_idle_limit.h"
#include "network/requests/login_throttle.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "network/lifetime/system_processes.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

uint8_t serverStarted[2] = {0, 0};
int16_t serverWindowProcess = 0;
uint32_t serverStartSeconds = 0;
uint32_t serverRunStartTick = 0;
uint8_t quitInProgress = 0;
uint8_t flushMayEnd = 0;
Str31 publicationName = {0};
uint8_t serverQuitRequested = 0;

namespace {

ServerRunHooks runHooks = {};

struct SystemProcess {
  ProcessEntryRoutine entry;
  int32_t type;
  const char* fallbackName;  // when the program's string list lacks the name
};
const SystemProcess kSystemProcesses[3] = {
    {ServerWindowProcess, kProcessTypeServerWindow, "Server window"},
    {DatabaseProcess, kProcessTypeUnset, "Database"},
    {CacheFlushProcess, kProcessTypeCacheFlush, "Cache flush"},
};

int16_t StartSystemProcess(int16_t which) {
  const SystemProcess& p = kSystemProcesses[which];
  Str255 name;
  GetIndexedString(name, kServerProcessNamesList, int16_t(which + 1));
  if (name[0] == 0) {
    name[0] = uint8_t(std::strlen(p.fallbackName));
    std::memcpy(name + 1, p.fallbackName, name[0]);
  }
  return NewProcess(p.entry, 1, GetProcessStackSize(kStackKindSystem), name, 0, p.type);
}

// KillClientProcess puts back the context that was current, which must not be
// the block it frees; and it leaves the scheduler's record, which must go so
// that the ended process is never resumed.
void EndByForce(int16_t slot) {
  if (CurrentProcessContext != nullptr && CurrentProcessContext == LiveProcessContext(slot)) {
    SwitchProcessContext(nullptr);
  }
  if (const ProcessRecord* record = LiveProcessRecord(slot)) NcAbandonWait(record->waitCount);
  KillClientProcess(slot);
  if (slot != currentProcess && LiveProcessRecord(slot) != nullptr) RemoveProcessRecord(slot);
}

bool CurrentIsProcess() { return currentProcess != 0; }

void PassOrYield() {
  if (CurrentIsProcess()) {
    Yield();
  } else {
    SchedulerPass(1);
  }
}

// One sweep over the client slots once the quit flag is up. A process that
// may end itself (marker -2 or -5) is woken with the quit marker while the
// grace period lasts; any other, and all once it is over, are ended at once.
// True when every client slot has ended.
bool SweepClientProcesses(uint32_t quitTick) {
  const bool graceOver = CurrentTicks() - quitTick > kQuitGraceTicks;
  bool done = true;
  for (int16_t slot = kFirstClientSlot; slot <= ProcessSlotCount(); ++slot) {
    ProcessContext* context = LiveProcessContext(slot);
    if (context == nullptr) continue;
    const int32_t marker = context->request.quitMarker;
    const bool mayEndItself = marker == kQuitMarkerIdle || marker == kQuitMarkerQuitAsked;
    if (!mayEndItself || graceOver) {
      EndByForce(slot);
    } else {
      ResumeProcess(slot);
      DelayProcess(slot, 0);
      context->request.quitMarker = kQuitMarkerQuitAsked;
    }
    if (LiveProcessContext(slot) != nullptr) done = false;
  }
  return done;
}

void UnpublishAll() {
  for (int16_t i = 1; i <= NcCount(); ++i) EngineError = NcUnpublish(publicationName, i);
}

}  // namespace

static InstallSlot serverRunHooksSlot("InstallServerRunHooks", SlotNeed::kRequired);
void InstallServerRunHooks(const ServerRunHooks* h) {
  serverRunHooksSlot.Fill(h != nullptr);
  runHooks = h ? *h : ServerRunHooks{};
}

void RequestServerQuit() {
  serverQuitRequested = 1;
  if (serverWindowProcess) DelayProcess(serverWindowProcess, 0);
}

void ReportServerMessage(ConstStringPtr message) {
  if (runHooks.isRunningAsService && runHooks.isRunningAsService()) {
    if (runHooks.logSystemEvent) runHooks.logSystemEvent(kPublishFailedEvent, message);
  } else if (runHooks.alert) {
    runHooks.alert(message);
  }
}

void ServerRun() {
  ReadSchedulerSettings();
  ReadConnectionLimits();
  ReadLoginDelays();
  ReadGateIdleLimit();
  InstallNetWaitDuty(CancelIdleTransactionIfAsked);
  ForgetLoginFailures();
  serverWindowProcess = 0;
  flushProcess = 0;
  databaseProcess = 0;
  acceptComponent = 0;
  quitInProgress = 0;
  flushMayEnd = 0;
  databaseReady = 0;
  waitingForDatabase = 0;
  transactionHolder = 0;
  serverQuitRequested = 0;
  shutdownState = {};
  shutdownPreset = kShutdownAsk;
  shutdownRequest = shutdownCancelRequest = shuttingDown = 0;
  indexingProcess = 0;
  serverWindowModel = ServerWindowModel{};
  // The named flags that connections share (requests 14 and 15).
  InitSemaphoreList();

  if (NcCount() < 1) return;
  NcSetTimeoutAll(ResReadLong(kTimeoutType, 0, 2) * 60);
  // Secure connections are asked for by the program's resource or, without
  // editing a binary file, by TLS=1 in "QZ.INI".
  const bool secure = ResReadLong(kSecureType, -2, 0) != 0 || ReadServerIniValue("TLS", 0) != 0;
  if (secure &&
      !(runHooks.enableSecureConnections && runHooks.enableSecureConnections())) {
    return;
  }

  serverStarted[0] = serverStarted[1] = 0;
  int16_t numbers[3] = {0, 0, 0};
  for (int16_t i = 0; i < 3; ++i) numbers[i] = StartSystemProcess(i);
  serverWindowProcess = numbers[0];
  flushProcess = numbers[2];
  serverStarted[0] = serverStarted[1] = 1;
  (void)ReadClockSeconds(&serverStartSeconds);  // the clock cannot fail
  MakeServerGroup(numbers, 3);

  quitFlag = 0;
  // Without all three system processes nothing would ever raise the quit
  // flag: end the run at once, through the normal quit path.
  if (numbers[0] == 0 || numbers[1] == 0 || numbers[2] == 0) {
    quitFlag = 1;
    flushMayEnd = 1;
  }
  serverRunStartTick = CurrentTicks();
  bool quitSeen = false;
  uint32_t quitTick = 0;
  for (;;) {
    SchedulerPass(1);
    if (ProgramExitRequested()) break;
    if (!quitFlag) continue;
    if (!quitSeen) {
      quitSeen = true;
      quitTick = CurrentTicks();
    }
    const bool sweepDone = SweepClientProcesses(quitTick);
    if (flushProcess == 0 && sweepDone) break;
  }

  databaseProcess = 0;
  for (int16_t slot = 1; slot < kFirstClientSlot && slot <= ProcessSlotCount(); ++slot) {
    if (LiveProcessContext(slot) != nullptr) EndByForce(slot);
  }
  flushProcess = 0;
  serverWindowProcess = 0;
  UnpublishAll();
  NcUnloadAll();
  DisposeConnectionGroups();
}

void AcceptConnection(int16_t componentIndex) {
  if (NcAccept(acceptConnection, acceptClientKey, componentIndex)) return;
  if (ConnectionOverLimits(componentIndex, acceptClientKey)) {
    RefuseConnection(componentIndex, acceptConnection, kConnectionRefused);
    return;
  }
  StartRequestProcess(componentIndex, acceptConnection, acceptClientKey);
}

void QuitApplication(bool waitForProcesses) {
  UnpublishAll();
  ProcessContext* caller = CurrentIsProcess() ? CurrentProcessContext : nullptr;
  const int16_t callerNumber = caller ? caller->processNumber : 0;
  if (quitInProgress) {
    if (caller == nullptr) return;
    EndProcess(int16_t(-callerNumber));
    ExitToScheduler();
  }
  quitInProgress = 1;

  // The exit method runs before the processes are asked to end: it may
  // still need them (a quit from the wait ran it already).
  if (ServerDatabaseOpen() && runHooks.runExitMethod) runHooks.runExitMethod();
  // The exit method may still have used them; their packages end later.
  if (runHooks.closePackageWindows) runHooks.closePackageWindows();
  if (ServerDatabaseOpen()) {
    quitFlag = 1;
    auto others = [&](int16_t slot) { return slot != flushProcess && slot != callerNumber; };
    if (waitForProcesses) {
      const uint32_t start = CurrentTicks();
      for (;;) {
        bool done = true;
        for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
          if (!others(slot)) continue;
          ProcessContext* context = LiveProcessContext(slot);
          if (context == nullptr) continue;
          if (context->request.quitMarker == kQuitMarkerNoneYet ||
              context->request.quitMarker == kQuitMarkerQuitAsked) {
            context->request.quitMarker = kQuitMarkerQuitAsked;
          }
          ResumeProcess(slot);
          DelayProcess(slot, 0);
          done = false;
        }
        if (done || CurrentTicks() - start > kQuitGraceTicks) break;
        PassOrYield();
      }
    }
    quitFlag = 0;
    for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
      if (!others(slot) || LiveProcessContext(slot) == nullptr) continue;
      PauseProcess(slot);
      EndByForce(slot);
    }
    CloseServerDatabase();
  }

  transactionHolder = 0;
  DisposeSemaphoreList();
  flushMayEnd = 1;
  quitInProgress = 0;
}
