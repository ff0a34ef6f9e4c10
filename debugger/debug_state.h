// The debugger's engine room: each process's debug state, the hooks the
// method executor calls around each method and before each statement, the
// requests that turn tracing on, the stop (the debugger window's modal loop
// run on the stopped process's own stack) and the commands that end it.
//
// States of a process: running (trace off); tracing (the next eligible
// statement stops); in the debugger (the modal loop runs); stepping over
// (trace off until the next statement of the method that stopped);
// returning (trace off, a -3 marker waits in the caller); aborting
// (LastRuntimeError -1000: the chain unwinds without the error method);
// evaluating (no trace request is taken).
//
// Speed: while no process traces, steps or returns and no breakpoint or
// catch exists, only the call-chain hooks are installed, so the executor's
// turn before each statement stays the idle one (StatementHooksIdle).
#pragma once

#include <cstdint>
#include <memory>

#include "debugger/call_chain.h"
#include "debugger/debugger_window.h"
#include "platform/base/types.h"

struct MethodContext;
struct ProcessContext;

// Statement markers the debugger writes besides breakpoint ids: a one-shot
// stop of return to caller, and a breakpoint the method editor asked for.
constexpr int16_t kMarkerReturn = -3;
constexpr int16_t kMarkerRequested = -4;

struct DebugProcessState {
  DebugProcessState() = default;
  ~DebugProcessState();
  DebugProcessState(const DebugProcessState&) = delete;
  DebugProcessState& operator=(const DebugProcessState&) = delete;

  int16_t process = 0;     // its number; 0 for code run outside processes
  int32_t serial = 0;      // the process's serial: a re-used slot starts anew
  uint8_t traceFlag = 0;
  uint8_t evaluating = 0;
  uint8_t debuggerActive = 0;
  uint8_t traceable = 1;
  uint8_t traceAllowed = 1;   // the quick-report printer clears it
  uint8_t dialogContext = 0;  // a built-in dialog runs its form code
  uint32_t debuggerExitTick = 0;
  // Step over: tracing starts again at this context's next statement.
  MethodContext* stepOver = nullptr;
  // Return to caller: a -3 marker waits in a caller.
  bool stepOut = false;
  // The breakpoint of the statement about to stop, 0 for none.
  int32_t lastBreakpoint = 0;
  std::unique_ptr<CallChain> chain;
  std::unique_ptr<DebuggerFront> window;      // shown at the last stop
  std::unique_ptr<DebuggerFront> keptWindow;  // hidden, kept for the next
  // The debugger window's layout and watch set of this process (owned):
  // kept when a window goes, read by the next one (debugger_layout.h).
  Handle layout = nullptr;
  Handle watchSet = nullptr;
};

// Trace into new process sets the step-into-process flag: the entry of the
// next process started reads it, requests a trace with reason 0 and clears
// it. The program points it at that entry's flag; until then it is the
// debugger's own.
void InstallStepIntoProcessFlag(uint8_t* flag);
bool StepIntoProcessSet();
constexpr int16_t kUserAbortError = -1000;

// The state of the current process (made on first use); of process n (1 to
// the highest number, a live process), else none.
DebugProcessState* CurrentDebugState();
DebugProcessState* DebugStateOf(int16_t process);
// The current process's chain, never none.
CallChain& CurrentCallChain();

// A process starts and ends: its state is made and dropped with it.
void BeginProcessDebugging();
void EndProcessDebugging(ProcessContext* context);
// The scheduler's stack measure: the lowest figure is kept in the chain.
void NoteStackSpace(int32_t bytesLeft);

// Requests a trace of process n (0: the current one); ignored while
// compiled code runs or for a number that names no live process.
void RequestProcessTrace(int16_t reason, int16_t process);

// The executor's hooks.
int16_t DebugMethodBegin(MethodContext* context, int16_t endPosition);
uint8_t DebugCheckStatement(MethodContext* context, int16_t marker);
void BreakIntoDebugger(int16_t skip, MethodContext* context);
void DebugMethodEnd(int16_t endPositionId);

// A command of the debugger window (1 abort, 2 trace, 3 trace into new
// process, 4 return to caller, 5 step over, 8 no trace); shift: the Shift
// key was down (8 then ignores TRACE until the outermost method returns).
constexpr int16_t kDebugAbort = 1;
constexpr int16_t kDebugTrace = 2;
constexpr int16_t kDebugTraceNewProcess = 3;
constexpr int16_t kDebugReturnToCaller = 4;
constexpr int16_t kDebugStepOver = 5;
constexpr int16_t kDebugNoTrace = 8;
void ApplyDebuggerCommand(int16_t command, bool shift);

// The window of a process: made at its first stop, shown at later ones,
// hidden and kept at the next FlushPendingWindow after a stop, dropped when
// the process ends.
DebuggerFront* OpenDebuggerWindow(MethodContext* context);
void FlushPendingWindow();
void HideDebuggerWindow();

// Installs the executor's hooks that the current state needs: the full set
// while anything may stop a process, else the call-chain ones alone.
// AttachDebugger starts it; DetachDebugger removes every hook (the
// executor's defaults) and drops every state.
void AttachDebugger();
void UpdateDebugHooks();
void DetachDebugger();
// Whether the current user may stop in the debugger.
// test seam; default: UserHasDesignAccess.
void InstallDesignAccessCheck(bool (*check)());
