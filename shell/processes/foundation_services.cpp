#include "shell/processes/foundation_services.h"

#include "engine/structure/engine_host.h"
#include "foundation/resources/res_neighbours.h"
#include "foundation/text/process_services.h"
#include "language/interpreter/executor.h"
#include "platform/tbx/trap_table.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "shell/progress/progress.h"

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

// What the engine asks of the shell: the running process and the way to
// give way to the others.
class ShellEngineHost : public EngineHost {
 public:
  int16_t CurrentProcess() override { return currentProcess; }
  void Yield() override { ::Yield(); }
  // The engine's long loops report to the process's progress (its callers
  // start and end it; a total of 0 is the engine's own end mark).
  void Progress(int32_t done, int32_t total) override {
    if (total > 0) ProgressUpdate(done, total, 0);
  }
};

ShellEngineHost shellEngineHost;

}  // namespace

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
}
