#include "plugins/qzview/formula/cx_formula_parser.h"

#include "plugins/qzview/formula/cx_formula.h"

namespace {

int16_t CodeAt(const CXParseInput& input, int32_t position) {
  if (position < 0 || position >= input.sequenceCount) return kOpEnd;
  return input.tokens[input.sequence[position]];
}

int16_t Priority(int32_t code) {
  if (code == kOpStackStart) return 1;
  if (code == kOpStackEnd) return 2;
  if (code >= kOpEqual && code <= kOpLessEqual) return 3;
  if (code >= kOpPlus && code <= kOpOr) return 4;
  if (code >= kOpPower && code <= kOpAnd) return 5;
  if (code >= kOpPercent && code <= kOpPrefixMinus) return 6;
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
  if (code == kOpOpen) return std::make_unique<CXFormulaParser>();
  if (code == kOpCopyrightName || code == kOpMethod || (code > kOpFunctionBase && code <= kOpLastFunction) ||
      (code > kOpCommandBase && code <= kOpLastCommand))
    return std::make_unique<CXCallNode>(code, position);
  if ((code >= kOpTrue && code <= kOpTime) || (code >= kOpName && code <= kOpUnderscoreName))
    return std::make_unique<CXOperandNode>(code, position);
  return nullptr;
}

void CXFormulaParser::Parse(const CXParseInput& input, int32_t* position, bool inParentheses, bool inArguments) {
  operators_.push_back(std::make_unique<CXOperatorNode>(kOpStackStart, *position, false));
  bool afterOperand = false;
  while (true) {
    const int16_t code = CodeAt(input, *position);
    if (code == kOpOpen) {
      ++*position;
      auto nested = std::make_unique<CXFormulaParser>();
      CXFormulaParser* inner = nested.get();
      operands_.push_back(std::move(nested));
      if (afterOperand) throw cxSyntaxError{1};
      inner->Parse(input, position, true, false);
      if (CodeAt(input, *position) != kOpClose) throw cxSyntaxError{7};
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
    if (code == kOpPercent) {
      if (operands_.empty()) throw cxSyntaxError{4};
      auto node = std::make_unique<CXOperatorNode>(kOpPercent, *position, true);
      ++*position;
      node->left_ = std::move(operands_.back());
      operands_.pop_back();
      operands_.push_back(std::move(node));
      afterOperand = true;
      continue;
    }
    int32_t op = code;
    if ((inParentheses && code == kOpClose) || (inArguments && (code == kOpSeparator || code == kOpClose)) ||
        (!inParentheses && !inArguments && code == kOpEnd))
      op = kOpStackEnd;
    else if (code < kOpStackStart || code > kOpPrefixMinus || code == kOpStackStart || code == kOpStackEnd)
      throw cxSyntaxError{13};
    auto pending = std::make_unique<CXOperatorNode>(op, *position, afterOperand);
    if (op != kOpStackEnd) ++*position;
    afterOperand = false;
    // Reduce while the new operator does not bind tighter than the top.
    while (true) {
      if (operators_.empty()) throw cxSyntaxError{15};
      std::unique_ptr<CXParseNode> top = std::move(operators_.back());
      operators_.pop_back();
      auto* topOp = static_cast<CXOperatorNode*>(top.get());
      if (Priority(pending->code_) > Priority(topOp->code_) || topOp->code_ == kOpStackStart) {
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
    if (pending->code_ == kOpStackEnd) {
      if (operators_.empty()) throw cxSyntaxError{15};
      auto* bottom = static_cast<CXOperatorNode*>(operators_.back().get());
      if (bottom->code_ != kOpStackStart) throw cxSyntaxError{15};
      operators_.pop_back();
      if (operands_.empty()) throw cxSyntaxError{8};
      if (operands_.size() > 1) throw cxSyntaxError{14};
      return;
    }
    pending->depth_ = operands_.size();
    operators_.push_back(std::move(pending));
  }
}

void CXFormulaParser::Emit(const CXParseInput& input, CXProgram* program) {
  if (operands_.size() != 1) throw cxSyntaxError{operands_.empty() ? 8 : 14};
  operands_.back()->Emit(input, program);
  operands_.clear();
}

int32_t CXOperatorNode::CheckArity() const {
  const bool left = left_ != nullptr, right = right_ != nullptr;
  if ((code_ >= kOpEqual && code_ <= kOpLessEqual) || (code_ >= kOpOr && code_ <= kOpAnd)) {
    if (!left) return 4;
    if (!right) return 5;
  } else if (code_ == kOpPlus || code_ == kOpMinus) {
    if (!right) return 5;
  } else if (code_ >= kOpNot && code_ <= kOpPrefixMinus) {
    if (left) return 9;
    if (!right) return 5;
  }
  return 0;
}

void CXOperatorNode::Emit(const CXParseInput& input, CXProgram* program) {
  int16_t count = 0;
  if (left_) left_->Emit(input, program), ++count;
  if (right_) right_->Emit(input, program), ++count;
  program->Append(int16_t(-(count + 1)));
  program->Append(input.sequence[position_]);
}

void CXOperandNode::Emit(const CXParseInput& input, CXProgram* program) { program->Append(input.sequence[position_]); }

void CXCallNode::Parse(const CXParseInput& input, int32_t* position) {
  ++*position;
  if (CodeAt(input, *position) != kOpOpen) return;
  ++*position;
  if (CodeAt(input, *position) == kOpClose) {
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
    if (code == kOpClose) break;
    if (code != kOpSeparator) throw cxSyntaxError{13};
  }
  if (code_ == kOpFunctionBase + kFnIf && arguments_.size() != 3) throw cxSyntaxError{arguments_.size() < 3 ? 8 : 14};
}

void CXCallNode::Emit(const CXParseInput& input, CXProgram* program) {
  const int16_t index = input.sequence[position_];
  if (code_ == kOpFunctionBase + kFnIf) {
    if (arguments_.size() != 3) throw cxSyntaxError{arguments_.size() < 3 ? 8 : 14};
    // condition, -2, IF, K1, else code, -2000, K2, then code.
    CXProgram elseCode, thenCode;
    std::vector<int16_t>& entries = program->Entries();
    arguments_[0]->Emit(input, program);
    arguments_[2]->Emit(input, &elseCode);
    arguments_[1]->Emit(input, &thenCode);
    program->Append(-2);
    program->Append(index);
    program->Append(int16_t(elseCode.Count() + 3));
    for (int16_t e : elseCode.Entries()) program->Append(e);
    program->Append(kPostfixSkip);
    program->Append(int16_t(thenCode.Count() + 1));
    for (int16_t e : thenCode.Entries()) program->Append(e);
    (void)entries;
    return;
  }
  for (auto it = arguments_.rbegin(); it != arguments_.rend(); ++it) (*it)->Emit(input, program);
  program->Append(int16_t(-(int32_t(arguments_.size()) + 1)));
  program->Append(index);
}

bool BuildFormulaPostfix(const std::vector<int16_t>& tokens, const std::vector<int16_t>& positions,
                         std::vector<int16_t>* postfix, int32_t* error) {
  postfix->clear();
  *error = 0;
  try {
    CXParseInput input{tokens.data(), positions.data(), int32_t(positions.size())};
    CXFormulaParser parser;
    int32_t position = 1;
    parser.Parse(input, &position, false, false);
    CXProgram program;
    parser.Emit(input, &program);
    program.Entries().push_back(kPostfixEnd);
    *postfix = std::move(program.Entries());
    return true;
  } catch (const cxSyntaxError& e) {
    *error = e.kind;
  } catch (...) {
    *error = kCXFormulaEncodeError;
  }
  return false;
}
