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
  // A process variable made by the caller (a type the language's literals
  // cannot give, a longint or a fixed-length string).
  template <typename Make>
  static void SetVariableTo(const char* name, Make make) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    make(&v);
    SetProcessVariable(P(name), &v);
  }
  void TearDown() override {
    SetCommandYield(nullptr);
    InstallBuiltInCommandDispatcher(nullptr);
    ExecutorTest::TearDown();
  }
};
