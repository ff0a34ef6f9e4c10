// Every assignment a method makes to a variable is told to the installed
// notes, whether the line runs from its tokens or from its executable form,
// and whether a text is joined in place or assigned whole.
#include "language/interpreter/assignment_notes.h"

#include <string>
#include <vector>

#include "language/interpreter/compiled_lines.h"
#include "tests/language/interpreter/executor_fixture.h"

namespace {

class AssignmentNotesTest : public ExecutorTest {
 protected:
  static std::vector<std::string>& heard() {
    static std::vector<std::string> names;
    return names;
  }
  void SetUp() override {
    ExecutorTest::SetUp();
    heard().clear();
    AssignmentNotes notes{};
    notes.variableAssigned = [](ConstStringPtr name) {
      heard().push_back(std::string(reinterpret_cast<const char*>(name + 1), name[0]));
    };
    InstallAssignmentNotes(&notes);
  }
  void TearDown() override {
    InstallAssignmentNotes(nullptr);
    UseCompiledLines(true);
    ExecutorTest::TearDown();
  }
};

TEST_F(AssignmentNotesTest, EachVariableAssignmentIsHeard) {
  for (const bool compiled : {true, false}) {
    Reset();
    heard().clear();
    UseCompiledLines(compiled);
    TaggedValue result = Run(Lines({"vA:=1", "vT:=\"a\"", "vT:=vT+\"b\"", "vA:=vA+1", "$0:=vA"}));
    ClearValue(&result);
    EXPECT_EQ(heard(), (std::vector<std::string>{"vA", "vT", "vT", "vA"})) << (compiled ? "compiled" : "tokens");
  }
}

}  // namespace
