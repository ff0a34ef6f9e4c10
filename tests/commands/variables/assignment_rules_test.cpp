// What an assignment statement does beyond storing: an element write the
// array refuses reaches the error method, a declared variable or parameter
// keeps its type, and OK exists before any command set it.
#include <gtest/gtest.h>

#include "language/interpreter/operators.h"
#include "language/variables/variable_refs.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

using AssignmentRulesTest = LibraryMethodTest;

struct RefusedWrite {
  const char* line;
  int16_t code;
};

TEST_F(AssignmentRulesTest, AnElementWriteTheArrayRefusesStopsTheMethodThroughTheErrorMethod) {
  const RefusedWrite kCases[] = {
      {"$a{4}:=1", 53}, {"aL{10}:=1", 53}, {"aL{-1}:=1", 53}, {"aL{1}:=\"text\"", 53}, {"vNot{1}:=1", 52},
  };
  for (const RefusedWrite& c : kCases) {
    SCOPED_TRACE(c.line);
    Reset();
    InstallCommandDispatcher(nullptr);  // Reset puts the executor tests' own back
    Methods({{"Handler", Lines({"vCode:=ERROR"})}});
    InstallErrorMethod("Handler");
    Run(Lines({"vNot:=5", "ARRAY LONGINT(aL;3)", "ARRAY LONGINT($a;3)", "aL{2}:=7", c.line, "vAfter:=1"}));
    EXPECT_EQ(LastRuntimeError, c.code);
    EXPECT_EQ(Variable("vCode"), c.code);
    TaggedValue after, array;
    GetProcessVariable(P("vAfter"), &after);
    EXPECT_EQ(after.tag, kTagUndefined);
    GetProcessVariable(P("aL"), &array);
    EXPECT_EQ(ValueArraySize(&array), 3);
    TaggedValue second;
    GetArrayElement(&array, 2, -1, &second);
    EXPECT_EQ(Number(second), 7);
  }
}

TEST_F(AssignmentRulesTest, DeclaredVariablesAndParametersKeepTheirType) {
  Methods({{"Keep", Lines({"DECLARE LONGINT($1)", "$1:=2.6", "$0:=$1"})}});
  Run(Lines({"DECLARE LONGINT(vN)", "vN:=7.6", "DECLARE REAL(vR)", "vR:=3", "DECLARE STRING(3;vS)",
             "vS:=\"abcdef\"", "DECLARE TEXT(vT)", "vT:=\"a\"+\"b\"", "vK:=Keep(1)", "vFree:=1",
             "vFree:=\"now a text\""}));
  ASSERT_EQ(LastRuntimeError, 0);
  TaggedValue v;
  GetProcessVariable(P("vN"), &v);
  EXPECT_EQ(v.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&v), 8);
  GetProcessVariable(P("vR"), &v);
  EXPECT_EQ(v.tag, kTagReal);
  GetProcessVariable(P("vS"), &v);
  EXPECT_EQ(v.tag, kTagFixedString);
  EXPECT_EQ(Text(v), "abc");
  GetProcessVariable(P("vT"), &v);
  EXPECT_EQ(Text(v), "ab");
  GetProcessVariable(P("vK"), &v);
  EXPECT_EQ(v.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&v), 3);
  GetProcessVariable(P("vFree"), &v);
  EXPECT_EQ(v.tag, kTagText);

  // A value the declared type cannot take is refused and changes nothing.
  Run(Lines({"vN:=\"text\"", "vRan:=1"}));
  EXPECT_EQ(LastRuntimeError, kErrDeclaredTypeMismatch);
  EXPECT_EQ(Variable("vN"), 8);
}

TEST_F(AssignmentRulesTest, OKExistsFromTheStart) {
  Run(Lines({"vOK:=OK", "vSum:=OK+1"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vOK"), 0);
  EXPECT_EQ(Variable("vSum"), 1);
}

TEST_F(AssignmentRulesTest, TextsBuiltPieceByPieceAreCutAtTheTextLimit) {
  Run(Lines({"vT:=\"\"", "For ($i;1;4000)", "vT:=vT+\"abcdefghij\"", "End for", "vU:=\"x\"", "vU:=vU+1"}));
  EXPECT_EQ(LastRuntimeError, kErrTypeMismatch);
  TaggedValue t;
  GetProcessVariable(P("vT"), &t);
  ASSERT_EQ(t.tag, kTagText);
  ASSERT_EQ(ValueTextLength(&t), kMaxJoinedTextLength);
  EXPECT_EQ(std::string(*ValueTextHandle(&t) + 32760, 7), "abcdefg");
}

}  // namespace
