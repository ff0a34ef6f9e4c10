// The expression-tree builder: an operator-precedence parser over the token
// units, a parser object per parenthesised expression and per call
// argument, and the nodes that write the postfix program.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct CXParseInput {
  const int16_t* tokens;
  const int16_t* sequence;  // token start positions, one per token
  int32_t sequenceCount;
};

// The program being written; a program that would pass its work array
// (4096 entries with the end entry) is an encoding failure.
class CXProgram {
 public:
  void Append(int16_t entry);
  int32_t Count() const { return int32_t(entries_.size()); }
  std::vector<int16_t>& Entries() { return entries_; }

 private:
  std::vector<int16_t> entries_;
};

class CXParseNode {
 public:
  virtual ~CXParseNode() = default;
  virtual void Emit(const CXParseInput& input, CXProgram* program) = 0;
  virtual void Parse(const CXParseInput& input, int32_t* position) = 0;
};

class CXFormulaParser : public CXParseNode {
 public:
  // One expression from *position; the token that ended it is not taken.
  void Parse(const CXParseInput& input, int32_t* position) override { Parse(input, position, false, false); }
  void Parse(const CXParseInput& input, int32_t* position, bool inParentheses, bool inArguments);
  void Emit(const CXParseInput& input, CXProgram* program) override;

 private:
  std::vector<std::unique_ptr<CXParseNode>> operands_;
  std::vector<std::unique_ptr<CXParseNode>> operators_;
};

class CXOperatorNode : public CXParseNode {
 public:
  CXOperatorNode(int32_t code, int32_t position, bool hasLeft) : code_(code), position_(position), hasLeft_(hasLeft) {}
  void Emit(const CXParseInput& input, CXProgram* program) override;
  void Parse(const CXParseInput&, int32_t*) override {}
  // The arity rules: 0 when well formed, else the syntax error's kind.
  int32_t CheckArity() const;

  int32_t code_;
  int32_t position_;
  bool hasLeft_;
  size_t depth_ = 0;  // operands on the stack when the operator was pushed
  std::unique_ptr<CXParseNode> left_, right_;
};

class CXOperandNode : public CXParseNode {
 public:
  CXOperandNode(int32_t code, int32_t position) : code_(code), position_(position) {}
  void Emit(const CXParseInput& input, CXProgram* program) override;
  void Parse(const CXParseInput&, int32_t* position) override { ++*position; }

 private:
  int32_t code_;
  int32_t position_;
};

class CXCallNode : public CXParseNode {
 public:
  CXCallNode(int32_t code, int32_t position) : code_(code), position_(position) {}
  void Emit(const CXParseInput& input, CXProgram* program) override;
  void Parse(const CXParseInput& input, int32_t* position) override;

 private:
  int32_t code_;
  int32_t position_;
  std::vector<std::unique_ptr<CXFormulaParser>> arguments_;
};

// The node for the token at the position, or null for an operator.
std::unique_ptr<CXParseNode> MakeOperandNode(const CXParseInput& input, int32_t position);
