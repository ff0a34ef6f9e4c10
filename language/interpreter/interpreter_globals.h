// The interpreter's per-process globals. The scheduler copies them out when a
// process yields and back when it resumes, as eleven pointer-sized slots in
// this order:
//   0 ExecutionContext        1 CurrentCommandNumber   2 CurrentCommandResult
//   3 LastRuntimeError        4 CurrentMethodNumber    5 ExecutedTextCount
//   6 ErrorMethodDepth        7 CompiledAbortRequest   8 RuntimeErrorCode
//   9 ErrorMethodHandled     10 kept 0
// A new process starts from its creator's slots with no context, no command,
// no error and no error-method run: only CurrentMethodNumber carries over.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"

constexpr int32_t kInterpreterGlobalCount = 11;

// The command being run and the value receiving its result (set by the
// caller of the command dispatcher).
extern int16_t CurrentCommandNumber;
extern TaggedValue* CurrentCommandResult;
// The project method being started or run (1-based in the method list).
extern int16_t CurrentMethodNumber;
// Raised by the callers that run a text, for the time of the call.
extern int16_t ExecutedTextCount;
// Error-method runs in progress.
extern int16_t ErrorMethodDepth;
// Set to -2000 by compiled code that must be abandoned; none is loaded here.
extern int16_t CompiledAbortRequest;
// 1 once the error method ran (or was passed over) for the error that is
// stopping the method chain, so that callers unwinding do not run it again.
extern uint8_t ErrorMethodHandled;

void SaveInterpreterGlobals(void* slots[kInterpreterGlobalCount]);
void LoadInterpreterGlobals(void* const slots[kInterpreterGlobalCount]);
// The slots of a process started by the running one.
void NewProcessInterpreterGlobals(void* slots[kInterpreterGlobalCount]);
