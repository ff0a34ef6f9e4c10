/*
 * Turns a decoded line of tokens into small node trees once and then runs those trees straight
 * against the variables, as long as only numbers, times, dates, booleans and number array elements
 * are involved. CompiledLineOf builds and keeps the tree on the block; RunCompiledAssignment and
 * EvaluateCompiledCondition run it. A false answer from these two means that the line has to be
 * run as tokens, so everything that could refuse comes before the first write or method call.
 * Variables are found through caches that hold as long as VariableTablesChanged, the language
 * state and its local table stay the same, so BeginLineRun must come before a line's variables are
 * used.
 */
#include "language/interpreter/compiled_lines.h"

#include <algorithm>
#include <cstring>

#include "foundation/foundation.h"
#include "language/interpreter/assignment_notes.h"
#include "language/interpreter/eval.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/operators.h"
#include "language/tokens/token.h"
#include "language/values/value_ops.h"
#include "language/variables/variable_refs.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"

// One node of an expression tree. left and right are positions in the expression's node list, -1
// for none; operands are added before the node that uses them, so they have the lower positions.
struct FastNode {
  enum Op : uint8_t { kConstant, kVariable, kElement, kParameter, kBinary, kNegate };
  uint8_t op = kConstant;
  uint8_t code = 0;  // the operator
  int32_t left = -1;
  int32_t right = -1;  // an element's index expression
  // A position in the line's own variable list, not in a variable table.
  int32_t variable = -1;
  int16_t parameter = 0;
  FastScalar constant;
};

namespace {

// As deep as the general evaluator goes; deeper lines run as tokens.
constexpr int32_t kCompiledDepthMax = 128;

// A line's run starts: its resolved variables stay good while the process,
// its locals and the tables are as they were.
void BeginLineRun(CompiledLine* line) {
  // VariableTablesChanged alone would not do: the same line may run again under another state or
  // with another local table, where the same name leads to another handle.
  const LanguageState* state = CurrentLanguageState();
  if (line->seen == VariableTablesChanged && line->state == state && line->locals == state->localVariables)
    return;
  line->seen = VariableTablesChanged;
  line->state = state;
  line->locals = state->localVariables;
  // One new stamp makes the handle of each variable in the line stale at once, without a walk
  // through the list.
  ++line->stamp;
}

// Needs BeginLineRun earlier in the same run, else an old handle passes for a current one. A
// variable that was not found is remembered too, as null, until the stamp moves on. The handle is
// kept and not the address in it, which VariableValue takes anew at each use.
inline Handle ResolveInLine(CompiledLine* line, int32_t index) {
  CompiledVariable& variable = line->variables[size_t(index)];
  if (variable.stamp != line->stamp) {
    variable.handle = ResolveCompiledVariable(&variable);
    variable.stamp = line->stamp;
  }
  return variable.handle;
}

// The kinds whose whole value is copied with a scalar's raw bytes and that own no memory. Texts,
// arrays and the rest answer false, which sends the line to the token path.
bool IsFastTag(uint8_t tag) {
  switch (tag) {
    case kTagReal: case kTagDate: case kTagBoolean: case kTagInteger: case kTagLongint: case kTagTime:
      return true;
    default:
      return false;
  }
}

bool IsWholeTag(uint8_t tag) { return tag == kTagLongint || tag == kTagInteger; }

// For the two whole kinds only; another tag would be read as a longint. The 64-bit answer leaves
// room for the sum, difference or product of two 32-bit values.
int64_t WholeValue(const FastScalar& v) { return v.tag == kTagInteger ? v.integer : v.longint; }

// Callers rule out dates and booleans first, since the default case reads the longint. A 32-bit
// value goes into a double exactly.
double NumberValue(const FastScalar& v) {
  switch (v.tag) {
    case kTagReal: return v.real;
    case kTagInteger: return v.integer;
    default: return v.longint;  // longint, time
  }
}

void SetLongint(FastScalar* v, int32_t n) {
  *v = FastScalar();
  v->tag = kTagLongint;
  v->longint = n;
}

void SetReal(FastScalar* v, double r) {
  *v = FastScalar();
  v->tag = kTagReal;
  v->real = r;
}

void SetBoolean(FastScalar* v, bool b) {
  *v = FastScalar();
  v->tag = kTagBoolean;
  v->boolean = b ? 1 : 0;
}

// A whole result that leaves 32 bits becomes a real, as the operators do.
void SetWhole(FastScalar* v, int64_t n) {
  // 2147483647 + 1 gives 2147483648, which is out of range and becomes a real; -2147483648 still
  // fits and stays a longint.
  if (n < INT32_MIN || n > INT32_MAX)
    SetReal(v, double(n));
  else
    SetLongint(v, int32_t(n));
}

// When the answer is false, out is left as it was. The flag is taken along with the tag and the
// value.
bool ReadScalar(const TaggedValue* value, FastScalar* out) {
  if (!IsFastTag(value->tag)) return false;
  out->tag = value->tag;
  out->flag = value->flag;
  std::memcpy(out->raw, value->payload, sizeof out->raw);
  return true;
}

// Records of these kinds may be overwritten without a release; an undefined one counts as well.
bool OwnsNothing(uint8_t tag) { return tag == kTagUndefined || IsFastTag(tag); }

// Writes a scalar over a value record, releasing what it held. A record that
// held a scalar or nothing has no bytes in use past the first sixteen.
inline void WriteScalar(TaggedValue* value, const FastScalar& scalar) {
  // The short way: tag and flag take two bytes and the raw value follows, so zeroing the remainder
  // completes the first sixteen bytes.
  if (OwnsNothing(value->tag)) {
    value->tag = scalar.tag;
    value->flag = scalar.flag;
    std::memcpy(value->payload, scalar.raw, sizeof scalar.raw);
    std::memset(value->payload + sizeof scalar.raw, 0, 16 - 2 - sizeof scalar.raw);
    return;
  }
  // The old value has to be released while its tag still tells what it is, so this comes before
  // the new tag is written.
  ClearValue(value);
  MakeUndefinedValue(value);
  value->tag = scalar.tag;
  value->flag = scalar.flag;
  std::memcpy(value->payload, scalar.raw, sizeof scalar.raw);
}

// The name a variable handle starts with equals a bare name. Both are kept
// in 32 bytes, zero past the name, so whole words compare.
bool SameName(const uint8_t* held, const uint8_t* bare) {
  // The first word holds the length byte and seven characters, so it settles names of up to 7
  // characters; from 8 on the other 24 bytes are compared too. Bytes are compared exactly: names
  // that differ in case count as different here, and the caller then searches the table.
  uint64_t a, b;
  std::memcpy(&a, held, 8);
  std::memcpy(&b, bare, 8);
  if (a != b) return false;
  return bare[0] < 8 || std::memcmp(held + 8, bare + 8, 24) == 0;
}

// The address lies inside the handle's block and is good only while that block stays where it is,
// so it is taken again after anything that may move it.
TaggedValue* VariableValue(Handle variable) {
  return reinterpret_cast<TaggedValue*>(*variable + kVariableValueOffset);
}

// A scope that is neither local nor interprocess gets the process table. The local table may be
// null, which the look-up tests.
VariableTable* TableOfScope(int16_t scope) {
  switch (scope) {
    case kScopeLocal: return CurrentLanguageState()->localVariables;
    case kScopeInterprocess: return &InterprocessVariables;
    default: return ProcessVariableTable();
  }
}


bool IsVariableToken(uint8_t kind) {
  return kind == kTokenVariable || kind == kTokenLocal || kind == kTokenInterprocess;
}

int16_t ScopeOfToken(uint8_t kind) {
  return kind == kTokenLocal ? kScopeLocal : kind == kTokenInterprocess ? kScopeInterprocess : kScopeProcess;
}

// Tokens [pos, end) of a decoded block into a CompiledExpression; any form
// it does not take leaves it failed (the line then runs as tokens).
class LineCompiler {
 public:
  // Holds a plain pointer to the form's tokens, so the form must outlive the compiler. Nodes go
  // into out as they are parsed, also when the parse fails later; the caller has to throw those
  // away.
  LineCompiler(const DecodedBlock& form, size_t first, size_t end, CompiledLine* line,
               CompiledExpression* out)
      : tokens_(form.tokens.data()), pos_(first), end_(end), line_(line), out_(out) {}

  // A valid expression followed by further tokens is refused as well, and the root is set only
  // when the whole range was used up.
  bool Whole() {
    const int32_t root = Binary(1);
    if (root < 0 || pos_ != end_) return false;
    out_->root = root;
    return true;
  }

  // One expression up to a closing brace at depth 0, which is passed.
  bool Index(int32_t* root) {
    *root = Binary(1);
    // The root is handed back and not put into the expression: inside a larger expression it
    // becomes an element node's right, and for an assignment's target CompileLine sets it.
    if (*root < 0 || !Take(kTokenCloseBrace)) return false;
    return true;
  }

  // Lets the caller check that the closing brace was the last token before the assignment sign.
  size_t Position() const { return pos_; }
  bool Take(uint8_t kind) {
    if (pos_ >= end_ || tokens_[pos_].kind != kind) return false;
    ++pos_;
    return true;
  }
  bool AtKind(uint8_t kind) const { return pos_ < end_ && tokens_[pos_].kind == kind; }

  // A variable token and an optional "{index}"; -1 when it is no form taken.
  // Answers the node (kVariable or kElement).
  int32_t VariableOperand() {
    // The caller has checked that this token is one of the variable kinds.
    const Token& t = tokens_[pos_++];
    CompiledVariable variable;
    if (!MakeCompiledVariable(TokenName(t), ScopeOfToken(t.kind), &variable)) return -1;
    FastNode node;
    node.op = FastNode::kVariable;
    // A name used twice in a line gets one entry, so "v := v + 1" finds v once per run.
    node.variable = line_->AddVariable(variable);
    if (AtKind(kTokenOpenBrace)) {
      ++pos_;
      int32_t index = -1;
      if (!Index(&index)) return -1;
      node.op = FastNode::kElement;
      node.right = index;
    }
    // A second index, a pointer token or an opening double token after the variable means
    // something this tree cannot express, so the whole line is given up.
    if (AtKind(kTokenOpenBrace) || AtKind(kTokenPointer) || AtKind(kTokenOpenDouble)) return -1;
    return Add(node);
  }

 private:
  // Answers a position and not an address, because the list may move its nodes when it grows.
  int32_t Add(const FastNode& node) {
    out_->nodes.push_back(node);
    return int32_t(out_->nodes.size() - 1);
  }

  // Precedence climbing: an operator below minLevel is left for the caller's loop. The right
  // operand is parsed from level + 1 on, which groups equal levels from the left: in a - b - c the
  // right side of the first minus stops at the second, giving (a - b) - c.
  int32_t Binary(int32_t minLevel) {
    int32_t left = Unary();
    if (left < 0) return -1;
    while (pos_ < end_) {
      const int32_t level = OperatorLevel(tokens_[pos_]);
      if (level == 0 || level < minLevel) break;
      FastNode node;
      node.op = FastNode::kBinary;
      node.code = TokenCode(tokens_[pos_++]);
      const int32_t right = Binary(level + 1);
      if (right < 0) return -1;
      node.left = left;
      node.right = right;
      left = Add(node);
    }
    return left;
  }

  int32_t Unary() {
    // The depth counts what is open around an operand: parentheses, minus signs and index braces.
    // a + b + c never passes 1, while ((a)) reaches 3. A return from here leaves the depth raised,
    // which does not matter since -1 gives up the whole expression. The test against end_ also
    // lets Operand read its token without one.
    if (++depth_ > kCompiledDepthMax || pos_ >= end_) return -1;
    int32_t n;
    if (tokens_[pos_].kind == kTokenOperator && TokenCode(tokens_[pos_]) == kOpSubtract) {
      ++pos_;
      FastNode node;
      node.op = FastNode::kNegate;
      // The sign takes a single operand and not a whole expression, so -a + b is (-a) + b.
      node.left = Unary();
      n = node.left < 0 ? -1 : Add(node);
    } else {
      n = Operand();
    }
    --depth_;
    return n;
  }

  int32_t Operand() {
    const Token& t = tokens_[pos_];
    switch (t.kind) {
      case kTokenConstant: {
        ++pos_;
        TaggedValue v;
        TokenConstant(t, &v);
        FastNode node;
        node.op = FastNode::kConstant;
        // A text constant is no scalar and stops here; "v := v + text constant" is the one text
        // form taken, and CompileLine handles it apart.
        if (!ReadScalar(&v, &node.constant) || AtKind(kTokenOpenBrace)) return -1;
        return Add(node);
      }
      case kTokenOpenParen: {
        ++pos_;
        const int32_t inner = Binary(1);
        if (inner < 0 || !Take(kTokenCloseParen) || AtKind(kTokenOpenBrace)) return -1;
        // Parentheses add no node of their own; the inner root already carries the grouping.
        return inner;
      }
      case kTokenParameter: {
        const int16_t n = TokenNumber(t);
        ++pos_;
        // A negative number stands for "${n}", whose parameter is known only when the line runs,
        // so it is left to the tokens.
        if (n < 0 || AtKind(kTokenOpenBrace) || AtKind(kTokenPointer) || AtKind(kTokenOpenDouble)) return -1;
        FastNode node;
        node.op = FastNode::kParameter;
        node.parameter = n;
        return Add(node);
      }
      default:
        if (IsVariableToken(t.kind)) return VariableOperand();
        // Fields, commands, method calls inside an expression and other tokens end up here.
        return -1;
    }
  }

  // Not owned; they belong to the decoded block.
  const Token* tokens_;
  size_t pos_;
  size_t end_;
  CompiledLine* line_;
  CompiledExpression* out_;
  int32_t depth_ = 0;
};

// The compiled expression [first, end) of a form; left uncompiled when any
// part is a form it does not take.
void CompileExpression(const DecodedBlock& form, size_t first, size_t end, CompiledLine* line,
                       CompiledExpression* out) {
  LineCompiler compiler(form, first, end, line, out);
  // Drops half-built nodes, so that Compiled() can be relied on to tell a complete tree from a
  // refused one.
  if (!compiler.Whole()) *out = CompiledExpression();
}

// The element of a number array a variable holds; false when it holds none
// or the index is outside it.
bool IsNumberArrayTag(uint8_t tag) {
  return tag == kTagLongintArray || tag == kTagRealArray || tag == kTagIntegerArray;
}

// Index 0 is accepted along with 1 to HeldCount: an array of 3 elements takes 0, 1, 2 and 3. The
// range is tested on the 64-bit index, before it is cut to 32 bits for ElementAddress.
bool ReadElement(const TaggedValue* array, int64_t i, FastScalar* out) {
  if (!IsNumberArrayTag(array->tag) || i < 0 || i > HeldCount(array)) return false;
  const uint8_t* e = nullptr;
  switch (array->tag) {
    case kTagLongintArray:
      if ((e = ElementAddress(array, int32_t(i))) == nullptr) return false;
      *out = FastScalar();
      out->tag = kTagLongint;
      std::memcpy(&out->longint, e, 4);
      return true;
    case kTagRealArray:
      if ((e = ElementAddress(array, int32_t(i))) == nullptr) return false;
      *out = FastScalar();
      out->tag = kTagReal;
      std::memcpy(&out->real, e, 8);
      return true;
    case kTagIntegerArray:
      if ((e = ElementAddress(array, int32_t(i))) == nullptr) return false;
      *out = FastScalar();
      out->tag = kTagInteger;
      std::memcpy(&out->integer, e, 2);
      return true;
    default:
      return false;
  }
}

// The order of two numbers as the comparisons see it (within the real
// tolerance).
int32_t NumberOrder(double a, double b) {
  // RealsWithinTolerance, here where the loops compare.
  const double d = a > b ? a - b : b - a;
  // A difference equal to the tolerance still counts as equal. With a tolerance of 0.001, 1.0005
  // and 1 give 0, so "=" and "<=" hold and "<" does not. If either number is a NaN, both
  // comparisons fail and the answer is -1.
  if (d <= RealTolerance) return 0;
  return a > b ? 1 : -1;
}

// For the six comparison operators only: the default case is ">=", so another code would be taken
// for that.
bool Holds(uint8_t op, int32_t order) {
  switch (op) {
    case kOpLess: return order < 0;
    case kOpGreater: return order > 0;
    case kOpEqual: return order == 0;
    case kOpNotEqual: return order != 0;
    case kOpLessEqual: return order <= 0;
    default: return order >= 0;
  }
}

bool IsNumberOrTime(uint8_t tag) { return tag == kTagReal || IsWholeTag(tag) || tag == kTagTime; }

// What the operators answer for two scalars, where that needs no more than
// numbers and booleans; false for everything else.
bool ApplyFast(uint8_t op, const FastScalar& a, const FastScalar& b, FastScalar* out) {
  // Two reals (constants, most variables), as below, in fewer steps.
  if (a.tag == kTagReal && b.tag == kTagReal) {
    switch (op) {
      case kOpAdd: SetReal(out, a.real + b.real); return true;
      case kOpSubtract: SetReal(out, a.real - b.real); return true;
      case kOpMultiply: SetReal(out, a.real * b.real); return true;
      case kOpLess: case kOpGreater: case kOpEqual: case kOpNotEqual: case kOpLessEqual: case kOpGreaterEqual:
        SetBoolean(out, Holds(op, NumberOrder(a.real, b.real)));
        return true;
      // A division of two reals goes on to the common code below, which tests for zero; the other
      // operators of reals are refused there.
      default:
        break;
    }
  }
  switch (op) {
    case kOpLess: case kOpGreater: case kOpEqual: case kOpNotEqual: case kOpLessEqual: case kOpGreaterEqual:
      // Two kinds need not match: a time compares with a number through its longint value, and
      // whole numbers are subject to the real tolerance too.
      if (IsNumberOrTime(a.tag) && IsNumberOrTime(b.tag)) {
        SetBoolean(out, Holds(op, NumberOrder(NumberValue(a), NumberValue(b))));
        return true;
      }
      if (a.tag == kTagBoolean && b.tag == kTagBoolean) {
        // Each side is brought to 0 or 1 first, so two different nonzero bytes are both true and
        // equal. False orders before true.
        SetBoolean(out, Holds(op, int32_t(a.boolean != 0) - int32_t(b.boolean != 0)));
        return true;
      }
      return false;
    case kOpAnd: case kOpOr:
      if (a.tag != kTagBoolean || b.tag != kTagBoolean) return false;
      // Both operands have been computed by now; an operand that is no boolean refuses the line
      // even if the other one would settle the answer.
      SetBoolean(out, op == kOpAnd ? (a.boolean && b.boolean) : (a.boolean || b.boolean));
      return true;
    default:
      break;
  }
  // Times and dates have their own arithmetic: the general evaluator's.
  const bool aNumber = a.tag == kTagReal || IsWholeTag(a.tag);
  const bool bNumber = b.tag == kTagReal || IsWholeTag(b.tag);
  if (!aNumber || !bNumber) return false;
  if (IsWholeTag(a.tag) && IsWholeTag(b.tag)) {
    // In 64 bits none of these results can overflow; the largest product, -2147483648 by itself,
    // is 2 to the power 62. SetWhole then decides between longint and real.
    const int64_t x = WholeValue(a), y = WholeValue(b);
    switch (op) {
      case kOpAdd: SetWhole(out, x + y); return true;
      case kOpSubtract: SetWhole(out, x - y); return true;
      case kOpMultiply: SetWhole(out, x * y); return true;
      // Zero is left to the general evaluator, which has the say on what it gives. The sign
      // follows the left operand: -7 modulo 2 is -1.
      case kOpModulo: if (y == 0) return false; SetWhole(out, x % y); return true;
      // Cuts toward zero, so -7 by 2 gives -3. -2147483648 by -1 gives 2147483648, which fits in
      // 64 bits and comes out as a real.
      case kOpIntegerDivide: if (y == 0) return false; SetWhole(out, x / y); return true;
      // The count is taken modulo 32, so 33 shifts by 1. The shift is made unsigned and bits past
      // the 32nd are lost: 1 shifted by 31 gives the longint -2147483648, not a real.
      case kOpShiftLeft: SetWhole(out, int32_t(uint32_t(x) << (y & 31))); return true;
      case kOpShiftRight: SetWhole(out, int32_t(x) >> (y & 31)); return true;
      // Division of whole numbers goes on as reals: 7 / 2 is 3.5, and 6 / 2 is the real 3.
      case kOpDivide: break;
      default: return false;
    }
  }
  // Reached by a mix of whole and real, by two reals that divide and by two whole numbers that
  // divide; the result is a real.
  const double x = NumberValue(a), y = NumberValue(b);
  switch (op) {
    case kOpAdd: SetReal(out, x + y); return true;
    case kOpSubtract: SetReal(out, x - y); return true;
    case kOpMultiply: SetReal(out, x * y); return true;
    case kOpDivide: if (y == 0) return false; SetReal(out, x / y); return true;
    default: return false;  // the whole operators of reals round, "^"
  }
}

// An element index as the token path takes it: a whole number, or a real
// rounded as the language rounds; false for anything else.
bool IndexOf(const FastScalar& index, int64_t* n) {
  // Times, dates and booleans are no index here, though a time holds a longint.
  if (IsWholeTag(index.tag)) {
    *n = WholeValue(index);
    return true;
  }
  if (index.tag != kTagReal) return false;
  *n = RealToLong(&index.real);
  return true;
}

// Declared ahead because EvaluateOperand and Evaluate call each other.
bool Evaluate(CompiledLine* line, const CompiledExpression& e, int32_t n, FastScalar* out);

// An operand: constants and variables without a call.
[[gnu::always_inline]] inline bool EvaluateOperand(CompiledLine* line, const CompiledExpression& e, int32_t n, FastScalar* out) {
  // The three leaf kinds are handled here as well as in Evaluate, which saves a call for each leaf
  // under a binary node. A change to how a leaf is read has to be made in both places.
  const FastNode& node = e.nodes[size_t(n)];
  if (node.op == FastNode::kConstant) {
    *out = node.constant;
    return true;
  }
  if (node.op == FastNode::kVariable) {
    Handle variable = ResolveInLine(line, node.variable);
    return variable != nullptr && ReadScalar(VariableValue(variable), out);
  }
  if (node.op == FastNode::kParameter) {
    // Looked up in the running context at each evaluation and not kept, since a method that calls
    // itself runs the same line with other parameters.
    const TaggedValue* slot = ContextParameter(ExecutionContext, node.parameter);
    return slot != nullptr && ReadScalar(slot, out);
  }
  return Evaluate(line, e, n, out);
}

bool Evaluate(CompiledLine* line, const CompiledExpression& e, int32_t n, FastScalar* out) {
  // Nothing the program can see changes during an evaluation: there are no calls and no stores,
  // only the look-up caches are refreshed. A false from any depth can therefore be answered by
  // running the line again as tokens.
  const FastNode& node = e.nodes[size_t(n)];
  switch (node.op) {
    case FastNode::kConstant:
      *out = node.constant;
      return true;
    case FastNode::kVariable: {
      Handle variable = ResolveInLine(line, node.variable);
      return variable != nullptr && ReadScalar(VariableValue(variable), out);
    }
    case FastNode::kElement: {
      FastScalar index;
      // This n is the element's index and hides the node number of the same name. The index is
      // computed before the variable is looked up.
      int64_t n = 0;
      if (!Evaluate(line, e, node.right, &index) || !IndexOf(index, &n)) return false;
      Handle variable = ResolveInLine(line, node.variable);
      return variable != nullptr && ReadElement(VariableValue(variable), n, out);
    }
    case FastNode::kParameter: {
      const TaggedValue* slot = ContextParameter(ExecutionContext, node.parameter);
      return slot != nullptr && ReadScalar(slot, out);
    }
    case FastNode::kNegate: {
      FastScalar operand;
      if (!Evaluate(line, e, node.left, &operand)) return false;
      if (IsWholeTag(operand.tag)) {
        // Negated in 64 bits because -2147483648 has no positive 32-bit counterpart; it becomes
        // the real 2147483648. An integer operand comes out as a longint.
        const int64_t negated = -WholeValue(operand);
        if (negated > INT32_MAX)
          SetReal(out, double(negated));
        else
          SetLongint(out, int32_t(negated));
        return true;
      }
      if (operand.tag != kTagReal) return false;
      SetReal(out, -operand.real);
      return true;
    }
    // A binary node. The left operand is computed first, and a refusal there skips the right one.
    default: {
      FastScalar a, b;
      return EvaluateOperand(line, e, node.left, &a) && EvaluateOperand(line, e, node.right, &b) &&
             ApplyFast(node.code, a, b, out);
    }
  }
}

bool EvaluateRoot(CompiledLine* line, const CompiledExpression& e, FastScalar* out) {
  return e.Compiled() && Evaluate(line, e, e.root, out);
}

// A number as a number array's element takes it (the conversion of
// ConvertValue: reals rounded as the language rounds, whole numbers cut to
// the element's width).
int64_t WholeOfNumber(const FastScalar& value) {
  // The value must be a real or a whole number; StoreElement checks that before it calls.
  if (value.tag == kTagReal) return RealToLong(&value.real);
  return WholeValue(value);
}

// An element write of a number into a number array.
bool StoreElement(Handle variable, int64_t i, const FastScalar& value) {
  TaggedValue* array = VariableValue(variable);
  // Times, dates and booleans go to the token path, and nothing has been written at this point.
  if (value.tag != kTagReal && !IsWholeTag(value.tag)) return false;
  if (!IsNumberArrayTag(array->tag) || i < 0 || i > HeldCount(array)) return false;
  uint8_t* e = nullptr;
  switch (array->tag) {
    case kTagLongintArray: {
      if ((e = ElementAddress(array, int32_t(i))) == nullptr) return false;
      const int32_t n = int32_t(WholeOfNumber(value));
      std::memcpy(e, &n, 4);
      break;
    }
    case kTagRealArray: {
      if ((e = ElementAddress(array, int32_t(i))) == nullptr) return false;
      const double r = NumberValue(value);
      std::memcpy(e, &r, 8);
      break;
    }
    case kTagIntegerArray: {
      if ((e = ElementAddress(array, int32_t(i))) == nullptr) return false;
      // Only the low 16 bits stay: 70000 is stored as 4464 (70000 - 65536).
      const int16_t n = int16_t(WholeOfNumber(value));
      std::memcpy(e, &n, 2);
      break;
    }
    default:
      return false;
  }
  MarkVariableStoredFast(variable);
  return true;
}

}  // namespace

// Prepares the look-up of a name without searching any table yet. A refusal makes the line run as
// tokens.
bool MakeCompiledVariable(const uint8_t* name, int16_t scope, CompiledVariable* variable) {
  static const unsigned char kError[] = "\x05" "ERROR";
  if (name[0] == 0 || (name[0] == kCompactRefLength && name[1] <= 7)) return false;
  uint8_t bare[32];
  int16_t tableScope = scope;
  // The name itself can mark a variable as interprocess whatever its token said. Both scopes are
  // kept: scope picks the table to search, tokenScope goes with the full name when a result is
  // written by name.
  if (SplitInterprocessName(name, bare)) tableScope = kScopeInterprocess;
  if (bare[0] == 0) return false;
  // The length byte is compared first, which spares NameCompare for most names. An interprocess
  // variable of this name is accepted.
  if (tableScope != kScopeInterprocess && bare[0] == kError[0] && NameCompare(bare, kError) == 0) return false;
  variable->tokenScope = scope;
  // Zero past the name is needed by AddVariable, which compares the whole buffer.
  std::memset(variable->name, 0, sizeof variable->name);
  std::memcpy(variable->name, name, std::min<size_t>(size_t(name[0]) + 1, sizeof variable->name));
  // If the name was cut to the buffer, its length byte has to be cut as well, or readers would run
  // past the end.
  variable->name[0] = uint8_t(std::min<size_t>(name[0], sizeof variable->name - 1));
  variable->scope = tableScope;
  std::memcpy(variable->bare, bare, sizeof bare);
  variable->table = nullptr;
  // Entries count from 1, so 0 says that no position is known yet.
  variable->entry = 0;
  variable->seen = 0;
  variable->found = nullptr;
  return true;
}

namespace {

Handle LookUpCompiledVariable(CompiledVariable* variable, const VariableTable* table) {
  if (table == nullptr || table->entries == nullptr) return nullptr;
  // The position found last time is tried first. Entries may have shifted since, so it counts only
  // if it is still within the table and the entry there bears the same name.
  if (variable->table == table && variable->entry >= 1 && variable->entry <= table->count) {
    Handle held = reinterpret_cast<Handle*>(*table->entries)[variable->entry - 1];
    if (SameName(reinterpret_cast<const uint8_t*>(*held), variable->bare)) return held;
  }
  const int32_t n = FindInVariableTable(table, variable->bare);
  if (n <= 0) return nullptr;
  variable->entry = n;
  return VariableEntry(table, n);
}

}  // namespace

Handle ResolveCompiledVariable(CompiledVariable* variable) {
  const VariableTable* table = TableOfScope(variable->scope);
  // A repeat with unchanged tables gives the earlier answer, null included. The table is compared
  // too, because each set of locals is a table of its own and a position in one says nothing about
  // another.
  if (variable->seen == VariableTablesChanged && variable->table == table) return variable->found;
  variable->found = LookUpCompiledVariable(variable, table);
  // Set after the look-up, which compares the table of the previous time with this one.
  variable->table = table;
  variable->seen = VariableTablesChanged;
  return variable->found;
}

bool StoreScalarInVariable(Handle variable, const FastScalar& value) {
  TaggedValue* held = VariableValue(variable);
  // The attribute word follows the name (VariableAttributes).
  uint16_t attributes = 0;
  std::memcpy(&attributes, *variable + kVariableNameSize, sizeof attributes);
  const bool declared = (attributes & kVariableDeclared) != 0;
  // A declared variable keeps its type: one holding a longint refuses a real 1.5 here, and the
  // line is left to the general assignment. One that is still undefined takes the scalar as it is.
  if (declared && held->tag != kTagUndefined && held->tag != value.tag) return false;
  WriteScalar(held, value);
  MarkVariableStoredFast(variable);
  return true;
}

// Answers a line object in each case, never null. What is not taken is left with no target and no
// compiled condition, which the run functions answer with false. The target is therefore set only
// after the other parts of the line have been accepted.
std::unique_ptr<CompiledLine> CompileLine(const DecodedBlock& form, uint8_t kind) {
  auto line = std::make_unique<CompiledLine>();
  const size_t end = form.lineEnd;
  if (!form.readable || end == 0) return line;
  switch (kind) {
    case kTokenIf: case kTokenWhile: case kTokenUntil: case kTokenCaseBranch:
      // Token 0 is the keyword, so the condition starts at 1 and must reach the end of the line.
      CompileExpression(form, 1, end, line.get(), &line->condition);
      return line;
    default:
      break;
  }
  // "target := expression": a variable, an element of one, or "$n".
  const Token* tokens = form.tokens.data();
  if (!IsVariableToken(kind) && kind != kTokenParameter) return line;
  size_t assign = 0;
  while (assign < end && tokens[assign].kind != kTokenAssign) ++assign;
  if (assign == end || assign == 0) return line;
  // "v := v + text constant": the same variable token, "+" and a constant
  // that is a text (the token path appends these in place).
  if (IsVariableToken(kind) && assign == 1 && end == 5 && tokens[2].kind == kind &&
      std::memcmp(TokenName(tokens[2]), TokenName(tokens[0]), size_t(TokenName(tokens[0])[0]) + 1) == 0 &&
      tokens[3].kind == kTokenOperator && TokenCode(tokens[3]) == kOpAdd && tokens[4].kind == kTokenConstant) {
    TaggedValue constant;
    TokenConstant(tokens[4], &constant);
    CompiledVariable variable;
    // With a number, as in "n := n + 1", this test fails and the line goes on below as an ordinary
    // expression.
    if (constant.tag == kTagAlpha && MakeCompiledVariable(TokenName(tokens[0]), ScopeOfToken(kind), &variable)) {
      ConstStringPtr text = ValueString(&constant);
      // Copied without the length byte, since the constant lives only in this block.
      line->appended.assign(reinterpret_cast<const char*>(text + 1), text[0]);
      line->variable = line->AddVariable(variable);
      line->target = CompiledLine::kAppendTarget;
      return line;
    }
  }
  CompiledExpression value;
  if (tokens[assign + 1].kind == kTokenMethod) {
    // Method(a; b; ...) and nothing after it; each argument a scalar form.
    size_t at = assign + 2;
    if (at < end) {
      // A method may stand without parentheses only when nothing follows it.
      if (tokens[at].kind != kTokenOpenParen) return line;
      ++at;
      if (at < end && tokens[at].kind == kTokenCloseParen) {
        ++at;
      } else {
        for (;;) {
          // Finds the end of one argument: the first separator or closing parenthesis that lies
          // outside inner brackets. In M(a; (b + c) * 2) the parenthesis after c belongs to depth
          // 1 and is passed over.
          size_t stop = at;
          int32_t depth = 0;
          while (stop < end) {
            const uint8_t k = tokens[stop].kind;
            if (depth == 0 && (k == kTokenSeparator || k == kTokenCloseParen)) break;
            if (k == kTokenOpenParen || k == kTokenOpenBrace || k == kTokenOpenDouble) ++depth;
            if (k == kTokenCloseParen || k == kTokenCloseBrace || k == kTokenCloseDouble) --depth;
            ++stop;
          }
          if (stop >= end) return line;
          CompiledExpression argument;
          CompileExpression(form, at, stop, line.get(), &argument);
          // One argument that cannot be compiled gives up the whole call, as the arguments are
          // either all computed here or all by the token path.
          if (!argument.Compiled()) return line;
          line->arguments.push_back(std::move(argument));
          at = stop + 1;
          if (tokens[stop].kind == kTokenCloseParen) break;
        }
      }
      // Something follows the call, as in M(a) + 1; only a bare call is taken.
      if (at != end) return line;
    }
    line->call = true;
    // The token is copied as bytes into the line, and RunCompiledCall reads it back as a Token.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&tokens[assign + 1]);
    line->method.assign(bytes, bytes + sizeof(Token));
  } else {
    CompileExpression(form, assign + 1, end, line.get(), &value);
    if (!value.Compiled()) return line;
  }
  if (kind == kTokenParameter) {
    const int16_t n = TokenNumber(tokens[0]);
    // "${n}" has a negative number, and a parameter followed by anything before the sign has
    // assign above 1; both stay with the tokens.
    if (n < 0 || assign != 1) return line;
    line->target = CompiledLine::kParameterTarget;
    line->parameter = n;
  } else {
    CompiledVariable variable;
    if (!MakeCompiledVariable(TokenName(tokens[0]), ScopeOfToken(kind), &variable)) return line;
    if (assign == 1) {
      line->target = CompiledLine::kVariableTarget;
    } else {
      if (tokens[1].kind != kTokenOpenBrace) return line;
      // Starts after the opening brace. The closing one must come right before the assignment
      // sign, so a target with two indexes, v{i}{j}, is refused.
      LineCompiler compiler(form, 2, assign, line.get(), &line->index);
      int32_t root = -1;
      if (!compiler.Index(&root) || compiler.Position() != assign) {
        line->index = CompiledExpression();
        return line;
      }
      line->index.root = root;
      line->target = CompiledLine::kElementTarget;
    }
    line->variable = line->AddVariable(variable);
  }
  line->value = std::move(value);
  return line;
}

namespace {

// "target := Method(arguments)": the arguments are computed first (the line
// is given back if one is no scalar); from the call on, the line is ours.
bool RunCompiledCall(CompiledLine* line) {
  // Calls with more arguments, and calls whose result goes into an array element, run as tokens.
  // This is settled before anything is computed.
  constexpr size_t kMostArguments = 8;
  const size_t count = line->arguments.size();
  if (count > kMostArguments || line->target == CompiledLine::kElementTarget) return false;
  // A scalar uses a record's first sixteen bytes only, and the call moves
  // and empties such records by those sixteen (value_ops.h): the rest of
  // each 260-byte record is neither written nor read.
  TaggedValue arguments[kMostArguments];
  for (size_t i = 0; i < count; ++i) {
    FastScalar scalar;
    // The last point where false may be answered: no method has run yet.
    if (!EvaluateRoot(line, line->arguments[i], &scalar)) return false;
    arguments[i].tag = scalar.tag;
    arguments[i].flag = scalar.flag;
    std::memcpy(arguments[i].payload, scalar.raw, sizeof scalar.raw);
    std::memset(arguments[i].payload + sizeof scalar.raw, 0, kShortValueBytes - 2 - sizeof scalar.raw);
  }
  const Token& method = *reinterpret_cast<const Token*>(line->method.data());
  TaggedValue result;
  // The project method call of the executor: kept code runs without the
  // look-ups of a call by name; $0 comes back in the result's first bytes
  // when it is a short value.
  bool shortResult = false;
  // The direct way is open only while the installed hook is the executor's own call; with another
  // hook installed the call has to pass through that hook.
  if (InstalledMethodCallHook() == CallProjectMethod &&
      CallKeptMethod(&line->site, method, arguments, int16_t(count), &result)) {
    // True although nothing was assigned: the method has run, and false would make the token path
    // call it a second time. The caller finds the error in LastRuntimeError.
    if (LastRuntimeError != 0) {
      ReleaseValue(&result);
      return true;
    }
    shortResult = IsShortValueTag(result.tag);
  } else {
    // The general call, with the same arguments; on this way they are released here afterwards.
    const int16_t err = CallMethodHook(method, arguments, int16_t(count), &result);
    for (size_t i = 0; i < count; ++i) ReleaseValue(&arguments[i]);
    if (err != 0 || LastRuntimeError != 0) {
      ReleaseValue(&result);
      return true;
    }
  }
  // A scalar result goes straight into an existing variable or "$n", as an
  // assignment of a scalar does; the call may have added or removed
  // variables, so the target is looked up again.
  FastScalar scalar;
  // Anything that cannot be stored directly, such as a text or a flagged value, falls through to
  // the write by name below.
  if (ReadScalar(&result, &scalar) && scalar.flag == 0) {
    // Raises the stamp if the method changed a variable table, so that ResolveInLine does not hand
    // out a handle from before the call.
    BeginLineRun(line);
    if (line->target == CompiledLine::kVariableTarget) {
      Handle variable = ResolveInLine(line, line->variable);
      if (variable != nullptr && StoreScalarInVariable(variable, scalar)) return true;
    } else {
      TaggedValue* slot = ContextParameter(ExecutionContext, line->parameter);
      // Flag 1 marks a declared parameter. If it holds another type, the general write below takes
      // over; otherwise the flag is put back on the new value, so that the parameter stays
      // declared.
      if (slot != nullptr && !(slot->flag == 1 && slot->tag != kTagUndefined && slot->tag != scalar.tag)) {
        if (slot->flag == 1 && slot->tag != kTagUndefined) scalar.flag = 1;
        WriteScalar(slot, scalar);
        return true;
      }
    }
  }
  if (shortResult) {
    // The rest of the record as a full value has it.
    TaggedValue held;
    // The sixteen bytes in use are set aside while the whole record is made undefined, then put
    // back; without this the rest of the record would go unset into the general write.
    std::memcpy(&held, &result, kShortValueBytes);
    MakeUndefinedValue(&result);
    std::memcpy(&result, &held, kShortValueBytes);
  }
  NamedTarget target;
  if (line->target == CompiledLine::kParameterTarget) {
    target.kind = NamedTarget::kParameter;
    target.parameter = line->parameter;
  } else {
    const CompiledVariable& v = line->variables[size_t(line->variable)];
    target.kind = NamedTarget::kVariable;
    // Goes by the name as written and the token's scope, not by the looked-up handle, so the
    // variable need not exist yet.
    MakeNamedVariableRef(v.name, v.tokenScope, &target.variable);
  }
  WriteNamedTarget(target, &result);
  return true;
}

}  // namespace

// Equal entries share a position. The comparison covers the full name buffer byte by byte, so two
// spellings that differ in case get two entries.
int32_t CompiledLine::AddVariable(const CompiledVariable& variable) {
  for (size_t i = 0; i < variables.size(); ++i)
    if (variables[i].tokenScope == variable.tokenScope &&
        std::memcmp(variables[i].name, variable.name, sizeof variable.name) == 0)
      return int32_t(i);
  variables.push_back(variable);
  return int32_t(variables.size() - 1);
}

namespace {
// Tells whoever listens which variable a fast assignment wrote.
bool NoteFastAssignment(CompiledLine* line, bool stored) {
  // Passes stored through unchanged and reports only writes that took place. The listener gets the
  // name as the line spells it; assignments to "$n" are not reported here.
  const AssignmentNotes& notes = CurrentAssignmentNotes();
  if (stored && notes.variableAssigned) notes.variableAssigned(line->variables[size_t(line->variable)].name);
  return stored;
}
}  // namespace

// True means that the line is done, also when a called method ended in an error; false means that
// the caller has to run it as tokens.
bool RunCompiledAssignment(CompiledLine* line) {
  if (line->target == CompiledLine::kNoTarget) return false;
  BeginLineRun(line);
  // A call has no compiled value, so it must branch off before the value is evaluated below.
  if (line->call) return RunCompiledCall(line);
  if (line->target == CompiledLine::kAppendTarget) {
    Handle variable = ResolveInLine(line, line->variable);
    // Appending in place needs a variable that holds a text now. An undefined one or one of
    // another kind is left to the token path.
    if (variable == nullptr || VariableValue(variable)->tag != kTagText) return false;
    if (!AppendValueTextBytes(VariableValue(variable), line->appended.data(), int32_t(line->appended.size()),
                              kMaxJoinedTextLength))
      return false;
    MarkVariableStoredFast(variable);
    return NoteFastAssignment(line, true);
  }
  FastScalar value;
  // The value is computed before the target's index, and both before the target is looked up for
  // the write.
  if (!EvaluateRoot(line, line->value, &value)) return false;
  switch (line->target) {
    case CompiledLine::kVariableTarget: {
      Handle variable = ResolveInLine(line, line->variable);
      return NoteFastAssignment(line, variable != nullptr && StoreScalarInVariable(variable, value));
    }
    case CompiledLine::kElementTarget: {
      FastScalar index;
      int64_t n = 0;
      if (!EvaluateRoot(line, line->index, &index) || !IndexOf(index, &n)) return false;
      Handle variable = ResolveInLine(line, line->variable);
      return NoteFastAssignment(line, variable != nullptr && StoreElement(variable, n, value));
    }
    default: {
      TaggedValue* slot = ContextParameter(ExecutionContext, line->parameter);
      if (slot == nullptr) return false;
      // A declared parameter keeps its type.
      if (slot->flag == 1 && slot->tag != kTagUndefined) {
        if (slot->tag != value.tag) return false;
        value.flag = 1;
      }
      // The flag set above goes in with the value; without it a declared parameter would lose its
      // declaration at the first assignment.
      WriteScalar(slot, value);
      return true;
    }
  }
}

namespace {
bool gUseCompiledLines = true;
}  // namespace

// Switching off does not discard trees already built; they are used again once it is switched on.
void UseCompiledLines(bool on) { gUseCompiledLines = on; }
bool CompiledLinesInUse() { return gUseCompiledLines; }

CompiledLine* CompiledLineOf(const DecodedBlock& form) {
  if (!gUseCompiledLines) return nullptr;
  if (!form.compileTried) {
    // Set before compiling and kept whatever comes of it, so a line that cannot be compiled is
    // tried once and not at each run. The answer is then a line that refuses, not null; null is
    // for the switch being off. The line stays owned by the block.
    form.compileTried = true;
    form.compiled = CompileLine(form, form.tokens.empty() ? kTokenEnd : form.tokens[0].kind);
  }
  return form.compiled.get();
}

// Works without a line and its stamp: the variable's own count of table changes decides whether it
// is looked up again.
bool ReadCompiledNumber(CompiledVariable* variable, double* number) {
  Handle held = ResolveCompiledVariable(variable);
  return held != nullptr && ReadVariableNumber(held, number);
}

bool ReadVariableNumber(Handle held, double* number) {
  const TaggedValue* value = VariableValue(held);
  switch (value->tag) {
    case kTagReal: *number = ValueReal(value); return true;
    case kTagLongint: *number = ValueLongint(value); return true;
    case kTagInteger: *number = ValueInteger(value); return true;
    // A time is no number here, though the operators above compare it with one; number is left
    // untouched.
    default: return false;
  }
}

bool StoreCompiledScalar(CompiledVariable* variable, const FastScalar& value) {
  Handle held = ResolveCompiledVariable(variable);
  // False for a variable that does not exist yet: none is created here.
  return held != nullptr && StoreScalarInVariable(held, value);
}

bool EvaluateCompiledCondition(CompiledLine* line, bool* holds) {
  BeginLineRun(line);
  FastScalar value;
  // The answer tells whether the condition could be computed, not how it turned out; that is in
  // holds, which is set only on true. A condition that gives a number is left to the token path.
  if (!EvaluateRoot(line, line->condition, &value) || value.tag != kTagBoolean) return false;
  *holds = value.boolean != 0;
  return true;
}
