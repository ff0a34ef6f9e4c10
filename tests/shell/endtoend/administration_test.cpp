// qzadmin against the running QZServer on a qzdb database: the status page
// through the administration channel, and a backup through the backup plug-in.
#include <gtest/gtest.h>

#include "tests/shell/endtoend/served_database.h"

namespace {

class AdministrationTest : public ServedDatabaseTest {
 protected:
  // One qzadmin command on the sandbox's channel; its output, both streams.
  std::string Admin(const std::string& words, int* status) {
    const std::string channel = ShellWord(sandbox_.Path("run/qzserver/admin"));
    return testkit::RunProgram(SettingsWords() + " " + QZADMIN_PATH + " -c " + channel + " " + words + " 2>&1", status);
  }
};

TEST_F(AdministrationTest, StatusNamesTheServedFiles) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("shop.qzdb")));
  int status = -1;
  const std::string answer = Admin("status", &status);
  EXPECT_EQ(status, 0) << answer;
  EXPECT_NE(answer.find("Shop.QZB"), std::string::npos) << answer;
  EXPECT_NE(answer.find("Shop.QZD"), std::string::npos) << answer;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The program is built with its backup plug-in in its plug-ins folder: the
// backup is started in the server's backup process, and the database goes
// on being served as it was.
TEST_F(AdministrationTest, BackupThroughItsPlugInLeavesTheDatabaseServed) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("shop.qzdb")));
  int status = -1;
  const std::string answer = Admin("backup", &status);
  EXPECT_EQ(status, 0) << answer;
  // Still served, its records as they were.
  const std::string state = Admin("status", &status);
  EXPECT_EQ(status, 0) << state;
  EXPECT_NE(state.find("Shop.QZB"), std::string::npos) << state;
  std::unique_ptr<RawClient> client = LoggedInClient("Designer", "boss");
  ASSERT_NE(client, nullptr);
  EXPECT_GT(StartMethod(*client, "ExportCustomers"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("customers.txt")), "1\tAda Lovelace\tLondon\r\n2\tBlaise Pascal\tParis\r\n")
      << program_.output();
  client.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
