// Executor tests' fixture: the parser's structure in a sandbox, project
// methods written from text into the structure file, a method text run
// through ExecuteMethod, and a fake command that declares longint arrays.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "language/interpreter/debug_hooks.h"
#include "language/interpreter/eval.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/executor.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/interpreter/method_calls.h"
#include "language/parser/method_names.h"
#include "language/tokens/method_store.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "tests/language/parser/parser_fixture.h"

class ExecutorTest : public ParserTest {
 protected:
  void SetUp() override {
    ParserTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    // The fake command and the method names are this fixture's: later suites
    // in the same process run the real command library.
    InstallCommandDispatcher(nullptr);
    InstallMethodNameLookup(nullptr);
    InstallEvalHooks(nullptr);  // running a method installs the executor's
    ForgetProjectMethods();
    FreeHandle(methodList());
    methodList() = nullptr;
    ParserTest::TearDown();
  }
  // The list handed to UseProjectMethodList stays the fixture's.
  static Handle& methodList() {
    static Handle list = nullptr;
    return list;
  }
  static void Reset() {
    ClearVariableTable(&CurrentLanguageState()->variables);
    InitLanguageState(CurrentLanguageState());
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
    ErrorMethodDepth = 0;
    ErrorMethodHandled = 0;
    CurrentMethodNumber = 0;
    StackMarginReduction = 0;
    ExecutionContext = nullptr;
    InstallDebugHooks(nullptr);
    InstallProcessPort(nullptr);
    InstallCommandDispatcher(DeclareLongintArray);
    InstallMethodNameLookup(ProjectMethodName);
    commands().clear();
  }
  // The parser learns the project methods' names from the method list.
  static bool ProjectMethodName(ConstStringPtr name, Str255 spelled) {
    MethodEntry entry;
    int16_t n = FindMethodByName(ProjectMethods, ProjectMethodCount, name, 1);
    if (n <= 0 || !GetMethodEntry(ProjectMethods, n, &entry)) return false;
    std::memcpy(spelled, entry.name, size_t(entry.name[0]) + 1);
    return true;
  }

  static std::vector<int16_t>& commands() {
    static std::vector<int16_t> seen;
    return seen;
  }
  // Any command: notes its number; with (variable; n) makes the variable a
  // longint array of n elements.
  static int16_t DeclareLongintArray(TokenStream block, int32_t start, int32_t end, TaggedValue*) {
    Token command, paren, name, separator;
    int32_t at = start;
    ReadToken(block, &command, &at);
    commands().push_back(TokenNumber(command));
    ReadToken(block, &paren, &at);
    ReadToken(block, &name, &at);
    ReadToken(block, &separator, &at);
    if (paren.kind != kTokenOpenParen || separator.kind != kTokenSeparator) return 0;
    TaggedValue count;
    if (EvaluateExpression(block, at, ExpressionEnd(block, at, end), &count) != 0) return LastRuntimeError;
    TaggedValue array;
    MakeUndefinedValue(&array);
    DeclareArray(&array, kTagLongint, int32_t(ValueReal(&count)), false, 0);
    SetProcessVariable(TokenName(name), &array);
    return 0;
  }

  static std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r";
    return text;
  }
  static Handle Parse(const std::string& text) {
    Handle blocks = nullptr;
    std::vector<LineProblem> problems;
    EXPECT_EQ(ParseMethodText(nullptr, Bytes(text), int32_t(text.size()), &blocks, &problems), 0);
    EXPECT_TRUE(problems.empty()) << text << " line " << problems[0].line << " code "
                                  << problems[0].code;
    return blocks;
  }

  // Project methods, named and written in order (numbers from 1). Names are
  // listed first so that calls between them parse.
  static void Methods(const std::vector<std::pair<std::string, std::string>>& methods) {
    std::vector<int16_t> ids(methods.size(), 0);
    UseList(methods, ids);
    for (size_t i = 0; i < methods.size(); ++i) {
      Handle blocks = Parse(methods[i].second);
      ASSERT_EQ(SaveFormCCQZ(StructureFileRefNum, &ids[i], blocks,
                             int16_t(StatementCount(blocks)), nullptr),
                0);
      DisposeStatementBlocks(blocks);
    }
    UseList(methods, ids);
  }
  static void UseList(const std::vector<std::pair<std::string, std::string>>& methods,
                      const std::vector<int16_t>& ids) {
    Handle list = AllocZeroedHandle(int32_t(methods.size()) * kMethodEntrySize);
    for (size_t i = 0; i < methods.size(); ++i) {
      uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + i * kMethodEntrySize;
      entry[0] = uint8_t(methods[i].first.size());
      std::memcpy(entry + 1, methods[i].first.data(), entry[0]);
      std::memcpy(entry + 32, &ids[i], 2);
    }
    ForgetProjectMethods();
    if (methodList() != nullptr) FreeHandle(methodList());
    methodList() = list;
    ASSERT_EQ(UseProjectMethodList(list), 0);
  }

  // Runs a method text; answers its $0.
  static TaggedValue Run(const std::string& text) {
    Handle blocks = Parse(text);
    Handle result = AllocZeroedHandle(kTaggedValueSize);
    MakeUndefinedValue(reinterpret_cast<TaggedValue*>(*result));
    ExecuteMethod(blocks, int16_t(StatementCount(blocks)), nullptr, nullptr, nullptr, 0, 0, 0,
                  nullptr, 0, result, 0);
    TaggedValue out;
    std::memcpy(&out, *result, sizeof(TaggedValue));
    FreeHandle(result);
    DisposeStatementBlocks(blocks);
    return out;
  }
  static double Number(const TaggedValue& v) {
    switch (v.tag) {
      case kTagReal: return ValueReal(&v);
      case kTagLongint: return ValueLongint(&v);
      default: ADD_FAILURE() << "tag " << int(v.tag); return 0;
    }
  }
  static double Variable(const char* name) {
    TaggedValue v;
    P n(name);
    GetProcessVariable(n, &v);
    return Number(v);
  }
  static std::string Text(const TaggedValue& v) {
    uint8_t s[256] = {};
    GetValueString(&v, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  static void InstallErrorMethod(const char* name) {
    LanguageState* state = CurrentLanguageState();
    state->errorMethodInstalled = 1;
    P n(name);
    std::memcpy(state->errorMethodName, n.s, n.s[0] + 1);
  }

  // A PString from a C string.
  struct P {
    uint8_t s[256];
    explicit P(const char* text) {
      s[0] = uint8_t(std::strlen(text));
      std::memcpy(s + 1, text, s[0]);
    }
    operator ConstStringPtr() const { return s; }
  };
};
