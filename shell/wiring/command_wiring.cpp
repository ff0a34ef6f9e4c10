#include "shell/wiring/command_wiring.h"

#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/network_services.h"
#include "commands/dispatch/shell_services.h"
#include "commands/ssl/ssl_commands.h"
#include "commands/ssl/ssl_port.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_shutdown.h"
#include "network/requests/client_messages.h"
#include "network/ssl/ssl_service.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "commands/messages/message_commands.h"
#include "shell/fonts/default_fonts.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/progress/progress.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/window_stack.h"
#include "shell/start/window_procedures.h"
#include "toolkit/toolbar/tool_bar.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/window_stack.h"
#include "shell/start/application_main.h"
#include "shell/system/event_log_source.h"
#include "shell/system/program_folders.h"
#include "shell/users/password_module.h"
#include "shell/users/user_accounts.h"

namespace {

CommandDocumentsCloser documentsCloser = nullptr;

void CloseDocumentsOf(ProcessContext* context) {
  if (documentsCloser) documentsCloser(context == nullptr, context ? context->processNumber : 0);
}

// The routine a command hands to the scheduler's stack, and its argument:
// the scheduler's calls carry 32-bit arguments only.
void (*schedulerRoutine)(intptr_t) = nullptr;
intptr_t schedulerArgument = 0;

int32_t RunSchedulerRoutine(const int32_t*) {
  void (*routine)(intptr_t) = schedulerRoutine;
  schedulerRoutine = nullptr;
  if (routine) routine(schedulerArgument);
  return 0;
}

// The owner of the front visible window that is not the server's own (nor,
// when asked, a floating palette; then the front window when none is left).
int16_t FrontmostProcess(bool notFloating) {
  WindowPtr server = ServerMainWindow();
  WindowPtr found = nullptr;
  for (WindowPtr w = FirstWindowRecord(); w && !found; w = w->nextWindow)
    if (w->visible && w != server && !(notFloating && w->windowKind == kGroupedWindowKind)) found = w;
  if (!found && notFloating) found = FrontWindow();
  return found ? GetWindowProcess(found) : 0;
}

CommandShellServices ShellServices() {
  CommandShellServices s{};
  s.commandBlock = []() -> CommandProcessBlock* {
    return CurrentProcessContext ? &CurrentProcessContext->commands : nullptr;
  };
  s.processNumber = []() -> int16_t { return CurrentProcessContext ? CurrentProcessContext->processNumber : 0; };
  s.runningProcess = [] { return currentProcess; };
  // The engine's own record of the process's open transaction.
  s.inTransaction = [] { return CurrentProcessContext && ProcessInTransaction(CurrentProcessContext->processNumber); };
  s.webProcess = [] { return CurrentProcessContext && CurrentProcessContext->webFlag; };
  s.processUser = []() -> int16_t { return CurrentProcessContext ? CurrentProcessContext->request.userNumber : 0; };
  s.messageWindow = [](WindowRecord*** window, int16_t** pen) {
    if (!CurrentProcessContext) return false;
    *window = &CurrentProcessContext->forms.messageWindow;
    *pen = CurrentProcessContext->forms.messagePen;
    return true;
  };
  s.processWindowLevel = []() -> int32_t { return CurrentProcessContext ? CurrentProcessContext->forms.windowCount : 0; };
  s.closeProcessWindows = CloseProcessWindows;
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
    std::memcpy(name, context->name, sizeof(Str31));
    *serial = context->serial;
    return true;
  };
  s.liveLanguageState = [](int16_t slot) -> LanguageState* {
    ProcessContext* context = LiveProcessContext(slot);
    return context ? &context->language.state : nullptr;
  };
  s.installDocumentsCloser = [](CommandDocumentsCloser closer) {
    documentsCloser = closer;
    InstallProcessDocumentsCloser(closer ? CloseDocumentsOf : nullptr);
  };
  s.applicationResourceFile = [] { return ApplicationResourceFile; };
  s.usersChanged = [] { ++usersChangeCounter; };
  s.passwordModuleInUse = [] { return passwordModuleInUse != 0; };
  s.groupContainsUser = GroupContainsUser;
  s.logSystemEvent = [](uint32_t eventId, ConstStringPtr text) { return LogSystemEvent(eventId, text); };
  s.folderPath = FolderPathByKind;
  s.currentWindow = []() -> WindowRecord* {
    return CurrentProcessContext ? static_cast<WindowPtr>(CurrentProcessContext->forms.currentForm) : nullptr;
  };
  s.serverWindow = ServerMainWindow;
  s.pushProcessWindow = PushProcessWindowOnTop;
  s.windowProcess = GetWindowProcess;
  s.windowEntryKind = GetWindowKindOf;
  s.registerWindow = [](WindowRecord* window, int32_t kind) { RegisterWindow(kind, window, 0); };
  s.showProcessWindow = ShowProcessWindow;
  s.selectProcessWindow = SelectProcessWindow;
  s.invalWindowRect = InvalWindowRect;
  s.isTipWindow = [](WindowRecord* window) { return window && (window == Tips.window || window == TipsWindow()); };
  s.hideProcessWindows = [](int16_t process) -> int16_t { return HideProcessWindows(process); };
  s.showProcessWindows = ShowProcessWindows;
  s.bringProcessToFront = BringProcessToFront;
  s.frontmostProcess = FrontmostProcess;
  s.callOnSchedulerStack = [](void (*routine)(intptr_t), intptr_t argument) {
    schedulerRoutine = routine;
    schedulerArgument = argument;
    RunOnSchedulerStack(RunSchedulerRoutine, nullptr, nullptr, 0);
  };
  s.frameWindow = []() -> void* { return FrameWindow; };
  s.processHasMenuBar = [] { return GetProcessMenuBar(currentProcess) != nullptr; };
  s.postEventToProcess = PostEventToProcess;
  s.suspendingProcess = GetSuspendingProcess;
  s.keyTargetProcess = [] { return GetWindowProcess(FrontInputWindow()); };
  s.swapProgressStop = [](uint8_t flag) {
    const uint8_t was = progressStopRequested;
    progressStopRequested = flag;
    return was;
  };
  return s;
}

CommandNetworkServices NetworkServices() {
  CommandNetworkServices s{};
  // The message receivers, as request 175 lists them: the name and the
  // count of messages waiting for each.
  s.registeredClients = [] {
    std::vector<CommandClientEntry> entries;
    Handle list = ListMessageReceivers(1);
    if (!list) return entries;
    const auto* at = reinterpret_cast<const uint8_t*>(*list);
    const int32_t count = LoadLE16(at);
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* entry = at + 2 + i * kReceiverEntrySize;
      CommandClientEntry e{};
      e.name[0] = entry[0] > 31 ? uint8_t(31) : entry[0];
      std::memcpy(e.name + 1, entry + 1, e.name[0]);
      e.number = int32_t(LoadLE32(entry + 32));
      entries.push_back(e);
    }
    FreeHandle(list);
    return entries;
  };
  s.queueClientCall = [](Handle message) -> int16_t { return PostClientMessage(message) == 0 ? 1 : 0; };
  s.connectionGroupCount = [] { return connectionGroupCount; };
  s.serverWindowProcess = [] { return serverWindowProcess; };
  s.quitUnderWay = [] { return quitInProgress != 0 || quitFlag != 0; };
  s.requestServerShutdown = RequestServerShutdown;
  return s;
}

// The SSL library's keys and requests as the command library's SSL port sees
// them: the port's opaque types are the library's objects.
SslRsaKey* KeyOf(CommandSslKey* key) { return reinterpret_cast<SslRsaKey*>(key); }
CommandSslKey* PortKey(SslRsaKey* key) { return reinterpret_cast<CommandSslKey*>(key); }
SslCertificateRequest* RequestOf(CommandSslRequest* r) { return reinterpret_cast<SslCertificateRequest*>(r); }

CommandSslPort SslPort() {
  CommandSslPort p{};
  p.loaded = [] { return SslService() != nullptr; };
  p.createKey = [](int32_t bits) {
    return PortKey(SslService()->CreateRsaKey(bits > 0 ? bits : kSslDefaultKeyBits));
  };
  p.destroyKey = [](CommandSslKey* key) {
    if (key && SslService()) SslService()->DestroyRsaKey(KeyOf(key));
  };
  p.keyFromPrivateBlob = [](CommandParameterBlock* params, int16_t index) {
    return PortKey(SslService()->KeyFromPrivateBlob(params, index));
  };
  p.keyFromPublicBlob = [](CommandParameterBlock* params, int16_t index) {
    return PortKey(SslService()->KeyFromPublicBlob(params, index));
  };
  p.writePrivateKeyBlob = [](CommandParameterBlock* params, int16_t index, CommandSslKey* key) {
    return SslService()->WritePrivateKeyBlob(params, index, KeyOf(key));
  };
  p.writePublicKeyBlob = [](CommandParameterBlock* params, int16_t index, CommandSslKey* key) {
    return SslService()->WritePublicKeyBlob(params, index, KeyOf(key));
  };
  p.keyBytes = [](CommandSslKey* key) { return key ? KeyOf(key)->Bytes() : 0; };
  p.keyStep = [](CommandSslKey* key, CommandSslStep step, const uint8_t* in, int32_t length, uint8_t* out,
                 int32_t* produced) {
    SslRsaKey* k = KeyOf(key);
    switch (step) {
      case CommandSslStep::kPrivateEncrypt: return k->PrivateEncrypt(in, length, out, produced);
      case CommandSslStep::kPublicEncrypt: return k->PublicEncrypt(in, length, out, produced);
      case CommandSslStep::kPrivateDecrypt: return k->PrivateDecrypt(in, length, out, produced);
      case CommandSslStep::kPublicDecrypt: return k->PublicDecrypt(in, length, out, produced);
    }
    return int32_t(-1);
  };
  p.createRequest = [] {
    return reinterpret_cast<CommandSslRequest*>(SslService()->CreateCertificateRequest());
  };
  p.destroyRequest = [](CommandSslRequest* request) {
    if (request && SslService()) SslService()->DestroyCertificateRequest(RequestOf(request));
  };
  p.addRequestField = [](CommandSslRequest* request, int32_t code, const char* text) {
    return RequestOf(request)->AddField(code, text);
  };
  p.signRequest = [](CommandSslRequest* request, CommandSslKey* key) {
    return RequestOf(request)->Sign(KeyOf(key));
  };
  p.writeRequestBlob = [](CommandParameterBlock* params, int16_t index, CommandSslRequest* request) {
    return SslService()->WriteRequestBlob(params, index, RequestOf(request));
  };
  return p;
}

}  // namespace

void InstallCommandServices() {
  const CommandShellServices shell = ShellServices();
  InstallCommandShellServices(&shell);
  const CommandNetworkServices network = NetworkServices();
  InstallCommandNetworkServices(&network);
  InstallCommandBlockReader();
  const CommandSslPort ssl = SslPort();
  InstallCommandSslPort(&ssl);
  const SslCommandRoutines routines{GenerateKeyPairOnBlock, EncryptBlobOnBlock, DecryptBlobOnBlock,
                                    CertificateRequestOnBlock};
  InstallSslCommandRoutines(&routines);
  // MESSAGE draws in the database's message font.
  InstallMessageFontSetter(SetMessageFont);
}
