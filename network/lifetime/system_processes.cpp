#include "network/lifetime/system_processes.h"

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/text/message_strings.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/requests/connection_limits.h"
#include "network/lifetime/admin_channel.h"
#include "network/lifetime/server_commands.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_screen.h"
#include "network/lifetime/server_shutdown.h"
#include "network/lifetime/server_window_model.h"
#include "shell/shell.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"

ServerDatabase serverDatabase = {};
OSErr (*openServerDatabase)() = OpenServerDatabase;
uint8_t databaseReady = 0;
uint8_t waitingForDatabase = 0;
int32_t acceptedConnections = 0;

namespace {

// The idle turn of a system process that has nothing to do: a wake-up with
// DelayProcess(n, 0), or the quit flag, ends the wait early.
constexpr int32_t kIdleTicks = 60;
// The window process waits at most this long for events, so its housekeeping
// runs at least every two seconds.
constexpr int32_t kServerWindowWaitTicks = 120;
// The tasks page is rebuilt at least this often.
constexpr uint32_t kServerWindowRefreshTicks = 600;
// How often the database process looks for connections late to log in, and
// for many processes gone since its last look.
constexpr uint32_t kLateLoginCheckTicks = 60;
// This many processes fewer than at the last look: their memory is given
// back to the system.
constexpr int32_t kProcessesGoneForTrim = 16;
constexpr int16_t kIndexingProcessNameItem = 4;
constexpr int32_t kIndexingStackBytes = 524288;


bool databaseOpen = false;

[[noreturn]] void EndSelf() {
  const int16_t self = CurrentProcessContext->processNumber;
  EndProcess(int16_t(-self));
  ExitToScheduler();
}

void IdleTurn() {
  DelayProcess(currentProcess, kIdleTicks);
  Yield();
}

void AppendText(Str255 text, const char* more, int32_t length) {
  const int32_t room = 255 - text[0];
  if (length > room) length = room;
  std::memcpy(text + 1 + text[0], more, size_t(length));
  text[0] = uint8_t(text[0] + length);
}

// "<component name><list 214 item 4><error>" to the event log when running as
// a service, else to an alert.
void ReportPublishFailure(int16_t component, int16_t error) {
  Str255 message;
  NcGetName(component, message, sizeof message);
  Str255 middle;
  GetIndexedString(middle, kPublishErrorList, 4);
  AppendText(message, reinterpret_cast<const char*>(middle + 1), middle[0]);
  char number[8];
  const int n = std::snprintf(number, sizeof number, "%d", error);
  AppendText(message, number, n);
  ReportServerMessage(message);
}

// The indexing process: empties the job queue, then ends itself.
[[noreturn]] void IndexingProcess() {
  CurrentProcessContext->creatorWaits = 0;
  const OSErr err = IndexingProcessEntry();
  if (err) storage::ReportStorageEvent(2, "The indexing process ended on an error.");
  if (indexingProcess == currentProcess) indexingProcess = 0;
  EndSelf();
}

}  // namespace

int16_t indexingProcess = 0;

void RunServerHousekeeping() {
  if (usersSavePending && StructureFileRefNum) {
    CurrentFile use(StructureFileRefNum);
    bool heldByOther = false;
    RFGetResourceHeld(::kAccountsType, 0, &heldByOther, true);
    // A process editing the accounts holds them: save at a later pass.
    if (!heldByOther) {
      const OSErr err = SaveUsersAndGroups();
      if (err) storage::ReportStorageEvent(1, "The users and groups could not be saved.");
      usersUpdatePending = 1;
      RFReleaseHold(::kAccountsType, 0);
      usersSavePending = 0;
    }
  }
  if (usersUpdatePending) {
    usersUpdatePending = 0;
    if (StructureFileRefNum) {
      OSErr err = RFUpdateFile(StructureFileRefNum);
      const OSErr flushed = FlushDatabaseFiles();
      if (!err) err = flushed;
      if (err) storage::ReportStorageEvent(1, "The structure file could not be written.");
    }
  }
  if (indexingProcess && LiveProcessContext(indexingProcess) == nullptr) indexingProcess = 0;
  if (!indexingProcess && databaseOpen && serverStarted[0] && IndexJobCount > 0) {
    if (serverWindowProcess) DelayProcess(serverWindowProcess, 0);
    Str255 name;
    GetIndexedString(name, kServerProcessNamesList, kIndexingProcessNameItem);
    if (name[0] == 0) std::memcpy(name, "\x08Indexing", 9);
    indexingProcess = NewProcess(IndexingProcess, 1, kIndexingStackBytes, name, StructureFileRefNum, -10);
    if (indexingProcess > 0) {
      SetProcessType(indexingProcess, kProcessTypeIndexing);
      if (LiveProcessContext(indexingProcess) == nullptr) indexingProcess = 0;
    } else {
      indexingProcess = 0;
    }
  }
}

OSErr OpenServerDatabase() {
  if (serverDatabase.structure.name[0] == 0) return -43;
  OSErr err = OpenStructureFile(&serverDatabase.structure);
  if (err != 0) return err;
  storage::StorageOptions options;
  options.repairJournal = serverDatabase.repair;
  err = storage::OpenDataStorage(&serverDatabase.data, options);
  if (err == 0) {
    err = OpenDataDirectory();
    if (err != 0) (void)storage::CloseDataStorage(true);  // a discarding close writes nothing
  }
  if (err != 0) {
    (void)CloseStructureFile();  // the open already failed with `err`
    return err;
  }
  databaseOpen = true;
  return 0;
}

void CloseServerDatabase() {
  if (!databaseOpen) return;
  CloseDataDirectory();
  // The server is stopping with no one to answer: a close that could not
  // write goes to the event log, and the journal left behind is replayed at
  // the next open.
  const OSErr data = storage::CloseDataStorage(false);
  const OSErr structure = CloseStructureFile();
  if (data || structure) {
    char text[128];
    std::snprintf(text, sizeof text, "The database could not be closed cleanly (data error %d, structure error %d)",
                  int(data), int(structure));
    Host().LogEvent(kEngineEventError, text);
  }
  databaseOpen = false;
}

bool ServerDatabaseOpen() { return databaseOpen; }

void ServerWindowProcess() {
  ProcessContext* self = CurrentProcessContext;
  self->creatorWaits = 0;
  std::memcpy(self->request.stationName, self->name, size_t(self->name[0]) + 1);
  Yield();
  Yield();
  // A shutdown asked for before the window existed: quit at once, without
  // waiting for clients.
  if (shutdownRequest) {
    shutdownRequest = 0;
    shutdownPreset = kShutdownAsk;
    QuitApplication(true);
    quitFlag = 1;
    EndSelf();
  }
  // With a screen the window opens hidden and is shown at the first
  // refresh; headless, nothing is shown and the database may open at once.
  const bool screen = ServerScreenUsable() && ServerScreen().openWindow();
  if (!screen) databaseReady = 1;
  bool windowShown = false;
  bool byExitTest = false;
  while (!quitFlag) {
    RunServerHousekeeping();
    ShutdownWaitPass(&shutdownState);
    if (serverWindowModel.refreshRequested ||
        CurrentTicks() - serverWindowModel.lastRefreshTick > kServerWindowRefreshTicks) {
      const bool files = serverWindowModel.fileNamesRequested != 0;
      RefreshTasksPage(&serverWindowModel);
      if (screen) {
        if (!windowShown) {
          ServerScreen().showWindow();
          windowShown = true;
        }
        if (files) {
          RefreshFilesPage(&serverFilesPage);
          serverWindowModel.fileNamesRequested = 0;
        }
        ServerScreen().drawWindow(&serverWindowModel, files ? &serverFilesPage : nullptr);
        double rates[5];
        CacheHitRates(rates);
        ServerScreen().drawCacheWindow(rates, false);
      }
    }
    if (serverQuitRequested) {
      serverQuitRequested = 0;
      QuitApplication(true);
      quitFlag = 1;
      break;
    }
    // The administration channel is the window's menu without a screen.
    ServeAdminChannel();
    // A wait just begun is counted from now: the next pass (with its first
    // notice) comes at once rather than after the event wait.
    bool passAtOnce = false;
    if (shutdownRequest) {
      shutdownRequest = 0;
      ShutdownDialog(&shutdownState);
      passAtOnce = shutdownState.waiting != 0;
    }
    if (shutdownCancelRequest) {
      shutdownCancelRequest = 0;
      CancelShutdown(&shutdownState);
    }
    if (screen) {
      ServerScreen().waitEvent(passAtOnce ? 0 : kServerWindowWaitTicks);
      UpdateServerMenus();  // after every event, as the event may change them
      // The first turn of events, with one or without: a screen that sends
      // none must not keep the database closed.
      databaseReady = 1;
    } else {
      if (!passAtOnce) DelayProcess(currentProcess, kServerWindowWaitTicks);
      Yield();
    }
    if (quitFlag) break;
    if (ShutdownWaitOver(&shutdownState)) {
      byExitTest = true;
      break;
    }
  }
  if (screen) {
    CloseServerRuntimeExplorer();
    ServerScreen().closeCacheWindow();
    ServerScreen().closeWindow();
  }
  EndServerWindowLoop(&shutdownState, byExitTest);
  EndSelf();
}

void DatabaseProcess() {
  ProcessContext* self = CurrentProcessContext;
  self->creatorWaits = 0;
  std::memcpy(self->request.stationName, self->name, size_t(self->name[0]) + 1);
  Yield();

  waitingForDatabase = 1;
  while (!databaseReady) Yield();
  waitingForDatabase = 0;

  if (openServerDatabase() == 0) {
    if (serverWindowProcess) DelayProcess(serverWindowProcess, 0);
    quitFlag = 0;
    const int16_t me = CurrentProcessContext->processNumber;
    // Negative while publishing: a connection found meanwhile waits.
    databaseProcess = int16_t(-me);
    for (int16_t i = 1; i <= NcCount(); ++i) {
      const int16_t error = NcPublish(publicationName, i);
      if (error != 0) ReportPublishFailure(i, error);
    }
    databaseProcess = me;
    uint32_t lateLoginsChecked = CurrentTicks();
    int32_t processesSeen = LiveProcessCount();
    while (!quitFlag) {
      Yield();
      if (CurrentTicks() - lateLoginsChecked >= kLateLoginCheckTicks) {
        lateLoginsChecked = CurrentTicks();
        CloseLateLogins(lateLoginsChecked);
        const int32_t processes = LiveProcessCount();
        if (processes <= processesSeen - kProcessesGoneForTrim) ReturnFreeMemoryToSystem();
        if (processes <= processesSeen - kProcessesGoneForTrim || processes > processesSeen) processesSeen = processes;
      }
      if (acceptComponent != 0) {
        AcceptConnection(acceptComponent);
        ++acceptedConnections;
        acceptComponent = 0;
        if (serverWindowProcess) DelayProcess(serverWindowProcess, 0);
      }
    }
  }
  quitFlag = 1;
  EndSelf();
}

void WakeCacheFlush(uint32_t ticksBack) {
  CacheFlags.lastFlushTick -= ticksBack;
  if (flushProcess) DelayProcess(flushProcess, 0);
}

void CacheFlushProcess() {
  CurrentProcessContext->creatorWaits = 0;
  // With no database open there is nothing to write, so a quit need not wait
  // for the quit sequence's permission.
  // Each turn checkpoints when one is due (asked for, the interval passed,
  // or the journal grown past its limit): without it every commit since the
  // start stays in the journal until the quit, and a long run fills it.
  OSErr reported = 0;
  while (!(quitFlag && (flushMayEnd || !databaseOpen))) {
    OSErr err = 0;
    if (storage::CacheFlushTurn(&err)) {
      // One report per failure in a row, not one per turn.
      if (err && err != reported) storage::ReportStorageEvent(1, "The cache could not be written to the data file.");
      reported = err;
    }
    IdleTurn();
  }
  flushProcess = 0;
  EndSelf();
}
