#include "shell/processes/foundation_services.h"

#include "foundation/resources/res_neighbours.h"
#include "foundation/text/process_services.h"
#include "platform/tbx/trap_table.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"

namespace {

bool FactsOf(int16_t process, ProcessFacts* facts) {
  ProcessContext* context = LiveProcessContext(process);
  if (!context) return false;
  facts->live = context->inUse != 0;
  facts->listed = true;
  facts->user = context->request.userNumber;
  return true;
}

int16_t RunningProcess() {
  return CurrentProcessContext ? CurrentProcessContext->processNumber : 0;
}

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
  SetTrapRoutine(trap::kSystemTask, TrapKind::kToolboxTrap, SystemTaskHook);
}
