/*
 * Carries out the administration commands for the window's menu and for the administration
 * channel. What other parts of the program provide, such as backup, log file and web server, is
 * reached through installed hooks, and a missing hook makes its command unavailable.
 * DoServerCommand and DoServerMenuCommand rebuild the table of enabled commands, refuse or run the
 * command, then rebuild the table again. Results are status codes that ServerCommandText puts into
 * words. Switching to a new log file first holds back new transactions and waits for the open
 * ones, so these commands may yield.
 */
#include "network/lifetime/server_commands.h"
#include "platform/base/install_slots.h"

#include <cstring>
#include <map>

#include "engine/engine.h"
#include "foundation/resources/data_file.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_screen.h"
#include "shell/shell.h"
#include "network/lifetime/server_shutdown.h"
#include "network/lifetime/server_window_model.h"
#include "network/lifetime/system_processes.h"
#include "network/requests/engine_service_requests.h"
#include "network/requests/request_log.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"

uint8_t serverWindowShown = 0;
// Has meaning only right after a kCommandFailed status; success does not clear it.
int32_t serverCommandError = 0;
ServerFilesPage serverFilesPage = {};

namespace {

ServerCommandHooks CmdCommandHooks = {};
// A command missing from the table is unknown, while one present with false is known but disabled;
// DoServerCommand answers the two differently.
std::map<int32_t, bool> CmdCommandEnabled;

// How long a log switch waits for the transactions under way to end.
constexpr uint32_t CmdKIdleWaitTicks = 600;

// A missing hook answers no, so without backupRunning no backup counts as running.
bool CmdHook(bool (*f)()) { return f != nullptr && f(); }

bool CmdBackupRunning() { return CmdHook(CmdCommandHooks.backupRunning); }

// Waits (yielding) until no user process is inside a transaction, so that a
// log switch never cuts one in two.
bool CmdWaitUntilIdle() {
  // Without an idle hook there are no transactions to ask about, and the wait succeeds at once.
  if (CmdCommandHooks.idle == nullptr) return true;
  const uint32_t start = CurrentTicks();
  while (!CmdCommandHooks.idle()) {
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32. False after more than 600 ticks tells the caller to give up.
    if (CurrentTicks() - start > CmdKIdleWaitTicks) return false;
    // The delay and the yield let other processes run and finish their transactions; without them
    // the loop could only end by its time limit.
    DelayProcess(currentProcess, 1);
    Yield();
  }
  return true;
}

int16_t CmdStartBackupCommand(bool logBackup) {
  if (!CmdHook(CmdCommandHooks.backupPluginPresent)) return kCommandNoBackupPlugin;
  if (CmdBackupRunning()) return kCommandBackupRunning;
  // No backup starts once a shutdown is confirmed or under way, the counterpart of
  // ConfirmServerShutdown refusing while a backup runs.
  if (shuttingDown || shutdownState.waiting) return kCommandDisabled;
  void (*start)() = logBackup ? CmdCommandHooks.startLogBackup : CmdCommandHooks.startBackup;
  if (start == nullptr) return kCommandNoBackupPlugin;
  // The hook returns nothing, so kCommandDone says that the backup was started, not that it
  // succeeded.
  start();
  return kCommandDone;
}

int16_t CmdNewLogCommand() {
  if (!CmdHook(CmdCommandHooks.logFileInUse) || CmdCommandHooks.newLogFile == nullptr) return kCommandNoLogFile;
  // New transactions wait meanwhile, so the wait for none open can end.
  logFileSwitchHeld = 1;
  if (!CmdWaitUntilIdle()) {
    // The hold must be cleared on this way out too, or new transactions would go on waiting.
    logFileSwitchHeld = 0;
    return kCommandBusy;
  }
  // The hold stays on until the hook returns, so that no transaction begins between the wait and
  // the switch.
  const OSErr err = CmdCommandHooks.newLogFile();
  logFileSwitchHeld = 0;
  RefreshServerWindow(1);
  if (err != 0) {
    serverCommandError = err;
    return kCommandFailed;
  }
  return kCommandDone;
}

int16_t CmdStopLogCommand() {
  if (CmdHook(CmdCommandHooks.logFileRequired)) return kCommandLogRequired;
  if (CmdCommandHooks.stopLogFile == nullptr) return kCommandNoLogFile;
  if (!CmdWaitUntilIdle()) return kCommandBusy;
  CmdCommandHooks.stopLogFile();
  RefreshServerWindow(1);
  return kCommandDone;
}

void CmdAlert(int16_t list, int16_t item) {
  if (CmdCommandHooks.showAlert) CmdCommandHooks.showAlert(list, item);
}

// The log's string lists: 171 item 13 no new log may start, 175 item 3 the
// structure requires its log.
constexpr int16_t CmdKLogStrings = 171;
constexpr int16_t CmdKNoNewLogItem = 13;
constexpr int16_t CmdKLogRequiredStrings = 175;
constexpr int16_t CmdKLogRequiredItem = 3;

// Menu 400 item 1 at the screen: the person chooses the new log file.
int16_t CmdChooseLogCommand() {
  if (!CmdHook(CmdCommandHooks.logMayStart) || CmdCommandHooks.selectLogFileFromMenu == nullptr) {
    CmdAlert(CmdKLogStrings, CmdKNoNewLogItem);
    return kCommandNoLogFile;
  }
  logFileSwitchHeld = 1;
  if (!CmdWaitUntilIdle()) {
    logFileSwitchHeld = 0;
    return kCommandBusy;
  }
  // New transactions are held back for as long as the person takes to choose the file.
  const OSErr err = CmdCommandHooks.selectLogFileFromMenu();
  logFileSwitchHeld = 0;
  RefreshServerWindow(1);
  // A cancelled choice is no failure: it has its own status and leaves serverCommandError alone.
  if (err == kLogChoiceWasCancelled) return kCommandCancelled;
  if (err != 0) {
    serverCommandError = err;
    return kCommandFailed;
  }
  return kCommandDone;
}

// Menu 400 item 2 at the screen: stopped only once the person confirms.
int16_t CmdConfirmedStopLogCommand() {
  if (CmdHook(CmdCommandHooks.logFileRequired)) {
    CmdAlert(CmdKLogRequiredStrings, CmdKLogRequiredItem);
    return kCommandLogRequired;
  }
  if (CmdCommandHooks.stopLogFile == nullptr) return kCommandNoLogFile;
  // The question comes before the hold, so transactions do not wait for the person's answer.
  // Without a confirm hook the command counts as cancelled.
  if (!CmdHook(CmdCommandHooks.confirmStopLog)) return kCommandCancelled;
  logFileSwitchHeld = 1;
  const bool idle = CmdWaitUntilIdle();
  if (idle) CmdCommandHooks.stopLogFile();
  logFileSwitchHeld = 0;
  if (!idle) return kCommandBusy;
  RefreshServerWindow(1);
  return kCommandDone;
}

// Copies the length byte and the text, so a name of five letters takes six bytes. `to` needs room
// for a full Str255.
void CmdCopyText(Str255 to, ConstStringPtr from) { std::memcpy(to, from, size_t(from[0]) + 1); }

bool CmdSameFolder(const FileSpec& a, const FileSpec& b) { return a.volume == b.volume && a.folderId == b.folderId; }

// The name alone when the file lies beside the structure, else its full path.
void CmdNameOrPath(const FileSpec& file, Str255 out) {
  // The path is looked up only for a file in another folder; if that fails, the bare name is used,
  // so `out` is filled in either case.
  if (CmdSameFolder(file, StructureFileSpec) || GetFullPathPStr(out, &file) != 0) CmdCopyText(out, file.name);
}

}  // namespace

static InstallSlot serverCommandHooksSlot("InstallServerCommandHooks", SlotNeed::kRequired);
// The structure is copied, so the caller's own need not outlive the call. Null removes all hooks
// and marks the slot as not filled.
void InstallServerCommandHooks(const ServerCommandHooks* hooks) {
  serverCommandHooksSlot.Fill(hooks != nullptr);
  CmdCommandHooks = hooks ? *hooks : ServerCommandHooks{};
}

const char* ServerCommandText(int16_t status) {
  switch (status) {
    case kCommandDone: return "Done.";
    case kCommandDisabled: return "This command is not available now.";
    case kCommandNeedsScreen: return "This command needs the administration window.";
    case kCommandNoBackupPlugin: return "No backup plug-in is installed.";
    case kCommandBackupRunning: return "A backup is already running.";
    case kCommandNoLogFile: return "The database uses no log file.";
    case kCommandLogRequired: return "The structure requires a log file: it cannot be stopped.";
    case kCommandBusy: return "Processes are still inside transactions: try again later.";
    case kCommandFailed: return "The command failed.";
    case kCommandShutdownRefused: return "The server cannot quit while a backup is running.";
    case kCommandNoSuchClient: return "No such client.";
    case kCommandCancelled: return "Cancelled.";
    default: return "Unknown command.";
  }
}

void UpdateServerMenus() {
  const bool shuttingNow = shuttingDown || shutdownState.waiting;
  const bool databaseOpen = ServerDatabaseOpen();
  const bool webRuns = CmdHook(CmdCommandHooks.webServerRunning);
  // The whole table is built anew from the present state. The web commands are enabled only when
  // their hook exists, which is what allows DoServerCommand to call those two hooks without a
  // test; keep that condition when changing these entries.
  CmdCommandEnabled = {
      {kCmdClipboard, true},
      {kCmdDatabaseProperties, true},
      {kCmdNewLogFile, true},
      {kCmdStopLogFile, CmdHook(CmdCommandHooks.logFileOpen) && !CmdHook(CmdCommandHooks.logFileRequired)},
      // The service registration is the service tool's (qzsvc) on this
      // system: the server never runs it on itself.
      {kCmdInstallService, false},
      {kCmdRemoveService, false},
      {kCmdRemoveStoppedServices, false},
      {kCmdShutdown, !shuttingNow},
      {kCmdDisconnect, serverWindowModel.selectedGroup > 1},
      {kCmdExpandAll, serverWindowShown != 0},
      {kCmdCollapseAll, serverWindowShown != 0},
      {kCmdShowWindow, true},
      {kCmdRuntimeExplorer, databaseOpen && !shuttingNow},
      {kCmdTraceProcess, true},
      {kCmdBackup, true},
      {kCmdLogBackup, true},
      {kCmdDataSegments, true},
      {kCmdStartWeb, CmdCommandHooks.startWebServer != nullptr && !webRuns},
      {kCmdStopWeb, CmdCommandHooks.stopWebServer != nullptr && webRuns},
  };
  // Called last, so that a screen asking ServerCommandEnabled sees the new table.
  if (ServerScreenUsable() && ServerScreen().updateMenus) ServerScreen().updateMenus();
}

void CloseServerRuntimeExplorer() {
  if (CmdCommandHooks.closeRuntimeExplorer) CmdCommandHooks.closeRuntimeExplorer();
}

bool ServerCommandEnabled(int32_t command) {
  const auto found = CmdCommandEnabled.find(command);
  return found != CmdCommandEnabled.end() && found->second;
}

// The table is rebuilt before the tests because the state may have changed since the last command,
// and after the command because it may have changed the state itself.
int16_t DoServerCommand(int32_t command) {
  UpdateServerMenus();
  if (CmdCommandEnabled.find(command) == CmdCommandEnabled.end()) return kCommandUnknown;
  if (!ServerCommandEnabled(command)) return kCommandDisabled;
  int16_t status = kCommandDone;
  switch (command) {
    case kCmdNewLogFile: status = CmdNewLogCommand(); break;
    case kCmdStopLogFile: status = CmdStopLogCommand(); break;
    case kCmdShutdown: status = ConfirmServerShutdown(kShutdownAsk); break;
    case kCmdDisconnect:
      // An enabled command only shows that a group above 1 is selected; when nothing was
      // disconnected the answer is kCommandNoSuchClient.
      status = DisconnectSelected(&serverWindowModel) > 0 ? kCommandDone : kCommandNoSuchClient;
      break;
    case kCmdBackup: status = CmdStartBackupCommand(false); break;
    case kCmdLogBackup: status = CmdStartBackupCommand(true); break;
    case kCmdStartWeb: CmdCommandHooks.startWebServer(); break;
    case kCmdStopWeb: CmdCommandHooks.stopWebServer(); break;
    case kCmdDatabaseProperties:
      if (ServerScreenUsable()) DatabasePropertiesDialog();
      else status = kCommandNeedsScreen;
      break;
    case kCmdTraceProcess:
      // The selected process stops at its next statement in the debugger.
      if (!ServerScreenUsable() || !CmdCommandHooks.traceProcess) status = kCommandNeedsScreen;
      else if (serverWindowModel.selectedProcess == 0) status = kCommandNoSuchClient;
      else CmdCommandHooks.traceProcess(serverWindowModel.selectedProcess);
      break;
    case kCmdRuntimeExplorer:
      // The hook itself can also decline by returning false, which gives the same answer as having
      // no screen.
      if (!ServerScreenUsable() || !CmdCommandHooks.openRuntimeExplorer || !CmdCommandHooks.openRuntimeExplorer())
        status = kCommandNeedsScreen;
      break;
    default:
      // The clipboard, the dialogs, the window and the debugger's commands
      // show something: without a screen there is nothing to show them on.
      status = kCommandNeedsScreen;
      break;
  }
  UpdateServerMenus();
  return status;
}

// The two log commands differ at the screen: the person chooses the new file or confirms the stop.
// Others go to DoServerCommand, which refreshes the table itself.
int16_t DoServerMenuCommand(int32_t command) {
  if (command != kCmdNewLogFile && command != kCmdStopLogFile) return DoServerCommand(command);
  UpdateServerMenus();
  if (!ServerCommandEnabled(command)) return kCommandDisabled;
  const int16_t status = command == kCmdNewLogFile ? CmdChooseLogCommand() : CmdConfirmedStopLogCommand();
  UpdateServerMenus();
  return status;
}

// `preset` is a number of minutes, kShutdownWaitForClients or kShutdownAsk. The command table
// already refuses a second shutdown while one is marked or waiting.
int16_t ConfirmServerShutdown(int16_t preset) {
  UpdateServerMenus();
  if (!ServerCommandEnabled(kCmdShutdown)) return kCommandDisabled;
  if (CmdBackupRunning()) return kCommandShutdownRefused;
  if (preset == kShutdownAsk) {
    // Without the "ServerQuit" dialog there is nothing to ask; with it, the
    // window process asks and the confirmation marks the shutdown.
    if (!ServerScreenUsable()) return kCommandNeedsScreen;
    RequestServerShutdown(preset);
    return kCommandDone;
  }
  // The administrator's confirmed choice: backups are refused from now on.
  shuttingDown = 1;
  // shuttingDown is set before the request is made, so no backup can slip in between the two.
  RequestServerShutdown(preset);
  return kCommandDone;
}

// A shutdown is cancelled at one of two stages. One only requested is undone here, clearing
// shuttingDown so that backups and a new shutdown are allowed again; one already waiting is left
// to CancelShutdown. With neither, the answer is kCommandDisabled.
int16_t CancelServerShutdown() {
  if (!shutdownState.waiting && !shutdownRequest) return kCommandDisabled;
  if (shutdownRequest) {
    // Asked for but not begun: nothing was refused or told yet.
    shutdownRequest = 0;
    shutdownPreset = kShutdownAsk;
    shuttingDown = 0;
    return kCommandDone;
  }
  CancelShutdown(&shutdownState);
  return kCommandDone;
}

int16_t SwitchRequestLog(bool on) {
  if (requestLog == nullptr) {
    serverCommandError = -108;
    return kCommandFailed;
  }
  if (on) {
    if (!RequestLogIsOn()) RequestLogOpen();
    // Whether the opening worked is judged by the log's state. A log already on is left alone, so
    // a repeated "on" succeeds.
    if (!RequestLogIsOn()) {
      serverCommandError = -43;
      return kCommandFailed;
    }
  } else {
    CloseRequestLog();
  }
  return kCommandDone;
}

// The page is cleared first, so without an open database only the free memory is filled in and the
// names are empty, which AdminStatusOf takes as no database.
void RefreshFilesPage(ServerFilesPage* page) {
  *page = ServerFilesPage{};
  page->freeKilobytes = FreeMem() / 1024;
  if (!ServerDatabaseOpen()) return;
  CmdCopyText(page->database, StructureFileSpec.name);
  CmdNameOrPath(DataFileSpec, page->dataFile);
  FileSpec log = {};
  // logFile stays empty when there is no hook or the hook reports no log file.
  if (CmdCommandHooks.logFileSpec != nullptr && CmdCommandHooks.logFileSpec(&log)) CmdNameOrPath(log, page->logFile);
  page->cacheKilobytes = CacheBufferSize / 1024;
}

void OpenCacheWindow(bool reset, double hitRates[5]) {
  // The reset comes first, so the refreshed tasks page and the rates are both taken after it.
  if (reset) ResetCacheCounters();
  RefreshTasksPage(&serverWindowModel);
  CacheHitRates(hitRates);
}

// Gives percentages: 45 hits in 60 lookups make 75.0. With no lookups the divisor is 1, which
// avoids a division by zero and gives 0.0 when there are no hits.
void CacheHitRates(double hitRates[5]) {
  for (int i = 0; i < 5; ++i) {
    const int32_t lookups = cacheCounters.kindLookups[i];
    hitRates[i] = 100.0 * cacheCounters.kindHits[i] / (lookups > 0 ? lookups : 1);
  }
}
