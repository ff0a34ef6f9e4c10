// The server's own menus: menu 1 (the program's), the edit menu 262, the
// server menus 400 to 404 and the debugger's context menu 857, loaded once
// at start-up from the program's resources.
//
// Two bars are kept: the full one (menus 1, 400, 262, 401 to 404, or the
// order string list 220 gives), in which the commands of menus 262 to 404
// are looked up (CommandMenu), and the one shown from then on (1, 857, 262).
// The menus are the shell's: DisposeServerMenus frees them and both bars.
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/tbx/menus.h"

class MenuBarContext;

constexpr int16_t kProgramMenuId = 1;
constexpr int16_t kEditMenuId = 262;
constexpr int16_t kFirstServerMenuId = 400;
constexpr int16_t kServerMenuCount = 5;
constexpr int16_t kDebuggerContextMenuId = 857;
constexpr int16_t kProgramMenuItemList = 13;
// At most this many menus in the program's table (RebuildMenuBar's).
constexpr int16_t kProgramMenuTableMax = 13;

// Empties the program's menu table and builds both bars as above; the shown
// bar becomes the layer's current one and is drawn. newSystem: the first
// system-version flag (a separator after menu 1's item, edit menu items 10
// and 11 removed). A menu whose resource is missing is left out.
void BuildServerMenus(bool newSystem);
// Loads the menu if it is not loaded yet, titles it when the title is not
// empty, adds it at the end of the bar and of the program's table (menus
// already in the bar stay where they are). The engine's listed order calls
// it for menus 400 to 404 and 262.
void InsertServerMenu(int16_t id, ConstStringPtr title);
// The loaded menu of that id (1, 262, 400 to 404, 857), else null.
MenuHandle ServerMenu(int16_t id);
// The full bar (commands are looked up in it) and the bar shown.
MenuBarContext* ServerCommandBar();
MenuBarContext* ServerShownBar();
// Frees both bars and every menu loaded here; the layer's list is emptied
// first when it holds them.
void DisposeServerMenus();
