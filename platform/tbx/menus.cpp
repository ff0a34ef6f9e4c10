/*
 * Keeps each menu in two halves: a small handle with id and enable mask, and a MenuState found
 * through that handle's address. Menu lists are raw handles of packed menu handles, edited in
 * place, and one of them is current. Pop-ups, bar clicks and keys all end in a choice packed as
 * menu id and item. A pop-up goes to the menu's own definition routine, else to the responder,
 * else to a native menu; a key goes to the responder, then to a search of the bar. The state is
 * file-wide and has no locking.
 */
#include "platform/tbx/menus.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_messages.h"
#include "platform/tbx/screen_port.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_menus.h"

namespace {

constexpr int32_t kMenuHeaderBytes = 6;
constexpr uint8_t kCheckMarkCharacter = 0x12;

struct MenuItem {
  std::string text;
  uint8_t key = 0;
  uint8_t mark = 0;
  uint8_t style = 0;
  int16_t icon = 0;
};

// Found by handle in menuStates. A menu with a definition routine uses width and height, which the
// routine stores through SetMenuSize; the native path reads only title and items.
struct MenuState {
  std::string title;
  std::vector<MenuItem> items;
  Handle definition = nullptr;  // the maker's
  int16_t width = 0;
  int16_t height = 0;
};

constexpr uint16_t kDefinitionMarker = 0x4EF9;

// An entry lives from NewMenuRecord to DisposeMenuRecord or ResetMenuManager. A handle without an
// entry is treated as no menu by the item and title calls.
std::map<Handle, MenuState> menuStates;
// Kept apart from currentMenuList so that ResetMenuManager frees only the list made here, not one
// a caller made current.
Handle layerMenuList = nullptr;
Handle currentMenuList = nullptr;
int16_t highlightedTitle = 0;
int32_t menuBarDraws = 0;
// Hierarchical menus: found by id like the bar's, never shown in the bar.
std::vector<MenuHandle> hierarchicalMenus;
MenuResponderProc menuResponder = nullptr;
void* menuResponderContext = nullptr;

// The pointer stays good while other menus come and go, since map nodes do not move, but ends when
// this menu is disposed.
MenuState* MenuStateOf(MenuHandle menu) {
  auto it = menuStates.find(menu);
  return it == menuStates.end() ? nullptr : &it->second;
}

// Items count from 1, so item 1 is items[0]; 0 and numbers past the end give null. The pointer is
// into a vector and must not be kept across an append or removal.
MenuItem* MenuItemOf(MenuHandle menu, int16_t item) {
  MenuState* s = MenuStateOf(menu);
  if (!s || item < 1 || item > int16_t(s->items.size())) return nullptr;
  return &s->items[size_t(item - 1)];
}

// Copied bytewise because the mask sits at offset 2, which is not aligned for a 32-bit access. The
// menu must not be null.
void StoreEnableMask(MenuHandle menu, uint32_t mask) { std::memcpy(*menu + 2, &mask, 4); }

// Enabled bits move with the items when one is removed.
void ShiftEnableMaskDown(MenuHandle menu, int16_t item) {
  // Items past 31 have no bit, so removing one leaves the mask alone.
  if (item > 31) return;
  const uint32_t mask = MenuEnableMask(menu);
  // Removing item 3 keeps bits 0 to 2 and moves bits 4 to 31 down to 3 to 30.
  const uint32_t below = mask & ((1u << item) - 1u);
  // Item 31 has no bits above it, and a shift by 32 would be undefined, hence the separate case.
  // Bit 31 is then set because the old item 32, which was always enabled, becomes item 31.
  const uint32_t above = item == 31 ? 0 : (mask >> (item + 1)) << item;
  StoreEnableMask(menu, below | above | 0x80000000u);
}

// Makes the layer's list on first use, or on the first use after ResetMenuManager. The list
// functions go through here instead of reading currentMenuList directly.
Handle ActiveMenuList() {
  if (!currentMenuList) {
    layerMenuList = NewMenuList();
    currentMenuList = layerMenuList;
  }
  return currentMenuList;
}

int16_t MenuListCount(Handle list) {
  int16_t count = 0;
  std::memcpy(&count, *list, 2);
  return count;
}

// No range check: the index must be below MenuListCount. Entries start after the 6-byte header, so
// they may be unaligned and are copied out rather than dereferenced.
MenuHandle MenuListAt(Handle list, int16_t index) {  // 0-based
  MenuHandle menu = nullptr;
  std::memcpy(&menu, *list + kMenuListHeaderBytes + sizeof(Handle) * size_t(index), sizeof(Handle));
  return menu;
}

void SetMenuListCount(Handle list, int16_t count) { std::memcpy(*list, &count, 2); }

// Gives the 0-based position of the first menu with that id, or -1. The id is read from each
// menu's handle, so every menu in the list must still be alive.
int16_t MenuListIndexOf(Handle list, int16_t id) {
  for (int16_t i = 0; i < MenuListCount(list); ++i) {
    if (MenuRecordId(MenuListAt(list, i)) == id) return i;
  }
  return -1;
}

// Reads a length-prefixed string: byte 0 is the length, the characters follow. Null gives an empty
// string.
std::string MenuTextFrom(ConstStringPtr text) {
  return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// The caller's buffer must hold the length byte plus the text, up to 256 bytes. Longer text is cut
// at 255, the most a length byte can state.
void MenuTextTo(const std::string& s, StringPtr out) {
  const size_t n = s.size() > 255 ? 255 : s.size();
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

// Reads one part character by character: "(Save/S" becomes the text "Save" with key S, dimmed. A
// '/' or '!' at the very end has no character to take and stays in the text.
void AppendOneMenuItem(MenuHandle menu, MenuState* s, const std::string& part) {
  MenuItem item;
  bool dimmed = false;
  for (size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (c == '(') dimmed = true;
    else if (c == '/' && i + 1 < part.size()) item.key = uint8_t(part[++i]);
    else if (c == '!' && i + 1 < part.size()) item.mark = uint8_t(part[++i]);
    else item.text += c;
  }
  if (item.text == "-") dimmed = true;
  s->items.push_back(item);
  // The item is pushed first so that its number is the new size. Its bit is written in both cases,
  // because a mask loaded from a resource may hold a cleared bit for an item that did not exist
  // yet.
  const int16_t number = int16_t(s->items.size());
  if (dimmed) DimMenuItem(menu, number);
  else UndimMenuItem(menu, number);
}

}  // namespace

MenuHandle NewMenuRecord(int16_t id, ConstStringPtr title) {
  Handle menu = AllocZeroedHandle(kMenuHeaderBytes);
  if (!menu) return nullptr;
  std::memcpy(*menu, &id, 2);
  // All bits set: the menu and its items start enabled.
  StoreEnableMask(menu, 0xFFFFFFFFu);
  menuStates[menu].title = MenuTextFrom(title);
  return menu;
}

// Lists are not searched here; only the hierarchical entry is removed. The state is erased along
// with the handle, so a later handle at the same address cannot pick up old items.
void DisposeMenuRecord(MenuHandle menu) {
  if (!menu) return;
  for (auto it = hierarchicalMenus.begin(); it != hierarchicalMenus.end(); ++it) {
    if (*it == menu) {
      hierarchicalMenus.erase(it);
      break;
    }
  }
  menuStates.erase(menu);
  FreeHandle(menu);
}

int16_t MenuRecordId(MenuHandle menu) {
  int16_t id = 0;
  if (menu) std::memcpy(&id, *menu, 2);
  return id;
}

uint32_t MenuEnableMask(MenuHandle menu) {
  uint32_t mask = 0;
  if (menu) std::memcpy(&mask, *menu + 2, 4);
  return mask;
}

void GetMenuTitle(MenuHandle menu, StringPtr title) {
  MenuState* s = MenuStateOf(menu);
  MenuTextTo(s ? s->title : std::string(), title);
}

void WriteMenuTitle(MenuHandle menu, ConstStringPtr title) {
  if (MenuState* s = MenuStateOf(menu)) s->title = MenuTextFrom(title);
}

// Splits at each ';', so "Open;Close" adds two items. The loop runs at least once: an empty text
// adds one item with empty text.
void AppendMenuItems(MenuHandle menu, ConstStringPtr text) {
  MenuState* s = MenuStateOf(menu);
  if (!s) return;
  const std::string all = MenuTextFrom(text);
  size_t start = 0;
  for (;;) {
    const size_t end = all.find(';', start);
    AppendOneMenuItem(menu, s, all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void WriteMenuItemText(MenuHandle menu, int16_t item, ConstStringPtr text) {
  if (MenuItem* i = MenuItemOf(menu, item)) i->text = MenuTextFrom(text);
}

void ReadMenuItemText(MenuHandle menu, int16_t item, StringPtr text) {
  MenuItem* i = MenuItemOf(menu, item);
  MenuTextTo(i ? i->text : std::string(), text);
}

int16_t MenuItemCount(MenuHandle menu) {
  MenuState* s = MenuStateOf(menu);
  return s ? int16_t(s->items.size()) : 0;
}

void RemoveMenuItem(MenuHandle menu, int16_t item) {
  MenuState* s = MenuStateOf(menu);
  // This also covers an unknown menu, for which s is null, before s is used.
  if (!MenuItemOf(menu, item)) return;
  s->items.erase(s->items.begin() + (item - 1));
  // Without the shift, the items after the removed one would take over their neighbours' enabled
  // state.
  ShiftEnableMaskDown(menu, item);
}

// Items past 31 are ignored here and in UndimMenuItem, in keeping with IsMenuItemEnabled, which
// reports them as enabled.
void DimMenuItem(MenuHandle menu, int16_t item) {
  if (!menu || item < 0 || item > 31) return;
  StoreEnableMask(menu, MenuEnableMask(menu) & ~(1u << item));
}

void UndimMenuItem(MenuHandle menu, int16_t item) {
  if (!menu || item < 0 || item > 31) return;
  StoreEnableMask(menu, MenuEnableMask(menu) | (1u << item));
}

// Looks at the item's own bit only. Whether the whole menu is dimmed is bit 0, which IsChoosable
// checks as well.
bool IsMenuItemEnabled(MenuHandle menu, int16_t item) {
  if (!menu || item < 0) return false;
  return item > 31 || ((MenuEnableMask(menu) >> item) & 1u) != 0;
}

void SetMenuItemKey(MenuHandle menu, int16_t item, uint8_t key) {
  if (MenuItem* i = MenuItemOf(menu, item)) i->key = key;
}
uint8_t GetMenuItemKey(MenuHandle menu, int16_t item) {
  MenuItem* i = MenuItemOf(menu, item);
  return i ? i->key : 0;
}
void SetMenuItemStyle(MenuHandle menu, int16_t item, uint8_t style) {
  if (MenuItem* i = MenuItemOf(menu, item)) i->style = style;
}
uint8_t GetMenuItemStyle(MenuHandle menu, int16_t item) {
  MenuItem* i = MenuItemOf(menu, item);
  return i ? i->style : 0;
}
void SetMenuItemMark(MenuHandle menu, int16_t item, uint8_t mark) {
  if (MenuItem* i = MenuItemOf(menu, item)) i->mark = mark;
}
uint8_t GetMenuItemMark(MenuHandle menu, int16_t item) {
  MenuItem* i = MenuItemOf(menu, item);
  return i ? i->mark : 0;
}
// Check and mark share one field: checking replaces any other mark, and unchecking clears whatever
// mark was there.
void SetMenuItemCheck(MenuHandle menu, int16_t item, bool checked) {
  SetMenuItemMark(menu, item, checked ? kCheckMarkCharacter : 0);
}
void SetMenuItemIcon(MenuHandle menu, int16_t item, int16_t icon) {
  if (MenuItem* i = MenuItemOf(menu, item)) i->icon = icon;
}
int16_t GetMenuItemIcon(MenuHandle menu, int16_t item) {
  MenuItem* i = MenuItemOf(menu, item);
  return i ? i->icon : 0;
}

void InsertMenuIntoBar(MenuHandle menu, int16_t beforeId) {
  if (!menu) return;
  Handle list = ActiveMenuList();
  if (MenuListIndexOf(list, MenuRecordId(menu)) >= 0) return;
  const int16_t count = MenuListCount(list);
  // Both beforeId 0 and an id not found give -1, which turns into the position after the last
  // menu.
  int16_t at = beforeId ? MenuListIndexOf(list, beforeId) : int16_t(-1);
  if (at < 0) at = count;
  const int32_t bytes = kMenuListHeaderBytes + int32_t(sizeof(Handle)) * (count + 1);
  ResizeHandle(list, bytes);
  // If the list could not grow, it still has its old size and count, so returning here leaves the
  // bar as it was.
  if (HandleByteSize(list) < bytes) return;
  // Taken after the resize, which may move the block. With 3 menus and at = 1, slots 1 and 2 move
  // to 2 and 3, and the new handle goes into slot 1. The count is raised last.
  char* slots = *list + kMenuListHeaderBytes;
  std::memmove(slots + sizeof(Handle) * size_t(at + 1), slots + sizeof(Handle) * size_t(at),
               sizeof(Handle) * size_t(count - at));
  std::memcpy(slots + sizeof(Handle) * size_t(at), &menu, sizeof(Handle));
  SetMenuListCount(list, int16_t(count + 1));
}

// Takes out one entry per call, hierarchical menus first: a bar menu with the same id stays until
// a second call. The menu itself is not freed.
void RemoveMenuFromBar(int16_t id) {
  for (auto it = hierarchicalMenus.begin(); it != hierarchicalMenus.end(); ++it) {
    if (MenuRecordId(*it) == id) {
      hierarchicalMenus.erase(it);
      return;
    }
  }
  Handle list = ActiveMenuList();
  const int16_t at = MenuListIndexOf(list, id);
  if (at < 0) return;
  const int16_t count = MenuListCount(list);
  char* slots = *list + kMenuListHeaderBytes;
  // The gap is closed before the handle shrinks, since shrinking first would cut off the last
  // menu. With 3 menus and at = 0, slots 1 and 2 move to 0 and 1.
  std::memmove(slots + sizeof(Handle) * size_t(at), slots + sizeof(Handle) * size_t(at + 1),
               sizeof(Handle) * size_t(count - at - 1));
  SetMenuListCount(list, int16_t(count - 1));
  ResizeHandle(list, kMenuListHeaderBytes + int32_t(sizeof(Handle)) * (count - 1));
  if (highlightedTitle == id) highlightedTitle = 0;
}

MenuHandle FindMenuById(int16_t id) {
  Handle list = ActiveMenuList();
  const int16_t at = MenuListIndexOf(list, id);
  if (at >= 0) return MenuListAt(list, at);
  for (MenuHandle menu : hierarchicalMenus)
    if (MenuRecordId(menu) == id) return menu;
  return nullptr;
}

// Refusing an id already held keeps the lookup by id in FindMenuById unambiguous among the
// hierarchical menus at the time of insertion.
void InsertHierarchicalMenu(MenuHandle menu) {
  if (!menu || !MenuStateOf(menu)) return;
  const int16_t id = MenuRecordId(menu);
  for (MenuHandle held : hierarchicalMenus)
    if (held == menu || MenuRecordId(held) == id) return;
  hierarchicalMenus.push_back(menu);
}

bool IsHierarchicalMenu(MenuHandle menu) {
  for (MenuHandle held : hierarchicalMenus)
    if (held == menu) return true;
  return false;
}

MenuHandle MenuAtIndex(int16_t position) {
  Handle list = ActiveMenuList();
  return position >= 1 && position <= MenuListCount(list) ? MenuListAt(list, int16_t(position - 1)) : nullptr;
}

// Empties the bar only: its menus are not freed, and the hierarchical menus remain findable.
void ClearMenuList() {
  Handle list = ActiveMenuList();
  ResizeHandle(list, kMenuListHeaderBytes);
  std::memset(*list, 0, kMenuListHeaderBytes);
  highlightedTitle = 0;
}

void HighlightMenuTitle(int16_t id) { highlightedTitle = id; }
int16_t HighlightedMenuTitle() { return highlightedTitle; }

Handle CurrentMenuContext() { return ActiveMenuList(); }

// The previous list is neither freed nor changed, so a caller can save CurrentMenuContext and set
// it again later.
void SetMenuContext(Handle list) {
  if (list) currentMenuList = list;
}

Handle NewMenuList() { return AllocZeroedHandle(kMenuListHeaderBytes); }

Handle CopyMenuList() {
  Handle copy = ActiveMenuList();
  // CloneHandle works through the address it is given: on 0, copy holds the new handle. On failure
  // null is returned, so the caller never receives the current list as if it were a copy.
  return CloneHandle(&copy) == 0 ? copy : nullptr;
}

void RefreshMenuBar() { ++menuBarDraws; }
void RedrawMenuBar() { ++menuBarDraws; }
int32_t MenuBarDrawCount() { return menuBarDraws; }

void SetMenuResponder(MenuResponderProc responder, void* context) {
  menuResponder = responder;
  // The context is dropped with the responder, so no stale pointer is kept.
  menuResponderContext = responder ? context : nullptr;
}

namespace {

int32_t AskMenuResponder(const MenuQuestion& question) {
  return menuResponder ? menuResponder(question, menuResponderContext) : kMenuQuestionDeclined;
}

// The common test for a choice: the item exists, the whole menu is enabled and the item is
// enabled. Out-of-range numbers fail before the mask is read.
bool IsChoosable(MenuHandle menu, int16_t item) {
  return item >= 1 && item <= MenuItemCount(menu) && IsMenuItemEnabled(menu, 0) &&
         IsMenuItemEnabled(menu, item);
}

// Bounds the recursion, which would otherwise not end when two menus name each other as sub-menus.
constexpr int32_t kMaxSubmenuLevels = 8;

// Whether the menu of that id hangs from one of the menu's items (key 27,
// its id as the mark), directly or through further sub-menus (at most 8
// levels), so a pop-up may answer one of its items.
bool HasSubmenu(MenuHandle menu, int16_t id, int32_t depth = 0) {
  const MenuState* s = MenuStateOf(menu);
  if (!s || depth >= kMaxSubmenuLevels) return false;
  for (const MenuItem& item : s->items) {
    if (item.key != 27 || item.mark == 0) continue;
    MenuHandle sub = FindMenuById(item.mark);
    if (!sub) continue;
    // The mark is a single byte, so only ids 1 to 255 can be reached as a sub-menu.
    if (item.mark == id && id > 0 && id < 256) return true;
    if (HasSubmenu(sub, id, depth + 1)) return true;
  }
  return false;
}

// Folds a to z only; other characters, accented letters included, must match exactly.
uint8_t FoldKey(uint8_t key) { return key >= 'a' && key <= 'z' ? uint8_t(key - 'a' + 'A') : key; }

constexpr uint8_t kSubmenuKey = 27;
constexpr uint8_t kSmallIconKey = 30;

}  // namespace

Handle NewMenuDefinitionHandle(MenuDefinitionProc routine) {
  Handle h = AllocZeroedHandle(kMenuDefinitionBytes);
  if (!h) return nullptr;
  std::memcpy(*h, &kDefinitionMarker, 2);
  std::memcpy(*h + 2, &routine, sizeof routine);
  return h;
}

// Gives null for anything that does not carry the marker, which makes PopUpMenuChoice treat the
// menu as a plain one.
MenuDefinitionProc MenuDefinitionRoutine(Handle definition) {
  if (!definition || !*definition || HandleByteSize(definition) < kMenuDefinitionBytes) return nullptr;
  uint16_t marker = 0;
  std::memcpy(&marker, *definition, 2);
  if (marker != kDefinitionMarker) return nullptr;
  MenuDefinitionProc routine = nullptr;
  std::memcpy(&routine, *definition + 2, sizeof routine);
  return routine;
}

void SetMenuDefinition(MenuHandle menu, Handle definition) {
  if (MenuState* s = MenuStateOf(menu)) s->definition = definition;
}

Handle GetMenuDefinition(MenuHandle menu) {
  MenuState* s = MenuStateOf(menu);
  return s ? s->definition : nullptr;
}

void SetMenuSize(MenuHandle menu, int16_t width, int16_t height) {
  if (MenuState* s = MenuStateOf(menu)) {
    s->width = width;
    s->height = height;
  }
}

void GetMenuSize(MenuHandle menu, int16_t* width, int16_t* height) {
  MenuState* s = MenuStateOf(menu);
  if (width) *width = s ? s->width : 0;
  if (height) *height = s ? s->height : 0;
}

namespace {

// The pop-up of a menu that draws and chooses itself, tracked with the mouse.
int32_t PopUpDefinedMenu(MenuHandle menu, MenuDefinitionProc routine, Point where, int16_t item) {
  // Starts as an empty rectangle at the requested point; the placement message fills it in. Size
  // comes before placement so that the routine can place the menu from its stored size.
  Rect rect{where.v, where.h, where.v, where.h};
  int16_t placed = item;
  routine(kMenuSizeMessage, menu, &rect, where, &placed);
  routine(kMenuPopUpMessage, menu, &rect, where, &placed);
  GrafPtr saved = CurrentPort();
  GrafPtr screen = GetScreenPort();
  SetCurrentPort(screen);
  routine(kMenuDrawMessage, menu, &rect, where, &placed);
  int16_t chosen = 0;
  Point pt{};
  // Tracks while the button is held. The port is set again on each pass because the routine may
  // have changed it, and the mouse point must be read in the screen port.
  while (MouseStillDown()) {
    SetCurrentPort(screen);  // local coordinates of the screen port are global
    GetMousePoint(&pt);
    routine(kMenuChooseMessage, menu, &rect, pt, &chosen);
  }
  // One more choose message after the release, so the choice follows the final mouse position and
  // not the last pass of the loop.
  SetCurrentPort(screen);
  GetMousePoint(&pt);
  routine(kMenuChooseMessage, menu, &rect, pt, &chosen);
  SetCurrentPort(saved);
  // The id goes into the high word and the item into the low word: menu 128, item 3 gives
  // 0x00800003. A chosen value of 0 or below means no choice.
  return chosen > 0 ? int32_t(uint32_t(uint16_t(MenuRecordId(menu))) << 16 | uint16_t(chosen)) : 0;
}

}  // namespace

int32_t PopUpMenuChoice(MenuHandle menu, Point where, int16_t item, int16_t font, int16_t size,
                        bool markItem) {
  MenuState* state = MenuStateOf(menu);
  if (!state) return 0;
  if (MenuDefinitionProc routine = MenuDefinitionRoutine(state->definition))
    return PopUpDefinedMenu(menu, routine, where, item);
  MenuItem* marked = markItem ? MenuItemOf(menu, item) : nullptr;
  // The old mark is saved and put back after the question, so the check mark shows only during the
  // pop-up, whoever answers. An item number outside the menu marks nothing.
  const uint8_t previousMark = marked ? marked->mark : 0;
  if (marked) marked->mark = kCheckMarkCharacter;
  MenuQuestion question;
  question.kind = MenuQuestion::kPopUp;
  question.menu = menu;
  question.where = where;
  question.item = item;
  question.font = font;
  question.size = size;
  int32_t answer = AskMenuResponder(question);
  if (answer == kMenuQuestionDeclined) {
    // Nobody answers for the user: the menu pops up as a native one over the
    // window in front (or the desk), as the menu bar's menus do, and the
    // display tracks it.
    WindowPtr front = FrontWindow();
    win::HWND owner = front ? NativeWindowHandle(front) : nullptr;
    answer = PopUpNativeMenuChoice(menu, where, item, owner ? owner : LayerDeskWindow());
  }
  if (marked) marked->mark = previousMark;
  // Drops 0, and negative answers too.
  if (answer <= 0) return 0;
  const int16_t id = int16_t(answer >> 16);
  const int16_t chosen = int16_t(answer & 0xFFFF);
  // The answer is not taken on trust: it must name this menu or one hanging from it, and an item
  // that can be chosen.
  if (id == MenuRecordId(menu)) return IsChoosable(menu, chosen) ? answer : 0;
  return HasSubmenu(menu, id) && IsChoosable(FindMenuById(id), chosen) ? answer : 0;
}

namespace {

// The top menu is depth 0. The limit stops menus that lead back to each other through sub-menus;
// direct self-reference is caught separately below.
constexpr int32_t kMaxSubmenuDepth = 8;

// Builds the native menu of a record; each item's identifier indexes the
// (menu id << 16 | item) choices it stands for.
win::HMENU NativeMenuOf(MenuHandle menu, int16_t markedItem, int32_t depth, std::vector<int32_t>* choices) {
  MenuState* s = MenuStateOf(menu);
  win::HMENU native = s ? win::CreatePopupMenu() : nullptr;
  if (!native) return nullptr;
  for (int16_t i = 1; i <= int16_t(s->items.size()); ++i) {
    const MenuItem& item = s->items[size_t(i - 1)];
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_TYPE | win::MIIM_STATE | win::MIIM_ID | win::MIIM_SUBMENU;
    // A separator gets no entry in choices and keeps identifier 0, so it can never come back as a
    // choice.
    if (item.text == "-") {
      info.fType = win::MFT_SEPARATOR;
    } else {
      info.dwTypeData = const_cast<char*>(item.text.c_str());
      if (!IsChoosable(menu, i)) info.fState |= win::MFS_GRAYED;
      // For a hierarchical item the mark is a menu id, so it must not show as a check.
      const bool hierarchical = item.key == kSubmenuKey;
      if (!hierarchical && (item.mark != 0 || i == markedItem)) info.fState |= win::MFS_CHECKED;
      if (hierarchical && depth < kMaxSubmenuDepth) {
        if (MenuHandle sub = FindMenuById(int16_t(item.mark)); sub && sub != menu)
          info.hSubMenu = NativeMenuOf(sub, 0, depth + 1, choices);
      }
      // The identifier is the size after the push, so it starts at 1 and 0 stays free for "nothing
      // chosen". If menu 129, item 2 is pushed third, it gets identifier 3 and choices[2] holds
      // 0x00810002. Sub-menus are built first, so their items take the lower numbers.
      choices->push_back((int32_t(MenuRecordId(menu)) << 16) | i);
      info.wID = win::UINT(choices->size());
    }
    win::InsertMenuItemA(native, win::UINT(i - 1), 1, &info);
  }
  return native;
}

}  // namespace

int32_t PopUpNativeMenuChoice(MenuHandle menu, Point where, int16_t item, win::HWND window) {
  std::vector<int32_t> choices;
  win::HMENU native = NativeMenuOf(menu, item, 0, &choices);
  if (!native) return 0;
  // TPM_RETURNCMD makes the call return the picked identifier instead of posting a command to the
  // window; 0 means none was picked.
  const int32_t chosen = win::TrackPopupMenuEx(native, win::TPM_RETURNCMD | win::TPM_RIGHTBUTTON, where.h,
                                               where.v, window, nullptr);
  // Destroying the top menu also destroys the sub-menus attached to it. The choices vector
  // outlives it, so the lookup below still works.
  win::DestroyMenu(native);
  return chosen >= 1 && size_t(chosen) <= choices.size() ? choices[size_t(chosen - 1)] : 0;
}

int32_t MenuBarChoice(Point where, win::HWND window) {
  Handle list = ActiveMenuList();
  const int16_t count = list ? MenuListCount(list) : 0;
  if (count == 0) return 0;
  // One vector serves all menus of the bar, so identifiers run on: if the first menu has two text
  // items and no sub-menus, they get 1 and 2, and the next menu starts at 3.
  std::vector<int32_t> choices;
  win::HMENU bar = win::CreatePopupMenu();
  if (!bar) return 0;
  for (int16_t m = 0; m < count; ++m) {
    MenuHandle menu = MenuListAt(list, m);
    MenuState* s = MenuStateOf(menu);
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_TYPE | win::MIIM_STATE | win::MIIM_ID | win::MIIM_SUBMENU;
    info.dwTypeData = const_cast<char*>(s ? s->title.c_str() : "");
    // A dimmed menu is shown dimmed, and none of its items can be chosen.
    if (!IsMenuItemEnabled(menu, 0)) info.fState = win::MFS_GRAYED;
    else info.hSubMenu = NativeMenuOf(menu, 0, 0, &choices);
    // The title itself is no choice: its identifier names none.
    info.wID = 0;
    win::InsertMenuItemA(bar, win::UINT(m), 1, &info);
  }
  const int32_t chosen =
      win::TrackPopupMenuEx(bar, win::TPM_RETURNCMD | win::TPM_RIGHTBUTTON, where.h, where.v, window, nullptr);
  win::DestroyMenu(bar);
  if (chosen < 1 || size_t(chosen) > choices.size()) return 0;
  // Nobody can pick a dimmed item, whatever the menu loop answered.
  const int32_t command = choices[size_t(chosen - 1)];
  // Looked up again by id because the choice holds no handle. A hierarchical menu is found here
  // too, so its items pass the same test.
  MenuHandle menu = FindMenuById(int16_t(command >> 16));
  return menu && IsChoosable(menu, int16_t(command & 0xFFFF)) ? command : 0;
}

int32_t MenuSelection(Point where, win::HWND window) {
  if (where.h != kKeptMenuCommandH) return MenuBarChoice(where, window);
  int32_t command = 0;
  // The kept command was picked earlier, so its menu may have gone or been dimmed since; it is
  // tested again before it is returned. With no kept command the result is 0.
  if (!TakeLayerMenuCommand(&command)) return 0;
  MenuHandle menu = FindMenuById(int16_t(command >> 16));
  return menu && IsChoosable(menu, int16_t(command & 0xFFFF)) ? command : 0;
}

int32_t MenuKeyChoice(uint8_t key, bool shift, bool option) {
  MenuQuestion question;
  question.kind = MenuQuestion::kKey;
  question.key = key;
  question.shift = shift;
  question.option = option;
  const int32_t answer = AskMenuResponder(question);
  // A responder that answers settles the key, even with 0; the bar is searched only when it
  // declines or none is set.
  if (answer != kMenuQuestionDeclined) return answer < 0 ? 0 : answer;
  if (key == 0 || key == kSubmenuKey || key == kSmallIconKey) return 0;
  Handle list = ActiveMenuList();
  for (int16_t m = 0; m < MenuListCount(list); ++m) {
    MenuHandle menu = MenuListAt(list, m);
    const int16_t count = MenuItemCount(menu);
    for (int16_t i = 1; i <= count; ++i) {
      const uint8_t itemKey = GetMenuItemKey(menu, i);
      if (itemKey == 0 || itemKey == kSubmenuKey || itemKey == kSmallIconKey) continue;
      if (FoldKey(itemKey) != FoldKey(key)) continue;
      // The first match ends the search even when it is dimmed; a later item with the same key is
      // not tried.
      if (!IsChoosable(menu, i)) return 0;
      return (int32_t(MenuRecordId(menu)) << 16) | i;
    }
  }
  return 0;
}

// Only the layer's own list is freed. Menu handles are forgotten, not freed, so the title and item
// calls no longer know them. The next list call makes a new empty list.
void ResetMenuManager() {
  hierarchicalMenus.clear();
  if (layerMenuList) FreeHandle(layerMenuList);
  layerMenuList = currentMenuList = nullptr;
  menuStates.clear();
  highlightedTitle = 0;
  menuBarDraws = 0;
}

MenuHandle NewMenuFromResource(int16_t id) {
  Handle resource = FetchResource(FourCC("MENU"), id);
  if (!resource || !*resource) return nullptr;
  const int32_t size = HandleByteSize(resource);
  // id, width, height, definition, filler (2 bytes each), enable flags (4),
  // the title; then per item its text and four bytes, up to an empty text.
  constexpr int32_t kTitleAt = 14;
  // The first test makes sure the title's length byte can be read; the second that the whole title
  // lies within the resource.
  if (size <= kTitleAt || kTitleAt + 1 + int32_t(uint8_t((*resource)[kTitleAt])) > size) {
    ReleaseResourceData(resource);
    return nullptr;
  }
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*resource);
  const uint32_t enableFlags = LoadBE32(bytes + 10);
  // 256 bytes hold the length byte and the longest title, 255 characters.
  unsigned char title[256];
  std::memcpy(title, bytes + kTitleAt, size_t(bytes[kTitleAt]) + 1);
  // The menu takes the id stored in the resource, as the toolbox does.
  MenuHandle menu = NewMenuRecord(int16_t(LoadBE16(bytes)), title);
  if (!menu) {
    ReleaseResourceData(resource);
    return nullptr;
  }
  MenuState* s = MenuStateOf(menu);
  int32_t at = kTitleAt + 1 + bytes[kTitleAt];
  while (at < size && bytes[at] != 0) {
    const int32_t length = bytes[at];
    // Checked before any of the item's bytes are read: the length byte, the text and four
    // attribute bytes must all fit. Items read so far are kept.
    if (at + 1 + length + 4 > size) break;  // a damaged tail ends the items
    MenuItem item;
    // The text is taken as is, without the metacharacters that AppendMenuItems reads.
    item.text.assign(reinterpret_cast<const char*>(bytes + at + 1), size_t(length));
    item.icon = bytes[at + 1 + length];
    item.key = bytes[at + 2 + length];
    item.mark = bytes[at + 3 + length];
    item.style = bytes[at + 4 + length];
    s->items.push_back(item);
    // An item with the text "Cut" takes 1 + 3 + 4 = 8 bytes, with icon, key, mark and style at
    // offsets 4 to 7.
    at += 1 + length + 4;
  }
  // Stored before the separators are dimmed, since it overwrites the whole mask. The flags were
  // read as big-endian and are kept in machine order.
  StoreEnableMask(menu, enableFlags);
  // A "-" item is a separator line, which nobody can choose.
  for (size_t i = 0; i < s->items.size(); ++i)
    if (s->items[i].text == "-") DimMenuItem(menu, int16_t(i + 1));
  ReleaseResourceData(resource);
  return menu;
}
