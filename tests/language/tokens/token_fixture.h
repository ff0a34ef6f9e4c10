// Small token builders for the token tests, and a fixture that opens the
// program's resources and loads the language's symbols.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "language/tokens/symbols.h"
#include "language/tokens/token.h"
#include "language/values/value_ops.h"
#include "tests/language/tokens/program_symbols.h"

// The record is uninitialised until InitToken runs, so the other builders start from here.
inline Token Plain(uint8_t kind) {
  Token t;
  InitToken(&t, kind);
  return t;
}
inline Token Op(uint8_t code) {
  Token t = Plain(kTokenOperator);
  SetTokenCode(&t, code);
  return t;
}
inline Token Cmd(int16_t number) {
  Token t = Plain(kTokenCommand);
  SetTokenNumber(&t, number);
  return t;
}
inline Token Param(int16_t number) {
  Token t = Plain(kTokenParameter);
  SetTokenNumber(&t, number);
  return t;
}
inline Token Constant(const TaggedValue& v) {
  Token t = Plain(kTokenConstant);
  // A function that returns a value cannot use ASSERT_EQ. A refused constant is therefore recorded
  // as a failure and the token is still returned.
  EXPECT_EQ(SetTokenConstant(&t, v), 0);
  return t;
}
inline Token Text(const char* text) {
  // Zeroing the value leaves known bytes behind the characters. The length goes in payload[2] and
  // the characters follow from payload[3], without a terminator.
  TaggedValue v{};
  v.tag = kTagAlpha;
  v.payload[2] = uint8_t(std::strlen(text));
  std::memcpy(v.payload + 3, text, v.payload[2]);
  return Constant(v);
}
inline Token Real(double x) {
  TaggedValue v;
  MakeRealValue(&v, x);
  return Constant(v);
}
inline Token Long(int32_t x) {
  TaggedValue v;
  MakeLongintValue(&v, x);
  return Constant(v);
}
inline Token Time(int32_t seconds) {
  TaggedValue v;
  MakeTimeValue(&v, seconds);
  return Constant(v);
}
inline Token Date(int16_t day, int16_t month, int16_t year) {
  TaggedValue v;
  MakeDateValue(&v, DateRec{day, month, year});
  return Constant(v);
}
inline Token EightByte(int32_t low, int32_t high) {
  TaggedValue v{};
  v.tag = kTagEightByte;
  // Both halves are copied in the machine's byte order, the low one first.
  std::memcpy(v.payload, &low, 4);
  std::memcpy(v.payload + 4, &high, 4);
  return Constant(v);
}
// A boolean has no stored constant form: the record is built by hand.
inline Token Boolean(bool b) {
  Token t = Plain(kTokenConstant);
  t.body[0] = kTagBoolean;
  t.body[2] = b ? 1 : 0;
  return t;
}
inline Token FieldRef(uint16_t field, uint16_t table, std::initializer_list<uint16_t> path) {
  Token t = Plain(kTokenField);
  std::vector<uint16_t> p(path);
  SetTokenFieldRef(&t, field, table, int16_t(p.size()), p.data());
  return t;
}
// The length is a single byte, so the text must stay under 256 characters; "If" becomes 2, 'I',
// 'f'. A temporary result lives until the end of the full expression, so its data() may go
// straight into a call but must not be kept.
inline std::vector<uint8_t> TokenPStr(const char* text) {
  std::vector<uint8_t> p(1, uint8_t(std::strlen(text)));
  p.insert(p.end(), text, text + p[0]);
  return p;
}
inline Token Named(uint8_t kind, const char* name) {
  Token t = Plain(kind);
  SetTokenName(&t, TokenPStr(name).data());
  return t;
}
inline Token Texted(uint8_t kind, const char* text) {
  Token t = Plain(kind);
  SetTokenText(&t, TokenPStr(text).data());
  return t;
}
// The first stored token byte of a stream.
inline uint8_t* StreamBytes(TokenStream s) {
  // This points into the handle's current block, so fetch it again after anything that may move
  // the block, such as an append that grows it.
  return reinterpret_cast<uint8_t*>(*s) + kTokenStreamHeadSize;
}
// The caller owns the stream and must dispose of it.
inline TokenStream StreamOf(const std::vector<Token>& tokens) {
  TokenStream s = NewTokenStream(0);
  for (const Token& t : tokens) EXPECT_EQ(AppendToken(s, &t), 0);
  return s;
}

// Suites derived from this class share its one static ProgramSymbols object. That works because a
// suite closes it before the next one opens it.
class TokenResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { programSymbols_.Open(); }
  static void TearDownTestSuite() { programSymbols_.Close(); }
  static inline ProgramSymbols programSymbols_;
};
