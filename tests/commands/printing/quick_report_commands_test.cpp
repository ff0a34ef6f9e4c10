/*
 * Runs two quick report commands from methods and checks that both raise the same error and turn
 * OK from 1 to 0, read back by a second run.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/printing/quick_report_commands.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class QuickReportCommandsTest : public LibraryMethodTest {};

TEST_F(QuickReportCommandsTest, EachCommandSaysQuickReportsAreMissingAndClearsOk) {
  for (const std::string line : {"SET QUICK REPORT CELL(1;1;1;\"x\")", "SET QUICK REPORT NAME(0;\"name\")"}) {
    LastRuntimeError = 0;
    Run(Lines({"OK:=1", line}));
    EXPECT_EQ(LastRuntimeError, kErrNoQuickReports) << line;
    LastRuntimeError = 0;
    TaggedValue ok = Run(Lines({"$0:=OK"}));
    EXPECT_EQ(Number(ok), 0) << line;
    ClearValue(&ok);
  }
}

}  // namespace
