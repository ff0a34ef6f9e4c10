#include <gtest/gtest.h>

#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/network_services.h"
#include "commands/dispatch/shell_services.h"
#include "shell/wiring/command_wiring.h"

namespace outer_services_test {
namespace {

CommandProcessBlock gOwnBlock{};

// Every test puts the server's own services back, as the program installs them.
class OuterServicesTest : public ::testing::Test {
 protected:
  void TearDown() override { InstallCommandServices(); }
};

// A table that gives a few routines keeps them; every entry it leaves null
// answers as a server of one process, so no caller meets a null routine.
TEST_F(OuterServicesTest, PartialTablesFallBackToTheLoneServer) {
  CommandShellServices shell{};
  shell.runningProcess = []() -> int16_t { return 7; };
  shell.commandBlock = [] { return &gOwnBlock; };
  InstallCommandShellServices(&shell);
  CommandNetworkServices network{};
  network.connectionGroupCount = []() -> int16_t { return 5; };
  InstallCommandNetworkServices(&network);

  EXPECT_EQ(CommandShell().runningProcess(), 7);
  EXPECT_EQ(CurrentCommandBlock(), &gOwnBlock);
  EXPECT_EQ(CommandShell().processNumber(), 0);
  EXPECT_EQ(CommandShell().processSlotCount(), 0);
  EXPECT_FALSE(CommandShell().inTransaction());
  EXPECT_EQ(CommandShell().newProcess(nullptr, 0, nullptr), 0);
  Str31 name = {0};
  int32_t serial = -1;
  EXPECT_FALSE(CommandShell().processNameAndSerial(1, name, &serial));
  EXPECT_EQ(CommandShell().liveLanguageState(1), nullptr);
  CommandShell().yield();  // does nothing, and does not crash
  EXPECT_EQ(CommandNetwork().connectionGroupCount(), 5);
  EXPECT_TRUE(CommandNetwork().registeredClients().empty());
  EXPECT_FALSE(CommandNetwork().quitUnderWay());
}

// Without a process the commands keep one set of cells for everybody.
TEST_F(OuterServicesTest, NoTableMeansOneSharedSetOfCells) {
  InstallCommandShellServices(nullptr);
  InstallCommandNetworkServices(nullptr);
  CommandProcessBlock* block = CurrentCommandBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(CurrentCommandBlock(), block);
  EXPECT_EQ(CommandShell().applicationResourceFile(), 0);
  EXPECT_EQ(CommandShell().logSystemEvent(0, nullptr), 0xFFFF);
}

// The server's wiring fills every entry with the shell's and the network's
// own routines: outside any process there are no cells and no number.
TEST_F(OuterServicesTest, TheServerWiringAnswersForTheShell) {
  InstallCommandServices();
  EXPECT_EQ(CommandShell().commandBlock(), nullptr);
  EXPECT_EQ(CommandShell().runningProcess(), 0);
}

}  // namespace
}  // namespace outer_services_test
