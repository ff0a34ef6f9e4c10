/*
 * Evaluates expressions and carries out assignments directly from token streams. A block is
 * decoded once into tokens and byte offsets, and that form is reused while the block's bytes stay
 * the same. The evaluator walks a range of it by recursive descent; names become targets, which
 * are then read or written, while methods and commands go out through installed hooks. Errors end
 * up in LastRuntimeError, and evaluating or assigning does not start while one is pending. An
 * assignment computes its value before its target, except where a text can be extended in place.
 */
#include "language/interpreter/eval.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/foundation.h"
#include "language/interpreter/assignment_notes.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/field_access.h"
#include "language/interpreter/operators.h"
#include "language/tokens/symbols.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/pointer_value.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variable_refs.h"
#include "platform/mem/handles.h"

// The binding strength of a binary operator, higher binding tighter. 0 means that the token is no
// binary operator, which ends the loop in Binary and is ignored by AppendInPlace.
int32_t OperatorLevel(const Token& t) {
  if (t.kind != kTokenOperator) return 0;
  switch (TokenCode(t)) {
    case kOpOr: return 1;
    case kOpAnd: return 2;
    case kOpLess: case kOpGreater: case kOpEqual: case kOpNotEqual:
    case kOpLessEqual: case kOpGreaterEqual: return 3;
    case kOpShiftLeft: case kOpShiftRight: return 4;
    case kOpAdd: case kOpSubtract: return 5;
    case kOpMultiply: case kOpDivide: case kOpModulo: case kOpIntegerDivide: return 6;
    case kOpPower: return 7;
    default: return 0;
  }
}

namespace {

// Empty until InstallEvalHooks fills it. A call to a method or command through an empty entry
// reports kErrNoSuchMethod.
EvalHooks hooks{};

// Stored token streams may come from files: nesting beyond what the parser
// makes is refused rather than recursed into.
constexpr int32_t kMaxDepth = 128;

bool IsOpener(uint8_t kind) {
  return kind == kTokenOpenParen || kind == kTokenOpenBrace || kind == kTokenOpenDouble;
}
// Must list the counterpart of each kind in IsOpener, since the depth counts here add one for an
// opener and take one off for a closer.
bool IsCloser(uint8_t kind) {
  return kind == kTokenCloseParen || kind == kTokenCloseBrace || kind == kTokenCloseDouble;
}

// What the caller is told: the error kept, or 0 when the error dialog let
// the method go on (the value is then undefined).
int16_t Report(int16_t code) {
  ReportRuntimeError(code, 0, nullptr, -1, nullptr, 0);
  return LastRuntimeError;
}


// What an operand names when it can be assigned: a variable, a method
// parameter, a field, or the variable or field a pointer names; with up to
// two element indexes and a character index.
using Target = NamedTarget;

class Evaluator {
 public:
  // Turns byte offsets into a token range. A token belongs to the range when its own offset is at
  // least start and below end: with offsets 0, 6, 10 and a final 14, start 6 and end 14 select the
  // second and third tokens. A negative or too large end means the end of the block, and the
  // second search begins at first, so an end before start gives an empty range.
  Evaluator(TokenStream block, int32_t start, int32_t end) : block_(block), form_(DecodeBlock(block)) {
    if (end < 0 || end > BlockEnd(block)) end = BlockEnd(block);
    const std::vector<int32_t>& at = form_->offsets;
    const size_t count = form_->tokens.size();
    const size_t first = size_t(std::lower_bound(at.begin(), at.begin() + count, start) - at.begin());
    const size_t last = size_t(std::lower_bound(at.begin() + first, at.begin() + count, end) - at.begin());
    tokens_ = TokenRange{form_->tokens.data() + first, last - first};
    offsets_ = OffsetRange{at.data() + first, end};
  }

  bool AtEnd() const { return pos_ >= tokens_.size(); }
  bool Failed() const { return LastRuntimeError != 0; }

  // The whole token range as one expression.
  int16_t Whole(TaggedValue* out) {
    MakeUndefinedValue(out);
    if (!Binary(1, out)) return Status();
    // Tokens left over after a complete expression, as in "1 2", are a syntax error, and the value
    // already computed is released.
    if (!AtEnd()) {
      ReleaseValue(out);
      return Report(kErrSyntax);
    }
    return 0;
  }

  // The whole token range as one assignable target; false after an error.
  bool WholeTarget(Target* target) {
    if (!ParseTarget(target)) return false;
    // Refuses anything after the target, so "a+b" is no target although "a" alone parses as one.
    if (AtEnd() && target->kind != Target::kNone) return true;
    Report(kErrSyntax);
    return false;
  }

  static int16_t Status() { return LastRuntimeError; }

  // Reads what a target names into out (a value of the caller's own).
  static bool ReadTarget(const Target& target, TaggedValue* out) {
    TaggedValue whole;
    MakeUndefinedValue(out);
    bool shared = true;  // whole shares the variable's or slot's handles
    switch (target.kind) {
      case Target::kVariable: {
        // Works on a copy of the reference with both indexes removed, to fetch the whole array.
        // The element is picked further down, in the same way for variables, parameters and
        // fields.
        VariableRef ref = target.variable;
        ref.element = ref.secondIndex = -1;
        GetVariableByRef(&ref, &whole);
        break;
      }
      case Target::kParameter:
        GetContextParameter(ExecutionContext, target.parameter, &whole);
        break;
      case Target::kField:
        MakeUndefinedValue(&whole);
        if (GetFieldRefValue(&target.field, &whole) != 0) return false;
        shared = false;
        break;
      default:
        return false;
    }
    int16_t err = 0;
    if (target.indexCount > 0) {
      err = GetArrayElement(&whole, target.index[0], target.indexCount > 1 ? target.index[1] : -1, out);
      // A non-array comes back whole, sharing its handles.
      if (err == kErrNotAnArray) MakeUndefinedValue(out);
    } else {
      CopyValue(&whole, out);
    }
    // The field's value is the one case owned here. It is released after the element or copy has
    // been made from it; releasing a borrowed value would free what the variable or parameter
    // still holds.
    if (!shared) ReleaseValue(&whole);
    if (err) {
      ReleaseValue(out);
      Report(err);
      return false;
    }
    if (target.character > 0) return CharacterOf(target.character, out);
    return true;
  }

  // Stores value (taken) into what a target names.
  static bool WriteTarget(const Target& target, TaggedValue* value) {
    // A character cannot be stored by itself. WriteCharacter changes it in a copy of the text and
    // comes back here with the character index cleared.
    if (target.character > 0) return WriteCharacter(target, value);
    switch (target.kind) {
      case Target::kVariable: {
        if (ReplaceVariableValue(&target.variable, value) != 0) return false;
        // The note is sent after the store succeeded, so a failed assignment is not announced.
        const AssignmentNotes& notes = CurrentAssignmentNotes();
        if (notes.variableAssigned) notes.variableAssigned(target.variable.body);
        return true;
      }
      case Target::kParameter: {
        if (target.indexCount == 0) {
          // A declared parameter (flag 1) keeps its type.
          const TaggedValue* slot = ContextParameter(ExecutionContext, target.parameter);
          if (slot != nullptr && slot->flag == 1 && slot->tag != kTagUndefined) {
            // A declared longint parameter given an integer gets it converted to longint first. A
            // fixed string goes through the conversion even when the tags agree.
            if ((slot->tag != value->tag || slot->tag == kTagFixedString) && !ConvertToTypeOf(slot, value)) {
              Report(kErrTypeMismatch);
              return false;
            }
            // The value replaces the slot, flag included, so the mark is set again; without it the
            // next assignment could change the parameter's type.
            value->flag = 1;
          }
          SetContextParameter(ExecutionContext, target.parameter, value);
          return true;
        }
        TaggedValue* slot = ContextParameter(ExecutionContext, target.parameter);
        int16_t err = slot ? SetArrayElement(slot, target.index[0],
                                             target.indexCount > 1 ? target.index[1] : -1, value)
                           : kErrNotAnArray;
        // Storing an element leaves the value with this function, unlike storing the whole
        // parameter above, so it is released after success as well as after failure.
        ReleaseValue(value);
        if (err) Report(err);
        return err == 0;
      }
      case Target::kField: {
        if (target.indexCount > 0) {
          ReleaseValue(value);
          Report(kErrNotAnArray);
          return false;
        }
        int16_t err = SetFieldRefValue(&target.field, value);
        ReleaseValue(value);
        return err == 0;
      }
      default:
        ReleaseValue(value);
        Report(kErrSyntax);
        return false;
    }
  }

 private:
  const Token* Peek() const { return AtEnd() ? nullptr : &tokens_[pos_]; }
  bool PeekKind(uint8_t kind) const { return !AtEnd() && tokens_[pos_].kind == kind; }
  // Moves past the token when it matches; on a mismatch the position stays and a syntax error is
  // reported.
  bool Expect(uint8_t kind) {
    if (!PeekKind(kind)) {
      Report(kErrSyntax);
      return false;
    }
    ++pos_;
    return true;
  }

  // Operators binding at least as strongly as minLevel, left to right
  // within a level (precedence climbing: one frame per nesting, not per
  // level, as process stacks are small).
  bool Binary(int32_t minLevel, TaggedValue* out) {
    if (!Unary(out)) return false;
    while (!AtEnd()) {
      int32_t level = OperatorLevel(tokens_[pos_]);
      if (level == 0 || level < minLevel) break;
      uint8_t op = TokenCode(tokens_[pos_++]);
      TaggedValue right;
      // Asking for one level more leaves an equal operator to this loop, which makes each level
      // group from the left. In 10-4-3 the call reads 4 and stops at the second minus (5 is below
      // 6), so 6 is computed first and then 3. In 2+3*4 the call takes 3*4 whole. Powers group
      // from the left too: 2^3^2 is 64.
      if (!Binary(level + 1, &right)) {
        ReleaseValue(out);
        return false;
      }
      // A fresh result: the left operand's form must not shape it.
      TaggedValue result;
      MakeUndefinedValue(&result);
      int16_t err = ApplyOperator(out, &right, op, &result, 0);
      ReleaseValue(out);
      ReleaseValue(&right);
      *out = result;
      if (err) return false;
    }
    return true;
  }

  bool Unary(TaggedValue* out) {
    MakeUndefinedValue(out);
    // Parentheses, indexes and repeated minus signs all come back through here, so this one
    // counter bounds the recursion for each of them.
    if (++depth_ > kMaxDepth) {
      Report(kErrSyntax);
      return false;
    }
    bool ok;
    // A leading minus takes just the operand after it, before Binary sees any operator, so -2^2 is
    // (-2)^2, which is 4. Repeated signs recurse: --3 is 3.
    if (!AtEnd() && tokens_[pos_].kind == kTokenOperator && TokenCode(tokens_[pos_]) == kOpSubtract) {
      ++pos_;
      TaggedValue operand;
      ok = Unary(&operand) && NegateValue(&operand, out) == 0;
      ReleaseValue(&operand);
    } else {
      ok = Operand(out);
    }
    --depth_;
    // Also tests the error state, so that an error recorded during a call stops the expression
    // even when the call itself seemed to succeed.
    return ok && !Failed();
  }

  // Kinds that cannot be assigned are handled one by one. Whatever is left is parsed as a target
  // and read, and ParseTarget reports the syntax error for a token that starts no operand.
  bool Operand(TaggedValue* out) {
    const Token* t = Peek();
    if (!t) {
      Report(kErrSyntax);
      return false;
    }
    switch (t->kind) {
      case kTokenConstant:
        ++pos_;
        Constant(*t, out);
        return Postfix(out);
      case kTokenNamedConstant:
        ++pos_;
        return NamedConstant(*t, out);
      case kTokenOpenParen:
        ++pos_;
        if (!Binary(1, out)) return false;
        if (!Expect(kTokenCloseParen)) {
          ReleaseValue(out);
          return false;
        }
        return Postfix(out);
      case kTokenMethod:
        return CallMethod(out) && Postfix(out);
      case kTokenCommand:
      case kTokenPluginCommand:
        return CallCommand(out) && Postfix(out);
      case kTokenPointer:
        ++pos_;
        return MakePointer(out);
      default: {
        Target target;
        if (!ParseTarget(&target)) return false;
        return ReadTarget(target, out);
      }
    }
  }

  // A text constant is used as a text, as every other text of the language.
  static void Constant(const Token& t, TaggedValue* out) {
    TokenConstant(t, out);
    if (out->tag == kTagAlpha) {
      Str255 text;
      // The characters are copied out before the value is reset, because ValueString reads them
      // from that same value.
      std::memcpy(text, ValueString(out), size_t(ValueString(out)[0]) + 1);
      MakeUndefinedValue(out);
      SetValueText(out, text);
    }
  }

  static bool NamedConstant(const Token& t, TaggedValue* out) {
    Str255 name, value;
    uint8_t type = 0;
    ConstantName(&t, name);
    if (!FindNamedConstant(name, value, &type)) {
      Report(kErrSyntax);
      return false;
    }
    // Setting this bit turns an ASCII capital into its small letter, so "R" and "r" select the
    // same case. Types other than the three listed are read as longint.
    switch (type | 0x20) {
      case 'r': {
        // The constant's own text is written with "." (or "," when it has none).
        bool period = std::memchr(value + 1, '.', value[0]) != nullptr;
        // "1,5" is turned into "1.5" before conversion. A text that already has a period is left
        // as it is, commas included.
        if (!period) {
          if (uint8_t* comma = static_cast<uint8_t*>(std::memchr(value + 1, ',', value[0]))) *comma = '.';
        }
        double d = 0;
        TextToReal(value, &d, 1);
        MakeRealValue(out, d);
        return true;
      }
      case 's':
        // Longer strings are cut to 80 characters. The size passed next counts the length byte as
        // well, so "abc" gives 4.
        if (value[0] > 80) value[0] = 80;
        MakeFixedStringValue(out, value, int16_t(value[0] + 1));
        return true;
      case 't':
        SetValueText(out, value);
        return true;
      default:
        MakeLongintValue(out, PStrToLong(value));
        return true;
    }
  }

  // Expects the position to be on the opening brace. The index is a full expression, so indexes
  // can nest, as in a{b{2}}. On failure *index is left unchanged and the error has been reported.
  bool ParseIndex(int32_t* index) {
    ++pos_;  // the opening brace
    TaggedValue v;
    if (!Binary(1, &v)) return false;
    bool ok = Expect(kTokenCloseBrace);
    if (ok && v.tag != kTagReal && v.tag != kTagLongint && v.tag != kTagInteger) {
      Report(kErrBadElement);
      ok = false;
    }
    // An integer has its own accessor; real and longint values go through ValueToLongint.
    if (ok) *index = v.tag == kTagInteger ? ValueInteger(&v) : ValueToLongint(&v);
    ReleaseValue(&v);
    return ok;
  }

  // A variable, parameter or field with its indexes, "->" and "[[ ]]".
  bool ParseTarget(Target* target) {
    const Token* t = Peek();
    if (!t) {
      Report(kErrSyntax);
      return false;
    }
    Token base = *t;
    ++pos_;
    switch (base.kind) {
      case kTokenVariable:
      case kTokenLocal:
      case kTokenInterprocess: {
        int16_t scope = base.kind == kTokenLocal ? kScopeLocal
                        : base.kind == kTokenInterprocess ? kScopeInterprocess
                                                          : kScopeProcess;
        target->kind = Target::kVariable;
        MakeNamedVariableRef(TokenName(base), scope, &target->variable);
        break;
      }
      case kTokenParameter: {
        int32_t n = TokenNumber(base);
        // A negative number in the token means that the parameter is chosen at run time, by an
        // expression in braces that must follow.
        if (n < 0) {
          if (!PeekKind(kTokenOpenBrace)) {
            Report(kErrSyntax);
            return false;
          }
          if (!ParseIndex(&n)) return false;
          // Tested before the narrowing to int16_t below, where 40000 would become -25536 and name
          // another parameter.
          if (n < 0 || n > 32767) {
            Report(kErrBadElement);
            return false;
          }
        }
        target->kind = Target::kParameter;
        target->parameter = int16_t(n);
        break;
      }
      case kTokenField:
        target->kind = Target::kField;
        target->field = base;
        break;
      default:
        Report(kErrSyntax);
        return false;
    }
    return TargetPostfix(target);
  }

  bool TargetPostfix(Target* target) {
    // Each round applies one suffix to what the target names so far. An arrow replaces the target,
    // and its index count with it, so indexes may follow again. A character index returns at once
    // and is therefore the last suffix.
    for (;;) {
      if (PeekKind(kTokenOpenBrace)) {
        if (target->indexCount >= 2 || target->character) {
          Report(kErrSyntax);
          return false;
        }
        if (!ParseIndex(&target->index[target->indexCount])) return false;
        // No element lies below 0 (and -1 would name the whole variable).
        if (target->index[target->indexCount] < 0) {
          Report(kErrBadElement);
          return false;
        }
        ++target->indexCount;
        // The indexes are kept twice for a variable, since storing and pointer making work from
        // the reference alone. After a{2}{5} the reference holds element 2 and secondIndex 5; the
        // two copies must stay in step.
        if (target->kind == Target::kVariable) {
          target->variable.element = target->index[0];
          target->variable.secondIndex = target->indexCount > 1 ? target->index[1] : -1;
        }
      } else if (PeekKind(kTokenPointer)) {
        ++pos_;
        if (!Dereference(target)) return false;
      } else if (PeekKind(kTokenOpenDouble)) {
        ++pos_;
        TaggedValue v;
        if (!Binary(1, &v)) return false;
        int32_t n = v.tag == kTagInteger ? ValueInteger(&v) : ValueToLongint(&v);
        ReleaseValue(&v);
        if (!Expect(kTokenCloseDouble)) return false;
        // Character positions count from 1, and 0 in the target means that no character index was
        // given.
        if (n < 1) {
          Report(kErrBadElement);
          return false;
        }
        target->character = n;
        return true;
      } else {
        return true;
      }
    }
  }

  // The target becomes what the pointer it holds names.
  static bool Dereference(Target* target) {
    TaggedValue pointer;
    // Reads through the target with the indexes it has so far, so an arrow after an array element
    // follows the pointer held in that element.
    if (!ReadTarget(*target, &pointer)) return false;
    uint8_t bytes[kPointerTargetSize];
    bool ok = pointer.tag == kTagPointer && !IsNilPointer(&pointer) && GetPointerTarget(&pointer, bytes);
    Target pointed;
    // A first byte of 1 marks a pointer to a variable. Otherwise the field number is taken from
    // bytes 2 and 3 and the table number from bytes 4 and 5.
    if (ok && bytes[0] == 1) {
      ok = PointerVariableRef(&pointer, &pointed.variable);
      pointed.kind = Target::kVariable;
      // A pointer to an element already uses up the first index. If it names a{2}, then {3} after
      // the arrow becomes the second index and reaches a{2}{3}; a further one is refused.
      if (pointed.variable.element >= 0) {
        pointed.index[0] = pointed.variable.element;
        pointed.indexCount = 1;
      }
    } else if (ok) {
      uint16_t field, table;
      std::memcpy(&field, bytes + 2, 2);
      std::memcpy(&table, bytes + 4, 2);
      InitToken(&pointed.field, kTokenField);
      SetTokenFieldRef(&pointed.field, field, table, 0, nullptr);
      pointed.kind = Target::kField;
    }
    ReleaseValue(&pointer);
    if (!ok) {
      Report(kErrTypeMismatch);
      return false;
    }
    *target = pointed;
    return true;
  }

  // "->" before a variable or field: a pointer to it.
  bool MakePointer(TaggedValue* out) {
    MakeUndefinedValue(out);
    const Token* t = Peek();
    bool ok = false;
    if (t && (t->kind == kTokenVariable || t->kind == kTokenLocal || t->kind == kTokenInterprocess)) {
      Target target;
      if (!ParseTarget(&target)) return false;
      // ParseTarget follows arrows itself, so the target may have turned into a field by now,
      // which is refused here. A whole variable or one element can be pointed to; a second index
      // or a character cannot.
      if (target.kind != Target::kVariable || target.indexCount > 1 || target.character) {
        Report(kErrSyntax);
        return false;
      }
      ok = MakeVariablePointer(out, target.variable.scope, target.variable.body,
                               target.indexCount ? target.index[0] : -1);
    } else if (t && t->kind == kTokenField && TokenPathLength(*t) == 0) {
      ++pos_;
      ok = MakeFieldPointer(out, int16_t(TokenTable(*t)), int16_t(TokenField(*t)));
    } else {
      Report(kErrSyntax);
      return false;
    }
    if (!ok) Report(-108);
    return ok;
  }

  // After a value that is no target (a call, parentheses): elements only.
  bool Postfix(TaggedValue* out) {
    while (PeekKind(kTokenOpenBrace)) {
      int32_t n = 0;
      if (!ParseIndex(&n)) {
        ReleaseValue(out);
        return false;
      }
      TaggedValue element;
      int16_t err = GetArrayElement(out, n, -1, &element);
      // A non-array comes back sharing the handles of out. Clearing the element first keeps those
      // handles from being released twice, once through out and once through the element that
      // takes its place.
      if (err == kErrNotAnArray) MakeUndefinedValue(&element);
      ReleaseValue(out);
      *out = element;
      if (err) {
        ReleaseValue(out);
        Report(err);
        return false;
      }
    }
    return true;
  }

  // The arguments of a call in parentheses, evaluated in order.
  bool Arguments(std::vector<TaggedValue>* arguments) {
    // A call without parentheses and one with empty parentheses both pass no arguments. On failure
    // the values already evaluated stay in the vector, and the caller has to release them.
    if (!PeekKind(kTokenOpenParen)) return true;
    ++pos_;
    if (PeekKind(kTokenCloseParen)) {
      ++pos_;
      return true;
    }
    for (;;) {
      TaggedValue v;
      // An operand is required after each separator, so a missing argument, as in "(1;)", is a
      // syntax error.
      if (!Binary(1, &v)) return false;
      arguments->push_back(v);
      if (PeekKind(kTokenSeparator)) {
        ++pos_;
        continue;
      }
      return Expect(kTokenCloseParen);
    }
  }

  bool CallMethod(TaggedValue* out) {
    Token method = tokens_[pos_++];
    std::vector<TaggedValue> arguments;
    bool ok = Arguments(&arguments);
    if (ok && !hooks.callMethod) {
      Report(kErrNoSuchMethod);
      ok = false;
    }
    if (ok) {
      hooks.callMethod(method, arguments.data(), int16_t(arguments.size()), out);
      ok = !Failed();
    }
    // Runs on every path, including the one where an argument failed or no hook is installed,
    // since the vector owns whatever was evaluated.
    for (TaggedValue& v : arguments) ReleaseValue(&v);
    // Unary made out undefined before coming here, so there is a valid value to release even when
    // the method was not called.
    if (!ok) ReleaseValue(out);
    return ok;
  }

  // The command parses its own parameters: the evaluator only finds where
  // its parameter list ends.
  bool CallCommand(TaggedValue* out) {
    size_t first = pos_++;
    if (PeekKind(kTokenOpenParen)) {
      int32_t depth = 0;
      // Counts brackets without evaluating anything. The first token is known to be an opening
      // parenthesis, so the depth is 1 after the first round and returns to 0 at its partner.
      // Running out of tokens before that is a syntax error.
      do {
        if (IsOpener(tokens_[pos_].kind)) ++depth;
        if (IsCloser(tokens_[pos_].kind)) --depth;
        ++pos_;
      } while (depth > 0 && !AtEnd());
      if (depth != 0) {
        Report(kErrSyntax);
        return false;
      }
    }
    if (!hooks.callCommand) {
      Report(kErrNoSuchMethod);
      return false;
    }
    // The range runs from the command token up to the token after its list. With the command at
    // 10, its closing parenthesis at 24 and the next token at 26, the hook gets 10 and 26.
    hooks.callCommand(block_, offsets_[first], offsets_[pos_], out);
    if (Failed()) {
      ReleaseValue(out);
      return false;
    }
    return true;
  }

  // The character of a text at a 1-based position; empty past its end.
  static bool CharacterOf(int32_t n, TaggedValue* out) {
    if (out->tag != kTagText && out->tag != kTagAlpha && out->tag != kTagFixedString) {
      ReleaseValue(out);
      Report(kErrTypeMismatch);
      return false;
    }
    Str255 s = {0}, one = {0};
    // The character is copied before the text is released, as out serves as both input and result.
    // Position 2 of "cat" gives "a", and position 5 gives an empty text.
    GetTextAt(out, n, s);
    one[0] = s[0] ? 1 : 0;
    one[1] = s[1];
    ReleaseValue(out);
    SetValueText(out, one);
    return true;
  }

  // The character at n (1-based) as a PString of 0 or 1 character.
  static void GetTextAt(const TaggedValue* text, int32_t n, Str255 out) {
    out[0] = 0;
    if (text->tag == kTagText) {
      Handle h = ValueTextHandle(text);
      if (h && n <= ValueTextLength(text)) {
        out[0] = 1;
        // Text in a handle starts at byte 0, so position n is byte n-1. The strings handled below
        // keep their length in byte 0, so there position n is byte n.
        out[1] = uint8_t((*h)[n - 1]);
      }
      return;
    }
    ConstStringPtr s = ValueString(text);
    if (n <= s[0]) {
      out[0] = 1;
      out[1] = s[n];
    }
  }

  static bool WriteCharacter(const Target& target, TaggedValue* value) {
    // Reads a copy of the whole text, changes one byte and stores the copy as an ordinary
    // assignment, so declared types and assignment notes work as usual. With "cat", writing "u" at
    // 2 gives "cut".
    Target whole = target;
    whole.character = 0;
    TaggedValue text;
    Str255 one;
    GetValueString(value, one);
    ReleaseValue(value);
    if (!ReadTarget(whole, &text)) return false;
    bool ok = text.tag == kTagText || text.tag == kTagAlpha || text.tag == kTagFixedString;
    // The new value must be exactly one character and the position must already exist. Writing at
    // 4 in "cat" does not lengthen it but reports kErrTypeMismatch.
    if (ok && one[0] == 1) {
      if (text.tag == kTagText) {
        Handle h = ValueTextHandle(&text);
        ok = h && target.character <= ValueTextLength(&text);
        if (ok) (*h)[target.character - 1] = char(one[1]);
      } else {
        StringPtr s = ValueString(&text);
        ok = target.character <= s[0];
        if (ok) s[target.character] = one[1];
      }
    } else if (ok) {
      ok = false;
    }
    if (!ok) {
      ReleaseValue(&text);
      Report(kErrTypeMismatch);
      return false;
    }
    return WriteTarget(whole, &text);
  }

  // The tokens [start, end) of the block's decoded form, and their offsets
  // (one per token, then the end).
  struct TokenRange {
    const Token* data = nullptr;
    size_t count = 0;
    const Token& operator[](size_t i) const { return data[i]; }
    size_t size() const { return count; }
  };
  struct OffsetRange {
    const int32_t* data = nullptr;
    int32_t end = 0;
    // The entry after the last token can lie past the range when end falls inside that token: with
    // offsets 0, 6, 10 and end 8 the third entry answers 8, not 10.
    int32_t operator[](size_t i) const { return std::min(data[i], end); }
  };

  TokenStream block_;
  // Keeps the form alive while tokens_ and offsets_ point into it. A method called in
  // mid-expression may decode other blocks and displace this form from its slot.
  std::shared_ptr<const DecodedBlock> form_;
  TokenRange tokens_;
  OffsetRange offsets_;
  // An index into tokens_, not a byte offset; offsets_ translates where a hook needs the position
  // in the block.
  size_t pos_ = 0;
  int32_t depth_ = 0;
};

}  // namespace

static InstallSlot evalHooksSlot("InstallEvalHooks", SlotNeed::kFilledAtStart);
void InstallEvalHooks(const EvalHooks* table) {
  evalHooksSlot.Fill(table != nullptr);
  hooks = table ? *table : EvalHooks{};
}
decltype(EvalHooks::callMethod) InstalledMethodCallHook() { return hooks.callMethod; }

// Measured like the token offsets, from the first byte after the stream's head; DecodeBlock adds
// the head itself when it reads the bytes.
int32_t BlockEnd(TokenStream block) { return TokenStreamUsed(block); }

namespace {

// The decoded forms, by block, with the token bytes they were made from: a
// table of slots chosen by the block's handle, a form displacing whatever
// another block left in its slot (it is decoded again when needed).
// The block is kept as a number, not a pointer, so that this table never
// keeps a block alive in the eyes of a leak checker.
struct KeptForm {
  uintptr_t block = 0;
  // A full copy, because a block's contents can change while its handle stays the same. The handle
  // alone could not tell that the form is out of date.
  std::vector<uint8_t> bytes;
  std::shared_ptr<const DecodedBlock> form;
};
constexpr size_t kKeptFormSlots = 4096;
KeptForm& KeptFormSlot(TokenStream block) {
  static std::vector<KeptForm> slots(kKeptFormSlots);
  // Drops the three low address bits before choosing a slot, so blocks whose handles lie 32768
  // bytes apart (4096 times 8) share one and displace each other.
  return slots[(reinterpret_cast<uintptr_t>(block) >> 3) % kKeptFormSlots];
}

std::shared_ptr<const DecodedBlock> Decode(TokenStream block) {
  auto form = std::make_shared<DecodedBlock>();
  const int32_t used = BlockEnd(block);
  // Stands for "no comment met yet". It becomes the index of the first comment token or, without a
  // comment, the number of tokens.
  form->lineEnd = SIZE_MAX;
  int32_t at = 0;
  while (at < used) {
    const int32_t here = at;
    Token t;
    ReadToken(block, &t, &at);
    // An end token before the used length marks the form unreadable. The tokens before it are
    // kept, and the position goes back so that the closing offset is where reading stopped.
    if (t.kind == kTokenEnd) {
      form->readable = false;
      at = here;
      break;
    }
    if (t.kind == kTokenComment && form->lineEnd == SIZE_MAX) form->lineEnd = form->tokens.size();
    form->tokens.push_back(t);
    form->offsets.push_back(here);
  }
  // One offset more than there are tokens, so the end of the last token can be looked up like any
  // other: tokens at 0 and 6 in 9 used bytes give 0, 6, 9.
  form->offsets.push_back(at);
  if (form->lineEnd == SIZE_MAX) form->lineEnd = form->tokens.size();
  return form;
}

}  // namespace

namespace {
// The statement being run and the process running it: another process
// (which may run between two of its commands) never takes this form.
TokenStream gRunningBlock = nullptr;
std::shared_ptr<const DecodedBlock> gRunningForm;
const LanguageState* gRunningOwner = nullptr;
}  // namespace

TokenStream SetRunningStatement(TokenStream block) {
  TokenStream previous = gRunningBlock;
  // Cleared before decoding, as DecodeBlock would otherwise answer with the old running form when
  // the same block is set again. The previous block is returned so that the caller can put it
  // back.
  gRunningBlock = nullptr;
  gRunningForm = block != nullptr ? DecodeBlock(block) : nullptr;
  gRunningBlock = block;
  gRunningOwner = CurrentLanguageState();
  return previous;
}

// Takes a form the caller already has and so spares the byte comparison. Nothing checks that it
// belongs to the block, so the caller must pass a matching pair.
void SetRunningStatementForm(TokenStream block, const std::shared_ptr<const DecodedBlock>& form) {
  gRunningBlock = block;
  gRunningForm = form;
  gRunningOwner = CurrentLanguageState();
}

void ClearRunningStatement() {
  gRunningBlock = nullptr;
  if (gRunningForm != nullptr) gRunningForm.reset();
  gRunningOwner = nullptr;
}

std::shared_ptr<const DecodedBlock> DecodeBlock(TokenStream block) {
  // Skips the byte comparison for the running statement. Its bytes must therefore not change while
  // it is set, or the tokens used would be the old ones.
  if (block == gRunningBlock && block != nullptr && gRunningOwner == CurrentLanguageState()) return gRunningForm;
  static const std::shared_ptr<const DecodedBlock> kNone = [] {
    auto none = std::make_shared<DecodedBlock>();
    // Even the empty form has its closing offset, so code that reads the entry after the last
    // token needs no special case.
    none->offsets.push_back(0);
    none->readable = false;
    return none;
  }();
  if (block == nullptr || *block == nullptr || HandleByteSize(block) < kTokenStreamHeadSize) return kNone;
  const int32_t used = std::min(BlockEnd(block), HandleByteSize(block) - kTokenStreamHeadSize);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*block) + kTokenStreamHeadSize;
  KeptForm& kept = KeptFormSlot(block);
  const uintptr_t key = ~reinterpret_cast<uintptr_t>(block);
  // A hit costs one comparison of the bytes instead of a decode. The same handle with a single
  // byte changed misses and is decoded anew into the slot.
  if (kept.block == key && kept.bytes.size() == size_t(std::max(used, 0)) &&
      (used <= 0 || std::memcmp(kept.bytes.data(), bytes, size_t(used)) == 0))
    return kept.form;
  kept.block = key;
  kept.bytes.assign(bytes, bytes + std::max(used, 0));
  kept.form = Decode(block);
  return kept.form;
}

// The offset of the first token from start that `stops` at its bracket depth
// (brackets opened before it counted), or end; *after is past that token.
int32_t ScanTokens(TokenStream block, int32_t start, int32_t end, bool (*stops)(uint8_t kind, int32_t depth),
                   int32_t* after) {
  if (end < 0 || end > BlockEnd(block)) end = BlockEnd(block);
  const std::shared_ptr<const DecodedBlock> form = DecodeBlock(block);
  const std::vector<int32_t>& at = form->offsets;
  const size_t count = form->tokens.size();
  int32_t depth = 0;
  for (size_t i = size_t(std::lower_bound(at.begin(), at.begin() + count, start) - at.begin());
       i < count && at[i] < end; ++i) {
    const uint8_t kind = form->tokens[i].kind;
    // Asked before the token changes the depth, so a closing bracket that belongs to an enclosing
    // list is still seen at depth 0, and an opening one at the depth outside it.
    if (stops(kind, depth)) {
      *after = at[i + 1];
      return at[i];
    }
    if (IsOpener(kind)) ++depth;
    if (IsCloser(kind)) --depth;
  }
  *after = end;
  return end;
}

// Finds where one item of a list ends. Starting at f in "f(a;b);c", the separator inside the
// parentheses is at depth 1 and passed over, and the one after them stops the scan. The answer is
// the offset of the stopping token itself, or end.
int32_t ExpressionEnd(TokenStream block, int32_t start, int32_t end) {
  int32_t after = 0;
  return ScanTokens(
      block, start, end,
      [](uint8_t kind, int32_t depth) { return depth == 0 && (kind == kTokenSeparator || IsCloser(kind)); },
      &after);
}

int16_t EvaluateExpression(TokenStream block, int32_t start, int32_t end, TaggedValue* result) {
  // Done before the error test, so the caller may release the result even when nothing was
  // evaluated.
  MakeUndefinedValue(result);
  if (LastRuntimeError) return LastRuntimeError;
  Evaluator evaluator(block, start, end);
  return evaluator.Whole(result);
}

int16_t EvaluateCondition(TokenStream block, int32_t start, int32_t end, bool* holds) {
  *holds = false;
  TaggedValue v;
  if (int16_t err = EvaluateExpression(block, start, end, &v)) return err;
  bool boolean = v.tag == kTagBoolean;
  *holds = boolean && ValueBoolean(&v) != 0;
  ReleaseValue(&v);
  // There is no truth value for numbers or texts: a condition that yields the longint 1 reports
  // kErrTypeMismatch, and *holds stays false.
  return boolean ? int16_t(0) : Report(kErrTypeMismatch);
}

int16_t AssignToTarget(TokenStream block, int32_t start, int32_t end, TaggedValue* value) {
  if (LastRuntimeError) {
    ReleaseValue(value);
    return LastRuntimeError;
  }
  Evaluator evaluator(block, start, end);
  Target target;
  if (!evaluator.WholeTarget(&target)) {
    // The value is the caller's no longer, so it is released here when the target cannot be
    // resolved.
    ReleaseValue(value);
    return Evaluator::Status();
  }
  if (!Evaluator::WriteTarget(target, value)) return Evaluator::Status();
  return 0;
}

// Stores into a target resolved earlier, for instance by ResolveTarget. Its index expressions are
// not evaluated again, so their calls do not run twice.
int16_t WriteNamedTarget(const NamedTarget& target, TaggedValue* value) {
  if (LastRuntimeError) {
    ReleaseValue(value);
    return LastRuntimeError;
  }
  if (!Evaluator::WriteTarget(target, value)) return Evaluator::Status();
  return 0;
}

// Calls a method with arguments that are already evaluated. In contrast to CallMethod it releases
// neither the arguments nor the result; both stay with the caller.
int16_t CallMethodHook(const Token& method, TaggedValue* arguments, int16_t count, TaggedValue* result) {
  MakeUndefinedValue(result);
  if (!hooks.callMethod) return Report(kErrNoSuchMethod);
  hooks.callMethod(method, arguments, count, result);
  return LastRuntimeError;
}

int16_t ResolveTarget(TokenStream block, int32_t start, int32_t end, NamedTarget* target) {
  *target = NamedTarget{};
  if (LastRuntimeError) return LastRuntimeError;
  Evaluator evaluator(block, start, end);
  // A failed parse can leave a target half filled, so it is reset before it is handed back.
  if (!evaluator.WholeTarget(target)) *target = NamedTarget{};
  return Evaluator::Status();
}

namespace {

bool IsVariableKind(uint8_t kind) {
  return kind == kTokenVariable || kind == kTokenLocal || kind == kTokenInterprocess;
}

// "v := v + term" where v is one variable token holding a text: the term is
// appended to the variable's text in place, so that building a text piece by
// piece costs time in proportion to its length (a copy of the whole text per
// piece would make it quadratic). The term must bind tighter than "+" and call
// no project or plug-in method (which might change v before the append).
// False when the line is not of that form or v holds no text; *status is the
// statement's result otherwise.
bool AppendInPlace(TokenStream block, int32_t start, int32_t assign, int32_t after, int32_t end,
                   int16_t* status) {
  const std::shared_ptr<const DecodedBlock> form = DecodeBlock(block);
  const std::vector<int32_t>& at = form->offsets;
  const size_t count = form->tokens.size();
  const size_t first = size_t(std::lower_bound(at.begin(), at.begin() + count, start) - at.begin());
  const size_t value = size_t(std::lower_bound(at.begin(), at.begin() + count, after) - at.begin());
  // target := target + term: one token, then the same token and "+".
  if (first + 1 >= count || at[first + 1] != assign || value + 2 >= count || at[value] != after) return false;
  const Token& target = form->tokens[first];
  const Token& same = form->tokens[value];
  const Token& plus = form->tokens[value + 1];
  // The comparison includes the length byte in front of the name, so a name that merely begins
  // with the other does not match.
  if (!IsVariableKind(target.kind) || same.kind != target.kind ||
      std::memcmp(TokenName(same), TokenName(target), size_t(TokenName(target)[0]) + 1) != 0)
    return false;
  if (plus.kind != kTokenOperator || TokenCode(plus) != kOpAdd) return false;
  const int32_t termStart = at[value + 2];
  if (termStart >= end) return false;
  int32_t depth = 0;
  for (size_t i = value + 2; i < count && at[i] < end; ++i) {
    const Token& t = form->tokens[i];
    if (t.kind == kTokenMethod || t.kind == kTokenPluginCommand) return false;
    if (IsOpener(t.kind)) ++depth;
    if (IsCloser(t.kind)) --depth;
    const int32_t level = OperatorLevel(t);
    // "v+a*b" passes, since the product is one term. "v+a+b" is refused, because it means (v+a)+b
    // and not v+(a+b). Inside brackets any operator is accepted.
    if (depth == 0 && level != 0 && level <= OperatorLevel(plus)) return false;
  }
  VariableRef ref;
  const int16_t scope = target.kind == kTokenLocal         ? kScopeLocal
                        : target.kind == kTokenInterprocess ? kScopeInterprocess
                                                            : kScopeProcess;
  MakeNamedVariableRef(TokenName(target), scope, &ref);
  TaggedValue held;
  GetVariableByRef(&ref, &held);
  // The value held is borrowed from the variable and so not released. Numbers and other types go
  // to the general path.
  if (held.tag != kTagText) return false;
  TaggedValue term;
  // From here on the answer must be true, whatever happens. False would make ExecuteAssignment run
  // the line again and evaluate the term a second time, with the effects of any command in it.
  if ((*status = EvaluateExpression(block, termStart, end, &term)) != 0) {
    ReleaseValue(&term);
    return true;
  }
  int32_t length = 0;
  const uint8_t* bytes = nullptr;
  Str255 shortText;
  if (term.tag == kTagText) {
    Handle h = ValueTextHandle(&term);
    length = h != nullptr && *h != nullptr ? ValueTextLength(&term) : 0;
    bytes = length > 0 ? reinterpret_cast<const uint8_t*>(*h) : nullptr;
  } else if (term.tag == kTagAlpha || term.tag == kTagFixedString) {
    // The characters go into a buffer declared outside this branch, because bytes still points
    // into it when the append runs.
    GetValueString(&term, shortText);
    length = shortText[0];
    bytes = shortText + 1;
  }
  const bool joined = (term.tag == kTagText || term.tag == kTagAlpha || term.tag == kTagFixedString) &&
                      AppendToTextVariable(&ref, bytes, length, kMaxJoinedTextLength);
  // If the append was not made, the variable is read afresh below: evaluating the term may have
  // replaced its value, and with it the handles borrowed earlier.
  if (joined) {
    ReleaseValue(&term);
    *status = 0;
    const AssignmentNotes& notes = CurrentAssignmentNotes();
    if (notes.variableAssigned) notes.variableAssigned(ref.body);
    return true;
  }
  // Anything else: what "+" answers for the two, assigned as usual.
  GetVariableByRef(&ref, &held);
  TaggedValue result;
  MakeUndefinedValue(&result);
  *status = ApplyOperator(&held, &term, kOpAdd, &result, 0);
  ReleaseValue(&term);
  if (*status != 0) {
    // The operator's own code gives way to the error that was kept, which is 0 when the error
    // dialog let the method go on.
    ReleaseValue(&result);
    *status = LastRuntimeError;
    return true;
  }
  *status = AssignToTarget(block, start, assign, &result);
  return true;
}

}  // namespace

int16_t ExecuteAssignment(TokenStream block, int32_t start, int32_t end) {
  if (LastRuntimeError) return LastRuntimeError;
  if (end < 0 || end > BlockEnd(block)) end = BlockEnd(block);
  int32_t after = 0;
  // Splits the line at the first assignment token, whatever the bracket depth. With a target at 0,
  // the assignment at 6 and the value at 10, assign is 6 and after is 10, so the target is [0, 6)
  // and the value starts at 10.
  int32_t assign = ScanTokens(
      block, start, end, [](uint8_t kind, int32_t) { return kind == kTokenAssign; }, &after);
  if (assign == end) return Report(kErrSyntax);
  if (int16_t status = 0; AppendInPlace(block, start, assign, after, end, &status)) return status;
  TaggedValue value;
  if (int16_t err = EvaluateExpression(block, after, end, &value)) {
    ReleaseValue(&value);
    return err;
  }
  // The target is resolved after the value was computed. If the right side of "a{i} := f" changes
  // i, the element stored is the one for the new i.
  return AssignToTarget(block, start, assign, &value);
}
