// Record commands on a real data file: the query tests' People table with
// its generated people, the command library installed, a clean language
// state and a method context (so run-time errors are reported), and
// field-reference tokens with a subtable path.
#pragma once

#include <gtest/gtest.h>

#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/variables/language_state.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "tests/commands/dispatch/dispatch_fixture.h"
#include "tests/engine/queries/queries_fixture.h"

class RecordCommandsTest : public QueriesTest {
 protected:
  void SetUp() override {
    QueriesTest::SetUp();
    ResetLanguage();
    InstallCommandLibrary();
    SetCommandYield([] {});
    InitMethodContext(&context_);
    previous_ = EnterContext(&context_);
  }
  void TearDown() override {
    RestoreContext(previous_);
    ReleaseMethodContext(&context_);
    ResetLanguage();
    SetCommandYield(nullptr);
    QueriesTest::TearDown();
  }
  static void ResetLanguage() {
    ClearVariableTable(&CurrentLanguageState()->variables);
    InitLanguageState(CurrentLanguageState());
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
  }
  static int16_t TakeError() {
    int16_t e = LastRuntimeError;
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
    return e;
  }
  // A field of a subtable of People: [People]Kids'field.
  static Token KidsField(int16_t field) {
    Token t;
    InitToken(&t, kTokenField);
    uint16_t path[1] = {uint16_t(kKids)};
    SetTokenFieldRef(&t, uint16_t(field), kPeople, 1, path);
    return t;
  }

  MethodContext context_{};
  MethodContext* previous_ = nullptr;
};
