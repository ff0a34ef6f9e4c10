/*
 * Connects the command code to the process, user and network parts of the shell by filling two
 * tables of callables. InstallCommandServices builds both tables and hands each to its install
 * function. Most entries name an existing function or read a global at the moment of the call, so
 * the commands see the present state. The one thing kept here is the closer for the documents of a
 * process, which the commands supply through the first table.
 */
#include "shell/command_wiring.h"

#include <cstring>

#include "commands/dispatch/network_services.h"
#include "commands/dispatch/shell_services.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_shutdown.h"
#include "network/requests/client_calls.h"
#include "network/ssl/ssl_service.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "shell/start/application_main.h"
#include "shell/system/event_log_source.h"
#include "shell/system/program_folders.h"
#include "shell/users/password_module.h"
#include "shell/users/user_accounts.h"

namespace {

// Supplied later through installDocumentsCloser; while it is null CloseDocumentsOf does nothing.
CommandDocumentsCloser documentsCloser = nullptr;

// Turns the process layer's context into the closer's two arguments: a null context becomes true
// and 0, a real one false and its process number.
void CloseDocumentsOf(ProcessContext* context) {
  if (documentsCloser) documentsCloser(context == nullptr, context ? context->processNumber : 0);
}

CommandShellServices ShellServices() {
  CommandShellServices s{};
  s.commandBlock = []() -> CommandProcessBlock* {
    return CurrentProcessContext ? &CurrentProcessContext->commands : nullptr;
  };
  // Code can run with no current context; this and the similar entries then answer with null, 0 or
  // false.
  s.processNumber = []() -> int16_t { return CurrentProcessContext ? CurrentProcessContext->processNumber : 0; };
  s.runningProcess = [] { return currentProcess; };
  s.inTransaction = [] { return CurrentProcessContext && CurrentProcessContext->engine.inTransaction; };
  s.webProcess = [] { return CurrentProcessContext && CurrentProcessContext->webFlag; };
  s.processUser = []() -> int16_t { return CurrentProcessContext ? CurrentProcessContext->request.userNumber : 0; };
  // Unlike its neighbours this entry uses the context without a test, so it may be called only
  // from inside a process that has one.
  s.processStarted = [] {
    CurrentProcessContext->creatorWaits = 0;
    CurrentProcessContext->processNumber = currentProcess;
  };
  s.yield = Yield;
  s.yieldIfDue = YieldIfDue;
  s.stackSpaceLeft = StackSpaceLeft;
  s.delayProcess = DelayProcess;
  s.pauseProcess = PauseProcess;
  s.resumeProcess = ResumeProcess;
  s.waitOnFlag = WaitOnFlag;
  s.processState = GetProcessState;
  s.processTime = GetProcessTime;
  // A process without a record counts as not visible.
  s.processVisible = [](int16_t process) {
    const ProcessRecord* record = GetProcessRecord(process);
    return record && !record->hidden;
  };
  s.cacheFlushProcess = [] { return flushProcess; };
  s.newProcess = [](void (*entry)(), int32_t stackSize, ConstStringPtr name) {
    return NewProcess(entry, 1, stackSize, name, 0, kProcessTypeUnset);
  };
  s.setLanguageProcess = [](int16_t process) { SetProcessType(process, kProcessTypeLanguage); };
  s.endProcess = EndProcess;
  s.findProcessByName = FindProcessByName;
  s.processSlotCount = ProcessSlotCount;
  s.liveProcessCount = LiveProcessCount;
  s.processNameAndSerial = [](int16_t slot, Str31 name, int32_t* serial) {
    const ProcessContext* context = ProcessContextAt(slot);
    if (!context) return false;
    // The size is taken from the type, because the parameter name is only a pointer here and its
    // own size would be wrong. The caller must offer room for a whole Str31; for a slot without a
    // context nothing is written.
    std::memcpy(name, context->name, sizeof(Str31));
    *serial = context->serial;
    return true;
  };
  // The result points into the context itself, so a change made through it reaches that process,
  // and the pointer is no use once the context is gone.
  s.liveLanguageState = [](int16_t slot) -> LanguageState* {
    ProcessContext* context = LiveProcessContext(slot);
    return context ? &context->language.state : nullptr;
  };
  s.installDocumentsCloser = [](CommandDocumentsCloser closer) {
    documentsCloser = closer;
    // The process layer gets the wrapper and not the closer itself; a null closer removes both.
    InstallProcessDocumentsCloser(closer ? CloseDocumentsOf : nullptr);
  };
  s.applicationResourceFile = [] { return ApplicationResourceFile; };
  s.usersChanged = [] { ++usersChangeCounter; };
  s.passwordModuleInUse = [] { return passwordModuleInUse != 0; };
  s.groupContainsUser = GroupContainsUser;
  s.logSystemEvent = [](uint32_t eventId, ConstStringPtr text) { return LogSystemEvent(eventId, text); };
  s.folderPath = FolderPathByKind;
  return s;
}

CommandNetworkServices NetworkServices() {
  CommandNetworkServices s{};
  // Builds a fresh list on each call, so clients that come or go later do not alter what the
  // caller holds.
  s.registeredClients = [] {
    std::vector<CommandClientEntry> entries;
    for (const RegisteredClient& c : RegisteredClients()) {
      CommandClientEntry entry{};
      std::memcpy(entry.name, c.name, sizeof entry.name);
      entry.number = c.number;
      entries.push_back(entry);
    }
    return entries;
  };
  s.queueClientCall = QueueClientCall;
  s.connectionGroupCount = [] { return connectionGroupCount; };
  s.serverWindowProcess = [] { return serverWindowProcess; };
  s.quitUnderWay = [] { return quitInProgress != 0 || quitFlag != 0; };
  s.requestServerShutdown = RequestServerShutdown;
  // The parameter block lives only for this call, but the values it points to are the caller's, so
  // results stored in them reach the caller.
  s.sslCommand = [](int16_t command, int16_t count, TaggedValue** values) {
    CommandParameterBlock block{count, values};
    return DispatchSslCommand(command, &block);
  };
  return s;
}

}  // namespace

void InstallCommandServices() {
  const CommandShellServices shell = ShellServices();
  InstallCommandShellServices(&shell);
  const CommandNetworkServices network = NetworkServices();
  InstallCommandNetworkServices(&network);
}
