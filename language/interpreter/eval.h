// The expression evaluator: reads the tokens of one statement block between
// two offsets (offsets into the block's token bytes, as ReadToken counts
// them) and computes a TaggedValue, and assigns values to the targets of
// assignments. Tokens are in source order (infix); the evaluator applies the
// language's precedence: negation, "^", "* / % \", "+ -", "<< >>",
// comparisons, "&", "|", each level left to right, parentheses grouping.
// Text constants are texts (tag 2).
//
// Operands: constants, named constants, variables of the three scopes
// (with "{i}" and "{i}{j}" elements), method parameters "$n" and "${expr}"
// of the running frame, field references through the current records of
// their tables (field_access.h), calls of project methods and of commands
// through the hooks below.
//
// Ownership: a result value belongs to the caller (ClearValue it). A value
// handed to AssignToTarget is taken: its handles go to the target or are
// released.
//
// Errors: a fault is reported as a run-time error (ReportRuntimeError) and
// the functions answer LastRuntimeError with the result undefined; that is 0
// when the error dialog let the method go on. Nothing is evaluated while
// LastRuntimeError is already set. Token streams nested deeper than the
// parser makes them (a damaged stored method) are refused with kErrSyntax.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "foundation/memory/variable_ref.h"
#include "language/tokens/token.h"
#include "platform/base/types.h"

// Run-time error codes of the evaluator.
constexpr int16_t kErrSyntax = 1;            // tokens that make no expression
constexpr int16_t kErrNoSuchMethod = 9;      // a call no hook serves
constexpr int16_t kErrDivisionByZero = 26;   // "/", "\" or "%" by zero
constexpr int16_t kErrTypeMismatch = 54;     // an operator or assignment on the wrong kinds
constexpr int16_t kErrNoField = 27;          // a field reference that does not resolve
constexpr int16_t kErrTextTooLong = 55;      // a text result longer than a text holds

// Calls made from expressions, filled by the executor (project methods) and
// the command library (commands). Any member may be null: the call then
// reports kErrNoSuchMethod.
struct EvalHooks {
  // A project method (token kind 11) with its arguments evaluated in order.
  // The hook may take an argument's handles by leaving it undefined; the
  // evaluator clears the arguments afterwards. result receives $0 (undefined
  // when the method sets none). Answers 0 or LastRuntimeError.
  int16_t (*callMethod)(const Token& method, TaggedValue* arguments, int16_t count,
                        TaggedValue* result);
  // A built-in (kind 1) or plug-in (kind 22) command whose token is at
  // `start`; `end` is past its closing parenthesis (or past the token when it
  // has no parameter list). The hook parses the parameters itself (they may
  // be variables by reference, fields, keywords) and puts the function
  // result, if any, into result. Answers 0 or LastRuntimeError.
  int16_t (*callCommand)(TokenStream block, int32_t start, int32_t end, TaggedValue* result);
};
// The table is copied; null restores the empty one.
void InstallEvalHooks(const EvalHooks* hooks);
// The installed callMethod member.
decltype(EvalHooks::callMethod) InstalledMethodCallHook();

// Offset of the end of the block's tokens (ReadToken's offset at the end).
int32_t BlockEnd(TokenStream block);

// Binding strength of a binary operator token, 0 for a token that is none;
// the general evaluator and the executable forms rank alike.
int32_t OperatorLevel(const Token& t);

// A block's executable form: its tokens decoded once, with the offset of each
// (offsets[n] is past the last token), up to the end or the first token that
// does not read. Kept while the block's token bytes stay as they were: a
// block that changed (or a new block in a reused handle) is decoded again,
// so callers never see stale tokens. A form stays valid while it is held.
struct CompiledLine;
struct DecodedBlock {
  std::vector<Token> tokens;
  std::vector<int32_t> offsets;
  bool readable = true;   // every token up to the used bytes reads
  size_t lineEnd = 0;     // index of the first comment token, or of the end
  // The statement's executable form (compiled_lines.h), made on first use.
  mutable std::shared_ptr<CompiledLine> compiled;
  mutable bool compileTried = false;
};
std::shared_ptr<const DecodedBlock> DecodeBlock(TokenStream block);
// The executor names the statement it runs: its form is then answered
// without checking its bytes again until another statement is named (a
// statement's tokens do not change while it runs). Answers the previous
// one, which a nested run puts back.
TokenStream SetRunningStatement(TokenStream block);
// The same with the form already at hand; Clear names none. The executor
// names a statement only while it runs it as tokens and clears it after,
// so that no block freed later is ever taken for the one named.
void SetRunningStatementForm(TokenStream block, const std::shared_ptr<const DecodedBlock>& form);
void ClearRunningStatement();

// The offset, from start, of the first parameter separator (kind 6) or
// closing bracket (kinds 5, 25, 34) at depth 0, or end. For the executor's
// control lines (For with its ";" parts) and argument lists.
int32_t ExpressionEnd(TokenStream block, int32_t start, int32_t end);

// Evaluates the expression held by tokens [start, end) of the block (end -1:
// to the end of the block). 0 or LastRuntimeError.
int16_t EvaluateExpression(TokenStream block, int32_t start, int32_t end, TaggedValue* result);

// The same for a condition: the value must be a boolean (kErrTypeMismatch
// otherwise, *holds false).
int16_t EvaluateCondition(TokenStream block, int32_t start, int32_t end, bool* holds);

// Assigns value to the target held by tokens [start, end): a variable of any
// scope, an element "{i}" or "{i}{j}" of an array, a method parameter "$n"
// or "${expr}", a field reference. Takes the value. A field converts the
// value to its type (kErrTypeMismatch when it cannot); a variable takes it
// as it is unless it is an array element, which converts. 0 or
// LastRuntimeError.
int16_t AssignToTarget(TokenStream block, int32_t start, int32_t end, TaggedValue* value);

// What tokens [start, end) name when they form one assignable target (the
// forms AssignToTarget takes): a variable (with up to two element indexes),
// a method parameter or a field, "->" followed; character is the 1-based
// "[[ ]]" index, 0 for none. Indexes and pointers are resolved, which may
// report an error; tokens that form no target are reported as kErrSyntax, so
// callers that only try a form check its shape first. 0 or LastRuntimeError,
// with kind kNone after an error.
struct NamedTarget {
  enum Kind { kNone, kVariable, kParameter, kField } kind = kNone;
  VariableRef variable{};
  int16_t parameter = 0;
  Token field{};
  int32_t index[2] = {-1, -1};
  int16_t indexCount = 0;
  int32_t character = 0;
};
int16_t ResolveTarget(TokenStream block, int32_t start, int32_t end, NamedTarget* target);
// Stores value (taken) into a resolved target as an assignment does. 0 or
// LastRuntimeError.
int16_t WriteNamedTarget(const NamedTarget& target, TaggedValue* value);
// A project method call through the installed hook, as an expression makes
// it (kErrNoSuchMethod without a hook). The arguments stay the caller's to
// release. 0 or LastRuntimeError.
int16_t CallMethodHook(const Token& method, TaggedValue* arguments, int16_t count, TaggedValue* result);

// A whole assignment line "target := expression" in [start, end); the
// assignment token (kind 7) separates the two. 0 or LastRuntimeError.
int16_t ExecuteAssignment(TokenStream block, int32_t start, int32_t end);
