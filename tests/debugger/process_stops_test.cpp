// A method run by a real process on the scheduler: its stops carry its
// name, and its debug state goes when it ends.
#include "foundation/resources/res_neighbours.h"
#include "foundation/text/process_service_table.h"
#include "platform/time/clock.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/debugger/debugger_fixture.h"

namespace {

// Raised by the process bodies and polled by the tests' loops. It outlives a test, so each test
// clears it before starting its process.
bool workerDone = false;

class ProcessStopsTest : public DebuggerTest {
 protected:
  void SetUp() override {
    DebuggerTest::SetUp();
    InstallShellProcessServices();
    // Static because it is installed by address and has to outlive this function.
    static const ProcessDebugging debugging = {BeginProcessDebugging, EndProcessDebugging};
    InstallProcessDebugging(&debugging);
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
  }
  // The processes go first, while the hooks they were run with are still installed. The hooks are
  // removed next, and the base fixture is torn down last.
  void TearDown() override {
    DisposeProcessTable();
    ResetSchedulerState();
    InstallProcessDebugging(nullptr);
    InstallLanguageStateSource(nullptr);
    InstallProcessServices(nullptr);
    InstallRunningProcess(nullptr);
    DebuggerTest::TearDown();
  }
  static void Spinner() {
    CurrentProcessContext->creatorWaits = 0;
    Run(Lines({"Spin"}));
    // The flag goes up before the process ends itself, so a test can see it while the process is
    // still in the table.
    workerDone = true;
    EndProcess(int16_t(-currentProcess));
  }
  static void Worker() {
    CurrentProcessContext->creatorWaits = 0;
    Run(Lines({"Loop"}));
    workerDone = true;
    EndProcess(int16_t(-currentProcess));
  }
};

TEST_F(ProcessStopsTest, AProcessStopsUnderItsOwnNameAndForgetsItsStateAtItsEnd) {
  LoopMethod();
  int32_t id = Breakpoint("Loop", 4);
  // Eight hits pass without a stop, so the first stop is at the ninth, where $i is 9, and the
  // second at the tenth.
  manager_->FindBreakpoint(id)->SetSkipCount(8);
  watch() = "$i";
  workerDone = false;
  const int16_t worker = NewProcess(Worker, 1, 0, P("worker"), 0, kProcessTypeUnset);
  ASSERT_GT(worker, 0);
  DebugProcessState* state = DebugStateOf(worker);
  // The limit of 500 turns makes a process that never finishes fail the test instead of hanging
  // it.
  for (int i = 0; i < 500 && !workerDone; ++i) {
    DelayTicks(1);
    SchedulerPass(0);
  }
  ASSERT_TRUE(workerDone);
  EXPECT_EQ(stops(), (std::vector<std::string>{"worker | Loop | 4 | Breakpoint | Loop",
                                               "worker | Loop | 4 | Breakpoint | Loop"}));
  EXPECT_EQ(watches(), (std::vector<std::string>{"9", "10"}));
  EXPECT_EQ(title(), "Debugger: worker");
  // The test's own code (outside processes) kept a state apart.
  EXPECT_NE(state, CurrentDebugState());
  // The loop above stops as soon as the flag is up. These passes give the scheduler time to finish
  // the ending, after which the debug state must be gone.
  for (int i = 0; i < 4; ++i) SchedulerPass(0);
  EXPECT_EQ(DebugStateOf(worker), nullptr);
  // Nothing to switch to once it ended.
  ProcessSwitch ended(worker);
  EXPECT_FALSE(ended.valid);
}

TEST_F(ProcessStopsTest, AnotherProcessAsksForATraceAndTheProcessStopsAtItsNextStatement) {
  // vTurns starts at 0 and only grows, so the condition keeps holding and the method has to be
  // ended from outside.
  Methods({{"Spin", Lines({"vTurns:=0", "While (vTurns>=0)", "vTurns:=vTurns+1", "End while"})}});
  ProcessPort port = {};
  port.yield = Yield;
  InstallProcessPort(&port);
  workerDone = false;
  const int16_t spinner = NewProcess(Spinner, 1, 0, P("spinner"), 0, kProcessTypeUnset);
  ASSERT_GT(spinner, 0);
  // The process runs for a few passes without stopping, so the stop found later comes from the
  // request.
  for (int i = 0; i < 5; ++i) SchedulerPass(0);
  EXPECT_TRUE(stops().empty());
  RequestProcessTrace(kTraceRequested, spinner);
  // The answer to the coming stop aborts the method. Run then returns in Spinner, which raises the
  // flag.
  script() = {"1"};  // abort
  for (int i = 0; i < 50 && !workerDone; ++i) SchedulerPass(0);
  ASSERT_TRUE(workerDone);
  ASSERT_EQ(stops().size(), 1u);
  // How far the loop has got when the request arrives is not fixed, so the statement number is
  // left out. The 15 characters end just after "Spin".
  EXPECT_EQ(stops()[0].substr(0, 15), "spinner | Spin ");
  EXPECT_NE(stops()[0].find(" | Trace requested | Spin"), std::string::npos) << stops()[0];
  InstallProcessPort(nullptr);
}

}  // namespace
