/*
 * Pins down the stored byte layout of tokens and the functions that append, read, search, copy and
 * check streams of them. Most tests build token records with the fixture's builders, append them
 * to a stream, then compare sizes, bytes or the records read back. Read offsets count from the
 * first token byte after the stream's head, and a read moves the offset on by the token's stored
 * length. The tests own their streams and dispose of them. Only the bracket check runs on the
 * fixture with the program's resources.
 */
#include "language/tokens/token.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory/engine_error.h"
#include "foundation/resources/token_stream_swap.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "tests/language/tokens/token_fixture.h"

namespace {

// Every kind and constant subtype with the bytes its stored form takes.
TEST(StoredTokens, SizesByKindAndSubtype) {
  struct Case {
    const char* what;
    Token token;
    int32_t size;
  };
  // Stored sizes are rounded up to an even number. A text constant has five bytes before its
  // characters, so "abc" takes 8, "ab" takes 7 plus a pad byte, and "" takes 6. Names have three
  // bytes in front: 31 characters give 34. A field takes 8 bytes plus 2 per path level, so a path
  // of 3 gives 14. Size 0 means the token has no stored form.
  const Case cases[] = {
      {"operator", Op(kOpAdd), 4},
      {"command", Cmd(221), 4},
      {"parameter", Param(-1), 4},
      {"text constant, odd length", Text("abc"), 8},
      {"text constant, even length", Text("ab"), 8},
      {"empty text constant", Text(""), 6},
      {"real constant", Real(1.5), 14},
      {"date constant", Date(1, 2, 2003), 10},
      {"longint constant", Long(255), 8},
      {"time constant", Time(3600), 8},
      {"eight-byte constant", EightByte(7, 9), 12},
      {"field, no path", FieldRef(2, 1, {}), 8},
      {"field, path of 3", FieldRef(2, 1, {4, 5, 6}), 14},
      {"variable, name of 4", Named(kTokenVariable, "vAbc"), 8},
      {"local, name of 3", Named(kTokenLocal, "sum"), 6},
      {"method, name of 31", Named(kTokenMethod, std::string(31, 'm').c_str()), 34},
      {"interprocess", Named(kTokenInterprocess, "x"), 4},
      {"plug-in command", Named(kTokenPluginCommand, "TEST"), 8},
      {"named constant", Named(kTokenNamedConstant, "Is longint"), 14},
      {"comment", Texted(kTokenComment, "note"), 10},
      {"string", Texted(kTokenString, "x := ("), 12},
      {"open parenthesis", Plain(kTokenOpenParen), 2},
      {"assignment", Plain(kTokenAssign), 2},
      {"If", Plain(kTokenIf), 2},
      {"End for", Plain(kTokenEndFor), 2},
      {"pointer mark", Plain(kTokenPointer), 2},
      {"double bracket", Plain(kTokenCloseDouble), 2},
      {"unknown kind 10", Plain(kTokenUnknown), 0},
      {"kind 37", Plain(37), 0},
      {"boolean constant", Boolean(true), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredTokenSize(c.token), c.size) << c.what;
    // AppendToken refuses a token without a stored form, so the stream checks below apply just to
    // the others.
    if (c.size == 0) continue;
    TokenStream s = NewTokenStream(0);
    ASSERT_EQ(AppendToken(s, &c.token), 0) << c.what;
    EXPECT_EQ(TokenStreamUsed(s), c.size) << c.what;
    // The stored form is what the byte-order converter walks, token by token.
    EXPECT_EQ(StoredTokenLength(StreamBytes(s), c.size), c.size) << c.what;
    // The converter gets a copy of the bytes, so the stream itself keeps its order.
    std::vector<uint8_t> bytes(StreamBytes(s), StreamBytes(s) + c.size);
    EXPECT_EQ(SwapTokenStream(0, c.size, reinterpret_cast<Ptr>(bytes.data())), 0) << c.what;
    DisposeTokenStream(s);
  }
}

TEST(StoredTokens, RecordsRoundTripThroughAStream) {
  const Token tokens[] = {
      Op(kOpGreaterEqual), Cmd(804), Param(-3), Text("Total: \"x\""), Real(-0.1),
      Date(31, 12, 1999), Long(255), Time(86399), EightByte(-1, 2),
      FieldRef(7, 3, {1, 2}), Named(kTokenVariable, "vName"), Named(kTokenMethod, "M_1"),
      Named(kTokenNamedConstant, "Is text"), Texted(kTokenComment, "why"),
      Plain(kTokenOpenBrace), Plain(kTokenCaseOf)};
  TokenStream s = NewTokenStream(1024);
  for (const Token& t : tokens) ASSERT_EQ(AppendToken(s, &t), 0);
  int32_t offset = 0;
  for (const Token& expected : tokens) {
    Token read;
    ReadToken(s, &read, &offset);
    ASSERT_EQ(read.kind, expected.kind);
    EXPECT_EQ(StoredTokenSize(read), StoredTokenSize(expected)) << int(read.kind);
    // Both values start uninitialised and are compared over their full size. TokenConstant must
    // therefore fill the whole value, unused payload bytes included, even for tokens that are not
    // constants.
    TaggedValue a, b;
    TokenConstant(read, &a);
    TokenConstant(expected, &b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << int(read.kind);
    if (read.kind == kTokenVariable) {
      // The stored form of a variable has room for its name alone, so ReadToken has to supply the
      // element index and scope: -1 and process.
      EXPECT_EQ(TokenElementIndex(read), -1);
      EXPECT_EQ(TokenScope(read), kScopeProcess);
    }
  }
  Token end;
  ReadToken(s, &end, &offset);
  EXPECT_EQ(end.kind, kTokenEnd);
  ReadToken(s, &end, &offset);  // and again: the end stays the end
  EXPECT_EQ(end.kind, kTokenEnd);
  DisposeTokenStream(s);
}

TEST(StoredTokens, RealIsStoredAsExtendedAndTextAfterItsTag) {
  TokenStream s = NewTokenStream(0);
  Token r = Real(1.0), t = Text("ab");
  ASSERT_EQ(0, AppendToken(s, &r));
  ASSERT_EQ(0, AppendToken(s, &t));
  // The real is an 80-bit extended number, high byte first: 3F FF holds sign and exponent, and the
  // 80 after it is the explicit leading one of the mantissa. The text's last zero is padding to an
  // even size.
  const uint8_t expected[] = {
      kTokenConstant, 0, kTagReal,  0, 0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0,  // 1.0
      kTokenConstant, 0, kTagAlpha, 0, 2,    'a',  'b',  0,                     // "ab"
      kTokenEnd,      0};
  // The count covers 14 bytes of real and 8 of text. The two-byte end token behind them is stored
  // but not counted.
  ASSERT_EQ(TokenStreamUsed(s), 22);
  EXPECT_EQ(std::memcmp(StreamBytes(s), expected, sizeof expected), 0);
  EXPECT_EQ(HandleByteSize(s) >= kTokenBlockOverhead + 22, true);
  DisposeTokenStream(s);
}

TEST(StoredTokens, NextTokenReadsInPlaceAndEndsAtUsedOrDamage) {
  TokenStream s = NewTokenStream(0);
  Token a = Cmd(12), b = Long(255);
  ASSERT_EQ(0, AppendToken(s, &a));
  ASSERT_EQ(0, AppendToken(s, &b));
  int32_t offset = 0;
  const uint8_t* t = NextToken(s, &offset);
  // NextToken returns a pointer into the stream, not a copy, so the pointer is good only while the
  // block stays in place.
  EXPECT_EQ(t, StreamBytes(s));
  EXPECT_EQ(offset, 4);
  t = NextToken(s, &offset);
  EXPECT_EQ(LoadLE32(t + 4), 255u);
  EXPECT_EQ(NextToken(s, &offset)[0], kTokenEnd);
  // A token that runs past the used bytes reads as the end.
  StreamBytes(s)[4 + 2] = kTagAlpha;
  // The longint token at offset 4 now claims to be a text of 200 characters, 5 + 200 bytes plus
  // padding, while the stream has just 12 bytes in use.
  StreamBytes(s)[4 + 4] = 200;
  offset = 4;
  EXPECT_EQ(NextToken(s, &offset)[0], kTokenEnd);
  // Moving the offset to the used count makes a reading loop stop instead of meeting the same
  // token again.
  EXPECT_EQ(offset, TokenStreamUsed(s));
  // A head claiming more than the handle holds is cut to the handle.
  uint16_t huge = 0xFFFF;
  // The used count is the second 16-bit word of the head; the first holds the marker.
  std::memcpy(*s + 2, &huge, 2);
  EXPECT_LE(TokenStreamUsed(s), HandleByteSize(s) - kTokenStreamHeadSize);
  DisposeTokenStream(s);
}

TEST(StoredTokens, ForeignLongNamesAndTextsAreCutToTheRecord) {
  // Stored forms may carry more than a record holds: a 40-character name, a
  // 200-character comment and a path of 60 levels.
  std::vector<uint8_t> stored = {kTokenVariable, 0, 40};
  // Two bytes of kind and padding, the length byte, 40 characters and one pad byte make 44, and
  // the fill covers the padding too.
  stored.resize(2 + 42, 'n');
  stored.insert(stored.end(), {kTokenComment, 0, 0, 0, 200});
  // The 201 bytes are 200 characters and a pad byte, since 5 + 200 is odd.
  stored.resize(stored.size() + 201, 'c');
  stored.insert(stored.end(), {kTokenField, 0, 1, 0, 1, 0, 60, 0});
  // 60 path levels of two bytes each.
  stored.resize(stored.size() + 120, 7);
  // The bytes are copied in directly, past AppendToken, so the stream must be made large enough
  // beforehand and its used count set afterwards.
  TokenStream s = NewTokenStream(kTokenBlockOverhead + int32_t(stored.size()));
  std::memcpy(StreamBytes(s), stored.data(), stored.size());
  ASSERT_TRUE(SetTokenStreamUsed(s, int32_t(stored.size())));
  int32_t offset = 0;
  Token t;
  ReadToken(s, &t, &offset);
  // The offset moves by the full stored length, not by the shortened name; otherwise the next read
  // would begin inside the name.
  EXPECT_EQ(offset, 44);
  EXPECT_EQ(TokenName(t)[0], kTokenNameMax);
  // The index directly follows the name's room in the record, so a name copied without a limit
  // would overwrite it.
  EXPECT_EQ(TokenElementIndex(t), -1);
  ReadToken(s, &t, &offset);
  EXPECT_EQ(t.kind, kTokenComment);
  EXPECT_EQ(TokenText(t)[0], kTokenTextMax);
  ReadToken(s, &t, &offset);
  EXPECT_EQ(t.kind, kTokenField);
  EXPECT_EQ(TokenPathLength(t), kTokenPathMax);
  EXPECT_EQ(offset, TokenStreamUsed(s));
  DisposeTokenStream(s);
}

TEST(StoredTokens, AppendRefusesWhatHasNoStoredForm) {
  TokenStream s = NewTokenStream(0);
  Token bad = Plain(kTokenUnknown);
  EXPECT_EQ(AppendToken(s, &bad), kTokenParamError);
  EXPECT_EQ(AppendToken(nullptr, &bad), kTokenParamError);
  EXPECT_EQ(TokenStreamUsed(s), 0);
  TaggedValue v{};
  v.tag = kTagAlpha;
  v.payload[2] = 81;  // one character over a constant's room
  Token t = Plain(kTokenConstant);
  // Setting a constant refuses text that is too long, whereas reading a foreign name or comment
  // shortens it.
  EXPECT_EQ(SetTokenConstant(&t, v), kTokenParamError);
  DisposeTokenStream(s);
}

TEST(StoredTokens, FailedGrowthLeavesTheStreamAndSetsTheEngineError) {
  TokenStream s = NewTokenStream(0);
  Token a = Cmd(1);
  ASSERT_EQ(0, AppendToken(s, &a));
  // The copy takes in the head as well, so a changed used count would show up in the comparison
  // too.
  std::vector<uint8_t> before(*s, *s + HandleByteSize(s));
  SetMemoryBudget(1);  // no growth, whatever could be purged
  // Cleared first, so that the value checked below must come from this append.
  EngineError = 0;
  // 81 characters need 5 + 81 = 86 bytes, which forces the stream to grow.
  Token big = Texted(kTokenComment, std::string(81, 'c').c_str());
  EXPECT_EQ(AppendToken(s, &big), -108);
  // The limit is lifted before the next ASSERT, which could leave the test early and carry the
  // limit into later tests.
  SetMemoryBudget(-1);
  EXPECT_EQ(EngineError, -108);
  ASSERT_EQ(HandleByteSize(s), int32_t(before.size()));
  EXPECT_EQ(std::memcmp(*s, before.data(), before.size()), 0);
  DisposeTokenStream(s);
}

TEST(TokenRecord, AccessorsUseTheFixedOffsets) {
  Token t;
  InitToken(&t, kTokenVariable);
  SetTokenName(&t, reinterpret_cast<const uint8_t*>("\x05vName"));
  SetTokenElementIndex(&t, 0x01020304);
  SetTokenScope(&t, kScopeInterprocess);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&t);
  EXPECT_EQ(b[2], 5);
  // The name takes bytes 2 to 33, a length and up to 31 characters, so the index begins at byte
  // 34, low byte first.
  EXPECT_EQ(LoadLE32(b + 34), 0x01020304u);
  EXPECT_EQ(b[38], kScopeInterprocess);
  Token f = FieldRef(9, 4, {2});
  b = reinterpret_cast<const uint8_t*>(&f);
  EXPECT_EQ(LoadLE16(b + 2), 9);
  EXPECT_EQ(LoadLE16(b + 4), 4);
  EXPECT_EQ(LoadLE16(b + 6), 1);
  EXPECT_EQ(TokenPathValue(f, 0), 2);
  // A level past the end of the path reads as 0.
  EXPECT_EQ(TokenPathValue(f, 1), 0);
  Token c = Plain(kTokenPluginCommand);
  SetTokenCompactRef(&c, 3, 17);
  uint16_t package = 0, command = 0;
  EXPECT_TRUE(TokenIsCompactRef(c, &package, &command));
  EXPECT_EQ(package, 3);
  EXPECT_EQ(command, 17);
  // A plug-in token that carries a name is not a compact reference, and both outputs may be null
  // when the caller wants just the answer.
  EXPECT_FALSE(TokenIsCompactRef(Named(kTokenPluginCommand, "ABCDE"), nullptr, nullptr));
}

TEST(TokenStreamBlocks, StatementMarkerChangesTheFirstWordOfItsBlockOnly) {
  TokenStream blocks[2] = {NewTokenStream(0), NewTokenStream(0)};
  // The handle holds nothing but the two stream handles, with no count beside them.
  Handle statements = AllocHandle(int32_t(sizeof blocks));
  std::memcpy(*statements, blocks, sizeof blocks);
  // Block numbers start at 1, so 2 marks blocks[1].
  SetStatementMarker(statements, -3, 2);
  EXPECT_EQ(TokenStreamMarker(blocks[0]), 0);
  EXPECT_EQ(TokenStreamMarker(blocks[1]), -3);
  // The marker is a signed 16-bit word stored low byte first: -3 becomes FFFD.
  EXPECT_EQ(LoadLE16(*blocks[1]), 0xFFFDu);
  SetStatementMarker(statements, 7, 3);  // past the count: nothing
  SetStatementMarker(statements, 7, 0);
  EXPECT_EQ(TokenStreamMarker(blocks[0]), 0);
  // This frees the list alone. The streams it named still belong to the test and are disposed of
  // through the local array.
  FreeHandle(statements);
  for (TokenStream b : blocks) DisposeTokenStream(b);
}

TEST(TokenStreamBlocks, ContainsCommand) {
  TokenStream s = StreamOf({Named(kTokenVariable, "x"), Plain(kTokenAssign), Cmd(10),
                            Plain(kTokenOpenParen), Cmd(12), Plain(kTokenCloseParen)});
  // The caller sets the flag to true and the search clears it on meeting a command, whichever
  // number was asked for. That is why it is set again before the later calls.
  bool none = true;
  EXPECT_TRUE(TokensContainCommand(s, 12, &none));
  EXPECT_FALSE(none);
  none = true;
  // Command 13 is absent, yet commands 10 and 12 still clear the flag.
  EXPECT_FALSE(TokensContainCommand(s, 13, &none));
  EXPECT_FALSE(none);
  TokenStream plain = StreamOf({Long(1), Op(kOpAdd), Long(2)});
  none = true;
  EXPECT_FALSE(TokensContainCommand(plain, 12, &none));
  EXPECT_TRUE(none);
  DisposeTokenStream(s);
  DisposeTokenStream(plain);
}

TEST(TokenStreamBlocks, FormulaArgumentStopsAtItsEndAtDepthZero) {
  const Token open = Plain(kTokenOpenParen), close = Plain(kTokenCloseParen),
              separator = Plain(kTokenSeparator);
  TokenStream s = StreamOf({Cmd(41), open, FieldRef(1, 1, {}), separator, open, Long(1), separator,
                            Long(2), close, Op(kOpMultiply), Plain(kTokenOpenBrace), Long(3),
                            Plain(kTokenCloseBrace), separator, Named(kTokenVariable, "v"), close});
  TokenStream expected = StreamOf({open, Long(1), separator, Long(2), close, Op(kOpMultiply),
                                   Plain(kTokenOpenBrace), Long(3), Plain(kTokenCloseBrace)});
  const int32_t second = 4 + 2 + 8 + 2;  // after the command, "(", the field and ";"
  // The copy begins at the inner "(". The separator between 1 and 2 lies inside that pair and is
  // kept, while the one before the variable is at depth zero and ends the argument without being
  // copied.
  TokenStream copy = CopyFormulaArgument(s, second);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(TokenStreamUsed(copy), TokenStreamUsed(expected));
  EXPECT_EQ(std::memcmp(StreamBytes(copy), StreamBytes(expected), size_t(TokenStreamUsed(copy))), 0);
  DisposeTokenStream(copy);
  // The last argument ends at the closing parenthesis of the call.
  copy = CopyFormulaArgument(s, TokenStreamUsed(s) - 2 - 4);
  // The offset steps back over the final parenthesis, 2 bytes, and the variable, 4 bytes, so the
  // copy holds the variable alone.
  EXPECT_EQ(TokenStreamUsed(copy), 4);
  DisposeTokenStream(copy);
  // Past the end: an empty argument.
  copy = CopyFormulaArgument(s, TokenStreamUsed(s) + 10);
  // The result is still a stream of its own and has to be disposed of.
  EXPECT_EQ(TokenStreamUsed(copy), 0);
  DisposeTokenStream(copy);
  DisposeTokenStream(expected);
  DisposeTokenStream(s);
}

TEST(TokenStreamBlocks, SimpleFormula) {
  struct Case {
    const char* what;
    std::vector<Token> tokens;
    bool simple;
  };
  // Commands are judged by number: 12 is accepted and 26 is not. An assignment, project method,
  // keyword or plug-in command also makes the formula not simple.
  const Case cases[] = {
      {"allowed command", {Cmd(12), Plain(kTokenOpenParen), Text("a"), Plain(kTokenCloseParen)}, true},
      {"other command", {Cmd(26)}, false},
      {"assignment", {Named(kTokenVariable, "x"), Plain(kTokenAssign), Long(1)}, false},
      {"project method", {Named(kTokenMethod, "M")}, false},
      {"keyword", {Plain(kTokenIf)}, false},
      {"plug-in command", {Named(kTokenPluginCommand, "P")}, false},
      {"field and operators", {FieldRef(1, 1, {}), Op(kOpAdd), Long(1)}, true},
  };
  for (const Case& c : cases) {
    TokenStream s = StreamOf(c.tokens);
    EXPECT_EQ(IsSimpleFormula(s), c.simple) << c.what;
    DisposeTokenStream(s);
  }
}

TEST_F(TokenResources, FormulaBracketsFirstRuleDecides) {
  const Token open = Plain(kTokenOpenParen), close = Plain(kTokenCloseParen);
  struct Case {
    const char* what;
    std::vector<Token> tokens;
    bool refuseAssign;
    int16_t item;
  };
  // The item is the number of the broken rule, 0 for none. Equal counts are not enough: a close
  // before its open gives 3. Strings, refused assignments and keywords outrank the bracket rules,
  // so a stray close next to one of them does not give 3. With a string and a refused assignment
  // together, the string's 8 is reported.
  const Case cases[] = {
      {"balanced", {open, Long(1), close}, true, 0},
      {"close before open", {close, open}, true, 3},
      {"left open", {open, open, close}, true, 4},
      {"brace closed early", {Plain(kTokenCloseBrace)}, true, 1},
      {"brace left open", {Plain(kTokenOpenBrace)}, true, 2},
      {"double closed early", {Plain(kTokenCloseDouble), Plain(kTokenOpenDouble)}, true, 5},
      {"double left open", {Plain(kTokenOpenDouble)}, true, 6},
      {"comment", {Long(1), Texted(kTokenComment, "c")}, true, 7},
      {"string wins", {close, Texted(kTokenString, "x"), Plain(kTokenAssign)}, true, 8},
      {"assignment refused", {Plain(kTokenAssign), close}, true, 9},
      {"assignment allowed", {Plain(kTokenAssign)}, false, 0},
      {"keyword", {Plain(kTokenWhile), close}, false, 10},
  };
  for (const Case& c : cases) {
    TokenStream s = StreamOf(c.tokens);
    Str255 message;
    EXPECT_EQ(CheckFormulaBrackets(s, c.refuseAssign, message), c.item) << c.what;
    // The message buffer is new and uninitialised for each case, so the check must write an empty
    // message when it accepts a formula and a non-empty one when it refuses.
    EXPECT_EQ(message[0] > 0, c.item > 0) << c.what;
    DisposeTokenStream(s);
  }
}

}  // namespace
