#include "shell/processes/foundation_services.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/tbx/trap_table.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "shell/progress/progress.h"
#include "shell/start/server_menus.h"
#include "shell/system/event_log_source.h"
#include "shell/system/program_folders.h"

namespace {

bool FactsOf(int16_t process, ProcessFacts* facts) {
  ProcessContext* context = LiveProcessContext(process);
  if (!context) return false;
  facts->live = context->inUse != 0;
  facts->listed = true;
  facts->user = context->request.userNumber;
  return true;
}

// Code that runs outside every process (the scheduler's own) has a state of
// its own, so the language always finds one.
LanguageState gSchedulerLanguage;

LanguageState* CurrentLanguage() {
  return CurrentProcessContext ? &CurrentProcessContext->language.state : &gSchedulerLanguage;
}

LanguageState* LanguageOf(int16_t process) {
  ProcessContext* context = LiveProcessContext(process);
  return context ? &context->language.state : nullptr;
}

int16_t RunningProcess() {
  return CurrentProcessContext ? CurrentProcessContext->processNumber : 0;
}

ShellEngineHost shellEngineHost;

}  // namespace

void ShellEngineHost::LogEvent(int16_t kind, const char* text) {
  Str255 message;
  size_t n = std::min<size_t>(std::strlen(text), 255);
  message[0] = uint8_t(n);
  std::memcpy(message + 1, text, n);
  uint32_t id = kind == kEngineEventError     ? kEventCommandError
                : kind == kEngineEventWarning ? kEventCommandWarning
                                              : kEventCommandInformation;
  if (LogSystemEvent(id, message) != 0) EngineHost::LogEvent(kind, text);
}

void ShellEngineHost::InsertProgramMenu(int16_t menu, ConstStringPtr title) { InsertServerMenu(menu, title); }

int32_t ShellEngineHost::OuterDatabaseParameter(int16_t selector, bool set, int32_t value, bool* refused) {
  constexpr int16_t kNetworkTimeoutParameter = 13;
  if (selector != kNetworkTimeoutParameter) return EngineHost::OuterDatabaseParameter(selector, set, value, refused);
  *refused = false;
  if (!set) return serverTimeout_;
  if (value >= 0) {
    serverTimeout_ = value;
    NetworkTimeoutChanged(value);
    return value;
  }
  if (!CurrentProcessContext) {
    *refused = true;
    return 0;
  }
  CurrentProcessContext->networkTimeout = value == INT32_MIN ? INT32_MAX : -value;
  return value;
}

bool ShellEngineHost::ProgramFolder(int16_t* volume, int32_t* folderId) {
  return FindProgramFolder(volume, folderId);
}

int16_t ShellEngineHost::CurrentProcess() { return currentProcess; }
void ShellEngineHost::Yield() { ::Yield(); }

// The engine's long loops report to the process's progress (its callers
// start and end it; a total of 0 is the engine's own end mark).
void ShellEngineHost::Progress(int32_t done, int32_t total) {
  if (total > 0) ProgressUpdate(done, total, 0);
}

// The stop of a progress window or of a client's answer is one global
// flag, which the operation that sees it clears.
bool ShellEngineHost::StopRequested() {
  if (!progressStopRequested) return false;
  progressStopRequested = 0;
  return true;
}

// The formula reads fields of the table's current record, so the record
// becomes current for the evaluation and the previous one comes back after.
OSErr ShellEngineHost::EvaluateFormula(Handle tokens, int16_t table, int32_t record, TaggedValue* result) {
  Handle descriptor = TableDescriptorOf(table);
  if (descriptor == nullptr || tokens == nullptr) return kFormulaNotAvailable;
  OSErr err = PushRecord(table);
  if (err != 0) return err;
  err = GotoRecord(record, table);
  if (err == 0) {
    const int16_t saved = LastRuntimeError;
    LastRuntimeError = 0;
    err = Interpret(descriptor, CurrentRecordForFields(descriptor), nullptr, tokens, 0, result);
    LastRuntimeError = saved;
  }
  const OSErr popped = PopRecord(table);
  return err != 0 ? err : popped;
}

void InstallShellProcessServices() {
  ProcessServices services{};
  services.yield = Yield;
  services.yieldIfDue = YieldIfDue;
  services.waitOnFlag = WaitOnFlag;
  services.delayProcess = DelayProcess;
  services.setWaitFlag = SetFlagOfProcess;
  services.processFacts = FactsOf;
  InstallProcessServices(&services);
  InstallRunningProcess(RunningProcess);
  LanguageStateSource language{CurrentLanguage, LanguageOf};
  InstallLanguageStateSource(&language);
  SetTrapRoutine(trap::kSystemTask, TrapKind::kToolboxTrap, SystemTaskHook);
  // Methods measure the stack of the process they run on and give way
  // between loop rounds.
  ProcessPort port{};
  port.stackLeft = StackSpaceLeft;
  port.yield = Yield;
  port.replyProgress = ReplyProgress;
  port.setReplyProgress = SetReplyProgress;
  InstallProcessPort(&port);
  InstallEngineHost(&shellEngineHost);
  // Small settings of negative ids ('xfon', 'mem!' -2, ...) live in the open
  // structure file.
  ResourceValueServices values{};
  values.structureFile = [] { return StructureFileRefNum; };
  InstallResourceValueServices(&values);
}
