#include "shell/processes/foundation_services.h"

#include <gtest/gtest.h>

#include <climits>

#include "foundation/resources/res_neighbours.h"
#include "foundation/text/process_service_table.h"
#include "language/variables/language_state.h"
#include "platform/tbx/trap_table.h"
#include "platform/testkit/sandbox.h"
#include "shell/processes/process_context.h"

TEST(FoundationServices, TheFoundationReachesTheSchedulerAfterStartUp) {
  Sandbox sandbox;
  TrapRoutine before = GetTrapRoutine(trap::kSystemTask, TrapKind::kToolboxTrap);
  InstallShellProcessServices();
  EXPECT_EQ(GetTrapRoutine(trap::kSystemTask, TrapKind::kToolboxTrap), SystemTaskHook);
  // Outside any process: the scheduler itself runs, and no slot has facts.
  EXPECT_EQ(RunningProcessNumber(), 0);
  ProcessFacts facts{};
  EXPECT_FALSE(Processes().processFacts(5, &facts));
  // The scheduler's own language state stands when no process runs.
  LanguageState* outside = CurrentLanguageState();
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(CurrentLanguageState(), outside);
  SetTrapRoutine(trap::kSystemTask, TrapKind::kToolboxTrap, before);
  InstallLanguageStateSource(nullptr);
  InstallProcessServices(nullptr);
  InstallRunningProcess(nullptr);
}

namespace {

// Takes what the shell hands the network, as the program does.
class FoundationTimeoutHost : public ShellEngineHost {
 public:
  int32_t given = -1;

 protected:
  void NetworkTimeoutChanged(int32_t seconds) override { given = seconds; }
};

}  // namespace

// Parameter 13 is the network time-out in seconds: 0 or more the server's,
// handed to the network and read back; below 0 the running process's own,
// leaving the server's alone. Other outer parameters stay refused.
TEST(FoundationServices, TheNetworkTimeOutIsDatabaseParameterThirteen) {
  FoundationTimeoutHost host;
  InstallEngineHost(&host);
  ProcessContext* saved = CurrentProcessContext;
  ProcessContext* context = AllocProcessContext();
  ASSERT_NE(context, nullptr);
  CurrentProcessContext = context;
  uint8_t error = 1;
  EXPECT_EQ(DatabaseParameter(1, 13, true, 45, &error), 45);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(host.given, 45);
  EXPECT_EQ(DatabaseParameter(1, 13, false, 0, &error), 45);
  EXPECT_EQ(DatabaseParameter(1, 13, true, -20, &error), -20);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(context->networkTimeout, 20);
  EXPECT_EQ(host.given, 45);
  EXPECT_EQ(DatabaseParameter(1, 13, false, 0, nullptr), 45);
  EXPECT_EQ(DatabaseParameter(1, 13, true, INT32_MIN, &error), INT32_MIN);
  EXPECT_EQ(context->networkTimeout, INT32_MAX);  // no overflow in the turn
  EXPECT_EQ(DatabaseParameter(1, 13, true, 0, &error), 0);
  EXPECT_EQ(host.given, 0);
  DatabaseParameter(1, 14, true, 5, &error);
  EXPECT_EQ(error, 1);
  CurrentProcessContext = nullptr;
  DatabaseParameter(1, 13, true, -3, &error);
  EXPECT_EQ(error, 1);  // no process to hold its own time-out
  CurrentProcessContext = saved;
  FreeProcessContext(context);
  InstallEngineHost(nullptr);
}
