// The built-in chart package in the running QZServer: a method of a qzdb
// database, reached through curl, makes an off-screen chart area, reads the
// package's last error, closes the area, and sees a command on the closed
// area fail with error 1, which reaches the error method it set.
#include <gtest/gtest.h>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class ChartAreaTest : public ServedDatabaseTest {};

TEST_F(ChartAreaTest, AMethodMakesReadsAndClosesAnOffscreenArea) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("charts.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/ChartRun");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  // A non-zero reference and no error; closing sets the variable to 0 with
  // no error; the default area (-1) is left alone; the closed reference
  // gives error 1 with its text, and the error method receives the current
  // area (none: 0), 1 and that text. The package is still present.
  const std::string text = "The reference is not an open chart area.";
  const std::string expected = "<p>made|0|0 0|-1|1 " + text + "|0 1 " + text + "|present</p>";
  EXPECT_EQ(reply.body.rfind(expected, 0), 0u) << reply.body << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
