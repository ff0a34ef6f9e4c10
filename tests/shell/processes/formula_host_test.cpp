// Queries by formula through the shell's engine host: the language runs the
// formula against each record made current, and the record that was current
// comes back afterwards.
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "language/parser/formula_parse.h"
#include "language/tokens/symbols.h"
#include "language/tokens/token.h"
#include "shell/processes/foundation_services.h"
#include "tests/engine/queries/queries_fixture.h"
#include "tests/language/tokens/program_symbols.h"

namespace {

// Runs the engine's query fixture with ShellEngineHost in place of the fixture's own host, so
// formulas go through the language.
class FormulaHostTest : public QueriesTest {
 protected:
  static void SetUpTestSuite() { programSymbols_.Open(); }
  static void TearDownTestSuite() { programSymbols_.Close(); }
  static inline ProgramSymbols programSymbols_;
  void SetUp() override {
    QueriesTest::SetUp();
    // A length byte, then the six letters with no terminator; this is the table name the formulas
    // write as [People].
    uint8_t* name = reinterpret_cast<uint8_t*>(*TableNames);
    name[0] = 6;
    std::memcpy(name + 1, "People", 6);
    InstallEngineHost(&shellHost_);
    LoadPeople(40);
  }
  void TearDown() override {
    // The engine was given a pointer to the member shellHost_, so the base fixture's host goes
    // back before this object is destroyed.
    InstallEngineHost(&host);
    for (TokenStream t : formulas_) DisposeTokenStream(t);
    LastRuntimeError = 0;
    QueriesTest::TearDown();
  }
  // Parses text by its explicit length. The fixture keeps the stream and disposes of it in
  // TearDown, so a test must not.
  TokenStream Formula(const std::string& text) {
    TokenStream tokens = nullptr;
    EXPECT_EQ(ParseFormula(nullptr, &tokens, reinterpret_cast<const uint8_t*>(text.data()),
                           int32_t(text.size()), 0),
              0)
        << text;
    formulas_.push_back(tokens);
    return tokens;
  }

  ShellEngineHost shellHost_;
  std::vector<TokenStream> formulas_;
};

TEST_F(FormulaHostTest, QueriesByFormulaMatchTheFieldValues) {
  ASSERT_EQ(QueryByFormula(kPeople, Formula("[People]Salary>200"), nullptr, nullptr), 0);
  std::vector<int32_t> expected;
  // Record numbers equal indexes into people_, so the expected selection is in ascending record
  // order.
  for (size_t i = 0; i < people_.size(); ++i)
    if (people_[i].salary > 200) expected.push_back(int32_t(i));
  // Without a match, an empty selection would pass the comparison below.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Selection(), expected);
}

TEST_F(FormulaHostTest, EvaluationLeavesTheCurrentRecordAndReportsErrors) {
  // Record 5 is current while record 7 is evaluated, so a record left switched would show.
  ASSERT_EQ(GotoRecord(5, kPeople), 0);
  TaggedValue value{};
  ASSERT_EQ(shellHost_.EvaluateFormula(Formula("[People]Salary"), kPeople, 7, &value), 0);
  EXPECT_EQ(ValueReal(&value), people_[7].salary);
  EXPECT_EQ(State(kPeople)->currentRecord, 5);

  // A formula that does not evaluate answers its error and leaves no
  // run-time error behind for the method that asked.
  value = TaggedValue{};
  // This formula parses, as Formula() checks; the error comes only from evaluating it.
  EXPECT_NE(shellHost_.EvaluateFormula(Formula("[People]Salary+[People]Name"), kPeople, 7, &value), 0);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(State(kPeople)->currentRecord, 5);
  EXPECT_EQ(shellHost_.EvaluateFormula(nullptr, kPeople, 7, &value), kFormulaNotAvailable);
}

}  // namespace
