/*
 * Keeps one table of hooks in which an entry not supplied falls back to a do-nothing default, so
 * callers can call through it without testing for null. Installing writes the whole table and then
 * recomputes two flags by comparing its entries with the defaults. The inline checks in the header
 * read just those flags, so a change to the table has to be followed by that recomputation.
 */
#include "language/interpreter/debug_hooks.h"
#include "platform/base/install_slots.h"

bool StatementHooksIdleFlag = true;
bool DebugHooksIdleFlag = true;

namespace {

void NoRunning(MethodContext*) {}
int16_t NoEndBreakpoint(MethodContext*, int16_t) { return 0; }
// Answers 1 because 0 would tell the executor to clear the statement's marker.
uint8_t KeepMarker(MethodContext*, int16_t) { return 1; }
void NoBreak(int16_t, MethodContext*) {}
void NoEnd(int16_t) {}
void Nothing() {}
void NoPush(int16_t, int16_t) {}
bool NotTracing() { return false; }
void IgnoreTrace(bool) {}
bool NoStop() { return false; }

const DebugHooks kDefaults = {NoRunning, NoEndBreakpoint, KeepMarker, NoBreak, NoEnd, Nothing,
                              NoPush,    Nothing,         NotTracing, IgnoreTrace, NoStop};
DebugHooks gHooks = kDefaults;

// Compares function addresses. The second flag builds on the first, so a hook that acts before
// statements turns both off, while callChainPop alone turns off just DebugHooksIdleFlag.
void NoteIdleHooks() {
  // setTraceFlag is not asked before statements (the TRACE command and a
  // step over's next statement call it), so a debugger may keep it while
  // nothing is pending.
  StatementHooksIdleFlag = gHooks.debugCheckStatement == kDefaults.debugCheckStatement &&
                        gHooks.breakIntoDebugger == kDefaults.breakIntoDebugger &&
                        gHooks.traceFlag == kDefaults.traceFlag && gHooks.mayStop == kDefaults.mayStop;
  DebugHooksIdleFlag = StatementHooksIdleFlag && gHooks.setTraceFlag == kDefaults.setTraceFlag &&
                    gHooks.callChainSetRunning == kDefaults.callChainSetRunning &&
                    gHooks.debugMethodBegin == kDefaults.debugMethodBegin &&
                    gHooks.debugMethodEnd == kDefaults.debugMethodEnd &&
                    gHooks.callChainLeaveRunning == kDefaults.callChainLeaveRunning &&
                    gHooks.callChainPushCode == kDefaults.callChainPushCode &&
                    gHooks.callChainPop == kDefaults.callChainPop;
}

// A null member selects the default, not the entry installed before: installing a table with
// traceFlag and then one without it leaves NotTracing in place.
template <typename F>
void Take(F* into, F given, F fallback) {
  *into = given != nullptr ? given : fallback;
}

}  // namespace

static InstallSlot debugHooksSlot("InstallDebugHooks", SlotNeed::kTestSeam);
void InstallDebugHooks(const DebugHooks* hooks) {
  debugHooksSlot.Fill(hooks != nullptr);
  if (hooks == nullptr) {
    gHooks = kDefaults;
    NoteIdleHooks();
    return;
  }
  Take(&gHooks.callChainSetRunning, hooks->callChainSetRunning, kDefaults.callChainSetRunning);
  Take(&gHooks.debugMethodBegin, hooks->debugMethodBegin, kDefaults.debugMethodBegin);
  Take(&gHooks.debugCheckStatement, hooks->debugCheckStatement, kDefaults.debugCheckStatement);
  Take(&gHooks.breakIntoDebugger, hooks->breakIntoDebugger, kDefaults.breakIntoDebugger);
  Take(&gHooks.debugMethodEnd, hooks->debugMethodEnd, kDefaults.debugMethodEnd);
  Take(&gHooks.callChainLeaveRunning, hooks->callChainLeaveRunning,
       kDefaults.callChainLeaveRunning);
  Take(&gHooks.callChainPushCode, hooks->callChainPushCode, kDefaults.callChainPushCode);
  Take(&gHooks.callChainPop, hooks->callChainPop, kDefaults.callChainPop);
  Take(&gHooks.traceFlag, hooks->traceFlag, kDefaults.traceFlag);
  Take(&gHooks.setTraceFlag, hooks->setTraceFlag, kDefaults.setTraceFlag);
  Take(&gHooks.mayStop, hooks->mayStop, kDefaults.mayStop);
  NoteIdleHooks();
}

const DebugHooks& CurrentDebugHooks() { return gHooks; }


