// The order of the server's menus 400 to 404 (and 262, which follows 400)
// when the program's resources list one: string list 220 items 1 to 5 each
// name a menu by its number 1 to 5 (400 to 404), string list 230 the same
// items' titles. Menus are inserted through the engine host, and the order
// is kept in two 15-entry tables so that a command chosen by its place in
// the bar can be converted to its menu and back.
//
// With the tables clear (ResetMenuOrder, or no listed order) the conversion
// changes nothing.
#pragma once

#include <cstdint>

constexpr int16_t kMenuOrderEntries = 15;
constexpr int16_t kMenuOrderList = 220;
constexpr int16_t kMenuTitleList = 230;
constexpr int16_t kFirstListedMenu = 400;
constexpr int16_t kFollowingMenu = 262;  // inserted right after menu 400

// Bar position (1 is menu 1) - 1 -> menu id; 0 where nothing was listed.
extern int16_t MenuAtPosition[kMenuOrderEntries];
// Listed menu (0..4 menus 400 to 404, 5 menu 262) -> bar position; 0 none.
extern int16_t ListedMenuPosition[kMenuOrderEntries];

void ResetMenuOrder();
// Inserts the menus in the order string list 220 gives; empty items and
// numbers other than 1 to 5 are skipped.
void InsertMenusInListedOrder();
// toMenu: (bar position << 16 | item) -> (menu << 16 | item); otherwise back.
// A number the tables do not know is answered unchanged.
int32_t MenuCommandNumber(int32_t number, bool toMenu);
