// The running method's context: one MethodContext per method run (a frame),
// linked to its caller's, and the per-process pointer ExecutionContext to the
// running one (null outside methods). Field references resolve through the
// context's table part; "$" names through its locals and parameters.
//
// Parameters: a handle of 260-byte TaggedValue slots, slot n for $n and slot
// 0 for the result $0; parameterCount counts $1..$n (the handle holds
// parameterCount + 1 slots). A frame owns its parameter handle unless
// borrowedParameters is set (the caller's block, as ExecuteDatabaseMethod
// gives it); it always owns its locals.
//
// The neutral context is an empty one of the language's own, made current
// around code that must not see the running method (the error method,
// events sent to plug-in areas); callers put the previous one back.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "language/variables/language_state.h"
#include "platform/base/types.h"

struct RecordBuffer;

constexpr int32_t kMaxContextPathDepth = 32;

struct MethodContext {
  // Table context: where field references without a table resolve.
  Handle tableDescriptor;    // the engine's descriptor, null without a table
  RecordBuffer* record;      // its record buffer, null without one
  int16_t tableNumber;       // 0 without a table
  int16_t pathLength;        // subtable path: fields from the table down
  uint16_t path[kMaxContextPathDepth];
  void* form;                // the form's run-time record, null outside forms
  void* formWindow;
  Handle method;             // the statement table (for error positions)
  uint8_t phase;             // the event code the caller ran the method with
  int16_t parameterCount;
  Handle parameters;         // parameterCount + 1 slots of 260 bytes
  uint8_t borrowedParameters;

  // The executor's record of the run, read by the debugger and call chain.
  int16_t methodNumber;      // project method number (0: not a project method)
  int16_t resourceId;        // id of the 'CCQZ' source, 0 when none
  Handle statements;         // handle of Handles, one token stream each
  int16_t statementCount;
  int16_t currentStatement;  // 1-based; statementCount + 1 at the end position
  int16_t endMarker;         // marker of the end position (see token.h)
  uint8_t stopAtNext;        // step over: trace again at the next statement
  VariableTable locals;      // "$" variables
  MethodContext* caller;     // the context current when this one started
};

// The running process's context; the scheduler saves and loads it with the
// other interpreter globals (interpreter_globals.h).
extern MethodContext* ExecutionContext;
MethodContext* NeutralContext();

// Clears a frame (no table, no parameters, no locals).
void InitMethodContext(MethodContext* context);
// Gives a frame count parameters, every slot undefined. False (-108 in
// LastOSError) when memory is short; the frame then has none.
bool AllocateParameters(MethodContext* context, int16_t count);
// Releases what the frame owns: its parameter values (unless borrowed) and
// its locals.
void ReleaseMethodContext(MethodContext* context);

// Slot n of the frame ($0 the result); null outside 0..parameterCount.
// The pointer is valid until the handle changes.
inline TaggedValue* ContextParameter(MethodContext* context, int16_t n) {
  if (context == nullptr || context->parameters == nullptr || n < 0 || n > context->parameterCount)
    return nullptr;
  return reinterpret_cast<TaggedValue*>(*context->parameters + int32_t(n) * kTaggedValueSize);
}
// Reads share handles with the slot; a store hands the value's handles to
// the slot after releasing the old value. Outside the slots a read gives
// undefined and a store releases the value.
void GetContextParameter(MethodContext* context, int16_t n, TaggedValue* value);
void SetContextParameter(MethodContext* context, int16_t n, TaggedValue* value);

// Gives a frame the running method's table context (nothing outside
// methods): table, record, subtable path, form and window.
void InheritTableContext(MethodContext* frame);

// InitMethodContext and InheritTableContext in one: a called method's frame.
void InitCalledContext(MethodContext* frame);

// Makes a frame current (ExecutionContext, the process's local table) and
// answers the previous one; RestoreContext puts that one back.
MethodContext* EnterContext(MethodContext* context);
void RestoreContext(MethodContext* previous);
