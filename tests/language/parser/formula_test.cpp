// Formulas: constants, names, field references and what does not read.
#include <string>

#include "language/parser/field_refs.h"
#include "language/parser/parse_errors.h"
#include "tests/language/parser/parser_fixture.h"

namespace {

// Pairs a source text with the type it must read as and its normal written form, which may differ
// from the source: "0xff" comes back as "0x00FF".
struct ConstantCase {
  const char* source;
  uint8_t tag;
  const char* text;  // as it reads back
};

TaggedValue ConstantOf(const Token& t) {
  TaggedValue v{};
  TokenConstant(t, &v);
  return v;
}

}  // namespace

TEST_F(ParserTest, ConstantsReadAndWriteBack) {
  // Hexadecimal gives a longint, written with four digits if the value fits and eight if not;
  // leading zeros in the source do not count, so twelve digits can come back as "0x0001". Plain
  // decimals are reals, even 255. A time may pass 24 hours.
  const ConstantCase cases[] = {
      {"0x00FF", kTagLongint, "0x00FF"},
      {"0xff", kTagLongint, "0x00FF"},
      {"0x10000", kTagLongint, "0x00010000"},
      {"0xFFFFFFFF", kTagLongint, "0xFFFFFFFF"},
      {"0x000000000001", kTagLongint, "0x0001"},
      {"255", kTagReal, "255"},
      {"0.1", kTagReal, "0.1"},
      {"1.5e20", kTagReal, "1.50000e+20"},
      {"\"it's\"", kTagAlpha, "\"it's\""},
      {"\"\"", kTagAlpha, "\"\""},
      {"!1/15/2024!", kTagDate, "!01/15/24!"},
      {"!00/00/00!", kTagDate, "!00/00/00!"},
      {"?1:02:03?", kTagTime, "?01:02:03?"},
      {"?30:00:00?", kTagTime, "?30:00:00?"},
  };
  for (const ConstantCase& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed p = Formula(c.source);
    ASSERT_EQ(p.error, 0);
    ASSERT_EQ(p.tokens.size(), 1u);
    EXPECT_EQ(p.tokens[0].kind, kTokenConstant);
    EXPECT_EQ(ConstantOf(p.tokens[0]).tag, c.tag);
    EXPECT_EQ(p.text, c.text);
    // Reading the written text again must give the same text, so the normal form is stable.
    EXPECT_EQ(Formula(p.text).text, p.text);
  }
  // The longint 255 written as 0x00FF reads back as 255.
  TaggedValue v = ConstantOf(Formula("0x00FF").tokens[0]);
  EXPECT_EQ(ValueLongint(&v), 255);
  v = ConstantOf(Formula("0xFFFFFFFF").tokens[0]);
  // With all 32 bits set the value is read as signed, hence -1 and not 4294967295.
  EXPECT_EQ(ValueLongint(&v), -1);
}

TEST_F(ParserTest, NamesGiveTheirTokenKinds) {
  Parsed p = Formula("$1+$total+<>vShared+vProcess+${2}");
  ASSERT_EQ(p.error, 0);
  // "${2}" makes four of these twelve tokens: the parameter, the open brace, the constant and the
  // close brace.
  const uint8_t kinds[] = {kTokenParameter,   kTokenOperator, kTokenLocal,
                           kTokenOperator,    kTokenInterprocess, kTokenOperator,
                           kTokenVariable,    kTokenOperator, kTokenParameter,
                           kTokenOpenBrace,   kTokenConstant, kTokenCloseBrace};
  ASSERT_EQ(p.tokens.size(), std::size(kinds));
  for (size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(p.tokens[i].kind, kinds[i]) << i;
  EXPECT_EQ(TokenNumber(p.tokens[0]), 1);
  EXPECT_EQ(TokenScope(p.tokens[2]), kScopeLocal);
  EXPECT_EQ(TokenScope(p.tokens[4]), kScopeInterprocess);
  EXPECT_EQ(TokenScope(p.tokens[6]), kScopeProcess);
  EXPECT_EQ(TokenElementIndex(p.tokens[6]), -1);
  // A parameter whose number stands in braces carries -1, since its number is not part of the
  // token; compare the plain $1 above, which carries 1.
  EXPECT_EQ(TokenNumber(p.tokens[8]), -1);
  EXPECT_EQ(p.text, "$1+$total+<>vShared+vProcess+${2}");

  // Command names may hold numbers as words.
  p = Formula("PHASE  IS 3");
  ASSERT_EQ(p.tokens.size(), 1u);
  EXPECT_EQ(p.tokens[0].kind, kTokenCommand);
  // The two blanks between the words in the source come back as one.
  EXPECT_EQ(p.text, "PHASE IS 3");

  // A keyword parameter is an operator token alone between separators.
  p = Formula("ORDER BY FIELDS([People]Name;<;[People]Born;*)");
  ASSERT_EQ(p.error, 0);
  // Counting from 0: command, parenthesis, field, separator, then "<" at 4; after another
  // separator, a field and a separator, "*" is at 8.
  EXPECT_EQ(p.tokens[4].kind, kTokenOperator);
  EXPECT_EQ(TokenCode(p.tokens[4]), kOpLess);
  EXPECT_EQ(TokenCode(p.tokens[8]), kOpMultiply);
}

TEST_F(ParserTest, EveryOperatorReadsAndWritesBack) {
  // The literal is split after \xB1 because a hexadecimal escape takes every hex digit that
  // follows, and would swallow the 5.
  Parsed p = Formula("1+2-3/4*5<6>7=8#9^2<=3>=4\xB1" "5%6\\7<<1>>2");
  ASSERT_EQ(p.error, 0);
  const uint8_t codes[] = {kOpAdd,   kOpSubtract, kOpDivide,    kOpMultiply,  kOpLess,
                           kOpGreater, kOpEqual,  kOpNotEqual,  kOpPower,     kOpLessEqual,
                           kOpGreaterEqual, kOpRange, kOpModulo, kOpIntegerDivide,
                           kOpShiftLeft, kOpShiftRight};
  // Sixteen operators stand between seventeen numbers, which makes 33 tokens with the operators at
  // the odd positions. Two-character operators such as "<=" must be read as one token or the count
  // would be off.
  ASSERT_EQ(p.tokens.size(), 2 * std::size(codes) + 1);
  for (size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(TokenCode(p.tokens[2 * i + 1]), codes[i]);
  EXPECT_EQ(p.text, "1+2-3/4*5<6>7=8#9^2<=3>=4\xB1" "5%6\\7<<1>>2");
  // "&" and "|" are written with the 0xCA spacer on both sides; the minus sign after "|" is a
  // unary one and gets none.
  EXPECT_EQ(Formula("(vA=1)&(vB=2)|-vC").text, "(vA=1)\xCA&\xCA(vB=2)\xCA|\xCA-vC");
}

TEST_F(ParserTest, BareFieldInTableContextHasTableZero) {
  // In a token, table 0 means the context table. "Kids'Child" is field 6 of that table with a path
  // of one step, field 1 inside the subtable.
  Parsed p = Formula("Name+Kids'Child", people_);
  ASSERT_EQ(p.error, 0);
  ASSERT_EQ(p.tokens.size(), 3u);
  EXPECT_EQ(p.tokens[0].kind, kTokenField);
  EXPECT_EQ(TokenTable(p.tokens[0]), 0);
  EXPECT_EQ(TokenField(p.tokens[0]), 1);
  EXPECT_EQ(TokenPathLength(p.tokens[2]), 1);
  EXPECT_EQ(TokenField(p.tokens[2]), 6);
  EXPECT_EQ(TokenPathValue(p.tokens[2], 0), 1);
  EXPECT_EQ(p.text, "Name+Kids'Child");
  // Without the context the same word is a variable; with a table named it
  // is that table's field.
  EXPECT_EQ(Formula("Name").tokens[0].kind, kTokenVariable);
  p = Formula("[Notes]Title", people_);
  EXPECT_EQ(TokenTable(p.tokens[0]), 2);

  FormulaParser parser;
  // The length is passed separately and counts bytes: "Kids'Age" is 8. The parser object shows the
  // same reference as the token stream does, with table 0, field 6 and one index.
  ASSERT_EQ(parser.Parse(people_, Bytes("Kids'Age"), 8, false, true), 0);
  ASSERT_EQ(parser.Tokens().size(), 1u);
  EXPECT_EQ(parser.Tokens()[0].kind, kTokenField);
  EXPECT_EQ(parser.Tokens()[0].table, 0);
  EXPECT_EQ(parser.Tokens()[0].field, 6);
  EXPECT_EQ(parser.Tokens()[0].indexCount, 1);
  // TakeStream hands the stream over: the caller must dispose of it, and a second call has nothing
  // left to give.
  TokenStream taken = parser.TakeStream();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(parser.TakeStream(), nullptr);
  DisposeTokenStream(taken);
  // A subtable mark with no field name after it is an error, not a reference to the subtable
  // itself.
  EXPECT_EQ(parser.Parse(people_, Bytes("Kids'"), 5, false, false), kParseUnexpected);
}

struct BadCase {
  const char* source;
  int16_t code;
};

TEST_F(ParserTest, MalformedFormulasAnswerErrors) {
  // These strings must stay alive as long as the table below, which keeps bare pointers to their
  // characters. A name of 32 letters and a text of 81 characters are already too long.
  std::string longName(32, 'v');
  std::string longLocal = "$" + longName;
  std::string longText = "\"" + std::string(81, 'x') + "\"";
  std::string deep = std::string(100, '(') + "1" + std::string(100, ')');
  // The code tells the causes apart: a bracket left open is unbalanced, while a closing one too
  // many is unexpected. "0x1FFFFFFFF" needs 33 bits and so is a bad number, and a second line
  // after "\r" is refused because a formula is a single line.
  const BadCase cases[] = {
      {"(vA+1", kParseUnbalanced},
      {"vA+1)", kParseUnexpected},
      {"aVals{1", kParseUnbalanced},
      {"[People", kParseUnbalanced},
      {"[People]Name[[1", kParseUnbalanced},
      {"[Nowhere]Name", kParseUnknownName},
      {"[People]Nowhere", kParseUnknownName},
      {"[People]Name'Child", kParseUnknownName},
      {"NoSuchMethod(1)", kParseUnknownName},
      {longName.c_str(), kParseNameTooLong},
      {longLocal.c_str(), kParseNameTooLong},
      {"\"lone", kParseUnterminated},
      {"!01/15/24", kParseUnterminated},
      {longText.c_str(), kParseTextTooLong},
      {"0x", kParseBadNumber},
      {"0x1FFFFFFFF", kParseBadNumber},
      {"12abc", kParseBadNumber},
      {"$1a", kParseBadNumber},
      {"!99/99/99!", kParseBadDate},
      {"?ab:cd?", kParseBadTime},
      {"?9999999:00:00?", kParseBadTime},
      {"!01/15/99999!", kParseBadDate},
      {"vA @ vB", kParseBadCharacter},
      {"vA vB", kParseUnexpected},
      {"$", kParseUnexpected},
      {"1:=2", kParseNotAssignable},
      {"vA+1:=2", kParseNotAssignable},
      {"If vA", kParseUnexpected},
      {"For (1;2;3)", kParseNotAssignable},
      {"aVals{1}{2}{3}", kParseUnexpected},
      {deep.c_str(), kParseTooDeep},
      {"", kParseEmpty},
      {"vA:=1\rvB:=2", kParseUnexpected},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed p = Formula(c.source);
    EXPECT_EQ(p.error, c.code);
    // A formula that fails leaves no partial tokens behind.
    EXPECT_TRUE(p.tokens.empty());
    // This call has no error code to return, so a null stream is its sign of failure.
    EXPECT_EQ(ParseTextToTokens(nullptr, Bytes(c.source), int32_t(std::strlen(c.source))), nullptr);
  }
}

TEST_F(ParserTest, TokenizerTakesWideText) {
  FormulaTokenizer tokenizer;
  // Wide characters are turned into single Mac bytes before reading, so each é comes back as 0x8E.
  tokenizer.Tokenize(WideString(u"vA+\u00E9t\u00E9"));  // é is in the Mac set
  EXPECT_EQ(tokenizer.error, 0);
  TokenStream s = tokenizer.TakeStream();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(StreamText(nullptr, s), "vA+\x8Et\x8E");
  DisposeTokenStream(s);
  // This character has no place in the Mac set, so the whole text is refused and there is no
  // stream to take.
  tokenizer.Tokenize(WideString(u"vA+\u4E00"));
  EXPECT_EQ(tokenizer.error, kParseBadCharacter);
  EXPECT_EQ(tokenizer.TakeStream(), nullptr);
}
