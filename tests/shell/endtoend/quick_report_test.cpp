// Quick reports in the running QZServer: a web method of a qzdb database,
// reached through curl, makes an off-screen report, sorts it, runs it into a
// text file of the database folder and copies it through a BLOB into a
// second area; a name outside the database folder is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class QuickReportTest : public ServedDatabaseTest {};

TEST_F(QuickReportTest, AWebMethodRunsAReportIntoATextFileAndThroughABlob) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("quickreports.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/QuickReportRun");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>1|2 1 500</p>", 0), 0u) << reply.body << program_.output();
  const std::string text = AwaitFile(DatabaseFile("sales.txt"));
  // The two North lines come first (sorted), then South.
  const size_t north = text.find("North\t3"), south = text.find("South\t5");
  EXPECT_NE(north, std::string::npos) << text;
  EXPECT_NE(south, std::string::npos) << text;
  EXPECT_LT(north, south) << text;
  EXPECT_NE(text.find("12"), std::string::npos) << text;  // the grand total of the units
  // A name that leaves the database folder is refused in a web process.
  const WebReply outside = Fetch("/QZACTION/QuickReportOutside");
  EXPECT_EQ(outside.body.rfind("<p>caught 9853 1</p>", 0), 0u) << outside.body << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
