// Project methods run by the language: a call from a statement or an
// expression (with $1..$n and the result $0), a run by name, the error
// method, and the entry routine of a process started to run one method.
//
// A called method runs in a new frame that sees its caller's table context,
// under a call-chain frame of its own and with CurrentMethodNumber set to
// its number for the time of the run. Its code is loaded for the call and
// given back after it: kept for the next call while the stored code stays
// as it was and no debugger hook acts before statements (method_store.h
// TakeMethodCode).
//
// Errors: an unknown method is reported as kErrNoSuchMethod (eval.h);
// damaged code as kErrSyntax; a method the user's group may not run is
// skipped by the runs by name (nothing is reported).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/language_token.h"
#include "platform/base/types.h"

// The evaluator's call of a method token (kind 11): arguments become $1..$n
// (their handles are taken, leaving them undefined), result receives $0.
// Answers 0 or LastRuntimeError.
int16_t CallProjectMethod(const Token& method, TaggedValue* arguments, int16_t count,
                          TaggedValue* result);

// Runs project method `number` (1-based in the method list) with count
// values taken as $1..$n; result (may be null) receives $0.
int16_t RunProjectMethod(int16_t number, TaggedValue* arguments, int16_t count,
                         TaggedValue* result);

// One place that calls a method (a compiled line): the method number and
// kept code it found last.
struct KeptMethodCode;
struct KeptCallSite {
  uint64_t listGeneration = 0;
  uint64_t resources = 0;  // RFResourcesGeneration when `id` was read
  int16_t number = 0;
  int16_t id = 0;  // the number's code
  uint64_t drops = 0;  // KeptMethodCodeDrops when `kept` was found
  KeptMethodCode* kept = nullptr;
};
// CallProjectMethod for a place that calls the same method over and over,
// with arguments that are short values (value_ops.h: their first bytes hold
// them, they own nothing): the kept code's record is found once, the
// arguments go straight into its kept parameter block, $0 is moved into
// *result (only its first bytes for a short value). The run is the same as
// through CallProjectMethod. False, nothing done, where the call must take
// that way: an unknown method, code not kept yet or in use (recursion), a
// parameter block kept for another count, debugger hooks installed.
bool CallKeptMethod(KeptCallSite* site, const Token& method, const TaggedValue* arguments, int16_t count,
                    TaggedValue* result);

// Runs the named project method when the user belongs to its access group,
// then clears the process's pending error code. *ran tells whether it ran.
void RunMethodByName(ConstStringPtr name, bool* ran);

// Runs the error method in the neutral context while ErrorMethodDepth is
// raised, with the error that stops the method chain (if any) published in
// RuntimeErrorCode and cleared for the run (so that the method's statements
// run), then put back. Nothing for a missing or forbidden method. For a
// stack error the margin is lowered by 4000 bytes meanwhile.
void RunErrorMethod(ConstStringPtr name, bool* running);

// What a command starting a process leaves for MethodProcessEntry: the
// method number is CurrentMethodNumber; the parameter block holds count + 1
// slots (slot 0 undefined).
extern Handle EntryParams;
extern int16_t EntryParamCount;

// The entry routine of such a process: takes the block over (clearing the
// globals), runs the method under a call-chain frame and frees the block.
void MethodProcessEntry();
