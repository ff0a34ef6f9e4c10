#include "platform/tbx/menus.h"

#include <gtest/gtest.h>

#include <string>

#include "tbx_fixture.h"

namespace {

using MenusTest = TbxTest;

std::string ItemText(MenuHandle m, int16_t item) {
  Str255 t;
  ReadMenuItemText(m, item, t);
  return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}

TEST_F(MenusTest, AppendReadsMetacharactersAndWriteDoesNot) {
  MenuHandle m = NewMenuRecord(300, reinterpret_cast<ConstStringPtr>("\x04" "File"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(MenuRecordId(m), 300);
  AppendMenuItems(m, reinterpret_cast<ConstStringPtr>("\x18" "Open/O;(Close;(-;Check!x"));
  ASSERT_EQ(MenuItemCount(m), 4);
  struct Case { int16_t item; const char* text; bool enabled; uint8_t key, mark; } cases[] = {
      {1, "Open", true, 'O', 0}, {2, "Close", false, 0, 0}, {3, "-", false, 0, 0}, {4, "Check", true, 0, 'x'}};
  for (const Case& c : cases) {
    EXPECT_EQ(ItemText(m, c.item), c.text) << c.item;
    EXPECT_EQ(IsMenuItemEnabled(m, c.item), c.enabled) << c.item;
    EXPECT_EQ(GetMenuItemKey(m, c.item), c.key) << c.item;
    EXPECT_EQ(GetMenuItemMark(m, c.item), c.mark) << c.item;
  }
  WriteMenuItemText(m, 1, reinterpret_cast<ConstStringPtr>("\x04" "(a;b"));
  EXPECT_EQ(ItemText(m, 1), "(a;b");
  // Removing item 2 moves the enable bits of the later items down.
  RemoveMenuItem(m, 2);
  EXPECT_EQ(MenuItemCount(m), 3);
  EXPECT_FALSE(IsMenuItemEnabled(m, 2));  // the separator
  EXPECT_TRUE(IsMenuItemEnabled(m, 3));
  DimMenuItem(m, 0);
  EXPECT_FALSE(IsMenuItemEnabled(m, 0));
  EXPECT_TRUE(IsMenuItemEnabled(m, 40));  // past 31: always
  DisposeMenuRecord(m);
}

TEST_F(MenusTest, TheBarAndItsContexts) {
  MenuHandle a = NewMenuRecord(1, nullptr), b = NewMenuRecord(2, nullptr), c = NewMenuRecord(3, nullptr);
  InsertMenuIntoBar(a, 0);
  InsertMenuIntoBar(c, 0);
  InsertMenuIntoBar(b, 3);  // before menu 3
  InsertMenuIntoBar(a, 0);  // already there: stays first
  EXPECT_EQ(MenuAtIndex(1), a);
  EXPECT_EQ(MenuAtIndex(2), b);
  EXPECT_EQ(MenuAtIndex(3), c);
  EXPECT_EQ(MenuAtIndex(4), nullptr);
  Handle copy = CopyMenuList();
  Handle layer = CurrentMenuContext();
  RemoveMenuFromBar(2);
  EXPECT_EQ(FindMenuById(2), nullptr);
  SetMenuContext(copy);
  EXPECT_EQ(FindMenuById(2), b);  // the copy kept its own order
  ClearMenuList();
  EXPECT_EQ(MenuAtIndex(1), nullptr);
  SetMenuContext(layer);
  EXPECT_EQ(MenuAtIndex(2), c);
  FreeHandle(copy);
  ClearMenuList();
  for (MenuHandle m : {a, b, c}) DisposeMenuRecord(m);
}

}  // namespace
