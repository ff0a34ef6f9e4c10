// The debugger's and the call chain's entries that the executor calls, and
// the process's trace state it reads. The debugger sits above the language,
// so it installs them; until then every hook answers as a process that is
// never traced: no call chain, no breakpoints, no stop.
//
// Order for one method run: callChainSetRunning, debugMethodBegin, then
// before each statement debugCheckStatement (and breakIntoDebugger when a
// stop is due), debugCheckStatement at the end position, debugMethodEnd,
// callChainLeaveRunning.
#pragma once

#include <cstdint>

struct MethodContext;

struct DebugHooks {
  void (*callChainSetRunning)(MethodContext* context);
  // Answers the id of the end-position breakpoint, or 0.
  int16_t (*debugMethodBegin)(MethodContext* context, int16_t endPosition);
  // 0: clear the statement's marker (a one-shot stop was taken, or its
  // breakpoint is gone).
  uint8_t (*debugCheckStatement)(MethodContext* context, int16_t marker);
  void (*breakIntoDebugger)(int16_t skip, MethodContext* context);
  void (*debugMethodEnd)(int16_t endPositionId);
  void (*callChainLeaveRunning)();
  // isId: 1 when method is a method id, 0 a number in the method list.
  void (*callChainPushCode)(int16_t method, int16_t isId);
  void (*callChainPop)();
  // The process's trace flag, and whether a stop may happen now: the user
  // has design access, the debugger is not active and tracing is allowed.
  bool (*traceFlag)();
  void (*setTraceFlag)(bool on);
  bool (*mayStop)();
};

// The table is copied; null restores the defaults.
// test seam; default: the defaults (no debugger attached).
void InstallDebugHooks(const DebugHooks* hooks);
// Every member set (a default where none was installed).
const DebugHooks& CurrentDebugHooks();
// True while no debugger hook that acts before a statement is installed: the
// executor's turn before each statement can then do nothing and is skipped.
// (Read inline: the executor asks before every statement.)
extern bool StatementHooksIdleFlag;
extern bool DebugHooksIdleFlag;
inline bool StatementHooksIdle() { return StatementHooksIdleFlag; }
// True while every hook is the default one: no call chain is kept, so the
// calls to its hooks are skipped. A called method's code may be kept
// between calls (method_store.h TakeMethodCode) while StatementHooksIdle:
// nothing reads its statements' marks then.
inline bool DebugHooksIdle() { return DebugHooksIdleFlag; }
