/*
 * Keeps one debug state per process slot and chooses from those states which hooks the method
 * executor calls. A statement passes through DebugCheckStatement; a stop then runs in
 * BreakIntoDebugger, which shows the window, waits in its modal loop and hands the command to
 * ApplyDebuggerCommand. That command changes the trace and step fields, and UpdateDebugHooks must
 * follow such a change, because the smaller hook set has no statement check. Nothing is installed
 * before AttachDebugger, and DetachDebugger destroys the states, so a pointer to one must not be
 * kept across it.
 */
#include "debugger/debug_state.h"

#include <cstring>
#include <vector>

#include "debugger/debug_manager.h"
#include "debugger/method_location.h"
#include "engine/engine.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/base/install_slots.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kDebuggerTitles = 77;

// One state per process slot, and slot 0 for code run outside processes
// (start-up, the tests' own runs). A slot's state belongs to the process
// whose serial it notes: a re-used slot starts with a new one.
std::vector<std::unique_ptr<DebugProcessState>>& States() {
  static std::vector<std::unique_ptr<DebugProcessState>> states;
  return states;
}

std::unique_ptr<DebugProcessState> NewState(int16_t process, int32_t serial) {
  auto state = std::make_unique<DebugProcessState>();
  state->process = process;
  state->serial = serial;
  state->chain = std::make_unique<CallChain>(state.get());
  return state;
}

// The last state answered, asked for several times by each method call.
struct LastState {
  ProcessContext* context = nullptr;
  int32_t serial = 0;
  DebugProcessState* state = nullptr;
} gLast;

// Finds or makes the state by slot and serial. Both the context pointer and the serial must match
// the last answer, since a context address can come back with another serial. No context means
// slot 0 with serial 0; a negative slot gives null.
DebugProcessState* StateFor(ProcessContext* context) {
  const int32_t serial = context != nullptr ? context->serial : 0;
  if (gLast.state != nullptr && gLast.context == context && gLast.serial == serial) return gLast.state;
  const int16_t slot = context != nullptr ? context->slot : 0;
  if (slot < 0) return nullptr;
  std::vector<std::unique_ptr<DebugProcessState>>& states = States();
  // Growing for slot 5 from two entries leaves slots 2 to 4 empty, so loops over States() must
  // test for null. The states sit behind unique_ptr, so their addresses survive the vector's move.
  if (size_t(slot) >= states.size()) states.resize(size_t(slot) + 1);
  std::unique_ptr<DebugProcessState>& state = states[size_t(slot)];
  // Another serial means the slot was re-used: the assignment destroys the old state with its
  // windows and handles. gLast may still point at that one until the next line overwrites it.
  if (state == nullptr || state->serial != serial) state = NewState(slot, serial);
  gLast = {context, serial, state.get()};
  return state.get();
}

bool (*gDesignAccess)() = UserHasDesignAccess;

uint8_t gOwnStepInto = 0;
uint8_t* gStepInto = &gOwnStepInto;

void ProcessName(DebugProcessState* state, std::string* name) {
  // Only a live process with a number above 0 has a name; slot 0 and vanished processes get an
  // empty one.
  ProcessContext* context = state->process > 0 ? LiveProcessContext(state->process) : nullptr;
  if (context != nullptr)
    name->assign(reinterpret_cast<const char*>(context->name + 1), context->name[0]);
  else
    name->assign("");
}

std::string Label(MethodLocation* frame) {
  if (frame == nullptr) return "";
  Str255 label;
  frame->GetLabel(label, 255, false);
  return std::string(reinterpret_cast<const char*>(label + 1), label[0]);
}

// Gathers what the window shows for one stop. The title ends in the process name unless the
// stopped method's frame is of kind kLocationDatabase; then the method's label takes its place.
DebugStop StopOf(DebugProcessState* state, MethodContext* context) {
  DebugStop stop;
  stop.process = state->process;
  ProcessName(state, &stop.processName);
  stop.statement = context != nullptr ? context->currentStatement : 0;
  stop.context = context;
  Str255 reason;
  state->chain->GetReasonText(reason, 256);
  stop.reason.assign(reinterpret_cast<const char*>(reason + 1), reason[0]);
  CallChain& chain = *state->chain;
  std::string titled = stop.processName;
  // Walks from the highest index down to 0, so the chain text lists entries in that order. The
  // first labelled entry running the context names the method; the empty() test keeps later
  // matches from replacing it.
  for (int32_t i = chain.Count() - 1; i >= 0; --i) {
    CallChainEntry entry;
    if (!chain.GetEntry(i, &entry)) continue;
    stop.chain.push_back(Label(entry.frame));
    if (entry.running == context && stop.method.empty()) {
      stop.method = stop.chain.back();
      if (entry.frame != nullptr && entry.frame->Kind() == kLocationDatabase) titled = stop.method;
    }
  }
  Str255 title;
  GetIndexedString(title, kDebuggerTitles, 1);
  stop.title = std::string(reinterpret_cast<const char*>(title + 1), title[0]) + titled;
  return stop;
}

// Anything that may stop a process: the statement hooks must then run.
bool AnythingPending() {
  DebugManager* manager = TheDebugManager();
  if (manager != nullptr && (manager->BreakpointCount() > 0 || manager->CatchCount() > 0)) return true;
  // One state with a trace, a step over or a return under way is enough, since one hook set serves
  // all processes.
  for (const auto& state : States())
    if (state != nullptr && (state->traceFlag || state->stepOver != nullptr || state->stepOut)) return true;
  return false;
}

bool TraceFlagHook() {
  DebugProcessState* state = CurrentDebugState();
  return state != nullptr && state->traceFlag != 0;
}

// The TRACE command turns tracing on (reason 1); NO TRACE turns it off.
void SetTraceFlagHook(bool on) {
  DebugProcessState* state = CurrentDebugState();
  if (state == nullptr) return;
  if (on) {
    // The executor's turn at the next statement of a method stepped over.
    if (state->stepOver != nullptr && state->stepOver == ExecutionContext) {
      // Sets the flag directly instead of through RequestTrace, so the end of a step over is not
      // noted as a TRACE command.
      state->stepOver = nullptr;
      state->traceFlag = 1;
      UpdateDebugHooks();
      return;
    }
    state->chain->RequestTrace(kTraceCommand, nullptr);
    return;
  }
  // Leaves stepOver and stepOut alone, so a step still under way keeps the full hook set
  // installed.
  state->traceFlag = 0;
  UpdateDebugHooks();
}

bool MayStopHook() {
  DebugProcessState* state = CurrentDebugState();
  // While debuggerActive is set, code run from the modal loop cannot open a second stop. The
  // access check is asked last, only when the state itself allows a stop.
  return state != nullptr && !state->debuggerActive && state->traceAllowed && gDesignAccess();
}

void PushCodeHook(int16_t method, int16_t isId) { CallChainPushCode(method, isId); }

// The null entries are the statement check, the break, the trace flag reading and the stop
// permission. SetTraceFlagHook stays, so that a TRACE command can still bring in the full set.
const DebugHooks kChainHooks = {CallChainSetRunning, DebugMethodBegin, nullptr, nullptr,
                                DebugMethodEnd,      CallChainLeaveRunning, PushCodeHook, CallChainPop,
                                nullptr,             SetTraceFlagHook, nullptr};
const DebugHooks kAllHooks = {CallChainSetRunning, DebugMethodBegin,      DebugCheckStatement, BreakIntoDebugger,
                              DebugMethodEnd,      CallChainLeaveRunning, PushCodeHook,        CallChainPop,
                              TraceFlagHook,       SetTraceFlagHook,      MayStopHook};

bool gAttached = false;
bool gAllInstalled = false;
bool gMarking = false;

void MarkLoadedCode(int16_t id, Handle statements) {
  if (DebugManager* manager = TheDebugManager()) manager->AttachStatementTable(id, statements);
}

// Loaded methods are marked only while breakpoints exist: without the hook
// a called method's code may be kept between calls.
void UpdateMarking() {
  DebugManager* manager = TheDebugManager();
  const bool marking = gAttached && manager != nullptr && manager->BreakpointCount() > 0;
  // Installs only on a change. After a detach gAttached is false, so this same path withdraws the
  // hook.
  if (marking == gMarking) return;
  gMarking = marking;
  InstallMethodCodeLoadedHook(marking ? MarkLoadedCode : nullptr);
}

void StepOutOfMethod(DebugProcessState* state) {
  MethodContext* caller = state->chain->CallerRunning();
  if (caller != nullptr) {
    // The caller is still inside the statement that made the call, so the stop belongs on the one
    // after it. With 5 statements and the caller at 3 the marker goes on 4; with the caller at 5,
    // next is 6, which is past the last statement, and endMarker takes it.
    const int32_t next = int32_t(caller->currentStatement) + 1;
    if (next > 0 && next <= caller->statementCount) {
      SetStatementMarker(caller->statements, kMarkerReturn, int16_t(next));
      state->stepOut = true;
    } else if (next == caller->statementCount + 1) {
      caller->endMarker = kMarkerReturn;
      state->stepOut = true;
    }
  }
  // Tracing goes off even when no caller was found; the process then runs on without a stop from
  // this command.
  state->traceFlag = 0;
}

void StepOverStatement(DebugProcessState* state) {
  MethodContext* running = state->chain->TopRunning();
  // Beyond the last statement there is nothing to wait for, so traceFlag keeps its value.
  if (running == nullptr || running->statementCount < running->currentStatement) return;
  // The executor turns tracing on again at that method's next statement, so
  // what the current statement calls runs untraced.
  state->stepOver = running;
  // Belongs with stepOver: SetTraceFlagHook knows the awaited turn by comparing stepOver with
  // ExecutionContext.
  running->stopAtNext = 1;
  state->traceFlag = 0;
}

}  // namespace

DebugProcessState::~DebugProcessState() {
  // The windows first: nothing they do on their way may find the handles
  // already freed.
  window.reset();
  keptWindow.reset();
  if (layout != nullptr) FreeHandle(layout);
  if (watchSet != nullptr) FreeHandle(watchSet);
  layout = watchSet = nullptr;
}

DebugProcessState* CurrentDebugState() { return StateFor(CurrentProcessContext); }

DebugProcessState* DebugStateOf(int16_t process) {
  ProcessContext* context = LiveProcessContext(process);
  // An ended process is refused even while its context is still found, so a late request does not
  // make a state for it.
  return context != nullptr && !context->ended ? StateFor(context) : nullptr;
}

CallChain& CurrentCallChain() { return *CurrentDebugState()->chain; }

void BeginProcessDebugging() { StateFor(CurrentProcessContext); }

void EndProcessDebugging(ProcessContext* context) {
  // Slot 0 is refused: its state serves code outside processes and stays until DetachDebugger.
  if (context == nullptr || context->slot <= 0 || size_t(context->slot) >= States().size()) return;
  States()[size_t(context->slot)].reset();
  // The cache may point at the state just destroyed. The hooks are worked out afterwards, as this
  // process may have been the last that needed the full set.
  gLast = {};
  UpdateDebugHooks();
}

void NoteStackSpace(int32_t bytesLeft) {
  if (TheDebugManager() == nullptr || CurrentProcessContext == nullptr) return;
  CurrentCallChain().NoteStackSpace(bytesLeft);
}

void RequestProcessTrace(int16_t reason, int16_t process) {
  if (CompiledModeRunning()) return;
  DebugProcessState* state = process == 0 ? CurrentDebugState() : DebugStateOf(process);
  if (state == nullptr) return;
  state->chain->RequestTrace(reason, nullptr);
}

int16_t DebugMethodBegin(MethodContext* context, int16_t endPosition) {
  DebugManager* manager = TheDebugManager();
  return manager != nullptr ? int16_t(manager->BreakpointAtChainPosition(context, endPosition)) : 0;
}

void DebugMethodEnd(int16_t) {}

// Marker -3 ends a return to caller by turning tracing on and gives 0. Marker 0 and other negative
// ones, such as -4, give 1 without a breakpoint check. A positive marker is a breakpoint id and
// gives 1 only when CheckBreakpoint accepts it.
uint8_t DebugCheckStatement(MethodContext* context, int16_t marker) {
  DebugProcessState* state = CurrentDebugState();
  DebugManager* manager = TheDebugManager();
  // Cleared for each statement, so that a stop here cannot remove the breakpoint of an earlier
  // one.
  state->lastBreakpoint = 0;
  // Catches come before the marker test, because they can apply to statements that carry no
  // marker.
  if (manager != nullptr) manager->CheckCatches(context);
  if (marker == 0 || (marker < 0 && marker != kMarkerReturn)) return 1;
  if (marker == kMarkerReturn) {
    state->traceFlag = 1;
    state->stepOut = false;
    return 0;
  }
  if (manager == nullptr || !manager->CheckBreakpoint(context, marker)) return 0;
  // Noted only with tracing on after the check; BreakIntoDebugger uses the id to drop a breakpoint
  // that stops once.
  if (state->traceFlag) state->lastBreakpoint = marker;
  return 1;
}

void BreakIntoDebugger(int16_t skip, MethodContext* context) {
  DebugProcessState* state = CurrentDebugState();
  if (skip != 0 || state->dialogContext) return;
  // A method whose source the module map keeps closed shows nothing.
  if (StructureHeader != nullptr && context != nullptr && context->resourceId != 0 &&
      !ModuleObjectSourceOpen(FourCC("CCQZ"), context->resourceId))
    return;
  DebuggerFront* window = OpenDebuggerWindow(context);
  // Without a window no stop happens: the process runs on as after trace.
  if (window == nullptr) return;
  // Set around the modal loop alone: meanwhile MayStopHook refuses further stops and
  // HideDebuggerWindow leaves the window of a running process in place.
  state->debuggerActive = 1;
  bool shift = false;
  int16_t command = window->RunModalLoop(&shift);
  state->debuggerActive = 0;
  state->debuggerExitTick = CurrentTicks();
  // A breakpoint that is not set stops once.
  if (state->lastBreakpoint != 0 && TheDebugManager() != nullptr) TheDebugManager()->RemoveIfNotSet(state->lastBreakpoint);
  state->lastBreakpoint = 0;
  ApplyDebuggerCommand(command, shift);
}

void ApplyDebuggerCommand(int16_t command, bool shift) {
  DebugProcessState* state = CurrentDebugState();
  // The reason belongs to the stop now ending; left in place, it would be shown at the next one.
  state->chain->ClearReason();
  switch (command) {
    case kDebugAbort:
      state->traceFlag = 0;
      LastRuntimeError = kUserAbortError;
      break;
    // traceFlag is untouched here, so the current process goes on tracing while the next one
    // started is flagged too.
    case kDebugTraceNewProcess:
      *gStepInto = 1;
      LastRuntimeError = 0;
      break;
    case kDebugReturnToCaller:
      LastRuntimeError = 0;
      StepOutOfMethod(state);
      break;
    case kDebugStepOver:
      LastRuntimeError = 0;
      StepOverStatement(state);
      break;
    case kDebugNoTrace:
      LastRuntimeError = 0;
      if (shift) state->chain->SetIgnoreTrace(true);
      state->traceFlag = 0;
      break;
    default:  // 2, and any command the window does not know: trace on
      LastRuntimeError = 0;
      break;
  }
  // The command may have ended the last trace or step, and then the smaller hook set is enough.
  UpdateDebugHooks();
}

DebuggerFront* OpenDebuggerWindow(MethodContext* context) {
  DebugProcessState* state = CurrentDebugState();
  *gStepInto = 0;
  // The hidden window moves back before a new one is considered, so window and keptWindow are not
  // both filled.
  if (state->window == nullptr && state->keptWindow != nullptr) state->window = std::move(state->keptWindow);
  if (state->window == nullptr) state->window.reset(MakeDebuggerWindow(context));
  if (state->window == nullptr) return nullptr;
  state->window->ShowMethod(StopOf(state, context));
  return state->window.get();
}

void HideDebuggerWindow() {
  DebugProcessState* state = CurrentDebugState();
  if (state == nullptr || state->window == nullptr) return;
  ProcessContext* context = CurrentProcessContext;
  if (context != nullptr && context->ended) {
    state->window.reset();
    state->keptWindow.reset();
    return;
  }
  // During an evaluation or the modal loop the window is still in use, so it stays up.
  if (state->evaluating || state->debuggerActive) return;
  state->window->Hide();
  state->keptWindow = std::move(state->window);
}

void FlushPendingWindow() {
  if (StructureHeader != nullptr) HideDebuggerWindow();
}

void UpdateDebugHooks() {
  if (!gAttached) return;
  // Comes before the comparison below: the first breakpoint set during a trace leaves the hook set
  // as it is but still needs the marking.
  UpdateMarking();
  const bool all = AnythingPending();
  if (all == gAllInstalled) return;
  gAllInstalled = all;
  InstallDebugHooks(all ? &kAllHooks : &kChainHooks);
}

void AttachDebugger() {
  gAttached = true;
  // Set to the opposite of what is needed, so that UpdateDebugHooks sees a difference and installs
  // a set in either case.
  gAllInstalled = !AnythingPending();
  UpdateDebugHooks();
}

void DetachDebugger() {
  gAttached = false;
  UpdateMarking();
  gAllInstalled = false;
  // The hooks go before the states they would look up.
  InstallDebugHooks(nullptr);
  States().clear();
  gLast = {};
  *gStepInto = 0;
}

static InstallSlot designAccessSlot("InstallDesignAccessCheck", SlotNeed::kTestSeam);
void InstallDesignAccessCheck(bool (*check)()) {
  designAccessSlot.Fill(check != nullptr);
  gDesignAccess = check != nullptr ? check : UserHasDesignAccess;
}

static InstallSlot stepIntoFlagSlot("InstallStepIntoProcessFlag", SlotNeed::kRequired);
void InstallStepIntoProcessFlag(uint8_t* flag) {
  stepIntoFlagSlot.Fill(flag != nullptr);
  gStepInto = flag != nullptr ? flag : &gOwnStepInto;
}
bool StepIntoProcessSet() { return *gStepInto != 0; }
