// Calls of built-in commands from methods: the interpreter parses a command's
// parameters by the command's graph in the syntax resource ('SYNT' 0), builds
// one entry per parameter in the shape the command library reads, sets
// CurrentCommandNumber, CurrentCommandResult and ExecutionContext and calls
// DispatchBuiltInCommand (builtin_dispatch.h); it then releases what it made.
//
// The syntax resource: a 32-bit count n, n 32-bit offsets (entry k for
// command k), then per command a 16-bit node count, a 16-bit use counter
// (raised in memory at each parse) and 12-byte nodes numbered from 1: type,
// 0, alternative (i16, -1 none), option flag, link kind (1 first of a "{ }"
// group, 2 last of a group of several, 3 a group of one), option flag, 0,
// successor (i16, -1 the end), group link (u16; 0xAAAA none). Stored
// big-endian; data already turned to machine order are read as such. A brace
// group may be left out or repeated: the last node of a group (or any
// alternative of it) links back to its first (a group of one to itself), and
// the group is left out to the successor of its last node. Groups that close
// on the same node share it: it links to the outermost start, the inner ones
// are those opened since; after that node (or after leaving out one of them)
// any of them may start again.
//
// Entries handed to the command, by the node's type:
//   1 number, 2 real, 3 text or alpha, 4 text, 5 date, 6 boolean, 7 time,
//   8 pointer, 9 any value, 10 any defined value: a TaggedValue of that kind
//     (number: real, longint or eight-byte number, a time or integer made a
//     real or longint; real: any number made a real; text: an alpha or fixed
//     string made a text in a new handle);
//   11, 19 variable; 12, 14, 17 field; 13, 18 variable or field; 16 method
//     parameter (also allowed for 18 and 19); 15 table: a Token record, given
//     byte 1 (variable kind 9 with element index and scope, field or table
//     kind 3, method parameter kind 13 whose number is negative for "${n}",
//     n computed);
//   20..30 keywords (* > < >= <= # & ! = range and one more): a kind-0 token,
//     given byte 1, the operator's code in its third byte (* 3, > 5, < 4,
//     >= 12, <= 11, # 7, & 8, = 6, range 13; "!" and the last have no symbol
//     of the language and match nothing);
//   31 a formula: three entries for the command's context, taking the
//     argument at its place unevaluated (or none, at the end of the list):
//     a table reference Token (the table of the last table parameter of the
//     call, else 0 for the default table), a Handle (the statement's token
//     stream) and an int32_t (the offset of the argument's first token, or of
//     the closing parenthesis when no argument is left).
//   0 matches nothing.
//
// Errors, reported as run-time errors at the running statement (nothing is
// dispatched): 59 an argument that no kind allowed at its place takes (the
// report's text holds the letters of the kinds allowed: L R a A D B T U e E
// V C Y F f $ W y v * > < ...); 24 the list ends where the syntax needs more;
// 58 an argument after a complete list; 60 a method parameter where a
// variable or field is needed while compiled code runs; 7 an indirect method
// parameter whose index is no number; 67 a command number without a graph
// (0, beyond the resource's count, a missing or damaged resource); 1 tokens
// left after the closing parenthesis. Errors of evaluating an argument stop
// the call as they are.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "language/tokens/token.h"

constexpr int16_t kErrIndirectParameterIndex = 7;
constexpr int16_t kErrParametersMissing = 24;
constexpr int16_t kErrTooManyParameters = 58;
constexpr int16_t kErrParameterKind = 59;
constexpr int16_t kErrCompiledParameter = 60;
constexpr int16_t kErrCommandNotAvailable = 67;
constexpr int16_t kErrPluginCommandNotFound = -9939;

// The command whose token is at `start` of the block, its parameter list in
// parentheses (when any) ending before `end` (-1: the block's end). A
// negative command number is handed on as it is (the command then runs
// without yielding) and its graph is that of the positive number. result
// receives the function result (it is made undefined first; null for a
// statement). Answers 0 or LastRuntimeError.
int16_t CallBuiltInCommand(TokenStream block, int32_t start, int32_t end, TaggedValue* result);

// Plug-in commands (token kind 22) go to the plug-in host once it installs
// its call; until then every one is "command not found" (-9939). The call
// has CallBuiltInCommand's form.
using PluginCommandCall = int16_t (*)(TokenStream block, int32_t start, int32_t end,
                                      TaggedValue* result);
void InstallPluginCommandCall(PluginCommandCall call);  // null: none

// A built-in or plug-in command by its token's kind; other tokens are a
// syntax error (1).
OSErr CallCommandTokens(TokenStream block, int32_t start, int32_t end, TaggedValue* result);
