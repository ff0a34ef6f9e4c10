/*
 * Loads the server's menus, puts them in the menu bar and takes them down again. BuildServerMenus
 * first disposes of what an earlier build left, so it can be repeated. The records are owned by
 * the loaded array, while ProgramMenus only lists those that went through InsertServerMenu.
 */
#include "shell/start/server_menus.h"

#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/startup_sorts.h"

namespace {

// Menus 1, 262, 400 to 404 and 857, in that order.
constexpr int16_t kLoadedMenuIds[] = {kProgramMenuId, kEditMenuId, 400, 401, 402, 403, 404,
                                      kDebuggerContextMenuId};
constexpr int32_t kLoadedMenuCount = int32_t(sizeof kLoadedMenuIds / sizeof kLoadedMenuIds[0]);
constexpr uint8_t kProgramMenuTitle[] = {1, 0x14};
// The Menu Manager reads '(' as "disabled" and '-' as a dividing line.
constexpr uint8_t kDimmedSeparator[] = {2, '(', '-'};

// Each slot belongs to the id at the same place in kLoadedMenuIds; null means not loaded.
MenuHandle loaded[kLoadedMenuCount] = {};
MenuBarContext* commandBar = nullptr;
MenuBarContext* shownBar = nullptr;
int16_t tableCount = 0;  // menus in ProgramMenus from slot 1

// BuildServerMenus uses the answer as an index without checking for -1, so each id it passes must
// be in kLoadedMenuIds.
int32_t SlotOf(int16_t id) {
  for (int32_t i = 0; i < kLoadedMenuCount; ++i) {
    if (kLoadedMenuIds[i] == id) return i;
  }
  return -1;
}

bool InTable(MenuHandle menu) {
  for (int16_t i = 1; i <= tableCount; ++i) {
    if (ProgramMenus[i] == menu) return true;
  }
  return false;
}

// Slot 0 is never filled: the first menu goes to slot 1. A menu already listed, or one that comes
// when the table is full, is left out silently.
void AddToTable(MenuHandle menu) {
  if (InTable(menu) || tableCount >= kProgramMenuTableMax) return;
  ProgramMenus[++tableCount] = menu;
}

MenuHandle LoadProgramMenu(bool newSystem) {
  MenuHandle menu = NewMenuRecord(kProgramMenuId, kProgramMenuTitle);
  if (!menu) return nullptr;
  Str255 text;
  GetIndexedString(text, kProgramMenuItemList, 1);
  // The item's text is taken as it is: no metacharacter in it counts.
  AppendMenuItems(menu, reinterpret_cast<ConstStringPtr>("\x01 "));
  WriteMenuItemText(menu, 1, text);
  if (newSystem) AppendMenuItems(menu, kDimmedSeparator);
  return menu;
}

}  // namespace

MenuHandle ServerMenu(int16_t id) {
  const int32_t slot = SlotOf(id);
  return slot < 0 ? nullptr : loaded[slot];
}

MenuBarContext* ServerCommandBar() { return commandBar; }
MenuBarContext* ServerShownBar() { return shownBar; }

// Loads the menu on first use and keeps it for later calls. A null or zero-length title keeps the
// resource's own. Inserting before id 0 puts the menu at the end of the bar, so the order of calls
// is the order shown.
void InsertServerMenu(int16_t id, ConstStringPtr title) {
  const int32_t slot = SlotOf(id);
  if (slot < 0) return;
  if (!loaded[slot]) loaded[slot] = NewMenuFromResource(id);
  MenuHandle menu = loaded[slot];
  if (!menu) return;
  if (title && title[0] != 0) WriteMenuTitle(menu, title);
  InsertMenuIntoBar(menu, 0);
  AddToTable(menu);
}

// The application's menus are withdrawn before the bars they refer to are released, and the menu
// list is emptied before its records are disposed of, so neither is left pointing at freed memory.
void DisposeServerMenus() {
  SetApplicationMenus(nullptr, nullptr);
  MenuBarContext::Release(commandBar);
  MenuBarContext::Release(shownBar);
  commandBar = nullptr;
  shownBar = nullptr;
  bool inBar = false;
  // Compares handles, not just ids, because another menu with the same id may be in the list.
  // ClearMenuList empties the whole list, so it is called only when one of these menus is in it.
  for (MenuHandle menu : loaded) inBar = inBar || (menu && FindMenuById(MenuRecordId(menu)) == menu);
  if (inBar) ClearMenuList();
  for (MenuHandle& menu : loaded) {
    DisposeMenuRecord(menu);
    menu = nullptr;
  }
  std::memset(ProgramMenus, 0, sizeof ProgramMenus);
  tableCount = 0;
  ProgramMenusInBar = 0;
}

void BuildServerMenus(bool newSystem) {
  DisposeServerMenus();
  loaded[SlotOf(kProgramMenuId)] = LoadProgramMenu(newSystem);
  for (int16_t id : {kEditMenuId, int16_t(400), int16_t(401), int16_t(402), int16_t(403), int16_t(404)}) {
    loaded[SlotOf(id)] = NewMenuFromResource(id);
  }
  if (MenuHandle edit = ServerMenu(kEditMenuId); edit && newSystem) {
    // The properties item and the line above it live elsewhere on such
    // systems.
    RemoveMenuItem(edit, 11);
    // Item 11 has to go first: removing 10 before it would move 11 up into its place.
    RemoveMenuItem(edit, 10);
  }
  ClearMenuList();
  InsertServerMenu(kProgramMenuId, nullptr);
  ResetMenuOrder();
  Str255 order;
  GetIndexedString(order, kMenuOrderList, 1);
  if (order[0] == 0) {
    for (int16_t id : {int16_t(400), kEditMenuId, int16_t(401), int16_t(402), int16_t(403), int16_t(404)}) {
      InsertServerMenu(id, nullptr);
    }
  } else {
    InsertMenusInListedOrder();  // through the engine host: InsertServerMenu
  }
  // Counted before the direct insertions below, which bypass the table. In the default order, with
  // every menu loaded, this is 7: the program menu and the six after it.
  ProgramMenusInBar = tableCount;
  commandBar = new MenuBarContext(1);
  MenuHandle serverMenus[kServerMenuCount];
  for (int16_t i = 0; i < kServerMenuCount; ++i) serverMenus[i] = ServerMenu(int16_t(kFirstServerMenuId + i));
  SetApplicationMenus(commandBar, serverMenus);
  RebuildMenuBar(2);
  loaded[SlotOf(kDebuggerContextMenuId)] = NewMenuFromResource(kDebuggerContextMenuId);
  if (MenuHandle context = ServerMenu(kDebuggerContextMenuId)) InsertMenuIntoBar(context, 0);
  if (MenuHandle edit = ServerMenu(kEditMenuId)) InsertMenuIntoBar(edit, 0);
  shownBar = new MenuBarContext(1);
  RedrawMenuBar();
}
