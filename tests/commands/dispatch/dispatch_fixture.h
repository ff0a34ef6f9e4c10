// Calls commands through DispatchCommand the way the interpreter does: a
// parameter list of values and tokens, the number and result in the shared
// cells, inside a method context so that run-time errors are reported. Each
// test starts from a clean single-process language state, the command
// library installed, and a yield that only counts.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "foundation/text/error_reporting.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/tokens/token.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variables.h"
#include "platform/testkit/sandbox.h"

namespace dispatch_test {

// A length byte followed by at most 255 bytes, with no terminator. Longer input is cut, so 300
// characters become 255. The conversion returns a pointer into the object, so a temporary PStr is
// good only until the end of the full expression that creates it.
struct PStr {
  unsigned char b[256];
  explicit PStr(const std::string& s) {
    b[0] = uint8_t(s.size() > 255 ? 255 : s.size());
    std::memcpy(b + 1, s.data(), b[0]);
  }
  operator ConstStringPtr() const { return b; }
};

inline std::string Str(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A process variable's value, and elements 1..n of an array variable.
inline TaggedValue ProcessVariable(const std::string& name) {
  // The value shares its contents with the variable, so callers read it and must not clear it.
  TaggedValue v;
  GetProcessVariable(PStr(name), &v);
  return v;
}
inline std::vector<double> ArrayNumbers(const std::string& name) {
  TaggedValue v = ProcessVariable(name);
  std::vector<double> out;
  // Elements count from 1, so the loop includes the size itself and leaves element 0 out.
  for (int32_t i = 1; i <= ValueArraySize(&v); ++i) out.push_back(ValueArrayGetNumber(&v, i));
  return out;
}
inline std::vector<std::string> ArrayTexts(const std::string& name) {
  TaggedValue v = ProcessVariable(name);
  std::vector<std::string> out;
  for (int32_t i = 1; i <= ValueArraySize(&v); ++i) {
    Str255 s;
    ValueArrayGetText(&v, i, 255, s);
    out.push_back(Str(s));
  }
  return out;
}

// An inline variable, so the test files that include this header share one counter.
inline int32_t gYields = 0;
inline void CountYield() { ++gYields; }

// A parameter list; the values given to it are its own and released at the end.
class Call {
 public:
  Call() = default;
  // The parameter list points into this object's own storage. A copy would point into the
  // original, and both destructors would release the same values.
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  // Covers only the values given as parameters. The result and the addresses passed through Raw
  // stay the test's to release.
  ~Call() {
    for (TaggedValue& v : values_) ClearValue(&v);
  }
  // An element of -1 stands for the variable as a whole.
  Call& Var(const std::string& name, int32_t element = -1, uint8_t scope = kScopeProcess) {
    Token& t = NewToken(kTokenVariable);
    t.second = 1;
    SetTokenName(&t, PStr(name));
    SetTokenElementIndex(&t, element);
    SetTokenScope(&t, scope);
    return *this;
  }
  Call& Param(int16_t number) {
    SetTokenNumber(&NewToken(kTokenParameter), number);
    return *this;
  }
  Call& Field(uint16_t table, uint16_t field) {
    // The token takes the field before the table, the reverse of this method's own parameters.
    SetTokenFieldRef(&NewToken(kTokenField), field, table, 0, nullptr);
    return *this;
  }
  // Takes over whatever the value owns, so the caller must not clear it afterwards.
  Call& Value(const TaggedValue& value) {
    params_.push_back(&values_.emplace_back(value));
    return *this;
  }
  // A copy of a value that stays the caller's.
  Call& Copy(const TaggedValue& value) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    CopyValue(&value, &v);
    return Value(v);
  }
  Call& Long(int32_t n) {
    TaggedValue v;
    MakeLongintValue(&v, n);
    return Value(v);
  }
  Call& Real(double d) {
    TaggedValue v;
    MakeRealValue(&v, d);
    return Value(v);
  }
  Call& Keyword(uint8_t code) {
    Token& t = NewToken(kTokenOperator);
    t.second = 1;
    SetTokenCode(&t, code);
    return *this;
  }
  Call& Bool(bool b) {
    TaggedValue v;
    MakeBooleanValue(&v, b);
    return Value(v);
  }
  // The text goes through PStr and is therefore cut at 255 bytes, so longer texts need another way
  // in.
  Call& Text(const std::string& s) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    SetValueText(&v, PStr(s));
    return Value(v);
  }
  Call& Alpha(const std::string& s) {
    TaggedValue v;
    MakeAlphaValue(&v, PStr(s));
    return Value(v);
  }
  // The entry is passed on exactly as given. It may be the address of something the caller keeps
  // alive, or a number cast to a pointer.
  Call& Raw(void* address) {
    params_.push_back(address);
    return *this;
  }
  // Dispatches number (negative: without the yield); the result keeps the tag given.
  void Run(int16_t number, uint8_t resultTag = kTagReal) {
    // An earlier result is overwritten without being released, so a result that owns text has to
    // be cleared before the next Run.
    MakeUndefinedValue(&result_);
    result_.tag = resultTag;
    Dispatch(number);
  }
  // Leaves the result as it stands, which lets a test prepare one, for instance a fixed string
  // with a length. The number and result travel in shared cells, so both are set again for each
  // call, and an empty list goes as null with a count of 0.
  void Dispatch(int16_t number) {
    CurrentCommandNumber = number;
    CurrentCommandResult = &result_;
    DispatchCommand(params_.empty() ? nullptr : params_.data(), int16_t(params_.size()));
  }
  TaggedValue& result() { return result_; }

 private:
  Token& NewToken(uint8_t kind) {
    Token& t = tokens_.emplace_back();
    InitToken(&t, kind);
    params_.push_back(&t);
    return t;
  }
  // Deques, because adding at the end leaves references to earlier elements valid. In a vector,
  // growth would move the elements and leave the pointers in params_ dangling.
  std::deque<Token> tokens_;
  std::deque<TaggedValue> values_;
  std::vector<void*> params_;
  TaggedValue result_{};
};

class DispatchTest : public SandboxTest {
 protected:
  // The state is reset before the command library and the counting yield are installed. The method
  // context is entered last, on top of that clean state.
  void SetUp() override {
    SandboxTest::SetUp();
    Reset();
    InstallCommandLibrary();
    SetCommandYield(CountYield);
    gYields = 0;
    InitMethodContext(&context_);
    previous_ = EnterContext(&context_);
  }
  void TearDown() override {
    // The former context is put back before this one is released, so that the current context
    // never points to a released one.
    RestoreContext(previous_);
    ReleaseMethodContext(&context_);
    Reset();
    SetCommandYield(nullptr);
    SandboxTest::TearDown();
  }
  static void Reset() {
    // Values are released first, because InitLanguageState then sets the state up afresh and their
    // contents could no longer be reached.
    ClearValue(&CurrentLanguageState()->newValue);
    ClearVariableTable(&CurrentLanguageState()->variables);
    ClearVariableTable(&InterprocessVariables);
    InitLanguageState(CurrentLanguageState());
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
    ErrorMethodDepth = 0;
  }
  // The process variable's value, shared with it (do not release).
  static TaggedValue Get(const std::string& name) { return ProcessVariable(name); }
  // Gives the value's handles to the variable, releasing its old value.
  static void Set(const std::string& name, TaggedValue value) {
    // The fetched value shares its contents with the variable, so clearing it releases what the
    // variable held. The new value must be stored straight afterwards, since the variable refers
    // to released contents until then.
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
  static void SetArray(const std::string& name, uint8_t tag, const std::vector<int32_t>& elements,
                       int16_t stringLength = 0) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    // Starts with no elements so that the appends below give exactly the listed ones. The string
    // length matters only for fixed-string arrays.
    EXPECT_EQ(ResizeArrayValue(&v, tag, 0, stringLength), 0);
    for (int32_t e : elements) {
      // Text arrays receive the numbers as decimal text, so 7 becomes "7".
      if (tag == kTagTextArray || tag == kTagFixedStringArray)
        ValueArrayAppendText(&v, PStr(std::to_string(e)));
      else
        ValueArrayAppendNumber(&v, e);
    }
    Set(name, v);
  }
  static void SetLongArray(const std::string& name, const std::vector<int32_t>& elements) {
    SetArray(name, kTagLongintArray, elements);
  }
  static std::vector<double> Numbers(const std::string& name) { return ArrayNumbers(name); }
  static std::vector<std::string> Texts(const std::string& name) { return ArrayTexts(name); }
  static double Number(const std::string& name) {
    TaggedValue v = Get(name);
    return ValueAsNumber(&v);
  }
  static int32_t Count(const std::string& name) {
    TaggedValue v = Get(name);
    return ValueArraySize(&v);
  }
  static std::string TextOf(const TaggedValue& v) {
    Str255 s;
    GetValueString(&v, s);
    return Str(s);
  }
  // Runs the error-raising test fresh for the next case.
  static int16_t TakeError() {
    // Reading also clears, so a second call in a row returns 0 and one expected error cannot be
    // taken for the next.
    int16_t e = LastRuntimeError;
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
    return e;
  }

  // Entered in SetUp and left in TearDown, so tests may change its fields or allocate method
  // parameters on it in between.
  MethodContext context_{};
  MethodContext* previous_ = nullptr;
};

}  // namespace dispatch_test
