// The spreadsheet plug-in in the running QZServer: QZView.so loaded from the
// program's "WinQZX" at start and driven by a web method of a qzdb database:
// a sheet made off screen, values entered and read back, and an error that
// reaches the method installed for errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class SheetTest : public ServedDatabaseTest {
 protected:
  static std::string PluginFolder() {
    return (std::filesystem::path(QZSERVER_PATH).parent_path() / "WinQZX").string();
  }
};

TEST_F(SheetTest, AMethodMakesASheetAndReadsItsCells) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/SheetValues");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>2048|007|1|61|61 The row number is outside the sheet.</p>", 0), 0u) << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
