// The executable form of a statement: what the executor runs in place of
// reading its tokens again each time. Made once from a block's decoded
// tokens (eval.h DecodedBlock) and kept with that form, so it is dropped
// with it when the block's tokens change.
//
// The form covers the lines that loops spend their time in: assignments of
// scalar expressions to variables, array elements and "$n", and conditions.
// Its expressions are a small tree over constants, variables (resolved to
// their table entry once, the entry checked by name before each use),
// elements of number arrays, "$n" and the arithmetic and comparison
// operators; their temporaries are unboxed scalars (longint, integer, real,
// boolean, date, time), never full value records.
//
// A compiled run is only a faster way to the same result: it reads and
// computes without any effect and writes only when it can do exactly what
// the general evaluator would. Anything else (a text, a missing variable, an
// element outside the array, a division by zero, a declared type that needs
// a conversion, any error at all) makes it give the line back untouched, and
// the general evaluator runs the line, reporting what it reports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "language/interpreter/method_calls.h"
#include "language/variables/language_state.h"

struct DecodedBlock;

// A variable a compiled line names: its table by scope and its bare name;
// the entry where it was last found.
struct CompiledVariable {
  int16_t scope = 0;
  uint8_t bare[32] = {};
  // The name and scope as the token gave them.
  uint8_t name[32] = {};
  int16_t tokenScope = 0;
  const VariableTable* table = nullptr;
  int32_t entry = 0;
  // What the last look-up in `table` answered (null: no such variable),
  // good while VariableTablesChanged equals `seen`.
  uint64_t seen = 0;
  Handle found = nullptr;
  // Resolved for the line's current tables (stamp equal to the line's).
  uint64_t stamp = 0;
  Handle handle = nullptr;
};

// An unboxed scalar: tag, the flag byte of the value it came from, and the
// first eight bytes of its payload.
struct FastScalar {
  uint8_t tag = kTagUndefined;
  uint8_t flag = 0;
  union {
    int32_t longint;
    int16_t integer;
    double real;
    uint8_t boolean;
    uint8_t raw[8];
  };
  FastScalar() : raw{} {}
};

struct FastNode;

struct CompiledExpression {
  std::vector<FastNode> nodes;
  int32_t root = -1;  // -1: not compiled
  bool Compiled() const { return root >= 0; }
};

struct CompiledLine {
  // An assignment: target kind, its variable or parameter, its index.
  enum TargetKind : uint8_t { kNoTarget, kVariableTarget, kElementTarget, kParameterTarget, kAppendTarget };
  TargetKind target = kNoTarget;
  // "target := Method(arguments)" with scalar arguments: the method token
  // and the arguments; the result is stored as any assignment stores it.
  bool call = false;
  std::vector<uint8_t> method;  // the Token record
  std::vector<CompiledExpression> arguments;
  KeptCallSite site;
  int16_t parameter = 0;
  int32_t variable = -1;  // index into variables
  CompiledExpression index;
  CompiledExpression value;
  // "v := v + constant" on a text variable: the constant's characters,
  // appended in place.
  std::string appended;
  // A condition (If, While, Until, a Case branch): the parenthesised
  // expression after the keyword.
  CompiledExpression condition;
  std::vector<CompiledVariable> variables;
  // Counts the changes of the tables the line's variables were resolved
  // in: while the process, its locals and VariableTablesChanged stay as they
  // were, every variable keeps the handle it was resolved to (a variable
  // named twice is resolved once). Nothing a compiled run does adds or
  // removes variables before its store.
  uint64_t stamp = 0;
  uint64_t seen = 0;
  const LanguageState* state = nullptr;
  const VariableTable* locals = nullptr;
  // The index of a variable in variables, added when not there yet.
  int32_t AddVariable(const CompiledVariable& variable);
};

// The executable form of a statement whose first token is of `kind`; the
// parts that do not compile are left out (the line then runs as tokens).
std::unique_ptr<CompiledLine> CompileLine(const DecodedBlock& form, uint8_t kind);

// The form's executable form, made on first use and kept with it; null
// while compiled runs are switched off.
CompiledLine* CompiledLineOf(const DecodedBlock& form);
// On by default. Off, every line runs as tokens: the tests compare the two.
void UseCompiledLines(bool on);
bool CompiledLinesInUse();

// Runs a compiled assignment; false, with nothing done, when the general
// evaluator must run the line.
bool RunCompiledAssignment(CompiledLine* line);
// Evaluates a compiled condition; false when the general evaluator must.
bool EvaluateCompiledCondition(CompiledLine* line, bool* holds);

// The handle of a variable: the one last found while no table changed, else
// through its remembered entry, else looked up by name; null when it does
// not exist.
Handle ResolveCompiledVariable(CompiledVariable* variable);
// Makes a compiled variable from a token's name and scope; false for names
// that are no plain variable (ERROR, compact references, empty names).
bool MakeCompiledVariable(const uint8_t* name, int16_t scope, CompiledVariable* variable);
// Stores a scalar into an existing variable as an assignment does (the old
// value released, the change word marked); false, nothing done, when the
// variable's declared type would need a conversion.
bool StoreScalarInVariable(Handle variable, const FastScalar& value);
// The number (real, longint or integer) a variable holds; false for a
// missing variable or any other value.
bool ReadCompiledNumber(CompiledVariable* variable, double* number);
// The same for a variable already resolved.
bool ReadVariableNumber(Handle variable, double* number);
// StoreScalarInVariable on a compiled variable; false when it is missing.
bool StoreCompiledScalar(CompiledVariable* variable, const FastScalar& value);
