// A method runs to the same result and the same error from its executable
// form as from its tokens, the compiled run giving way wherever it cannot
// do exactly what the tokens do.
#include "language/interpreter/compiled_lines.h"

#include "language/values/value_ops.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "tests/language/interpreter/executor_fixture.h"

namespace {

struct Outcome {
  int16_t error;
  uint8_t tag;
  uint8_t flag;
  uint8_t payload[10];
  std::string text;
  double element;  // aL{2} when aL exists
};

class CompiledLinesTest : public ExecutorTest {
 protected:
  void TearDown() override {
    UseCompiledLines(true);
    RealTolerance = 0.000001;
    ExecutorTest::TearDown();
  }
  Outcome RunWith(bool compiled, const std::vector<std::string>& lines) {
    Reset();
    UseCompiledLines(compiled);
    TaggedValue result = Run(Lines(lines));
    Outcome out{};
    out.error = LastRuntimeError;
    out.tag = result.tag;
    out.flag = result.flag;
    std::memcpy(out.payload, result.payload, sizeof out.payload);
    // A text's payload holds its handle: its characters are compared instead.
    if (result.tag == kTagText) {
      out.text = Text(result);
      std::memset(out.payload, 0, sizeof out.payload);
    }
    ClearValue(&result);
    TaggedValue array;
    P name("aL");
    GetProcessVariable(name, &array);
    out.element = IsArrayTag(array.tag) ? ValueArrayGetNumber(&array, 2) : -1;
    return out;
  }
};

TEST_F(CompiledLinesTest, CompiledAndTokenRunsAgree) {
  const std::vector<std::vector<std::string>> methods = {
      // Longints come from longint arrays and For counters (constants are reals).
      {"ARRAY LONGINT(aL;3)", "aL{1}:=0x7FFFFFFF", "$0:=aL{1}+aL{1}"},  // leaves 32 bits: a real
      {"ARRAY LONGINT(aL;3)", "aL{1}:=0x7FFFFFFF", "$0:=aL{1}*aL{1}-aL{1}"},
      {"ARRAY LONGINT(aL;3)", "aL{1}:=-0x7FFFFFFF", "aL{2}:=aL{1}-1", "$0:=-aL{2}"},
      {"ARRAY LONGINT(aL;3)", "aL{1}:=7", "aL{2}:=2", "$0:=(aL{1}\\aL{2})*10+(aL{1}%aL{2})"},
      {"ARRAY LONGINT(aL;3)", "aL{1}:=-7", "aL{2}:=3", "$0:=aL{1}%aL{2}"},
      {"ARRAY LONGINT(aL;3)", "aL{1}:=7", "$0:=aL{1}%aL{0}"},
      {"ARRAY LONGINT(aL;3)", "aL{1}:=7", "$0:=aL{1}/2"},
      {"ARRAY LONGINT(aL;3)", "aL{1}:=1", "aL{2}:=31", "$0:=aL{1}<<aL{2}"},
      {"$0:=0", "For ($i;1;4)", "$0:=$0+$i*$i", "End for"},
      {"For ($i;1;3)", "End for", "$0:=$i"},
      {"$a:=0x7FFFFFFF", "$0:=$a+1"},
      {"$a:=0x7FFFFFFF", "$0:=-(-$a-1)"},                // negating the least longint
      {"$a:=70000", "$0:=$a*$a"},
      {"$a:=7", "$b:=2", "$0:=($a\\$b)*10+($a%$b)"},
      {"$a:=-7", "$0:=$a%3"},
      {"$a:=7", "$0:=$a\\0"},                            // division by zero
      {"$a:=7", "$0:=$a%0"},
      {"$a:=7", "$0:=$a/0"},
      {"$a:=7", "$0:=$a/2"},
      {"$a:=1", "$0:=($a<<31)"},
      {"$a:=1", "$0:=$a^3"},
      {"$b:=(1=1.0000005)", "$c:=(1=1.00001)", "$0:=0", "If ($b)", "$0:=1", "End if",
       "If ($c)", "$0:=$0+2", "End if"},
      {"$0:=(3<4)&(4<3)"},
      {"$0:=(3<4)|(4<3)"},
      {"$0:=(1=1)=(2=2)"},
      {"$t:=\"ab\"", "$0:=$t+\"c\""},                    // a text: the tokens run it
      {"$0:=$nothing+1"},                                // no such variable
      {"$0:=1", "$0:=$0+(1<2)"},                         // a number and a boolean
      {"ARRAY LONGINT(aL;3)", "aL{2}:=5.6", "$0:=aL{2}+aL{0}"},
      {"ARRAY LONGINT(aL;3)", "aL{1.6}:=9", "$0:=aL{2}"},
      {"ARRAY LONGINT(aL;3)", "aL{4}:=1", "$0:=1"},      // outside the array
      {"ARRAY LONGINT(aL;3)", "aL{-1}:=1", "$0:=1"},
      {"ARRAY LONGINT(aL;3)", "$0:=aL{4}"},
      {"ARRAY LONGINT(aL;3)", "aL{2}:=\"x\"", "$0:=1"},  // a text into longints
      {"$v:=1", "$0:=$v{1}"},                            // an element of no array
      {"$0:=0", "For ($r;0.5;3)", "$0:=$0+$r", "End for"},
      {"$0:=0", "For ($i;3;1;-1)", "$0:=$0*10+$i", "End for", "$0:=$0+$i"},
      {"$0:=0", "$i:=\"x\"", "For ($i;1;2)", "$0:=$0+$i", "End for"},
      {"$t:=?01:00:00?", "$0:=$t+1"},
      {"$d:=!12/17/2026!", "$0:=$d+1"},
      {"$d:=!12/17/2026!", "$e:=$d", "$0:=($e=$d)"},
      {"$v:=\"text\"", "$v:=1", "$0:=$v"},               // a number over a text
      {"<>g:=2", "$0:=<>g*3"},
      {"$0:=ERROR+1"},
      {"$0:=OK"},
      {"$1:=3", "$0:=$1"},                               // no parameter slot
      {"$i:=0", "While ($i<5)", "$i:=$i+1", "End while", "$0:=$i"},
      {"$i:=0", "Repeat", "$i:=$i+2", "Until ($i>=7)", "$0:=$i"},
      {"$i:=1", "Case of", ": ($i=0)", "$0:=10", ": ($i=1)", "$0:=11", "Else", "$0:=12", "End case"},
      {"$i:=1", "If ($i)", "$0:=1", "End if"},            // not a boolean
  };
  for (const auto& lines : methods) {
    std::string text;
    for (const std::string& line : lines) text += line + " / ";
    SCOPED_TRACE(text);
    const Outcome tokens = RunWith(false, lines);
    const Outcome compiled = RunWith(true, lines);
    const Outcome again = RunWith(true, lines);  // the kept form, resolved once
    for (const Outcome* o : {&compiled, &again}) {
      EXPECT_EQ(o->error, tokens.error);
      EXPECT_EQ(o->tag, tokens.tag);
      EXPECT_EQ(o->flag, tokens.flag);
      EXPECT_EQ(std::memcmp(o->payload, tokens.payload, sizeof tokens.payload), 0);
      EXPECT_EQ(o->text, tokens.text);
      EXPECT_EQ(o->element, tokens.element);
    }
  }
}

// A tolerance set at run time holds for compiled comparisons too.
TEST_F(CompiledLinesTest, ComparisonsFollowTheRealTolerance) {
  const std::vector<std::string> lines = {"$a:=3", "$b:=4", "$0:=0", "If ($a=$b)", "$0:=1", "End if"};
  for (double tolerance : {0.000001, 2.0}) {
    RealTolerance = tolerance;
    const Outcome tokens = RunWith(false, lines);
    const Outcome compiled = RunWith(true, lines);
    EXPECT_EQ(compiled.error, 0);
    EXPECT_EQ(std::memcmp(compiled.payload, tokens.payload, sizeof tokens.payload), 0) << tolerance;
    EXPECT_EQ(compiled.tag, tokens.tag);
  }
}

// A variable found once is kept only while no table changes: emptied, its
// table answers nothing; made again, the new variable is found.
TEST_F(CompiledLinesTest, AFoundVariableIsLookedUpAgainAfterItsTableChanges) {
  Reset();
  TaggedValue value;
  MakeLongintValue(&value, 1);
  SetProcessVariable(P("vKept"), &value);
  CompiledVariable variable;
  ASSERT_TRUE(MakeCompiledVariable(P("vKept"), kScopeProcess, &variable));
  const Handle first = ResolveCompiledVariable(&variable);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ResolveCompiledVariable(&variable), first);
  ClearVariableTable(ProcessVariableTable());
  EXPECT_EQ(ResolveCompiledVariable(&variable), nullptr);
  MakeLongintValue(&value, 2);
  SetProcessVariable(P("vAhead"), &value);  // takes the first entry
  MakeLongintValue(&value, 3);
  SetProcessVariable(P("vKept"), &value);
  const Handle again = ResolveCompiledVariable(&variable);
  ASSERT_NE(again, nullptr);
  double number = 0;
  EXPECT_TRUE(ReadVariableNumber(again, &number));
  EXPECT_EQ(number, 3);
}

}  // namespace
