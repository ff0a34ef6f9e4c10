/*
 * Keeps menus as heap objects whose address serves as the handle, with a set of the live ones to
 * check handles against. Items are copied in and out field by field, as the caller's mask asks. A
 * menu owns the sub-menus its items name when it is destroyed, and windows only refer to their
 * menu. Showing a popup is left to an installed tracker, whose choice is returned or posted as a
 * command.
 */
#include "platform/ui/native_menus.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/native_window.h"
#include "platform/ui/native_windows.h"

namespace win {

struct NativeMenu {
  struct Item {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU subMenu = nullptr;
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;
    uintptr_t data = 0;
    std::string text;
  };
  bool bar = false;
  std::vector<Item> items;
};

namespace {

struct MenuTable {
  std::set<NativeMenu*> live;
  MenuTrackerProc tracker = nullptr;
  void* trackerContext = nullptr;
};

MenuTable& Menus() {
  static MenuTable t;
  return t;
}

// Looks the address up without reading through it, so the handle of a destroyed menu answers null
// instead of touching freed memory.
NativeMenu* LiveMenu(HMENU menu) {
  auto* m = static_cast<NativeMenu*>(menu);
  return m && Menus().live.count(m) ? m : nullptr;
}

// The live set holds plain pointers: the menu lasts until DestroyMenu or ResetNativeMenus deletes
// it.
HMENU NewMenu(bool bar) {
  auto* m = new NativeMenu();
  m->bar = bar;
  Menus().live.insert(m);
  return m;
}

// The index of an item by position or identifier; -1 when none.
int32_t FindItem(const NativeMenu& m, UINT item, BOOL byPosition) {
  if (byPosition) return item < m.items.size() ? int32_t(item) : -1;
  for (size_t i = 0; i < m.items.size(); ++i) {
    // Separators are passed over because their identifier is usually the default 0 and would match
    // a search for 0. The first match wins, and sub-menus are not searched.
    if (m.items[i].id == item && !(m.items[i].type & MFT_SEPARATOR)) return int32_t(i);
  }
  return -1;
}

bool WritableInfo(const MENUITEMINFOA* info) { return info && info->cbSize > 0; }

// Fields the mask does not name keep their value: the defaults for a new item, the old contents
// for a changed one.
void StoreItem(NativeMenu::Item* it, const MENUITEMINFOA& info) {
  if (info.fMask & MIIM_TYPE) {
    it->type = info.fType;
    // For separators and owner-drawn items dwTypeData is not read as text, and any former text is
    // dropped.
    if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)))
      it->text = info.dwTypeData ? std::string(info.dwTypeData) : std::string();
    else
      it->text.clear();
  }
  if (info.fMask & MIIM_STATE) it->state = info.fState;
  if (info.fMask & MIIM_ID) it->id = info.wID;
  if (info.fMask & MIIM_SUBMENU) it->subMenu = info.hSubMenu;
  if (info.fMask & MIIM_CHECKMARKS) {
    it->checked = info.hbmpChecked;
    it->unchecked = info.hbmpUnchecked;
  }
  if (info.fMask & MIIM_DATA) it->data = info.dwItemData;
}

void ForgetMenuOfWindows(NativeWindow* root, HMENU menu) {
  std::vector<HWND> all;
  CollectWindows(root, &all);
  for (HWND w : all) {
    if (w->menu == menu) w->menu = nullptr;
  }
}

}  // namespace

HMENU CreateMenu() { return NewMenu(true); }
HMENU CreatePopupMenu() { return NewMenu(false); }

BOOL DestroyMenu(HMENU menu) {
  NativeMenu* m = LiveMenu(menu);
  if (!m) return 0;
  // Leaves the live set before the sub-menus are visited, so a chain that leads back here finds a
  // dead handle and stops instead of deleting twice.
  Menus().live.erase(m);
  // Windows must let go of the handle before the memory is freed.
  ForgetMenuOfWindows(GetDesktopWindow(), m);
  // Frees the menu on return, after the loop has read its items.
  std::unique_ptr<NativeMenu> owned(m);
  for (const NativeMenu::Item& it : owned->items) {
    if (it.subMenu) DestroyMenu(it.subMenu);
  }
  return 1;
}

BOOL IsMenu(HMENU menu) { return LiveMenu(menu) ? 1 : 0; }

bool IsMenuBar(HMENU menu) {
  NativeMenu* m = LiveMenu(menu);
  return m && m->bar;
}

int32_t GetMenuItemCount(HMENU menu) {
  NativeMenu* m = LiveMenu(menu);
  return m ? int32_t(m->items.size()) : -1;
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  NativeMenu* m = LiveMenu(menu);
  if (!m || !WritableInfo(info)) return 0;
  // A menu cannot hold itself, directly or through its sub-menus.
  if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu == menu) return 0;
  int32_t at = FindItem(*m, item, byPosition);
  // An item that is not found means append: with 3 items, position 7 inserts at index 3, as does
  // an unknown identifier.
  if (at < 0) at = int32_t(m->items.size());
  NativeMenu::Item it;
  StoreItem(&it, *info);
  m->items.insert(m->items.begin() + at, it);
  return 1;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
  NativeMenu* m = LiveMenu(menu);
  if (!m || !info) return 0;
  const int32_t at = FindItem(*m, item, byPosition);
  if (at < 0) return 0;
  const NativeMenu::Item& it = m->items[size_t(at)];
  if (info->fMask & MIIM_TYPE) {
    info->fType = it.type;
    // A null buffer or a zero cch skips the copy but still reports the length, so a caller can ask
    // for the size first.
    if (info->dwTypeData && info->cch > 0) {
      const size_t n = std::min<size_t>(it.text.size(), info->cch - 1);
      std::memcpy(info->dwTypeData, it.text.data(), n);
      info->dwTypeData[n] = 0;
    }
    // The full length, even after a cut: "Open" with cch 3 copies "Op" and the null, and cch
    // becomes 4.
    info->cch = UINT(it.text.size());
  }
  if (info->fMask & MIIM_STATE) info->fState = it.state;
  if (info->fMask & MIIM_ID) info->wID = it.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it.subMenu;
  if (info->fMask & MIIM_CHECKMARKS) {
    info->hbmpChecked = it.checked;
    info->hbmpUnchecked = it.unchecked;
  }
  if (info->fMask & MIIM_DATA) info->dwItemData = it.data;
  return 1;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  NativeMenu* m = LiveMenu(menu);
  if (!m || !WritableInfo(info)) return 0;
  const int32_t at = FindItem(*m, item, byPosition);
  if (at < 0) return 0;
  if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu == menu) return 0;
  StoreItem(&m->items[size_t(at)], *info);
  return 1;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
  NativeMenu* m = LiveMenu(menu);
  if (!m) return 0;
  const int32_t at = FindItem(*m, item, (flags & MF_BYPOSITION) ? 1 : 0);
  if (at < 0) return 0;
  // Only the item goes; a sub-menu it named stays live, and the caller must destroy it or attach
  // it elsewhere.
  m->items.erase(m->items.begin() + at);
  return 1;
}

HMENU GetSubMenu(HMENU menu, int32_t position) {
  NativeMenu* m = LiveMenu(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
  // Checked again because the sub-menu may have been destroyed on its own while the item still
  // names it.
  return LiveMenu(m->items[size_t(position)].subMenu);
}

UINT GetMenuItemID(HMENU menu, int32_t position) {
  NativeMenu* m = LiveMenu(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return UINT(-1);
  const NativeMenu::Item& it = m->items[size_t(position)];
  // An item that opens a sub-menu answers 0xFFFFFFFF, the same as a bad position, even if it has
  // an identifier.
  return it.subMenu ? UINT(-1) : it.id;
}

HMENU GetMenu(HWND hwnd) {
  NativeWindow* w = LiveWindow(hwnd);
  return w && IsTopLevel(w) ? LiveMenu(w->menu) : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w || !IsTopLevel(w)) return 0;
  if (menu && !LiveMenu(menu)) return 0;
  // Null takes the menu off. The former menu is not destroyed and is no longer reached through
  // this window, so the caller has to keep its handle.
  w->menu = menu;
  return 1;
}

void SetMenuTracker(MenuTrackerProc tracker, void* context) {
  Menus().tracker = tracker;
  Menus().trackerContext = tracker ? context : nullptr;
}

// Without a tracker nothing can be chosen, so the answer is 0, as for a cancelled menu.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int32_t x, int32_t y, HWND hwnd, void*) {
  MenuTable& t = Menus();
  if (!LiveMenu(menu) || !LiveWindow(hwnd) || !t.tracker) return 0;
  const int32_t chosen = t.tracker(menu, flags, x, y, hwnd, t.trackerContext);
  if (chosen == kMenuTrackCancelled) return 0;
  // Here the choice itself is the answer and no WM_COMMAND is posted.
  if (flags & TPM_RETURNCMD) return BOOL(chosen);
  // The tracker may have run code that destroyed the window, so it is looked up again. The command
  // carries the low 16 bits of the choice.
  if (LiveWindow(hwnd)) PostMessageA(hwnd, WM_COMMAND, WPARAM(uint16_t(chosen)), 0);
  return 1;
}

int32_t LiveMenuCount() { return int32_t(Menus().live.size()); }

// Deletes straight from the live set without following sub-menus, since those are in the set
// themselves and would be deleted twice. The tracker stays installed.
void ResetNativeMenus() {
  MenuTable& t = Menus();
  for (NativeMenu* m : t.live) delete m;
  t.live.clear();
}

}  // namespace win
