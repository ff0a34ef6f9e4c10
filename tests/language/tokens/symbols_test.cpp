/*
 * Checks the lookups between the language's numbers and their texts against the program's own
 * resources, mostly in both directions. The suite's fixture opens those resources and loads the
 * symbols once, so the tests share them, along with the single installed plug-in lookup. Texts
 * travel as Pascal strings, length byte first: TokenPStr builds the arguments and SymbolText turns
 * results into std::string for comparison.
 */
#include "language/tokens/symbols.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "language/tokens/token.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "tests/language/tokens/token_fixture.h"

namespace {

std::string SymbolText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p) + 1, p[0]); }

class Symbols : public TokenResources {};

TEST_F(Symbols, EveryCommandNameRoundTripsThroughTheIndex) {
  for (int16_t n = 1; n <= kCommandCount; ++n) {
    Str255 name;
    CommandName(n, name);
    ASSERT_GT(name[0], 0) << n;
    // If two numbers shared a name, the search could give back just one of them, so this also
    // requires the names to be distinct.
    EXPECT_EQ(FindCommandByName(name), n) << SymbolText(name);
  }
  Str255 name;
  // The buffer starts uninitialised, so the zero length must be written by CommandName itself.
  CommandName(0, name);
  EXPECT_EQ(name[0], 0);
  CommandName(kCommandCount + 1, name);
  EXPECT_EQ(name[0], 0);
}

TEST_F(Symbols, CommandNamesFollowTheirIdentifiers) {
  struct Case {
    const char* name;
    int16_t number;
  };
  // Letter case is ignored but the whole name must match: "ALL SUBRECORD", one letter short of
  // command 109, gives 0, the answer for no command.
  const Case cases[] = {{"ALL SUBRECORDS", 109}, {"all subrecords", 109}, {"ARRAY LONGINT", 221},
                        {"TRUE", 214},       {"NEW PROCESS", 317}, {"NEW PROCESS 2", 373},
                        {"SSL OPERATION 3", 691}, {"ALL SUBRECORD", 0}, {"", 0}, {"ALL@", 0}};
  for (const Case& c : cases) EXPECT_EQ(FindCommandByName(TokenPStr(c.name).data()), c.number) << c.name;
}

TEST_F(Symbols, KeywordsAndOperators) {
  EXPECT_EQ(FindKeyword(TokenPStr("End if").data()), kTokenEndIf);
  EXPECT_EQ(FindKeyword(TokenPStr("case of").data()), kTokenCaseOf);
  EXPECT_EQ(FindKeyword(TokenPStr("Endif").data()), 0);
  Str255 text;
  KeywordText(kTokenCaseBranch, text);
  EXPECT_EQ(SymbolText(text), ":");
  // A command token has no fixed text of its own, so the result is empty.
  KeywordText(kTokenCommand, text);
  EXPECT_EQ(text[0], 0);
  // The position in this array is the operator code, so its order matters: "<=" is code 11.
  const char* ops[] = {"+", "-", "/", "*", "<", ">", "=", "#", "&", "|", "^", "<=", ">=", "\xB1"};
  for (uint8_t code = 0; code < 14; ++code) {
    OperatorText(code, text);
    EXPECT_EQ(SymbolText(text), ops[code]) << int(code);
    EXPECT_EQ(FindOperatorCode(text), code) << int(code);
  }
  // Failure is -1 here, not 0 as for commands and keywords, because 0 is the code of "+".
  EXPECT_EQ(FindOperatorCode(TokenPStr("@@").data()), -1);
}

TEST_F(Symbols, SyntaxStringsComeFromSymbolsAndWords) {
  EXPECT_EQ(SymbolText(SyntaxStrings[1]), ";");
  EXPECT_EQ(SymbolText(SyntaxStrings[2]), "[");
  EXPECT_EQ(SymbolText(SyntaxStrings[15]), ":=");
  EXPECT_EQ(SymbolText(SyntaxStrings[32]), "->");
  EXPECT_EQ(SymbolText(SyntaxStrings[39]), "<>");
  EXPECT_EQ(SyntaxStrings[40][0], 0);
}

TEST_F(Symbols, TheProgramCarriesOneSyntaxGraphPerCommand) {
  Handle synt = FetchResource(FourCC("SYNT"), 0);
  ASSERT_NE(synt, nullptr);
  // Four bytes of count come first, then a four-byte offset per command.
  ASSERT_GE(HandleByteSize(synt), 4 + 4 * kCommandCount);
  EXPECT_EQ(LoadBE32(*synt), uint32_t(kCommandCount));
  // Each offset lands inside the resource, after the offsets.
  for (int32_t n = 0; n < kCommandCount; ++n) {
    uint32_t offset = LoadBE32(*synt + 4 + 4 * n);
    EXPECT_GE(offset, uint32_t(4 + 4 * kCommandCount));
    EXPECT_LE(offset + 4, uint32_t(HandleByteSize(synt)));
  }
  EXPECT_NE(FetchResource(FourCC("GRAM"), 1), nullptr);
}

const PluginCommandLookup kPlugins = {
    [](ConstStringPtr name) -> int16_t { return SymbolText(name) == "TEST" ? 5 : 0; },
    [](int16_t package, int16_t command, Str255 name) {
      if (package != 1 || command != 2) return false;
      std::memcpy(name, "\x04" "PLUG", 5);
      return true;
    }};

TEST_F(Symbols, PluginCommandsThroughTheInstalledLookup) {
  EXPECT_EQ(FindPluginCommandByName(TokenPStr("TEST").data()), 0);
  InstallPluginCommandLookup(&kPlugins);
  EXPECT_EQ(FindPluginCommandByName(TokenPStr("TEST").data()), 5);
  Token t = Plain(kTokenPluginCommand);
  Str255 name;
  SetTokenCompactRef(&t, 1, 2);
  PluginCommandName(&t, name);
  EXPECT_EQ(SymbolText(name), "PLUG");
  // The installed lookup returns false for this pair, so the name falls back to the two numbers.
  SetTokenCompactRef(&t, 3, 4);
  PluginCommandName(&t, name);
  EXPECT_EQ(SymbolText(name), "(3, 4)");
  Token named = Named(kTokenPluginCommand, "OWN");
  PluginCommandName(&named, name);
  EXPECT_EQ(SymbolText(name), "OWN");
  // The lookup outlives the test, so it is removed to leave later tests without one.
  InstallPluginCommandLookup(nullptr);
  EXPECT_EQ(FindPluginCommandByName(TokenPStr("TEST").data()), 0);
}

}  // namespace
