/*
 * Carries a built-in command from its number to its routine and through a common exit.
 * DispatchCommand builds a frame on the stack, chooses between table routine, internal operation
 * and error, and ends in CommonExit, which runs the busy cursor's timing, then the compiled-code
 * error path, then the yield. Hooks, yield replacement and cursor state are shared by the whole
 * program, whereas stop, dialog and busy-start fields come from the current command block.
 */
#include "commands/dispatch/dispatch_command.h"

#include <cstdlib>
#include <cstring>

#include "commands/dispatch/command_frame.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/shell_services.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/error_reporting.h"
#include "forms/forms.h"
#include "language/language.h"
#include "platform/time/clock.h"

void RunInternalOperation(int16_t number, void** parameters, int16_t count);  // internal_operations.cpp

namespace {

constexpr int16_t kFirstInternal = 2049;
constexpr int16_t kLastInternal = 2065;
constexpr int16_t kInternalNothing = 2048;
constexpr int16_t kNoErrorMethodError = 10001;
constexpr int16_t kAbandonRequest = -2000;
constexpr uint32_t kBusyCursorDelayTicks = 90;
constexpr uint32_t kBusyCursorStepTicks = 15;

CompiledCommandHooks gCompiled = {};
CommandYieldProc gYield = nullptr;
// Used when the caller passes no list, so that frame.parameters is never null; the count is then
// forced to 0.
void* gEmptyList[1] = {nullptr};

// The busy cursor's state: loaded at the first showing after start-up or a
// close of the database; its frame and last step persist.
struct BusyCursor {
  uint8_t loadRequested = 1;
  int16_t frameCount = 0;
  int16_t frame = 0;
  uint32_t lastStep = 0;
} gBusyCursor;

// Fallback for when the shell has no block to give; every caller in that situation shares this
// one.
CommandProcessBlock gSingleProcess = {};

// Comparing first keeps the unsigned subtraction from wrapping: 10 and 25 give 15 in either order.
// If the tick counter itself wraps, the distance comes out huge and the wait simply counts as
// over.
uint32_t TickDistance(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// For these numbers a pending stop request makes DispatchCommand yield instead of calling the
// routine; other numbers run regardless of the request.
bool CommandsStopRequested(int16_t number) {
  switch (number) {
    case 40: case 56: case 57: case 59: case 204:
      return CurrentCommandBlock()->stopRequested != 0;
    default:
      return false;
  }
}

// A headless server has no front window of its own: nothing is shown, only
// the timing runs.
void AdvanceBusyCursor() {
  uint32_t now = CurrentTicks();
  if (TickDistance(now, gBusyCursor.lastStep) < kBusyCursorStepTicks) return;
  gBusyCursor.lastStep = now;
  // The count test guards the modulo against division by zero. With 4 frames, frame 3 is followed
  // by 0.
  if (gBusyCursor.frameCount > 0) gBusyCursor.frame = int16_t((gBusyCursor.frame + 1) % gBusyCursor.frameCount);
}

void AnimateBusyCursor() {
  if (CustomSettingWord(kBusyCursorSettingWord) == 0) return;
  CommandProcessBlock* block = CurrentCommandBlock();
  if (block->dialogOpen) return;
  uint32_t now = CurrentTicks();
  // Zero means that no start has been recorded, so the first command to get here stamps the time.
  if (block->busyStartTick == 0) block->busyStartTick = now;
  // The delay must be exceeded: with a start at tick 1000, tick 1090 still returns and 1091 goes
  // on.
  if (ErrorMethodDepth != 0 || TickDistance(now, block->busyStartTick) <= kBusyCursorDelayTicks)
    return;
  // The animated cursor would be loaded here; without a screen it has no
  // frames to load.
  if (gBusyCursor.loadRequested) {
    gBusyCursor.loadRequested = 0;
    gBusyCursor.frameCount = 0;
    gBusyCursor.frame = 0;
  }
  AdvanceBusyCursor();
}

void AfterCompiledError() {
  if (!CompiledCodeLoaded() || LastRuntimeError == 0) return;
  LanguageState* state = CurrentLanguageState();
  if (state->errorMethodInstalled) {
    if (LastRuntimeError != kNoErrorMethodError) {
      // The error method runs in a neutral context, and the interrupted one is put back
      // afterwards.
      MethodContext* previous = EnterContext(NeutralContext());
      bool running = false;
      RunErrorMethod(state->errorMethodName, &running);
      RestoreContext(previous);
    }
    // With an error method installed, compiled code carries on unless abandoning was requested.
    // Without one, the error leads straight to the abandon hook.
    if (CompiledAbortRequest != kAbandonRequest) return;
  }
  if (gCompiled.abandon) gCompiled.abandon();
}

void CommonExit(const CommandFrame& frame) {
  AnimateBusyCursor();
  AfterCompiledError();
  if (!frame.noYield) (gYield ? gYield : CommandShell().yieldIfDue)();
}

}  // namespace

CommandProcessBlock* CurrentCommandBlock() {
  CommandProcessBlock* block = CommandShell().commandBlock();
  return block ? block : &gSingleProcess;
}

void SetCompiledCommandHooks(const CompiledCommandHooks* hooks) {
  gCompiled = hooks ? *hooks : CompiledCommandHooks{};
}

const CompiledCommandHooks& CompiledCommands() { return gCompiled; }

void SetCommandYield(CommandYieldProc yield) { gYield = yield; }

void RequestBusyCursorLoad() { gBusyCursor.loadRequested = 1; }

uint32_t BusyCursorLastStep() { return gBusyCursor.lastStep; }

void DispatchCommand(void** parameters, int16_t count) {
  // Leaves before any shared state is touched, so the command number and abort request keep their
  // values and no yield happens.
  if (count == -1) return;
  CommandFrame frame;
  std::memset(&frame, 0, sizeof frame);
  int16_t number = CurrentCommandNumber;
  // Cleared before the command runs, so AfterCompiledError does not act on a request left by an
  // earlier one.
  CompiledAbortRequest = 0;
  if (number < 0) {
    // For example, -34 runs command 34 without the final yield, and the positive number is written
    // back for later readers.
    number = int16_t(-number);  // -32768 stays negative and is refused below
    CurrentCommandNumber = number;
    frame.noYield = 1;
  }
  // Taken before the routine runs, so a routine that changes the context can return to it, as
  // MoveSubrecord does.
  frame.savedContext = ExecutionContext;

  // These numbers bypass the frame's parameter fields: an internal operation gets the caller's
  // list as it came, which may be null.
  if (number >= kInternalNothing) {
    if (number >= kFirstInternal && number <= kLastInternal) RunInternalOperation(number, parameters, count);
    CommonExit(frame);
    return;
  }

  frame.number = number;
  frame.result = CurrentCommandResult;
  frame.parameters = parameters ? parameters : gEmptyList;
  frame.count = parameters ? count : 0;

  CommandImplementation implementation = nullptr;
  // One unsigned comparison covers both ends: 804 becomes 803 and passes, 0 becomes 65535 and
  // fails, and -32768 becomes 32767 and fails.
  if (uint16_t(number - 1) < uint16_t(kLastCommandNumber))
    implementation = CommandImplementationOf(number);
  if (!implementation) {
    RaiseCommandError(kErrCommandUnavailable, &frame);
  } else if (CommandsStopRequested(number)) {
    CommandShell().yield();
  } else {
    implementation(&frame);
  }
  CommonExit(frame);
}
