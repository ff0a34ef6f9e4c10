// Whole methods through the command library: a function's result inside an
// expression, keywords, and parameters refused before the command runs.
#include <gtest/gtest.h>

#include "language/interpreter/command_calls.h"
#include "tests/commands/dispatch/library_method_fixture.h"

using CallsEndToEndTest = LibraryMethodTest;

TEST_F(CallsEndToEndTest, AMethodWithArraysLoopsAndCasesRuns) {
  // The squares are 1, 4, 9, 16 and 25. Those above 4 add 50 and the other two take off 1 each, so
  // `$sum` is 48 and the first case is chosen. `<` sorts downwards, which puts 25 in `aVals{1}`;
  // unsorted it would be 1, and the total 54 instead of 78.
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
  // A plain numeral assigned to a variable makes a real, even when it is a whole number such as 1.
  EXPECT_EQ(Number(result), kTagReal);
  TaggedValue undefined;
  GetProcessVariable(P("vU"), &undefined);
  EXPECT_EQ(undefined.tag, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&undefined), 1);

  // `NOT` is given a number where it needs a boolean. `vRan` still being 1 shows that the error
  // ended the method and the third line did not run.
  Run(Lines({"vRan:=1", "vB:=NOT(1)", "vRan:=2"}));
  EXPECT_EQ(LastRuntimeError, kErrParameterKind);
  EXPECT_EQ(Variable("vRan"), 1);
}
