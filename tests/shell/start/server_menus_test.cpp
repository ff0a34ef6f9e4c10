// The server's menus at start: the bar shown, the bar commands are looked up
// in, the program menu, the listed order of the program's resources, and the
// menus given back at the end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/startup_sorts.h"
#include "shell/start/server_menus.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

std::string ServerMenusText(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::vector<int16_t> ServerMenusBarIds() {
  std::vector<int16_t> ids;
  for (int16_t i = 1; MenuHandle m = MenuAtIndex(i); ++i) ids.push_back(MenuRecordId(m));
  return ids;
}

class ServerMenusTest : public SandboxTest {
 protected:
  void SetUp() override {
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    InstallEngineHost(&host_);
  }
  void TearDown() override {
    DisposeServerMenus();
    InstallEngineHost(nullptr);
    while (CurrentResourceFile() != -1) CloseResourceFile(CurrentResourceFile());
  }
  void AddList(int16_t id, const std::vector<std::string>& items) {
    std::vector<uint8_t> bytes = {uint8_t(items.size() >> 8), uint8_t(items.size())};
    for (const std::string& s : items) {
      bytes.push_back(uint8_t(s.size()));
      bytes.insert(bytes.end(), s.begin(), s.end());
    }
    Handle data = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    AddResourceEntry(data, FourCC("STR#"), id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(LastResourceError(), 0);
  }
  FrameworkMemory memory_;
  ShellEngineHost host_;
  int16_t program_ = -1;
};

TEST_F(ServerMenusTest, TheBarShownHoldsMenusOneDebuggerAndEdit) {
  struct Case {
    bool newSystem;
    int16_t programItems;  // menu 1: the item, and a dimmed line on new systems
    int16_t editItems;     // 262 loses its items 10 and 11 on new systems
  };
  for (const Case& c : {Case{true, 2, 9}, Case{false, 1, 11}}) {
    SCOPED_TRACE(c.newSystem);
    BuildServerMenus(c.newSystem);
    EXPECT_EQ(ServerMenusBarIds(), (std::vector<int16_t>{1, 857, 262}));
    EXPECT_GE(MenuBarDrawCount(), 1);
    // The full bar, in which commands are looked up, and the program's table.
    MenuBarContext* full = ServerCommandBar();
    ASSERT_NE(full, nullptr);
    const std::vector<int16_t> order = {1, 400, 262, 401, 402, 403, 404};
    for (size_t i = 0; i < order.size(); ++i) {
      ASSERT_NE(full->MenuAt(int16_t(i + 1)), nullptr);
      EXPECT_EQ(MenuRecordId(full->MenuAt(int16_t(i + 1))), order[i]);
      EXPECT_EQ(MenuRecordId(ProgramMenus[i + 1]), order[i]);
    }
    EXPECT_EQ(full->MenuAt(8), nullptr);
    EXPECT_EQ(ProgramMenusInBar, 1);  // the bar was rebuilt with menu 1 alone
    MenuHandle program = ServerMenu(1);
    ASSERT_NE(program, nullptr);
    Str255 text;
    GetMenuTitle(program, text);
    EXPECT_EQ(ServerMenusText(text), "\x14");
    ReadMenuItemText(program, 1, text);
    EXPECT_EQ(ServerMenusText(text), "About QZ Server...");
    EXPECT_EQ(MenuItemCount(program), c.programItems);
    if (c.newSystem) {
      EXPECT_FALSE(IsMenuItemEnabled(program, 2));
    }
    EXPECT_EQ(MenuItemCount(ServerMenu(262)), c.editItems);
    // Commands of menus 262 to 404 find their menu and item.
    int16_t item = 0;
    EXPECT_EQ(CommandMenu((400 << 16) | 8, &item), ServerMenu(400));
    EXPECT_EQ(item, 8);
    EXPECT_EQ(CommandMenu((262 << 16) | 9, &item), ServerMenu(262));
    EXPECT_EQ(CommandMenu((404 << 16) | 2, &item), ServerMenu(404));
    EXPECT_EQ(CommandMenu((262 << 16) | 11, &item) != nullptr, !c.newSystem);
    EXPECT_EQ(CommandMenu((404 << 16) | 3, &item), nullptr);
    EXPECT_EQ(QuitCommand(true), (400 << 16) | 8);
  }
}

TEST_F(ServerMenusTest, ListedOrderAndTitlesComeFromTheProgramResources) {
  const unsigned char name[] = "\x0C" "C:\\order.rsr";
  CreateResourceFile(name);
  ASSERT_GT(OpenResourceFile(name), 0);
  // Menu 402, then 400 (262 follows it); a number out of range and an empty
  // item are skipped; menu 400 listed twice goes in once.
  AddList(kMenuOrderList, {"3", "1", "9", "", "1"});
  AddList(kMenuTitleList, {"", "Server"});
  BuildServerMenus(true);
  MenuBarContext* full = ServerCommandBar();
  ASSERT_NE(full, nullptr);
  std::vector<int16_t> ids;
  for (int16_t i = 1; MenuHandle m = full->MenuAt(i); ++i) ids.push_back(MenuRecordId(m));
  EXPECT_EQ(ids, (std::vector<int16_t>{1, 402, 400, 262}));
  Str255 title;
  GetMenuTitle(ServerMenu(400), title);
  EXPECT_EQ(ServerMenusText(title), "Server");
  GetMenuTitle(ServerMenu(402), title);
  EXPECT_EQ(ServerMenusText(title), "Backup");
  EXPECT_EQ(ServerMenusBarIds(), (std::vector<int16_t>{1, 857, 262}));
}

TEST_F(ServerMenusTest, BuildingAgainAndDisposingGiveTheHandlesBack) {
  BuildServerMenus(true);
  DisposeServerMenus();
  const int32_t before = LiveHandleCount();
  BuildServerMenus(true);
  BuildServerMenus(false);  // a second build frees the first one's menus
  DisposeServerMenus();
  EXPECT_EQ(LiveHandleCount(), before);
  EXPECT_EQ(ServerMenu(262), nullptr);
  EXPECT_EQ(ServerCommandBar(), nullptr);
  int16_t item = 1;
  EXPECT_EQ(CommandMenu((400 << 16) | 1, &item), nullptr);
  EXPECT_EQ(item, 0);
  EXPECT_TRUE(ServerMenusBarIds().empty());
}

}  // namespace
