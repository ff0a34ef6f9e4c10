// Single tokens back to text; field references; the existence check.
#include <array>
#include <cstring>
#include <string>

#include "language/parser/field_refs.h"
#include "language/parser/method_names.h"
#include "tests/language/parser/parser_fixture.h"

namespace {

// The two numbers are what TokenToText must report beside the text: its spacing and its class.
struct TextCase {
  const char* what;
  Token token;
  const char* text;
  int16_t spacing;
  int16_t tokenClass;
};

Token Kind(uint8_t kind) {
  Token t;
  InitToken(&t, kind);
  return t;
}
Token Operator(uint8_t code) {
  Token t = Kind(kTokenOperator);
  SetTokenCode(&t, code);
  return t;
}
Token Numbered(uint8_t kind, int16_t n) {
  Token t = Kind(kind);
  SetTokenNumber(&t, n);
  return t;
}
// The arguments change places here: tests name the table first, as in "[People]Name", while
// SetTokenFieldRef takes the field first.
Token Field(uint16_t table, uint16_t field) {
  Token t = Kind(kTokenField);
  SetTokenFieldRef(&t, field, table, 0, nullptr);
  return t;
}
// The buffer holds a length byte and 31 characters, so a name given here must be no longer than
// that.
Token ParserNamed(uint8_t kind, const char* name) {
  Token t = Kind(kind);
  uint8_t p[32] = {uint8_t(std::strlen(name))};
  std::memcpy(p + 1, name, p[0]);
  // Comments and raw lines keep their characters as token text, the other kinds as a name; the two
  // lie at different offsets in the token.
  if (kind == kTokenComment || kind == kTokenString) SetTokenText(&t, p);
  else SetTokenName(&t, p);
  return t;
}

std::string TokenTextOf(Handle table, const Token& t, int16_t max, int16_t* spacing, int16_t* cls) {
  Str255 out;
  TokenToText(table, &t, out, max, spacing, cls);
  return std::string(reinterpret_cast<char*>(out + 1), out[0]);
}

// A method lookup that knows one method. Setting bit 0x20 folds the case of the first letter, so
// "sum" is found, and the answer carries the spelling "Sum" for the parser to use.
bool MethodNamedSum(ConstStringPtr name, Str255 spelled) {
  const char kName[] = "Sum";
  if (name[0] != 3 || (name[1] | 0x20) != 's') return false;
  spelled[0] = 3;
  std::memcpy(spelled + 1, kName, 3);
  return true;
}

// Knows a method whose first word is also a keyword. The nine bytes copied are the length and
// eight characters.
bool MethodNamedForEach(ConstStringPtr name, Str255 spelled) {
  if (name[0] != 8 || std::memcmp(name + 1, "For each", 8) != 0) return false;
  std::memcpy(spelled, name, 9);
  return true;
}

}  // namespace

TEST_F(ParserTest, TokenTextClassAndSpacing) {
  const TextCase cases[] = {
      {"plus", Operator(kOpAdd), "+", 0, 0},
      {"and has spacers", Operator(kOpAnd), "\xCA&\xCA", 0, 0},
      {"range", Operator(kOpRange), "\xB1", 0, 0},
      {"command", Numbered(kTokenCommand, 12), "SUBTEXT", 1, 5},
      {"command 0", Numbered(kTokenCommand, 0), "", 1, 5},
      {"field", Field(1, 1), "[People]Name", 0, 1},
      {"table reference", Field(2, 0), "[Notes]", 0, 1},
      {"context field", Field(0, 2), "Salary", 0, 1},
      {"bad table", Field(9, 1), "", 0, 2},
      {"bad field", Field(1, 40), "", 0, 2},
      {"variable", ParserNamed(kTokenVariable, "vA"), "vA", 0, 3},
      {"method", ParserNamed(kTokenMethod, "Sum"), "Sum ", 2, 4},
      {"parameter", Numbered(kTokenParameter, 3), "$3", 0, 11},
      {"indirect parameter", Numbered(kTokenParameter, -1), "$", 0, 11},
      {"keyword", Kind(kTokenEndIf), "End if ", 1, 6},
      {"case branch", Kind(kTokenCaseBranch), ": ", 1, 6},
      {"comment", ParserNamed(kTokenComment, "note"), "\xCA\xCA`note", 0, 9},
      {"raw line", ParserNamed(kTokenString, "a b"), "\xCA\xA6" "a b\xA6\xCA", 0, 8},
      {"local", ParserNamed(kTokenLocal, "x"), "$x", 0, 10},
      {"interprocess", ParserNamed(kTokenInterprocess, "x"), "<>x", 0, 12},
      {"pointer", Kind(kTokenPointer), "->", 0, 0},
      {"unknown kind", Kind(kTokenUnknown), "", 0, 0},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    // No case expects -1, so a number the call does not set shows up as a failure.
    int16_t spacing = -1, cls = -1;
    EXPECT_EQ(TokenTextOf(people_, c.token, 255, &spacing, &cls), c.text);
    EXPECT_EQ(spacing, c.spacing);
    EXPECT_EQ(cls, c.tokenClass);
  }
  // A field of the context table without a context has no text; the maximum
  // holds for every part.
  EXPECT_EQ(TokenTextOf(nullptr, Field(0, 2), 255, nullptr, nullptr), "");
  // The limit cuts in the middle of a part: five characters of "[People]Name" are "[Peop".
  EXPECT_EQ(TokenTextOf(nullptr, Field(1, 1), 5, nullptr, nullptr), "[Peop");
  EXPECT_EQ(TokenTextOf(nullptr, ParserNamed(kTokenComment, "note"), 0, nullptr, nullptr), "");
  // A record from outside whose length bytes claim more than it holds.
  Token forged = ParserNamed(kTokenVariable, "v");
  // Byte 2 is the length of a name. It claims 250 characters, and the text must stop at the
  // kTokenNameMax the token can hold.
  reinterpret_cast<uint8_t*>(&forged)[2] = 250;
  EXPECT_EQ(TokenTextOf(nullptr, forged, 255, nullptr, nullptr).size(), size_t(kTokenNameMax));
  forged = ParserNamed(kTokenComment, "c");
  // For comments the length is at byte 4. The 3 added in the next check are the two spacers and
  // the back quote written before the text.
  reinterpret_cast<uint8_t*>(&forged)[4] = 250;
  EXPECT_EQ(TokenTextOf(nullptr, forged, 255, nullptr, nullptr).size(), size_t(3 + kTokenTextMax));
}

TEST_F(ParserTest, FieldReferencesOfSubtables) {
  Handle kids = SubtableDescriptor(people_, 6);
  ASSERT_NE(kids, nullptr);
  Token t;
  // A reference into a subtable starts from the main table: "[People]Kids'Age" is table 1, field 6
  // and then 2 on the path, although it was made from the subtable's own descriptor.
  ASSERT_TRUE(MakeFieldRef(kids, 2, &t));
  EXPECT_EQ(TokenTable(t), 1);
  EXPECT_EQ(TokenField(t), 6);
  EXPECT_EQ(TokenPathLength(t), 1);
  EXPECT_EQ(TokenPathValue(t, 0), 2);
  EXPECT_EQ(TokenTextOf(nullptr, t, 255, nullptr, nullptr), "[People]Kids'Age");

  Handle d = nullptr;
  int16_t field = 0;
  // The answer is the field number within the descriptor found, here 2 within Kids. A reference
  // that leads nowhere answers 0 and sets the descriptor to null, as when table 0 has no context.
  EXPECT_EQ(ResolveFieldRefDescriptor(&t, &d, &field, nullptr), 2);
  EXPECT_EQ(d, kids);
  Token own = Field(0, 3);
  EXPECT_EQ(ResolveFieldRefDescriptor(&own, &d, &field, people_), 3);
  EXPECT_EQ(d, people_);
  EXPECT_EQ(ResolveFieldRefDescriptor(&own, &d, &field, nullptr), 0);
  EXPECT_EQ(d, nullptr);
  Token bad = Field(1, 2);
  SetTokenFieldRef(&bad, 2, 1, 1, std::array<uint16_t, 1>{1}.data());  // Salary is no subtable
  EXPECT_EQ(ResolveFieldRefDescriptor(&bad, &d, &field, nullptr), 0);

  EXPECT_FALSE(MakeFieldRef(kids, 3, &t));
  EXPECT_FALSE(MakeFieldRef(nullptr, 1, &t));
  ASSERT_TRUE(MakeFieldRef(people_, 4, &t));
  EXPECT_EQ(TokenTable(t), 1);
  EXPECT_EQ(TokenPathLength(t), 0);
}

TEST_F(ParserTest, CheckTokensFindsWhatNoLongerExists) {
  // Parses and then checks: 0 means everything the tokens name was found.
  auto check = [&](const char* source, Handle context) {
    TokenStream s = ParseTextToTokens(context, Bytes(source), int32_t(std::strlen(source)));
    EXPECT_NE(s, nullptr) << source;
    int16_t answer = CheckTokens(context, s);
    DisposeTokenStream(s);
    return answer;
  };
  EXPECT_EQ(check("SUBTEXT([People]Name;1;2)+Salary", people_), 0);
  // An undeclared variable still parses; it is the check that misses it.
  EXPECT_NE(check("vNotDeclared", nullptr), 0);
  // The lookup is shared by everything that parses, so it must be taken out again before the test
  // ends.
  InstallMethodNameLookup(MethodNamedSum);
  EXPECT_EQ(check("sum (1)", nullptr), 0);
  TokenStream s = ParseTextToTokens(nullptr, Bytes("sum (1)"), 7);
  EXPECT_EQ(StreamText(nullptr, s), "Sum (1)");
  InstallMethodNameLookup(nullptr);
  // The stream has not changed since it was parsed, but with the lookup gone its method can no
  // longer be found.
  EXPECT_NE(CheckTokens(nullptr, s), 0);
  DisposeTokenStream(s);

  // A method whose name starts with a keyword's words is called, not the keyword.
  InstallMethodNameLookup(MethodNamedForEach);
  s = ParseTextToTokens(nullptr, Bytes("For each (1)"), 12);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TokensOf(s)[0].kind, kTokenMethod);
  DisposeTokenStream(s);
  InstallMethodNameLookup(nullptr);

  // The structure has two tables, so table 3 stands for one that has been removed. The stream is
  // built by hand because the parser refuses names it cannot find.
  Token gone = Field(3, 1);
  s = NewTokenStream(0);
  ASSERT_EQ(AppendToken(s, &gone), 0);
  EXPECT_NE(CheckTokens(nullptr, s), 0);
  DisposeTokenStream(s);
}
