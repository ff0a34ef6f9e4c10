/*
 * Answers questions about processes and changes their small state by looking up the scheduler's
 * record, the process context, or both. Values saved while a process is not running come from the
 * record's globals, and user, type and serial come from the context. Some calls briefly make
 * another process current and must put the caller's back afterwards. The suspending process, the
 * count of timed waits and the group test are kept here, and the scheduler and the dialogs reach
 * this code through installed function pointers.
 */
#include "shell/processes/process_services.h"
#include "platform/base/install_slots.h"

#include "foundation/foundation.h"
#include "language/language.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/ui/window_helpers.h"

namespace {

int16_t suspendingProcess = 0;
// A count and not a flag, so that waits may overlap: with two open, the end of one leaves 1 and
// InShortTimedEventWait still answers true.
int32_t timedWaits = 0;
bool (*groupTest)(int32_t group) = nullptr;

// Clears the mark only if this process holds it, so passing another number does not lift a
// suspension still in force.
void ClearSuspendingOf(int16_t number) {
  if (suspendingProcess == number) suspendingProcess = 0;
}

}  // namespace

int16_t CurrentProcessNumber() { return currentProcess; }

uint8_t IsProcessHidden(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number);
  return r ? r->hidden : 0;
}

uint32_t GetProcessDelayStart(int16_t number) {
  ProcessRecord* r = LiveProcessRecord(number);
  return r ? r->delayStart : 0;
}

void CountProcessModal(int16_t number, uint8_t leaving) {
  const int32_t step = leaving ? -1 : 1;
  if (number == 0) {
    // NewProcess raises and lowers this same count, so every entry with number 0 needs its
    // matching leave.
    noInterrupt = int16_t(noInterrupt + step);
    return;
  }
  if (ProcessRecord* r = GetProcessRecord(number)) r->modalCount += step;
}

ProcessContext* ContextOfProcess(int16_t number) {
  ProcessRecord* r = LiveProcessRecord(number);
  if (!r) return nullptr;
  // The record's pointer is trusted only while the context still carries this number; otherwise
  // the table is searched from slot 1 upwards.
  if (r->context && r->context->processNumber == number) return r->context;
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    ProcessContext* c = ProcessContextAt(slot);
    if (c && c->processNumber == number) return c;
  }
  return nullptr;
}

int32_t GetProcessSerial(int16_t number) {
  ProcessContext* c = ContextOfProcess(number);
  // Serials are counted up before use, so the first is 1 and 0 can mean none.
  return c && c->inUse ? c->serial : 0;
}

int32_t GetProcessType(int16_t number) {
  ProcessContext* c = ContextOfProcess(number);
  return c && c->inUse ? c->processType : 0;
}

// The handles given out are the context's own, not copies: the caller must not dispose of them,
// and they are gone once EndProcess releases the request block.
bool GetProcessUser(int16_t slot, int16_t* user, uint8_t* loggedIn, Handle* groups, Handle* groupsAll) {
  ProcessContext* c = LiveProcessContext(slot);
  if (!c) return false;
  if (user) *user = c->request.userNumber;
  if (loggedIn) *loggedIn = c->request.loggedIn;
  if (groups) *groups = c->request.userGroups;
  if (groupsAll) *groupsAll = c->request.userGroupsAll;
  return true;
}

bool ProcessUserInGroup(int16_t group, int16_t slot) {
  ProcessContext* c = LiveProcessContext(slot);
  if (!c || !groupTest) return false;
  // The test receives only the group, so the user has to come from the current context; the
  // caller's is put back right after.
  ProcessContext* saved = SwitchProcessContext(c);
  const bool member = groupTest(group);
  SwitchProcessContext(saved);
  return member;
}

static InstallSlot processGroupTestSlot("InstallProcessGroupTest", SlotNeed::kRequired);
void InstallProcessGroupTest(bool (*userInGroup)(int32_t group)) {
  processGroupTestSlot.Fill(userInGroup != nullptr);
  groupTest = userInGroup;
}

int32_t GetProcessExecContext(int16_t) { return 0; }

void AdoptCompiledCodeEntry() {
  // The database never carries compiled code here: the process takes "none".
  if (ProcessRecord* r = LiveProcessRecord(currentProcess)) {
    r->compiledCodeEntry = nullptr;
    r->compiledCodeByte = 0;
  }
}

void* GetProcessExecutionContext(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number);
  return r ? r->globals.interpreterGlobals[0] : nullptr;
}

// Touches only the copies saved in the record; the live EngineError and CurrentMethodNumber keep
// their values.
void ClearProcessErrorState(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number);
  if (!r) return;
  r->globals.lastNetResult = 0;
  r->globals.resourceError = 0;
  r->globals.engineError = 0;
  r->globals.engineFlags[0] = r->globals.engineFlags[1] = 0;
  r->globals.methodReference = 0;
}

void* GetProcessCurrentWindowValue(int16_t number) {
  ProcessRecord* r = LiveProcessRecord(number);
  // EndProcess sets ended before it takes the windows down, so a process being dismantled already
  // answers null here.
  if (!r || !r->context || r->context->ended) return nullptr;
  return r->context->forms.currentForm;
}

void SetSuspendingProcess(int16_t number) { suspendingProcess = number; }
int16_t GetSuspendingProcess() { return suspendingProcess; }

int16_t CanInterruptProcess(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number);
  if (!r) return 1;
  if (r->globals.inInterruptCall) return 0;
  // NewProcess keeps creating set until the new process has answered, including while it yields.
  if (r->context && (r->context->ended || r->context->creating)) return 0;
  return 1;
}

void ClearInterruptMark(int16_t number) {
  if (ProcessRecord* r = GetProcessRecord(number)) r->globals.inInterruptCall = 0;
}

int16_t TimedEventWait(int16_t mask, EventRecord* event, uint32_t ticks) {
  ++timedWaits;
  const int16_t answer = WaitNextEventFor(mask, event, ticks, nullptr);
  --timedWaits;
  return answer;
}

bool InShortTimedEventWait() { return timedWaits > 0; }

void ActAsProcessOfWindow(ActingSaveBlock* save, WindowPtr window) {
  // Saved before the window's process is looked up, so StopActingAsProcess has valid values to
  // restore even when nothing was switched.
  save->context = CurrentProcessContext;
  save->engineError = EngineError;
  save->methodReference = CurrentMethodNumber;
  save->process = currentProcess;
  save->acting = false;
  const int16_t number = GetWindowProcess(window);
  ProcessRecord* r = LiveProcessRecord(number);
  if (!r) return;
  save->acting = true;
  SwitchProcessContext(r->context);
  EngineError = r->globals.engineError;
  CurrentMethodNumber = r->globals.methodReference;
  currentProcess = number;
}

void StopActingAsProcess(ActingSaveBlock* save) {
  if (save->acting) {
    // Must come before the restore below: currentProcess still names the acted-for process, and
    // the live globals still hold its values.
    if (ProcessRecord* r = GetProcessRecord(currentProcess)) {
      r->globals.engineError = EngineError;
      r->globals.methodReference = CurrentMethodNumber;
    }
  }
  SwitchProcessContext(save->context);
  EngineError = save->engineError;
  CurrentMethodNumber = save->methodReference;
  currentProcess = save->process;
  save->acting = false;
}

void InstallShellWindowServices() {
  ShellDialogServices services = DialogServices();
  services.ShowProcessWindow = ShowProcessWindow;
  // Tips, alerts and placed windows keep to the frame's screen.
  services.GetMainScreenRect = GetMainScreenRect;
  services.SelectProcessWindow = [](WindowPtr window) -> int16_t {
    SelectProcessWindow(window);
    return 0;
  };
  services.SetNextWindowKind = [](int16_t kind) { SetNextWindowKind(kind); };
  services.CountProcessModal = [](int16_t process, int16_t leaving) {
    // Compared before narrowing: a leaving of 256 cast straight to uint8_t would become 0 and
    // count as entering.
    CountProcessModal(process, uint8_t(leaving != 0));
  };
  InstallShellDialogServices(&services);
}

void InstallProcessServiceNeighbours() {
  // Starts from the installed set, so the neighbours others have filled in survive.
  SchedulerNeighbours n = Neighbours();
  n.clearSuspendingProcess = ClearSuspendingOf;
  n.inShortTimedEventWait = InShortTimedEventWait;
  InstallSchedulerNeighbours(&n);
}

// The installed group test stays in place; only the run-time state returns to zero.
void ResetProcessServices() {
  suspendingProcess = 0;
  timedWaits = 0;
}
