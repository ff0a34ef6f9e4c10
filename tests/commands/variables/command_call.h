// Runs one command the way the dispatcher does: a frame over a parameter
// list of values and tokens, inside a method context so that run-time errors
// are reported. The fixture gives each test a clean single-process language
// state and helpers to set and read process variables.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "commands/dispatch/command_frame.h"
#include "foundation/text/error_reporting.h"
#include "language/interpreter/execution_context.h"
#include "language/tokens/token.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"

struct PStr {
  unsigned char b[256];
  explicit PStr(const std::string& s) {
    b[0] = uint8_t(s.size() > 255 ? 255 : s.size());
    std::memcpy(b + 1, s.data(), b[0]);
  }
  operator ConstStringPtr() const { return b; }
};

inline std::string Str(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A parameter list; values given to it are its own and released at the end.
class CommandCall {
 public:
  CommandCall() = default;
  CommandCall(const CommandCall&) = delete;
  CommandCall& operator=(const CommandCall&) = delete;
  ~CommandCall() {
    for (TaggedValue& v : values_) ClearValue(&v);
  }
  CommandCall& Var(const std::string& name, int32_t element = -1, uint8_t scope = kScopeProcess) {
    Token& t = tokens_.emplace_back();
    InitToken(&t, kTokenVariable);
    t.second = 1;
    SetTokenName(&t, PStr(name));
    SetTokenElementIndex(&t, element);
    SetTokenScope(&t, scope);
    params_.push_back(&t);
    return *this;
  }
  CommandCall& Keyword(uint8_t code) {
    Token& t = tokens_.emplace_back();
    InitToken(&t, kTokenOperator);
    t.second = 1;
    SetTokenCode(&t, code);
    params_.push_back(&t);
    return *this;
  }
  CommandCall& Parameter(int16_t number) {
    Token& t = tokens_.emplace_back();
    InitToken(&t, kTokenParameter);
    SetTokenNumber(&t, number);
    params_.push_back(&t);
    return *this;
  }
  CommandCall& Value(const TaggedValue& value) {
    params_.push_back(&values_.emplace_back(value));
    return *this;
  }
  CommandCall& Long(int32_t n) {
    TaggedValue v;
    MakeLongintValue(&v, n);
    return Value(v);
  }
  CommandCall& Real(double d) {
    TaggedValue v;
    MakeRealValue(&v, d);
    return Value(v);
  }
  CommandCall& Text(const std::string& s) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    SetValueText(&v, PStr(s));
    return Value(v);
  }
  // Runs the command; a function's result lands in result().
  void Run(CommandImplementation command, uint8_t resultTag = kTagReal) {
    CommandFrame frame{};
    MakeUndefinedValue(&result_);
    result_.tag = resultTag;
    frame.result = &result_;
    frame.parameters = params_.data();
    frame.count = int16_t(params_.size());
    frame.savedContext = ExecutionContext;
    command(&frame);
  }
  const TaggedValue& result() const { return result_; }

 private:
  std::deque<Token> tokens_;
  std::deque<TaggedValue> values_;
  std::vector<void*> params_;
  TaggedValue result_{};
};

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    InitMethodContext(&context_);
    previous_ = EnterContext(&context_);
  }
  void TearDown() override {
    RestoreContext(previous_);
    ReleaseMethodContext(&context_);
    Reset();
  }
  static void Reset() {
    ClearVariableTable(&CurrentLanguageState()->variables);
    ClearVariableTable(&InterprocessVariables);
    InitLanguageState(CurrentLanguageState());
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
  }
  // The process variable's value, shared with it (do not release).
  static TaggedValue Get(const std::string& name) {
    TaggedValue v;
    GetProcessVariable(PStr(name), &v);
    return v;
  }
  // Gives the value's handles to the variable, releasing its old value.
  static void Set(const std::string& name, TaggedValue value) {
    TaggedValue old = Get(name);
    ClearValue(&old);
    SetProcessVariable(PStr(name), &value);
  }
  static void SetLong(const std::string& name, int32_t n) {
    TaggedValue v;
    MakeLongintValue(&v, n);
    Set(name, v);
  }
  static void SetText(const std::string& name, const std::string& text) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    SetValueText(&v, PStr(text));
    Set(name, v);
  }
  // A longint array of the given elements (1..n).
  static void SetLongArray(const std::string& name, const std::vector<int32_t>& elements) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    ResizeArrayValue(&v, kTagLongintArray, 0, 0);
    for (int32_t e : elements) ValueArrayAppendNumber(&v, e);
    Set(name, v);
  }
  static std::vector<double> Numbers(const std::string& name) {
    TaggedValue v = Get(name);
    std::vector<double> out;
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) out.push_back(ValueArrayGetNumber(&v, i));
    return out;
  }
  static std::vector<std::string> Texts(const std::string& name) {
    TaggedValue v = Get(name);
    std::vector<std::string> out;
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) {
      Str255 s;
      ValueArrayGetText(&v, i, 255, s);
      out.push_back(Str(s));
    }
    return out;
  }
  static std::string TextOf(const TaggedValue& v) {
    Str255 s;
    GetValueString(&v, s);
    return Str(s);
  }

  MethodContext context_{};
  MethodContext* previous_ = nullptr;
};
