#include "shell/system/database_menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/default_menu_bar.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_windows.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

struct Item {
  std::string text;
  uint16_t flags;
  uint8_t shortcut = 0;
  uint8_t mark = 0;
};

Handle MenuTestHandle(const std::vector<uint8_t>& b) {
  Handle h = AllocHandle(int32_t(b.size()));
  std::memcpy(*h, b.data(), b.size());
  return h;
}

void PutMenuTest16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }

// Machine order, as the resource manager hands the records over.
Handle MenuResource(const std::string& title, const std::vector<Item>& items) {
  std::vector<uint8_t> b(size_t(kMenuRecordHeadBytes + kMenuItemRecordBytes * int32_t(items.size())), 0);
  PutMenuTest16(b, 0, uint16_t(items.size()));
  b[2] = uint8_t(title.size());
  std::memcpy(&b[3], title.data(), title.size());
  for (size_t k = 0; k < items.size(); ++k) {
    const size_t at = size_t(kMenuRecordHeadBytes) + size_t(kMenuItemRecordBytes) * k;
    b[at] = uint8_t(items[k].text.size());
    std::memcpy(&b[at + 1], items[k].text.data(), items[k].text.size());
    PutMenuTest16(b, at + 64, items[k].flags);
    b[at + 68] = items[k].shortcut;
    b[at + 69] = items[k].mark;
  }
  return MenuTestHandle(b);
}

Handle BarResource(const std::vector<int16_t>& menus) {
  std::vector<uint8_t> b(18 + 6 * menus.size(), 0);
  PutMenuTest16(b, 0, uint16_t(menus.size()));
  for (size_t j = 0; j < menus.size(); ++j) PutMenuTest16(b, 12 + 6 * j, uint16_t(menus[j]));
  return MenuTestHandle(b);
}

Handle BarList(const std::vector<int16_t>& ids) {
  std::vector<uint8_t> b(2 + 2 * ids.size(), 0);
  PutMenuTest16(b, 0, uint16_t(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) PutMenuTest16(b, 2 + 2 * i, uint16_t(ids[i]));
  return MenuTestHandle(b);
}

int16_t UseCountOfMenu(Handle m) {
  int16_t v;
  std::memcpy(&v, *m + 18, 2);
  return v;
}
int16_t UseCountOfBar(Handle b) {
  int16_t v;
  std::memcpy(&v, *b + 2, 2);
  return v;
}

class DatabaseMenusTest : public SandboxTest {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    RFInit();
    FileSpec spec;
    (void)SpecFromNativePath("C:\\menus.QZB", &spec);  // -43 for a file still to be made
    file_ = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
    ASSERT_GT(file_, 0);
    using I = Item;
    ASSERT_EQ(RFAddResource(MenuResource("File", {I{"Open", kItemEnabled | kItemHasShortcut, 'o'},
                                                   I{"", kItemEnabled}, I{"gone", kItemSeparator},
                                                   I{"Quit(;", kItemBold | kItemChecked}}),
                            kMenuType, 3000),
              0);
    ASSERT_EQ(RFAddResource(MenuResource("Edit", {I{"Undo", kItemEnabled}}), kMenuType, 3001), 0);
    ASSERT_EQ(RFAddResource(BarResource({3000, 3001}), kMenuBarType, 200), 0);
    ASSERT_EQ(RFAddResource(BarResource({3001}), kMenuBarType, 201), 0);
    ASSERT_EQ(RFAddResource(BarList({200, 201, -1, 202}), kMenuBarListType, 0), 0);
    ASSERT_EQ(LoadDatabaseMenuBars(), 0);
  }
  void TearDown() override {
    DisposeDatabaseMenus();
    MenuBarTable.clear();
    MenuBarCount = 0;
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  int16_t file_ = 0;
};

TEST_F(DatabaseMenusTest, TheListGivesTheBarsAndOutOfRangeGivesNothing) {
  EXPECT_EQ(MenuBarCount, 4);
  for (int16_t n : {0, -1, 5}) EXPECT_EQ(UseMenuBar(n, false), nullptr) << n;
  EXPECT_EQ(UseMenuBar(3, false), nullptr);  // not defined
  EXPECT_EQ(UseMenuBar(4, false), nullptr);  // no such 'BAQZ'
}

TEST_F(DatabaseMenusTest, InstancesAreSharedAndCounted) {
  Handle first = UseMenuBar(1, false);
  ASSERT_NE(first, nullptr);
  Handle again = UseMenuBar(1, false);
  EXPECT_EQ(again, first);
  EXPECT_EQ(UseCountOfBar(first), 2);
  Handle file = UseMenu(3000, 1, 1, false);
  Handle edit = UseMenu(3001, 1, 2, false);
  EXPECT_EQ(UseCountOfMenu(file), 3);  // two bar uses and ours
  ReleaseMenu(3000);
  ReleaseMenu(3001);
  EXPECT_EQ(UseCountOfMenu(file), 2);
  // Bar 2 names 'MEN4' 3001 too: one instance for both bars.
  Handle second = UseMenuBar(2, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(UseMenu(3001, 2, 1, false), edit);
  ReleaseMenu(3001);
  EXPECT_EQ(UseCountOfMenu(edit), 3);
  const int64_t before = HandleMemoryInUse();
  ReleaseMenuBar(1);
  EXPECT_EQ(UseCountOfBar(first), 1);
  EXPECT_EQ(UseCountOfMenu(file), 1);
  ReleaseMenuBar(1);  // bar 1 and menu 3000 go; 3001 stays for bar 2
  EXPECT_LT(HandleMemoryInUse(), before);
  EXPECT_EQ(UseCountOfMenu(edit), 1);
  EXPECT_EQ(UseMenu(3001, 2, 1, false), edit);
  ReleaseMenu(3001);
  ReleaseMenuBar(2);
  ReleaseMenuBar(2);  // one too many: nothing left to free
}

TEST_F(DatabaseMenusTest, ItemsBecomeNativeItems) {
  Handle bar = UseMenuBar(1, false);
  ASSERT_NE(bar, nullptr);
  Handle file = UseMenu(3000, 1, 1, false);
  MenuHandle native = NewMenuRecord(2500, reinterpret_cast<ConstStringPtr>("\x04" "File"));
  SetNativeMenuOf(file, native);
  EXPECT_TRUE(DatabaseMenuIdInUse(2500));
  RebuildMenu(file);
  ASSERT_EQ(MenuItemCount(native), 4);
  Str255 text;
  struct Case { int16_t item; std::string text; bool enabled; uint8_t key, mark, style; } cases[] = {
      {1, "Open", true, 'O', 0, 0},
      {2, "\xCA", true, 0, 0, 0},     // an empty text shows a blank
      {3, "-", false, 0, 0, 0},       // a separator whatever its text
      {4, "Quit(;", false, 0, 0x12, 1},  // no metacharacter read
  };
  for (const Case& c : cases) {
    ReadMenuItemText(native, c.item, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), c.text) << c.item;
    EXPECT_EQ(IsMenuItemEnabled(native, c.item), c.enabled) << c.item;
    EXPECT_EQ(GetMenuItemKey(native, c.item), c.key) << c.item;
    EXPECT_EQ(GetMenuItemMark(native, c.item), c.mark) << c.item;
    EXPECT_EQ(GetMenuItemStyle(native, c.item), c.style) << c.item;
  }
  // Rebuilding again gives the same four items, not eight.
  UseMenuBar(1, true);
  EXPECT_EQ(MenuItemCount(native), 4);
  ReleaseMenuBar(1);
  ReleaseMenu(3000);
  ReleaseMenuBar(1);  // the last user: the native menu is disposed of
  EXPECT_FALSE(DatabaseMenuIdInUse(2500));
}

// The per-process bars over the layer's menu lists.
class MenuBarContextTest : public SandboxTest {
 protected:
  void SetUp() override {
    ShellWindowStage::Start(ShellWindowStage::kNoNeighbours);
    InstallMenuBarNeighbours();
    NewProcessRecordTable();
  }
  void TearDown() override { ShellWindowStage::Stop(); }
  static MenuHandle Menu(int16_t id, int16_t items) {
    MenuHandle m = NewMenuRecord(id, reinterpret_cast<ConstStringPtr>("\x01M"));
    for (int16_t i = 0; i < items; ++i) AppendMenuItems(m, reinterpret_cast<ConstStringPtr>("\x01i"));
    return m;
  }
  FrameworkMemory memory_;
};

TEST_F(MenuBarContextTest, DisableAllExceptKeepsOneMenuAndOnlyDimsItemOneOfMenuOne) {
  MenuBarContext* bar = new MenuBarContext(0);
  ASSERT_NE(bar, nullptr);
  MenuHandle apple = Menu(1, 3), file = Menu(262, 2), edit = Menu(300, 2);
  for (MenuHandle m : {apple, file, edit}) bar->InsertMenu(m, 0);
  EXPECT_EQ(bar->MenuAt(2), file);
  EXPECT_EQ(MenuAtIndex(1), nullptr);  // the layer's own bar is untouched
  bar->DisableAllExcept(262);
  EXPECT_EQ(MenuEnableMask(file), 0xFFFFFFFFu);
  EXPECT_FALSE(IsMenuItemEnabled(apple, 1));
  EXPECT_TRUE(IsMenuItemEnabled(apple, 0));
  EXPECT_TRUE(IsMenuItemEnabled(apple, 2));
  EXPECT_FALSE(IsMenuItemEnabled(edit, 0));
  bar->EnableAll();
  EXPECT_TRUE(IsMenuItemEnabled(apple, 1));
  EXPECT_TRUE(IsMenuItemEnabled(edit, 0));
  for (MenuHandle m : {apple, file, edit}) bar->DisposeMenu(m);
  EXPECT_EQ(MenuBarContext::Release(bar), 0);
}

TEST_F(MenuBarContextTest, EachProcessHasItsBarAndTheFrontOneIsInstalled) {
  NewProcessRecordTable();
  for (int i = 0; i < 2; ++i) {
    const int16_t n = TakeProcessRecord();
    GetProcessRecord(n)->alive = 1;
    GetProcessRecord(n)->menuBar = Neighbours().newMenuBar();
  }
  Handle layerBar = CurrentMenuContext();
  MenuBarContext* two = GetProcessMenuBar(2);
  ASSERT_NE(two, nullptr);
  MenuHandle menu = Menu(400, 1);
  two->InsertMenu(menu, 0);
  currentProcess = 2;
  EXPECT_FALSE(OwnsMenuBar());
  HiliteProcessMenu(400);  // not on screen: nothing happens
  EXPECT_EQ(HighlightedMenuTitle(), 0);
  EXPECT_EQ(FindProcessMenu(400), menu);  // through the process's own list
  SwitchMenuBarToProcess(2);
  EXPECT_TRUE(OwnsMenuBar());
  EXPECT_TRUE(two->IsCurrent());
  EXPECT_EQ(FindMenuById(400), menu);
  HiliteProcessMenu(400);
  EXPECT_EQ(HighlightedMenuTitle(), 400);
  // A bar handed to another process is shared, counted and freed by the last.
  SetProcessMenuBar(1, two);
  EXPECT_EQ(two->useCount(), 2);
  DimMenusForModal(0, 0, 0);
  EXPECT_FALSE(IsMenuItemEnabled(menu, 0));
  RestoreMenusAfterModal(0);
  EXPECT_TRUE(IsMenuItemEnabled(menu, 0));
  SwitchMenuBarToProcess(1);
  currentProcess = 0;
  two->RemoveMenu(400);
  DisposeMenuRecord(menu);
  SetMenuContext(layerBar);  // so that the last release frees the bar's list
}

TEST_F(MenuBarContextTest, ApplicationCommandsByNumber) {
  MenuHandle menus[5] = {};
  for (int i = 0; i < 5; ++i) menus[i] = Menu(int16_t(400 + i), 8);
  SetApplicationMenus(nullptr, menus);
  int16_t item = -1;
  struct Case { int32_t command; MenuHandle menu; int16_t item; } cases[] = {
      {(400 << 16) | 8, menus[0], 8}, {(404 << 16) | 1, menus[4], 1}, {(400 << 16) | 9, nullptr, 0},
      {(400 << 16) | 0, nullptr, 0},  {(262 << 16) | 1, nullptr, 0},  {(405 << 16) | 1, nullptr, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CommandMenu(c.command, &item), c.menu) << std::hex << c.command;
    EXPECT_EQ(item, c.item) << std::hex << c.command;
  }
  EXPECT_EQ(QuitCommand(true), (400 << 16) | 8);
  EnableCommand((400 << 16) | 8, false);
  EXPECT_FALSE(IsCommandEnabled((400 << 16) | 8));
  EXPECT_EQ(QuitCommand(true), 0);
  EXPECT_EQ(QuitCommand(false), (400 << 16) | 8);
  CheckCommand((401 << 16) | 2, true);
  EXPECT_EQ(GetMenuItemMark(menus[1], 2), 0x12);
  SetCommandText((401 << 16) | 2, reinterpret_cast<ConstStringPtr>("\x02" "(x"));
  Str255 text;
  ReadMenuItemText(menus[1], 2, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "(x");
  EnableCommand((409 << 16) | 1, false);  // rejected: nothing
  SetApplicationMenus(nullptr, nullptr);
  for (MenuHandle m : menus) DisposeMenuRecord(m);
}

// A new process's bar shares the application's Edit menu, so its keys are
// found while the process's window is in front; when the application's
// menus go, no process's bar keeps the menu.
TEST_F(MenuBarContextTest, ANewProcessBarHoldsTheEditMenuUntilTheApplicationMenusGo) {
  Handle layerBar = CurrentMenuContext();
  MenuBarContext* application = new MenuBarContext(0);
  MenuHandle edit = Menu(262, 7);
  SetMenuItemKey(edit, 4, 'C');
  application->InsertMenu(edit, 0);
  SetApplicationMenus(application, nullptr);
  const int16_t n = TakeProcessRecord();
  GetProcessRecord(n)->alive = 1;
  GetProcessRecord(n)->menuBar = Neighbours().newMenuBar();
  MenuBarContext* bar = GetProcessMenuBar(n);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->FindMenu(262), edit);
  SwitchMenuBarToProcess(n);
  EXPECT_EQ(MenuKeyChoice('c', false, false), (262 << 16) | 4);
  DimMenuItem(edit, 4);
  EXPECT_EQ(MenuKeyChoice('c', false, false), 0);
  SetApplicationMenus(nullptr, nullptr);
  EXPECT_EQ(bar->FindMenu(262), nullptr);
  EXPECT_EQ(FindMenuById(262), nullptr);
  SwitchMenuBarToProcess(1);
  SetMenuContext(layerBar);
  MenuBarContext::Release(application);
  DisposeMenuRecord(edit);
}

}  // namespace
