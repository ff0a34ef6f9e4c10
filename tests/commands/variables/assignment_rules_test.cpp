// What an assignment statement does beyond storing: an element write the
// array refuses reaches the error method, a declared variable or parameter
// keeps its type, and OK exists before any command set it.
#include <gtest/gtest.h>

#include "language/interpreter/compiled_lines.h"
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

// Every scalar declaration of the result and of a parameter, then a
// constant of another kind: the value converts to the declared type or the
// method stops with the type error, from the tokens and from the compiled
// lines alike (the call repeats so that the kept call runs too).
TEST_F(AssignmentRulesTest, DeclaredResultAndParametersConvertWhatTheyAreGiven) {
  struct Case {
    const char* declaration;  // with "$n" for the parameter
    const char* constant;
    int16_t error;
    uint8_t tag;
    const char* value;  // a number or a text
  };
  const Case kCases[] = {
      {"DECLARE LONGINT($n)", "7.6", 0, kTagLongint, "8"},
      {"DECLARE LONGINT($n)", "7", 0, kTagLongint, "7"},
      {"DECLARE LONGINT($n)", "?00:01:00?", 0, kTagLongint, "60"},
      {"DECLARE LONGINT($n)", "\"7\"", kErrDeclaredTypeMismatch, 0, ""},
      {"DECLARE REAL($n)", "0x0007", 0, kTagReal, "7"},
      {"DECLARE REAL($n)", "!01/02/2001!", kErrDeclaredTypeMismatch, 0, ""},
      {"DECLARE TIME($n)", "7.6", 0, kTagTime, "8"},
      {"DECLARE INT64($n)", "7.6", 0, kTagEightByte, "8"},
      {"DECLARE BOOLEAN($n)", "2", 0, kTagBoolean, "1"},
      {"DECLARE TEXT($n)", "7", kErrDeclaredTypeMismatch, 0, ""},
      {"DECLARE STRING(3;$n)", "\"abcdef\"", 0, kTagFixedString, "abc"},
      {"DECLARE STRING(3;$n)", "7", kErrDeclaredTypeMismatch, 0, ""},
      {"DECLARE DATE($n)", "7", kErrDeclaredTypeMismatch, 0, ""},
      {"DECLARE DATE($n)", "\"x\"", kErrDeclaredTypeMismatch, 0, ""},
  };
  auto shown = [](const TaggedValue& v) {
    if (v.tag == kTagText || v.tag == kTagFixedString) return Text(v);
    if (v.tag == kTagBoolean) return std::to_string(int(ValueBoolean(&v)));
    char s[32];
    std::snprintf(s, sizeof s, "%g", ValueAsNumber(&v));
    return std::string(s);
  };
  for (const Case& c : kCases) {
    for (int n = 0; n <= 1; ++n) {
      const std::string slot = "$" + std::to_string(n);
      std::string declaration = c.declaration;
      declaration.replace(declaration.find("$n"), 2, slot);
      std::vector<std::string> body = {declaration, slot + ":=" + c.constant, "vAfter:=vAfter+1"};
      if (n == 1) body.push_back("$0:=$1");
      for (bool compiled : {false, true}) {
        SCOPED_TRACE(declaration + " " + slot + ":=" + c.constant + (compiled ? " compiled" : " tokens"));
        Reset();
        InstallCommandDispatcher(nullptr);
        UseCompiledLines(compiled);
        Methods({{"Typed", Lines(body)}});
        Run(Lines({"vAfter:=0", "For ($i;1;3)", n == 0 ? "vR:=Typed" : "vR:=Typed(0)", "End for"}));
        UseCompiledLines(true);
        EXPECT_EQ(LastRuntimeError, c.error);
        TaggedValue after, result;
        GetProcessVariable(P("vAfter"), &after);
        GetProcessVariable(P("vR"), &result);
        if (c.error != 0) {
          EXPECT_EQ(ValueAsNumber(&after), 0) << "the method stops at the refused assignment";
          continue;
        }
        EXPECT_EQ(ValueAsNumber(&after), 3);
        EXPECT_EQ(result.tag, c.tag);
        EXPECT_EQ(result.flag, 0) << "the declared mark stays with the method";
        EXPECT_EQ(shown(result), c.value);
      }
    }
  }
}

TEST_F(AssignmentRulesTest, ADeclaredParameterPassedOnArrivesUndeclared) {
  Methods({{"Pass", Lines({"DECLARE LONGINT($1)", "$0:=Free($1)"})}, {"Free", Lines({"$1:=\"text\"", "$0:=$1"})}});
  for (bool compiled : {false, true}) {
    SCOPED_TRACE(compiled ? "compiled" : "tokens");
    Reset();
    InstallCommandDispatcher(nullptr);
    UseCompiledLines(compiled);
    Run(Lines({"For ($i;1;3)", "vR:=Pass(1)", "End for"}));
    UseCompiledLines(true);
    EXPECT_EQ(LastRuntimeError, 0);
    TaggedValue result;
    GetProcessVariable(P("vR"), &result);
    EXPECT_EQ(Text(result), "text");
  }
}

TEST_F(AssignmentRulesTest, OKExistsFromTheStart) {
  Run(Lines({"vOK:=OK", "vSum:=OK+1"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vOK"), 0);
  EXPECT_EQ(Variable("vSum"), 1);
}

// A text that would pass the text limit is not cut: the method is told and
// stops, the text as it was before that step.
TEST_F(AssignmentRulesTest, TextsThatWouldPassTheTextLimitStopTheMethod) {
  const char* const kAppends[] = {"vT:=vT+\"abcdefghij\"", "vT:=vT+vPiece", "vT:=\"abcdefghij\"+vT",
                                  "vT:=vT+(vPiece+\"\")"};
  for (const char* append : kAppends) {
    SCOPED_TRACE(append);
    Run(Lines({"vPiece:=\"abcdefghij\"", "vT:=\"\"", "vDone:=0", "For ($i;1;4000)", append, "vDone:=$i",
               "End for"}));
    EXPECT_EQ(LastRuntimeError, kErrTextTooLong);
    EXPECT_EQ(Variable("vDone"), 3276);
    TaggedValue t;
    GetProcessVariable(P("vT"), &t);
    ASSERT_EQ(t.tag, kTagText);
    EXPECT_EQ(ValueTextLength(&t), 32760);
    LastRuntimeError = 0;
  }
  // Up to the limit itself every append is taken.
  Run(Lines({"vT:=\"\"", "For ($i;1;32767)", "vT:=vT+\"a\"", "End for", "vT:=vT+\"\"", "vU:=vT+\"\""}));
  EXPECT_EQ(LastRuntimeError, 0);
  TaggedValue t;
  GetProcessVariable(P("vU"), &t);
  EXPECT_EQ(ValueTextLength(&t), kMaxJoinedTextLength);
  Run(Lines({"vU:=\"x\"", "vU:=vU+1"}));
  EXPECT_EQ(LastRuntimeError, kErrTypeMismatch);
}

}  // namespace
