// Methods run through the whole path: the parser's tokens, the interpreter's
// parse of each command's parameters by the program's syntax graphs, and the
// command library's dispatcher with its real commands.
#include <gtest/gtest.h>

#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "language/interpreter/builtin_dispatch.h"
#include "language/interpreter/command_calls.h"
#include "tests/language/interpreter/executor_fixture.h"

class CallsEndToEndTest : public ExecutorTest {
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

TEST_F(CallsEndToEndTest, AMethodWithArraysLoopsAndCasesRuns) {
  TaggedValue result = Run(Lines({"ARRAY LONGINT(aVals;5)", "For ($i;1;5)", "aVals{$i}:=$i*$i", "End for",
                                  "$sum:=0", "$i:=1", "While ($i<=5)", "If (aVals{$i}>4)",
                                  "$sum:=$sum+aVals{$i}", "Else", "$sum:=$sum-1", "End if", "$i:=$i+1",
                                  "End while", "Case of", ": ($sum=48)", "vNote:=\"ok\"", "Else",
                                  "vNote:=\"bad\"", "End case", "SORT ARRAY(aVals;<)",
                                  "$0:=$sum+SIZE OF ARRAY(aVals)+aVals{1}"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Number(result), 48 + 5 + 25);
  TaggedValue note;
  GetProcessVariable(P("vNote"), &note);
  EXPECT_EQ(Text(note), "ok");
}

TEST_F(CallsEndToEndTest, FunctionsAnswerInsideExpressionsAndBadParametersStopTheMethod) {
  TaggedValue result = Run(Lines({"vX:=1", "vP:=GET POINTER(\"vX\")",
                                  "If (NOT(IS NIL POINTER(vP)))", "$0:=TYPE(vX)", "End if",
                                  "vU:=IS UNDEFINED(vNeverSet)"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Number(result), kTagReal);
  TaggedValue undefined;
  GetProcessVariable(P("vU"), &undefined);
  EXPECT_EQ(undefined.tag, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&undefined), 1);

  Run(Lines({"vRan:=1", "vB:=NOT(1)", "vRan:=2"}));
  EXPECT_EQ(LastRuntimeError, kErrParameterKind);
  EXPECT_EQ(Variable("vRan"), 1);
}
