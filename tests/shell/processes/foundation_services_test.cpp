#include "shell/processes/foundation_services.h"

#include <gtest/gtest.h>

#include "foundation/resources/res_neighbours.h"
#include "foundation/text/process_services.h"
#include "language/variables/language_state.h"
#include "platform/tbx/trap_table.h"
#include "platform/testkit/sandbox.h"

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
