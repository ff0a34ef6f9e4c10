// Method text to token blocks and back.
#include "tests/language/parser/parser_fixture.h"

#include "language/parser/parse_errors.h"

namespace {

// Each line as the token text writes it: keywords, methods and constants
// end with a space; "&" and "|" and comments carry the spacer (0xCA).
const char* const kNormalised[] = {
    "\xCA\xCA` sums of squares",
    "ARRAY LONGINT(aVals;5)",
    "For ($i;1;5)",
    "aVals{$i}:=$i*$i",
    "End for ",
    "$sum:=0",
    "$i:=1",
    "While ($i<=5)",
    "If (aVals{$i}>4)",
    "$sum:=$sum+aVals{$i}",
    "Else ",
    "$sum:=$sum-1\xCA\xCA`one less",
    "End if ",
    "$i:=$i+1",
    "End while ",
    "Repeat ",
    "<>vCount:=<>vCount+0x00FF",
    "Until ((<>vCount>=0x00010000)\xCA|\xCA($i#6))",
    "Case of ",
    ": ($sum=48)",
    "[People]Name:=\"ok\"",
    ": ([People]Kids'Age<2.5)",
    "[People]Born:=!01/15/24!",
    "Else ",
    "vWhen:=?12:30:05?",
    "End case ",
    "$p:=->aVals",
    "$p->{2}:=-$1",
    "vText[[1]]:=SUBTEXT([Notes]Title;1;3)",
    "DEFAULT TABLE([People])",
    "ORDER BY FIELDS([People]Name;>)",
};

std::string Joined(const char* const* lines, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) s += std::string(lines[i]) + "\r";
  return s;
}

}  // namespace

TEST_F(ParserTest, MethodTextRoundTripsThroughTokens) {
  std::string normalised = Joined(kNormalised, std::size(kNormalised));
  std::vector<LineProblem> problems;
  EXPECT_EQ(MethodRoundTrip(normalised, &problems), normalised);
  EXPECT_TRUE(problems.empty()) << "line " << problems[0].line << " code " << problems[0].code;
}
