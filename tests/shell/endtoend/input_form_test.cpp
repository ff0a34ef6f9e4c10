// The input form a method chooses for a table in the running QZServer: the
// record windows of ADD RECORD and MODIFY RECORD show it rather than the
// table's default input form.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/shell/endtoend/served_database.h"

namespace {

class InputFormTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    ShowOnDisplay();
  }
  // The user's Return ends the form on the display (its OK button).
  void PressReturn() {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "key RETURN\n";
  }
};

TEST_F(InputFormTest, AddAndModifyRecordShowTheInputFormTheProcessChose) {
  const std::string structure = MakeDatabase("inputforms.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "ChosenInputForm"), 0);
  ASSERT_EQ(AwaitFile(DatabaseFile("seen1.txt")), "Second;") << program_.output();
  PressReturn();
  ASSERT_EQ(AwaitFile(DatabaseFile("seen2.txt")), "Second;Second;") << program_.output();
  PressReturn();
  // Both windows accepted; the added record is the table's one.
  EXPECT_EQ(AwaitFile(DatabaseFile("done.txt")), "Second;Second;|1|1|1") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
