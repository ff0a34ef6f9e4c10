// A form's method drives the quick-report area of its form in the running
// QZServer: the object's variable holds the area's reference, which the
// language's commands take; with the command method "_" an editor command
// the method executes goes to the form, and its own action is not run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/shell/endtoend/served_database.h"

namespace {

class AreaCommandsTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    std::filesystem::create_directories(sandbox_.Path("screen"));
    serveEnvironment_.push_back({"QZ_SCREEN", sandbox_.Path("screen")});
  }
  void Type(const std::string& line) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  }
  // The file's text once it reads `wanted`; what it last read after
  // `seconds`.
  static std::string AwaitText(const std::string& path, const std::string& wanted, int seconds = 20) {
    std::string now;
    for (int i = 0; i < seconds * 10; ++i) {
      if (std::filesystem::exists(path) && (now = Sandbox::ReadFile(path)) == wanted) break;
      usleep(100000);
    }
    return now;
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
  // The command the load took reaches the form with the first click on the
  // area, not lost to the idle passes before it; a click on the editor's
  // "New" button is taken the same way.
  Type("shot opened");
  AwaitFile(sandbox_.Path("screen/opened.png"));
  Type("click 339 356");
  EXPECT_EQ(AwaitText(DatabaseFile("events.txt"), "event 18: 1 columns 1"), "event 18: 1 columns 1")
      << program_.output();
  Type("click 83 147");
  EXPECT_EQ(AwaitText(DatabaseFile("events.txt"), "event 18: 2 columns 1"), "event 18: 2 columns 1")
      << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
