#include "network/lifetime/system_processes.h"

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "foundation/text/message_strings.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/requests/connection_limits.h"
#include "network/lifetime/server_run.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/processes/scheduler.h"

ServerDatabase serverDatabase = {};
OSErr (*openServerDatabase)() = OpenServerDatabase;
uint8_t databaseReady = 0;
uint8_t waitingForDatabase = 0;
int32_t acceptedConnections = 0;

namespace {

// The idle turn of a system process that has nothing to do: a wake-up with
// DelayProcess(n, 0), or the quit flag, ends the wait early.
constexpr int32_t kIdleTicks = 60;
// How often the database process looks for connections late to log in, and
// for many processes gone since its last look.
constexpr uint32_t kLateLoginCheckTicks = 60;
// This many processes fewer than at the last look: their memory is given
// back to the system.
constexpr int32_t kProcessesGoneForTrim = 16;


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

}  // namespace

OSErr OpenServerDatabase() {
  if (serverDatabase.structure.name[0] == 0) return -43;
  OSErr err = OpenStructureFile(&serverDatabase.structure);
  if (err != 0) return err;
  storage::StorageOptions options;
  options.repairJournal = serverDatabase.repairJournal;
  err = storage::OpenDataStorage(&serverDatabase.data, options);
  if (err == 0) {
    err = OpenDataDirectory();
    if (err != 0) storage::CloseDataStorage(true);
  }
  if (err != 0) {
    CloseStructureFile();
    return err;
  }
  databaseOpen = true;
  return 0;
}

void CloseServerDatabase() {
  if (!databaseOpen) return;
  CloseDataDirectory();
  storage::CloseDataStorage(false);
  CloseStructureFile();
  databaseOpen = false;
}

bool ServerDatabaseOpen() { return databaseOpen; }

void ServerWindowProcess() {
  CurrentProcessContext->creatorWaits = 0;
  // Headless: nothing to choose or show, so the database may open at once.
  databaseReady = 1;
  while (!quitFlag) {
    if (serverQuitRequested) {
      serverQuitRequested = 0;
      QuitApplication(true);
      quitFlag = 1;
      break;
    }
    IdleTurn();
  }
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

void CacheFlushProcess() {
  CurrentProcessContext->creatorWaits = 0;
  // With no database open there is nothing to write, so a quit need not wait
  // for the quit sequence's permission.
  while (!(quitFlag && (flushMayEnd || !databaseOpen))) IdleTurn();
  flushProcess = 0;
  EndSelf();
}
