// Parser tests' fixture: the program's language tables and a structure with
// two tables (People with a subtable Kids, Notes) in a sandbox.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/parser/formula_parse.h"
#include "language/parser/token_text.h"
#include "language/tokens/symbols.h"
#include "platform/mem/handles.h"
#include "tests/engine/structure/engine_fixture.h"
#include "tests/language/tokens/program_symbols.h"

// Each test gets a structure of its own, while the language tables are opened once for the suite
// and shared. SetUp must keep its order: the file comes first, then the tables, then their names,
// and last the descriptor the tests use as context.
class ParserTest : public EngineTest {
 protected:
  static void SetUpTestSuite() { programSymbols_.Open(); }
  static void TearDownTestSuite() { programSymbols_.Close(); }
  void SetUp() override {
    EngineTest::SetUp();
    FileSpec spec = Spec("Base.QZB");
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    AddTwoTables();
    NameTable(1, "People");
    NameTable(2, "Notes");
    people_ = TableDescriptorOf(1);
  }

  static void NameTable(int16_t table, const char* name) {
    // Tables count from 1 and their names lie in slots of equal size, so table 2 starts
    // kTableNameSize bytes in. A slot holds a length byte and the characters, without a closing
    // zero; the name must fit its slot.
    uint8_t* at = reinterpret_cast<uint8_t*>(*TableNames) + kTableNameSize * (table - 1);
    at[0] = uint8_t(std::strlen(name));
    std::memcpy(at + 1, name, at[0]);
  }
  // The pointer is into the string itself: a temporary passed here lasts only until the end of the
  // statement that made it.
  static const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
  }
  // Takes the handle over: its bytes are copied out and it is freed, so the caller must not use it
  // again.
  static std::string HandleText(Handle h) {
    std::string s(*h, *h + HandleByteSize(h));
    FreeHandle(h);
    return s;
  }
  static std::vector<Token> TokensOf(TokenStream s) {
    std::vector<Token> out;
    int32_t at = 0;
    for (;;) {
      Token t;
      // ReadToken moves the offset on to the next token. The end token stops the loop and is left
      // out of the result.
      ReadToken(s, &t, &at);
      if (t.kind == kTokenEnd) return out;
      out.push_back(t);
    }
  }
  static std::string StreamText(Handle context, TokenStream s) {
    Handle text = nullptr;
    EXPECT_EQ(TokenStreamToText(context, s, &text), 0);
    // When no text was made the check above has already failed; the empty string lets the test go
    // on.
    return text ? HandleText(text) : std::string();
  }
  // Parses a formula; the error code, the tokens and their text.
  struct Parsed {
    int16_t error = 0;
    std::vector<Token> tokens;
    std::string text;
  };
  static Parsed Formula(const std::string& source, Handle context = nullptr) {
    Parsed p;
    TokenStream s = nullptr;
    p.error = ParseFormula(context, &s, Bytes(source), int32_t(source.size()), 0);
    // On an error there is no stream, so tokens and text stay empty and the error code alone tells
    // what happened.
    if (s) {
      p.tokens = TokensOf(s);
      p.text = StreamText(context, s);
      DisposeTokenStream(s);
    }
    return p;
  }
  // A method's text through its blocks and back, lines ending in "\r".
  static std::string MethodRoundTrip(const std::string& source, std::vector<LineProblem>* problems,
                                     Handle context = nullptr) {
    Handle blocks = nullptr;
    EXPECT_EQ(ParseMethodText(context, Bytes(source), int32_t(source.size()), &blocks, problems),
              0);
    std::string out;
    // Statements count from 1, so the last one is number StatementCount.
    for (int32_t i = 1; i <= StatementCount(blocks); ++i) {
      out += StreamText(context, StatementBlock(blocks, i)) + "\r";
    }
    DisposeStatementBlocks(blocks);
    return out;
  }

  Handle people_ = nullptr;
  static inline ProgramSymbols programSymbols_;
};
