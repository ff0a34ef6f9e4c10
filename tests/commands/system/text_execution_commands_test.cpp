// EXECUTE TEXT through the interpreter: nested texts, expressions in the
// text, texts that do not parse, and START WEB SERVER without a web server.
#include <gtest/gtest.h>

#include "commands/dispatch/higher_services.h"
#include "language/interpreter/interpreter_globals.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class TextExecutionTest : public LibraryMethodTest {
 protected:
  void RunLines(const std::vector<std::string>& lines) {
    TaggedValue v = Run(Lines(lines));
    ClearValue(&v);
  }
};

int16_t deepestNesting = 0;

TEST_F(TextExecutionTest, NestedTextsAssignWhatBothName) {
  RunLines({"vOuter:=0", "vInner:=0",
            "EXECUTE TEXT(\"EXECUTE TEXT(\"+Character(34)+\"vInner:=2*21\"+Character(34)+\")\")",
            "EXECUTE TEXT(\"vOuter:=vInner+1\")"});
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vInner"), 42);
  EXPECT_EQ(Variable("vOuter"), 43);
  EXPECT_EQ(ExecutedTextCount, 0) << "the count comes back down";
}

TEST_F(TextExecutionTest, EachLevelRaisesTheNestingCount) {
  deepestNesting = 0;
  SetCommandImplementation(5, [](CommandFrame*) {
    if (ExecutedTextCount > deepestNesting) deepestNesting = ExecutedTextCount;
  });
  RunLines({"EXECUTE TEXT(\"EXECUTE TEXT(\"+Character(34)+\"COMMAND 5\"+Character(34)+\")\")"});
  SetCommandImplementation(5, nullptr);
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(deepestNesting, 2);
  EXPECT_EQ(ExecutedTextCount, 0);
}

TEST_F(TextExecutionTest, TextThatDoesNotParseRunsNothing) {
  RunLines({"vRan:=0", "EXECUTE TEXT(\"vRan:=1+\")"});
  EXPECT_NE(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vRan"), 0);
  EXPECT_EQ(ExecutedTextCount, 0);
}

TEST_F(TextExecutionTest, StartWebServerWithoutOneLeavesOkZero) {
  InstallCommandHigherServices(nullptr);
  RunLines({"START WEB SERVER", "vOk:=OK"});
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vOk"), 0);
}

}  // namespace
