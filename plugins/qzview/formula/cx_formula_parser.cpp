/*
 * Turns a formula's tokens into a postfix program in two passes: Parse builds a tree of nodes,
 * then Emit walks the tree and appends entries. Both are driven by BuildFormulaPostfix, with a
 * position that counts tokens, not units. A parser object keeps operand and operator stacks for
 * one expression; parentheses and call arguments get parser objects of their own, which move the
 * same position on. Errors travel as exceptions up to BuildFormulaPostfix, which turns them into
 * an error number. A parser can be emitted once, since Emit empties its operand stack.
 */
#include "plugins/qzview/formula/cx_formula_parser.h"

#include "plugins/qzview/formula/cx_formula.h"

namespace {

// A position outside the sequence reads as the end token, so callers can look ahead without a
// bounds test.
int16_t CodeAt(const CXParseInput& input, int32_t position) {
  if (position < 0 || position >= input.sequenceCount) return kCXOpEnd;
  return input.tokens[input.sequence[position]];
}

// A higher number binds tighter. The end mark ranks just above the start mark, so it reduces the
// operators waiting on the stack and stops at the start mark.
int16_t Priority(int32_t code) {
  if (code == kCXOpStackStart) return 1;
  if (code == kCXOpStackEnd) return 2;
  if (code >= kCXOpEqual && code <= kCXOpLessEqual) return 3;
  if (code >= kCXOpPlus && code <= kCXOpOr) return 4;
  if (code >= kCXOpPower && code <= kCXOpAnd) return 5;
  if (code >= kCXOpPercent && code <= kCXOpPrefixMinus) return 6;
  return 7;
}

}  // namespace

void CXProgram::Append(int16_t entry) {
  // The end entry must still fit after this one.
  if (entries_.size() + 1 >= size_t(kCXFormulaUnits)) throw cxEncodeError{};
  entries_.push_back(entry);
}

std::unique_ptr<CXParseNode> MakeOperandNode(const CXParseInput& input, int32_t position) {
  const int16_t code = CodeAt(input, position);
  if (code == kCXOpOpen) return std::make_unique<CXFormulaParser>();
  // Tested before the plain operands, so a code that the name range below also covers still gets
  // its argument list.
  if (code == kCXOpCopyrightName || code == kCXOpMethod || (code > kCXOpFunctionBase && code <= kCXOpLastFunction) ||
      (code > kCXOpCommandBase && code <= kCXOpLastCommand))
    return std::make_unique<CXCallNode>(code, position);
  if ((code >= kCXOpTrue && code <= kCXOpTime) || (code >= kCXOpName && code <= kCXOpUnderscoreName))
    return std::make_unique<CXOperandNode>(code, position);
  return nullptr;
}

// For 1+2*3 the times outranks the waiting plus and is stacked above it; the end mark then reduces
// 2*3 first and 1+(2*3) after it. On return exactly one operand is left.
void CXFormulaParser::Parse(const CXParseInput& input, int32_t* position, bool inParentheses, bool inArguments) {
  operators_.push_back(std::make_unique<CXOperatorNode>(kCXOpStackStart, *position, false));
  bool afterOperand = false;
  while (true) {
    const int16_t code = CodeAt(input, *position);
    // Handled ahead of MakeOperandNode because the nested parser must be told that a closing
    // parenthesis ends it.
    if (code == kCXOpOpen) {
      ++*position;
      auto nested = std::make_unique<CXFormulaParser>();
      CXFormulaParser* inner = nested.get();
      operands_.push_back(std::move(nested));
      if (afterOperand) throw cxSyntaxError{1};
      inner->Parse(input, position, true, false);
      if (CodeAt(input, *position) != kCXOpClose) throw cxSyntaxError{7};
      ++*position;
      afterOperand = true;
      continue;
    }
    if (auto node = MakeOperandNode(input, *position)) {
      CXParseNode* raw = node.get();
      operands_.push_back(std::move(node));
      if (afterOperand) throw cxSyntaxError{1};
      raw->Parse(input, position);
      afterOperand = true;
      continue;
    }
    // Percent follows its operand, so it wraps the last one at once and never waits on the
    // operator stack: 2*3% is 2*(3%).
    if (code == kCXOpPercent) {
      if (operands_.empty()) throw cxSyntaxError{4};
      auto node = std::make_unique<CXOperatorNode>(kCXOpPercent, *position, true);
      ++*position;
      node->left_ = std::move(operands_.back());
      operands_.pop_back();
      operands_.push_back(std::move(node));
      afterOperand = true;
      continue;
    }
    int32_t op = code;
    if ((inParentheses && code == kCXOpClose) || (inArguments && (code == kCXOpSeparator || code == kCXOpClose)) ||
        (!inParentheses && !inArguments && code == kCXOpEnd))
      op = kCXOpStackEnd;
    else if (code < kCXOpStackStart || code > kCXOpPrefixMinus || code == kCXOpStackStart || code == kCXOpStackEnd)
      throw cxSyntaxError{13};
    auto pending = std::make_unique<CXOperatorNode>(op, *position, afterOperand);
    // The ending token stays in place, so that a call can tell a separator from its closing
    // parenthesis.
    if (op != kCXOpStackEnd) ++*position;
    afterOperand = false;
    // Reduce while the new operator does not bind tighter than the top.
    while (true) {
      if (operators_.empty()) throw cxSyntaxError{15};
      std::unique_ptr<CXParseNode> top = std::move(operators_.back());
      operators_.pop_back();
      auto* topOp = static_cast<CXOperatorNode*>(top.get());
      // Equal priority reduces too, which groups from the left: 8-3-2 becomes (8-3)-2.
      if (Priority(pending->code_) > Priority(topOp->code_) || topOp->code_ == kCXOpStackStart) {
        operators_.push_back(std::move(top));
        break;
      }
      // No operand came after the operator.
      if (operands_.size() <= topOp->depth_) throw cxSyntaxError{5};
      topOp->right_ = std::move(operands_.back());
      operands_.pop_back();
      if (topOp->hasLeft_) {
        if (operands_.empty()) throw cxSyntaxError{15};
        topOp->left_ = std::move(operands_.back());
        operands_.pop_back();
      }
      const int32_t kind = topOp->CheckArity();
      operands_.push_back(std::move(top));
      if (kind != 0) throw cxSyntaxError{kind};
    }
    if (pending->code_ == kCXOpStackEnd) {
      if (operators_.empty()) throw cxSyntaxError{15};
      auto* bottom = static_cast<CXOperatorNode*>(operators_.back().get());
      if (bottom->code_ != kCXOpStackStart) throw cxSyntaxError{15};
      operators_.pop_back();
      if (operands_.empty()) throw cxSyntaxError{8};
      if (operands_.size() > 1) throw cxSyntaxError{14};
      return;
    }
    // In "1+" the plus is pushed at depth 1 and the end still finds one operand, which gives error
    // 5.
    pending->depth_ = operands_.size();
    operators_.push_back(std::move(pending));
  }
}

void CXFormulaParser::Emit(const CXParseInput& input, CXProgram* program) {
  if (operands_.size() != 1) throw cxSyntaxError{operands_.empty() ? 8 : 14};
  operands_.back()->Emit(input, program);
  operands_.clear();
}

// Kind 4 is a missing left operand, 5 a missing right one, 9 a left operand before a prefix
// operator. Plus and minus may lack the left one, as in -3.
int32_t CXOperatorNode::CheckArity() const {
  const bool left = left_ != nullptr, right = right_ != nullptr;
  if ((code_ >= kCXOpEqual && code_ <= kCXOpLessEqual) || (code_ >= kCXOpOr && code_ <= kCXOpAnd)) {
    if (!left) return 4;
    if (!right) return 5;
  } else if (code_ == kCXOpPlus || code_ == kCXOpMinus) {
    if (!right) return 5;
  } else if (code_ >= kCXOpNot && code_ <= kCXOpPrefixMinus) {
    if (left) return 9;
    if (!right) return 5;
  }
  return 0;
}

// Operands come first, then the marker, then the operator's token start. With number tokens of
// five units, =1+2 has its tokens at 0, 1, 6, 7 and 12 and gives 1, 7, -3, 6.
void CXOperatorNode::Emit(const CXParseInput& input, CXProgram* program) {
  int16_t count = 0;
  if (left_) left_->Emit(input, program), ++count;
  if (right_) right_->Emit(input, program), ++count;
  program->Append(int16_t(-(count + 1)));
  program->Append(input.sequence[position_]);
}

void CXOperandNode::Emit(const CXParseInput& input, CXProgram* program) { program->Append(input.sequence[position_]); }

// A name without parentheses and one with empty parentheses both become a call without arguments.
void CXCallNode::Parse(const CXParseInput& input, int32_t* position) {
  ++*position;
  if (CodeAt(input, *position) != kCXOpOpen) return;
  ++*position;
  if (CodeAt(input, *position) == kCXOpClose) {
    ++*position;
    return;
  }
  while (true) {
    arguments_.push_back(std::make_unique<CXFormulaParser>());
    // The count marker -(n+1) must not read as the end or skip entries.
    if (arguments_.size() > size_t(kCXMostArguments)) throw cxEncodeError{};
    arguments_.back()->Parse(input, position, false, true);
    const int16_t code = CodeAt(input, *position);
    ++*position;
    if (code == kCXOpClose) break;
    if (code != kCXOpSeparator) throw cxSyntaxError{13};
  }
  if (code_ == kCXOpFunctionBase + kCXFnIf && arguments_.size() != 3) throw cxSyntaxError{arguments_.size() < 3 ? 8 : 14};
}

void CXCallNode::Emit(const CXParseInput& input, CXProgram* program) {
  const int16_t index = input.sequence[position_];
  if (code_ == kCXOpFunctionBase + kCXFnIf) {
    // Checked again because Parse returns before its own test when the call has no arguments.
    if (arguments_.size() != 3) throw cxSyntaxError{arguments_.size() < 3 ? 8 : 14};
    // condition, -2, IF, K1, else code, -2000, K2, then code.
    CXProgram elseCode, thenCode;
    std::vector<int16_t>& entries = program->Entries();
    arguments_[0]->Emit(input, program);
    arguments_[2]->Emit(input, &elseCode);
    arguments_[1]->Emit(input, &thenCode);
    program->Append(-2);
    program->Append(index);
    // Both distances count from their own entry: K1 leads to the then code, K2 past it. With one
    // entry in each branch, K1 is 4 and K2 is 2. Being relative, they stay right when a nested IF
    // is copied.
    program->Append(int16_t(elseCode.Count() + 3));
    for (int16_t e : elseCode.Entries()) program->Append(e);
    program->Append(kCXPostfixSkip);
    program->Append(int16_t(thenCode.Count() + 1));
    for (int16_t e : thenCode.Entries()) program->Append(e);
    (void)entries;
    return;
  }
  // Arguments are written last to first, unlike the operands of an operator: f(a;b) gives b, a,
  // -3, f.
  for (auto it = arguments_.rbegin(); it != arguments_.rend(); ++it) (*it)->Emit(input, program);
  program->Append(int16_t(-(int32_t(arguments_.size()) + 1)));
  program->Append(index);
}

// On failure the postfix stays empty and the error holds the syntax kind, or the encode error for
// anything else thrown.
bool BuildFormulaPostfix(const std::vector<int16_t>& tokens, const std::vector<int16_t>& positions,
                         std::vector<int16_t>* postfix, int32_t* error) {
  postfix->clear();
  *error = 0;
  try {
    CXParseInput input{tokens.data(), positions.data(), int32_t(positions.size())};
    CXFormulaParser parser;
    // Token 0 is the start token, which belongs to no expression.
    int32_t position = 1;
    parser.Parse(input, &position, false, false);
    CXProgram program;
    parser.Emit(input, &program);
    // Pushed directly, since Append would refuse it in the last slot that it keeps free for this
    // entry.
    program.Entries().push_back(kCXPostfixEnd);
    *postfix = std::move(program.Entries());
    return true;
  } catch (const cxSyntaxError& e) {
    *error = e.kind;
  } catch (...) {
    *error = kCXFormulaEncodeError;
  }
  return false;
}
