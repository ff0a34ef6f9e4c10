// The backup plug-in in the running QZServer: the program loads QZBackup.so
// from its plug-ins' folder at start, a web method calls its commands, and
// the program quits cleanly with it loaded (the debug build's leak check
// fails the exit otherwise).
#include <gtest/gtest.h>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class BackupPluginTest : public ServedDatabaseTest {};

TEST_F(BackupPluginTest, AWebMethodReadsTheBackupsTextsAndState) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("backup.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/BackupTexts");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  // Codes 1306 and 1408 share a text, 1200 has the unknown code's text, and
  // asking a backup's progress while none runs answers 1302.
  const std::string shared = "The backup cannot go on: it has no target folder or no new log file.";
  EXPECT_EQ(reply.body, shared + "|" + shared + "|Unknown error.|1302\r\n") << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
