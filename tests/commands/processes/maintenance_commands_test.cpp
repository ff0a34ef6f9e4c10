// Server maintenance commands run from methods: the quit request, the cache
// flush request, the log file switch through the installed log calls and the
// data segments dialog, which a server without a screen cancels.
#include "commands/processes/maintenance_commands.h"

#include <gtest/gtest.h>

#include "commands/dispatch/higher_services.h"
#include "foundation/memory/engine_error.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_shutdown.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

// The installed log calls are plain function pointers and can carry no state, so the fakes leave
// what they saw here and take their answer from here.
int stops = 0;
std::string chosen;
OSErr chooseAnswer = 0;

void FakeStopLog() { ++stops; }
// Reports a failure both ways, through EngineError and through the result. The name is a length
// byte followed by its characters.
OSErr FakeSelect(ConstStringPtr name) {
  chosen.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  EngineError = chooseAnswer;
  return chooseAnswer;
}

class MaintenanceMethodTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    stops = 0;
    // "-" means that no file was asked for, which an empty string could not tell from SELECT LOG
    // FILE("").
    chosen = "-";
    chooseAnswer = 0;
    CommandHigherServices higher{};
    higher.stopLog = FakeStopLog;
    higher.selectLogFileByName = FakeSelect;
    InstallCommandHigherServices(&higher);
    shutdownRequest = 0;
    shutdownPreset = kShutdownAsk;
    quitInProgress = 0;
    QuitWaitTime = -1;
  }
  void TearDown() override {
    InstallCommandHigherServices(nullptr);
    shutdownRequest = 0;
    shutdownPreset = kShutdownAsk;
    quitInProgress = 0;
    QuitWaitTime = -1;
    LibraryMethodTest::TearDown();
  }
};

TEST_F(MaintenanceMethodTest, QuitServerAsksOnceWithItsWaitTime) {
  // No parameter gives -1, and a negative one is raised to 0, so that -5 is not taken for the -1
  // that waits.
  const struct {
    const char* line;
    int32_t wait;
  } cases[] = {{"QUIT SERVER", -1}, {"QUIT SERVER(-5)", 0}, {"QUIT SERVER(300)", 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    shutdownRequest = 0;
    // 99 is no expected wait time, so a command that left it alone would be caught.
    QuitWaitTime = 99;
    Run(Lines({c.line}));
    EXPECT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(shutdownRequest, 1);
    EXPECT_EQ(shutdownPreset, c.wait) << "the minutes, or -1 to wait for the clients";
    EXPECT_EQ(QuitWaitTime, c.wait);
  }
  // While the server already quits nothing changes.
  shutdownRequest = 0;
  quitInProgress = 1;
  Run(Lines({"QUIT SERVER(7)"}));
  EXPECT_EQ(shutdownRequest, 0);
  EXPECT_EQ(QuitWaitTime, 300);
}

TEST_F(MaintenanceMethodTest, SelectLogFileStopsTheLogAndChoosesAnother) {
  // The log is stopped once in every row, even where choosing then fails. "*" stops it without
  // asking for a file. The answer 3 clears OK and raises nothing, while -54 clears OK and is also
  // raised as the runtime error.
  const struct {
    const char* line;
    OSErr answer;
    const char* chosen;
    int32_t ok;
    int16_t error;
  } cases[] = {
      {"SELECT LOG FILE(*)", 0, "-", 1, 0},
      {"SELECT LOG FILE(\"journal\")", 0, "journal", 1, 0},
      {"SELECT LOG FILE(\"\")", 3, "", 0, 0},
      {"SELECT LOG FILE(\"locked\")", -54, "locked", 0, -54},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    stops = 0;
    chosen = "-";
    chooseAnswer = c.answer;
    LastRuntimeError = 0;
    Run(Lines({c.line, "vOK:=OK"}));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(Variable("vOK"), c.ok);
    EXPECT_EQ(LastRuntimeError, c.error);
  }
}

TEST_F(MaintenanceMethodTest, FlushAndSegmentsWithoutADataFileOrAScreen) {
  // OK is saved between the two commands, so the 0 belongs to the dialog.
  Run(Lines({"EDIT DATA SEGMENTS", "vOK:=OK", "FLUSH CACHE"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vOK"), 0);
  EXPECT_EQ(FlushRequestCount, 0);
}

}  // namespace
