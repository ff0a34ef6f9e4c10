// Compiled lines keep the variables they found between runs; commands that
// remove variables make them look again. Each method runs from its tokens
// and from its executable form (twice, the second time with the form kept)
// to the same result and error.
#include <gtest/gtest.h>

#include "language/interpreter/compiled_lines.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class CompiledVariablesTest : public LibraryMethodTest {
 protected:
  void TearDown() override {
    UseCompiledLines(true);
    LibraryMethodTest::TearDown();
  }
  struct Outcome {
    int16_t error;
    uint8_t tag;
    double number;
  };
  Outcome RunWith(bool compiled, const std::string& text) {
    Reset();
    InstallCommandDispatcher(nullptr);  // the library's, as SetUp put it
    UseCompiledLines(compiled);
    LastRuntimeError = 0;
    TaggedValue result = Run(text);
    Outcome out{LastRuntimeError, result.tag, result.tag == kTagUndefined ? 0 : Number(result)};
    ClearValue(&result);
    LastRuntimeError = 0;
    return out;
  }
};

TEST_F(CompiledVariablesTest, RemovedVariablesAreLookedUpAgain) {
  const std::vector<std::vector<std::string>> methods = {
      // vX goes in the first round: the second round's read must miss it.
      {"vX:=1", "$0:=0", "For ($i;1;2)", "$0:=$0+vX", "CLEAR VARIABLE(\"vX\")", "End for"},
      // vY moves to vX's entry when vX goes, and vX comes back after it.
      {"vX:=1", "vY:=2", "$0:=0", "For ($i;1;3)", "$0:=$0+vY+vX", "CLEAR VARIABLE(\"vX\")", "vX:=$i",
       "End for"},
      // The whole group goes and comes back each round.
      {"$0:=0", "For ($i;1;3)", "vGa:=$i", "vGb:=$i*10", "$0:=$0+vGa+vGb", "CLEAR VARIABLE(\"vG\")", "End for"},
      // A local made by the callee in each call.
      {"$0:=0", "For ($i;1;3)", "$0:=$0+Double($i)", "End for"},
  };
  Methods({{"Double", Lines({"$x:=$1", "$0:=$x*2"})}});
  for (const auto& lines : methods) {
    const std::string text = Lines(lines);
    SCOPED_TRACE(text);
    const Outcome tokens = RunWith(false, text);
    for (int run = 0; run < 2; ++run) {
      const Outcome compiled = RunWith(true, text);
      EXPECT_EQ(compiled.error, tokens.error);
      EXPECT_EQ(compiled.tag, tokens.tag);
      EXPECT_EQ(compiled.number, tokens.number);
    }
  }
}

}  // namespace
