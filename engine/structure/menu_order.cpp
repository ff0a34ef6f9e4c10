#include "engine/structure/menu_order.h"

#include <cstring>

#include "engine/structure/engine_host.h"
#include "foundation/text/message_strings.h"

int16_t MenuAtPosition[kMenuOrderEntries];
int16_t ListedMenuPosition[kMenuOrderEntries];

namespace {

int16_t inserted = 0;  // menus after menu 1

// The slot of a listed menu in ListedMenuPosition, -1 for another menu.
int16_t ListedSlot(int16_t menu) {
  if (menu == kFollowingMenu) return 5;
  return menu >= kFirstListedMenu && menu < kFirstListedMenu + 5 ? int16_t(menu - kFirstListedMenu) : int16_t(-1);
}

// Adds a menu after those already in the bar (menu 1 is at position 1).
// A menu listed twice goes into the bar once: false the second time.
bool Insert(int16_t menu, ConstStringPtr title) {
  int16_t slot = ListedSlot(menu);
  if (ListedMenuPosition[slot] != 0) return false;
  Host().InsertProgramMenu(menu, title);
  if (inserted >= kMenuOrderEntries - 1) return true;
  int16_t position = int16_t(++inserted + 1);
  MenuAtPosition[position - 1] = menu;
  ListedMenuPosition[slot] = position;
  return true;
}

}  // namespace

void ResetMenuOrder() {
  std::memset(MenuAtPosition, 0, sizeof(MenuAtPosition));
  std::memset(ListedMenuPosition, 0, sizeof(ListedMenuPosition));
  inserted = 0;
}

void InsertMenusInListedOrder() {
  static const unsigned char kNoTitle[] = {0};
  for (int16_t item = 1; item <= 5; ++item) {
    Str255 entry;
    GetIndexedString(entry, kMenuOrderList, item);
    if (entry[0] != 1 || entry[1] < '1' || entry[1] > '5') continue;
    int16_t menu = int16_t(kFirstListedMenu + (entry[1] - '1'));
    Str255 title;
    GetIndexedString(title, kMenuTitleList, item);
    if (Insert(menu, title) && menu == kFirstListedMenu) {
      Host().PrepareMenuItemCopies(menu);
      Insert(kFollowingMenu, kNoTitle);
    }
  }
}

int32_t MenuCommandNumber(int32_t number, bool toMenu) {
  int16_t high = int16_t(number >> 16);
  int32_t item = number & 0xFFFF;
  if (toMenu) {
    if (high < 1 || high > kMenuOrderEntries || MenuAtPosition[high - 1] == 0) return number;
    return (int32_t(MenuAtPosition[high - 1]) << 16) | item;
  }
  int16_t slot = ListedSlot(high);
  if (slot < 0 || ListedMenuPosition[slot] == 0) return number;
  return (int32_t(ListedMenuPosition[slot]) << 16) | item;
}
