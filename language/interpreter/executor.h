// The method executor: runs a method's statements, one token block per line,
// in a MethodContext, with a program counter over a jump table that matches
// If/Else/End if, While/End while, Repeat/Until, For/End for and
// Case of/:/Else/End case before the first statement runs.
//
// Errors: a run stops as soon as LastRuntimeError is non-zero. The first time
// a statement leaves an error, the process's error method runs once (in the
// neutral context, method_calls.h), unless the error is a user abort (-1000),
// an abort (2000, 2001), 10001, or an error method is already running. A
// method whose control lines do not match or whose tokens do not read is
// reported as kErrSyntax and nothing of it runs; a line kept unread (raw)
// is reported when it is reached. A command line goes
// to the installed dispatcher; without one a built-in or plug-in command is
// called through command_calls.h.
//
// Stack: before a frame runs, the process must have kMethodStackNeed bytes
// (kConnectionStackNeed in a process serving a network connection) above
// kStackReserve, less StackMarginReduction; otherwise the stack alert shows,
// LastRuntimeError and RuntimeErrorCode become -9996 and nothing runs.
//
// Ownership: the executor never frees the code it is given; the context's
// parameters and locals stay the caller's (see execution_context.h).
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/memory/tagged_value.h"
#include "language/interpreter/execution_context.h"
#include "language/tokens/token.h"
#include "platform/base/types.h"

struct RecordBuffer;

// Four times the classic figures: frames are larger on 64-bit.
constexpr int32_t kMethodStackNeed = 4 * 12000;
constexpr int32_t kConnectionStackNeed = 4 * 6000;
constexpr int32_t kStackReserve = 16 * 1024;
constexpr int16_t kStackFullCode = -9996;
constexpr int16_t kUserAbortCode = -1000;

// Lowers the stack margin, while the error method of a stack error runs.
extern int32_t StackMarginReduction;

// The code that stopped the last method ExecuteMethod ran (its run-time
// error, an abort among them); never cleared here. Callers running a series
// of methods clear it first and stop the series when it becomes non-zero.
extern int16_t MethodAbortCode;

// What the executor needs of the running process, installed by the shell.
// Any member may be null: the stack left is then measured on the running
// thread, the process serves no connection, the engine host's yield and
// access groups serve (engine_host.h), and there is no reply in progress.
struct ProcessPort {
  int32_t (*stackLeft)();  // bytes below the caller's frame
  bool (*boundToConnection)();
  void (*yield)();  // at the end of each loop round
  bool (*userInGroup)(int16_t group);
  // The process's reply-progress flag, cleared while ExecuteMethod runs.
  uint8_t (*replyProgress)();
  void (*setReplyProgress)(uint8_t flag);
};
void InstallProcessPort(const ProcessPort* port);  // copied; null: defaults
const ProcessPort& CurrentProcessPort();
bool UserInGroup(int16_t group);  // group 0 is everybody

// A command line (kind 1 or 22 first) with its tokens [start, end); result
// null. Answers 0 or LastRuntimeError. Installed, it takes every command
// call (lines and expressions) in place of CallCommandTokens.
using CommandDispatcher = int16_t (*)(TokenStream block, int32_t start, int32_t end,
                                      TaggedValue* result);
// test seam; default: none: commands go through CallCommandTokens.
void InstallCommandDispatcher(CommandDispatcher dispatcher);  // null: none

// Reports a run-time error at the running method's current statement;
// answers LastRuntimeError.
int16_t ReportInRunningMethod(int16_t code);

// The stack check; false (after the alert and -9996) when too little is left.
bool CheckMethodStack();

// Runs context->statements (statementCount blocks) with the context current;
// the caller has set up the context. Runs nothing while LastRuntimeError is
// set or without stack. keptForm, when given, is the attachment of the kept
// code the context runs (method_store.h), whose table holds statementCount
// statements: the run form is kept there without a look-up.
void ExecuteMethodCore(MethodContext* context, std::shared_ptr<void>* keptForm = nullptr);

// Runs code (a handle of blockCount token streams) with the given table
// context; a negative tableNumber names table -tableNumber reached through
// the process's subtable path, which the frame copies. With a
// result handle (holding a TaggedValue), $0 goes there; marker is -1, or 0
// with a result. Nothing without code.
void ExecuteMethod(Handle code, int16_t blockCount, Handle table, RecordBuffer* record,
                   Handle objectList, uint8_t objectListGiven, int16_t tableNumber,
                   uint8_t eventCode, void* window, int16_t marker, Handle result,
                   int16_t methodNumber);

// Runs a database method with a block of parameterCount + 1 value slots
// ($0 first; null or a count below 0 for none). The block stays the
// caller's and receives $0 and whatever the method assigns to $n.
void ExecuteDatabaseMethod(Handle code, int16_t blockCount, int16_t parameterCount,
                           Handle parameters, int16_t methodNumber);

// Runs tokens as one statement (asStatements 1) or evaluates them as an
// expression into result (0), in a new frame with the table context given.
// With a method context, the frame uses that context's table context, locals
// and parameters instead. Answers LastRuntimeError, left set for the caller.
int16_t Interpret(Handle table, RecordBuffer* record, MethodContext* given, TokenStream tokens,
                  int16_t asStatements, TaggedValue* result);
