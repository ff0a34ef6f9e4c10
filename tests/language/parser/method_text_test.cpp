// Method text to token blocks and back.
#include "tests/language/parser/parser_fixture.h"

#include "language/parser/line_parser.h"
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
    "APPLY TO SELECTION([People];[People]Salary:=[People]Salary+10)",
};

// Every line gets a "\r", the last one too, to match the way MethodRoundTrip ends its lines.
std::string Joined(const char* const* lines, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) s += std::string(lines[i]) + "\r";
  return s;
}

}  // namespace

TEST_F(ParserTest, MethodTextRoundTripsThroughTokens) {
  std::string normalised = Joined(kNormalised, std::size(kNormalised));
  std::vector<LineProblem> problems;
  // The lines are already in normal form, so the text serves as both the input and the expected
  // output.
  EXPECT_EQ(MethodRoundTrip(normalised, &problems), normalised);
  // The message is evaluated only when the check fails, so problems[0] is not touched while the
  // list is empty.
  EXPECT_TRUE(problems.empty()) << "line " << problems[0].line << " code " << problems[0].code;
}

TEST_F(ParserTest, MethodTextIsNormalised) {
  // Indentation, blanks, the case of keywords and names, short hexadecimal,
  // CR LF and LF line ends: all read, and written the one way.
  std::string source =
      "  if ( vA = 1 )\r\n"
      "\tvB := 0xff   `  note\n"
      "  end IF\r"
      "order by Fields ( [people]name ; > )\r"
      "\xD7vShared:=3.0\r";
  std::vector<LineProblem> problems;
  // CR LF must count as one line end, or empty lines would appear between the five statements. The
  // byte 0xD7 is another way to write "<>", and 3.0 is written back as 3.
  EXPECT_EQ(MethodRoundTrip(source, &problems),
            "If (vA=1)\r"
            "vB:=0x00FF\xCA\xCA`  note\r"
            "End if \r"
            "ORDER BY FIELDS([People]Name;>)\r"
            "<>vShared:=3\r");
  EXPECT_TRUE(problems.empty());
}

TEST_F(ParserTest, LineThatDoesNotReadIsKeptRawAndReported) {
  std::string source = "vA:=1\r  vB:=(2  \r[Nowhere]X:=1\rvC:=3";
  Handle blocks = nullptr;
  std::vector<LineProblem> problems;
  // Lines that do not read do not make the call fail: it answers 0, keeps them in raw form and
  // reports them in problems.
  ASSERT_EQ(ParseMethodText(nullptr, Bytes(source), int32_t(source.size()), &blocks, &problems), 0);
  // The last line has no "\r" after it and still counts.
  ASSERT_EQ(StatementCount(blocks), 4);
  std::vector<Token> raw = TokensOf(StatementBlock(blocks, 2));
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0].kind, kTokenString);
  // The raw form drops the blanks at both ends of the line and sets the rest between 0xCA 0xA6 and
  // 0xA6 0xCA.
  EXPECT_EQ(StreamText(nullptr, StatementBlock(blocks, 2)), "\xCA\xA6vB:=(2\xA6\xCA");
  ASSERT_EQ(problems.size(), 2u);
  // Problem lines are numbered from 1, as the statement blocks are.
  EXPECT_EQ(problems[0].line, 2);
  EXPECT_EQ(problems[0].code, kParseUnbalanced);
  EXPECT_EQ(problems[1].line, 3);
  EXPECT_EQ(problems[1].code, kParseUnknownName);
  DisposeStatementBlocks(blocks);

  // The raw form reads back raw, and as a statement once it reads.
  std::string kept = "\xCA\xA6[Notes]Title:=\"a\"\xA6\xCA\r\xCA\xA6vB:=(2\xA6\xCA\r";
  EXPECT_EQ(MethodRoundTrip(kept, &problems), "[Notes]Title:=\"a\"\r\xCA\xA6vB:=(2\xA6\xCA\r");
  // The list held two problems before this call and has one now, so each parse starts it afresh.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, 2);
}

TEST_F(ParserTest, LongCommentsAndRawLinesKeepEveryCharacter) {
  std::string words;
  while (words.size() < 300) words += "word" + std::to_string(words.size()) + " ";
  // At 300 characters or more, the words exceed what one length byte can count, so neither the
  // comment nor the raw line fits in a single text token. The second line still does not read
  // because of its open parenthesis, and is the one problem reported.
  std::string source = "vA:=1\xCA\xCA`" + words + "\r\xCA\xA6" + words + "(\xA6\xCA\r";
  std::vector<LineProblem> problems;
  EXPECT_EQ(MethodRoundTrip(source, &problems), source);
  EXPECT_EQ(problems.size(), 1u);
}

TEST_F(ParserTest, EmptyLinesAndTexts) {
  std::vector<LineProblem> problems;
  EXPECT_EQ(MethodRoundTrip("", &problems), "");
  // A "\r" ends a line and does not start another: two of them make two empty lines, and a text
  // without any has no lines at all.
  EXPECT_EQ(MethodRoundTrip("\r\r", &problems), "\r\r");
  EXPECT_EQ(MethodRoundTrip("vA:=1\r", &problems), "vA:=1\r");
}

TEST_F(ParserTest, AnyTextReadsAndItsNormalFormIsStable) {
  // Lines drawn from the characters the grammar cares about: whatever they
  // make, the text written back reads back to itself.
  static const char kPieces[][12] = {
      "vA",  "$x", "$1", "<>g", "[People]", "Name", "Kids'Age", "(",   ")",   "{",  "}",
      ";",   ":=", "+",  "-",   "*",        "<=",   "&",        "\"t", "\"",  "!1/2/03!",
      "?1:2?", "0x1F", "2.5", " ", "`c",   "If",   "End if",   ":",   "->",  "[[",  "]]",
      "\xA6", "SUBTEXT", "\xB1", "@", "Case of", "\xD7h"};
  // A fixed seed gives the same text on every run, so a failure can be repeated. The first line
  // takes 12345 % 9 = 6 pieces.
  uint32_t seed = 12345;
  std::string source;
  for (int line = 0; line < 400; ++line) {
    int pieces = int(seed % 9);
    for (int i = 0; i < pieces; ++i) {
      // Unsigned arithmetic wraps at 32 bits. The low bits of such a generator repeat in short
      // cycles, which is why the pick below shifts them away.
      seed = seed * 1103515245u + 12345u;
      source += kPieces[(seed >> 8) % std::size(kPieces)];
    }
    seed = seed * 1103515245u + 12345u;
    source += "\r";
  }
  std::vector<LineProblem> problems;
  std::string once = MethodRoundTrip(source, &problems, people_);
  // Without unreadable lines among them, the raw form would not be put to the test here.
  EXPECT_FALSE(problems.empty());
  std::string twice = MethodRoundTrip(once, &problems, people_);
  // The first pass may change the random source, so only the second pass is held to an exact
  // match.
  EXPECT_EQ(twice, once);
}

TEST_F(ParserTest, OverlongLineIsRefusedWhole) {
  std::string source = "vA:=1\r" + std::string(kMaxLineLength + 1, 'a') + "\r";
  Handle blocks = nullptr;
  std::vector<LineProblem> problems;
  // One line over the limit refuses the whole method, the good first line included, and no blocks
  // are made.
  EXPECT_EQ(ParseMethodText(nullptr, Bytes(source), int32_t(source.size()), &blocks, &problems),
            kParseLineTooLong);
  EXPECT_EQ(blocks, nullptr);
  // A long line within the limit that holds too many tokens is kept raw.
  std::string sum = "vA:=1";
  while (sum.size() < 30000) sum += "+1";
  // The sum grows to 30001 characters and 29999 tokens. This time the method is accepted and the
  // same error code arrives as a problem for the one line.
  EXPECT_EQ(MethodRoundTrip(sum, &problems), "\xCA\xA6" + sum + "\xA6\xCA\r");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].code, kParseLineTooLong);
}

TEST_F(ParserTest, AMethodLongerThanStatementNumbersReachIsRefusedWhole) {
  std::string source;
  for (int32_t i = 0; i < kMaxMethodLines; ++i) source += "vA:=1\r";
  Handle blocks = nullptr;
  std::vector<LineProblem> problems;
  ASSERT_EQ(ParseMethodText(nullptr, Bytes(source), int32_t(source.size()), &blocks, &problems), 0);
  EXPECT_EQ(StatementCount(blocks), kMaxMethodLines);
  DisposeStatementBlocks(blocks);
  // The text so far ends in "\r", so these characters begin one line more than the limit.
  source += "vA:=2";
  EXPECT_EQ(ParseMethodText(nullptr, Bytes(source), int32_t(source.size()), &blocks, &problems),
            kParseTooManyLines);
  // blocks still held the handle disposed of above; the failing call must set it to null, not
  // leave the old value.
  EXPECT_EQ(blocks, nullptr);
}
