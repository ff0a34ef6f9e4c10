// The debugger of the running QZServer: a method started by a client stops
// at TRACE (the program has no screen: the stop is a line of its output and
// the process runs on as after no trace).
#include <gtest/gtest.h>

#include "tests/shell/endtoend/served_database.h"

namespace {

class DebuggerProgramTest : public ServedDatabaseTest {};

TEST_F(DebuggerProgramTest, TraceStopsAMethodAClientStarted) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("traced.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "Traced"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("traced.txt")), "ab") << program_.output();
  // The process's name, the method, the statement after TRACE, the reason
  // and the call chain.
  EXPECT_TRUE(program_.ReadUntil("debugger stop: e2e Traced | Traced | 3 | TRACE command | Traced\n"))
      << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
