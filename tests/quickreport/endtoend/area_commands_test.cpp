// A form's method drives the quick-report area of its form in the running
// QZServer: the object's variable holds the area's reference, which the
// language's commands take; with the command method "_" an editor command
// the method executes goes to the form, and its own action is not run.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/shell/endtoend/served_database.h"

namespace {

class AreaCommandsTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    std::filesystem::create_directories(sandbox_.Path("screen"));
    serveEnvironment_.push_back({"QZ_SCREEN", sandbox_.Path("screen")});
  }
};

TEST_F(AreaCommandsTest, TheFormsMethodDrivesItsAreaThroughItsVariable) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("area_commands.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenEditor"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("opening.txt")), "opening") << program_.output();
  // The empty report gets its bold column; "New" is enabled, and taken by
  // the form: the column stays (run, it would have emptied the report).
  EXPECT_EQ(AwaitFile(DatabaseFile("load.txt")), "load: 0 1 bold 1 new 1 after 1") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
