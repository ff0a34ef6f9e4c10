// Methods run through the whole path: the parser's tokens, the interpreter's
// parse of each command's parameters by the program's syntax graphs, and the
// command library's dispatcher with its real commands (yields do nothing).
#pragma once

#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "language/interpreter/builtin_dispatch.h"
#include "tests/language/interpreter/executor_fixture.h"

class LibraryMethodTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    InstallCommandDispatcher(nullptr);
    InstallCommandLibrary();
    SetCommandYield([] {});
  }
  void TearDown() override {
    SetCommandYield(nullptr);
    InstallBuiltInCommandDispatcher(nullptr);
    ExecutorTest::TearDown();
  }
};
