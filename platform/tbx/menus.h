// The toolbox menu manager: menu records, menu lists (the menu bar) and the
// current menu context.
//
// A menu is a handle whose first bytes are its 16-bit id (+0) and its 32-bit
// enable mask (+2, machine order): bit 0 stands for the whole menu, bit n
// for item n (items 1 to 31; later items are always enabled). Titles and
// items are kept by the layer beside the handle.
//
// A menu list is a handle: a 6-byte header whose first 16-bit word is the
// menu count, then one pointer-wide menu handle per menu, in bar order. The
// layer has one current list (the bar on screen), made with an empty list
// at first use; SetMenuContext makes another list current. A list does not
// own its menus: DisposeMenuRecord frees a menu, which the lists holding it
// must have removed first.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/ui/native_types.h"

using MenuHandle = Handle;

constexpr int32_t kMenuListHeaderBytes = 6;

// null and -108 in LastMemoryError when memory is short.
MenuHandle NewMenuRecord(int16_t id, ConstStringPtr title);
void DisposeMenuRecord(MenuHandle menu);
int16_t MenuRecordId(MenuHandle menu);
uint32_t MenuEnableMask(MenuHandle menu);
void GetMenuTitle(MenuHandle menu, StringPtr title);
void WriteMenuTitle(MenuHandle menu, ConstStringPtr title);

// Appends items; the text is split at ';' and each part read with the
// metacharacters: '(' dims the item, '/' gives the key of the next
// character, '!' the mark of the next character; "-" or "(-" is a
// separator line.
void AppendMenuItems(MenuHandle menu, ConstStringPtr text);
// Text written as is (no metacharacter).
void WriteMenuItemText(MenuHandle menu, int16_t item, ConstStringPtr text);
void ReadMenuItemText(MenuHandle menu, int16_t item, StringPtr text);
int16_t MenuItemCount(MenuHandle menu);
void RemoveMenuItem(MenuHandle menu, int16_t item);
// Item 0: the whole menu.
void DimMenuItem(MenuHandle menu, int16_t item);
void UndimMenuItem(MenuHandle menu, int16_t item);
bool IsMenuItemEnabled(MenuHandle menu, int16_t item);
void SetMenuItemKey(MenuHandle menu, int16_t item, uint8_t key);
uint8_t GetMenuItemKey(MenuHandle menu, int16_t item);
// Style bits: 1 bold, 2 italic, 4 underline.
void SetMenuItemStyle(MenuHandle menu, int16_t item, uint8_t style);
uint8_t GetMenuItemStyle(MenuHandle menu, int16_t item);
void SetMenuItemMark(MenuHandle menu, int16_t item, uint8_t mark);
uint8_t GetMenuItemMark(MenuHandle menu, int16_t item);
// The check mark is the mark character 0x12.
void SetMenuItemCheck(MenuHandle menu, int16_t item, bool checked);
void SetMenuItemIcon(MenuHandle menu, int16_t item, int16_t icon);
int16_t GetMenuItemIcon(MenuHandle menu, int16_t item);

// The current list. beforeId 0 (or an id not in the bar) appends; a menu
// already in the bar stays where it is.
void InsertMenuIntoBar(MenuHandle menu, int16_t beforeId);
void RemoveMenuFromBar(int16_t id);
// The bar's menus first, then the hierarchical ones.
MenuHandle FindMenuById(int16_t id);
// A hierarchical menu is found by FindMenuById (so that an item with key 27
// and its id as the mark opens it) but is not part of the bar. A menu, or
// an id, already held stays as it is. RemoveMenuFromBar and
// DisposeMenuRecord take it out again.
void InsertHierarchicalMenu(MenuHandle menu);
bool IsHierarchicalMenu(MenuHandle menu);
// A new menu from 'MENU' id, with the menu id stored in it (title, items with their icon, key, mark and
// style bytes, enable flags), which the caller owns: the resource itself is
// left alone. Null when the resource is missing or its title runs past its
// bytes; items past a damaged tail are left out.
MenuHandle NewMenuFromResource(int16_t id);
MenuHandle MenuAtIndex(int16_t position);  // 1-based; null past the end
void ClearMenuList();
// Highlights the title of that menu (0: none).
void HighlightMenuTitle(int16_t id);
int16_t HighlightedMenuTitle();

Handle CurrentMenuContext();
void SetMenuContext(Handle list);
// A new empty list, and a copy of the current one (the menus are shared).
Handle NewMenuList();
Handle CopyMenuList();
// The bar is drawn again: RefreshMenuBar when it changed, RedrawMenuBar at
// once; both count, so that what redraws can be checked.
void RefreshMenuBar();
void RedrawMenuBar();
int32_t MenuBarDrawCount();

// Choices: (menu id << 16) | item, 0 when nothing was chosen.
//
// The layer draws no menus of its own: a pop-up is put as a question to the
// menu responder (a display, or the testkit's scripted one). Without one, or
// when it declines, a pop-up chooses nothing. An answer naming a dimmed
// item, an item the menu lacks or another menu is refused (0): nobody can
// pick those. A hierarchical item's submenu (key 27, its id as the mark, in
// the current list) is part of the pop-up: its items may be answered. Key choices are the layer's own: the current bar is searched.
struct MenuQuestion {
  enum Kind : uint8_t { kPopUp, kKey } kind = kPopUp;
  MenuHandle menu = nullptr;  // the pop-up's menu
  Point where{};              // the pop-up's top-left, global
  int16_t item = 0;           // the pop-up's item under the mouse
  int16_t font = 0;
  int16_t size = 0;
  uint8_t key = 0;            // the key's character
  bool shift = false;
  bool option = false;
};
constexpr int32_t kMenuQuestionDeclined = -1;
// Answers a choice or kMenuQuestionDeclined.
using MenuResponderProc = int32_t (*)(const MenuQuestion& question, void* context);
// Null removes the responder.
void SetMenuResponder(MenuResponderProc responder, void* context);

// Menus with a definition routine of their own: the routine sizes, places,
// draws and chooses; the layer keeps no items for it. The definition is a
// handle (12 bytes: the marker 0x4EF9 in machine order, the routine's
// address, two spare bytes) that the menu's maker owns and frees after the
// menu. Messages: draw 0, choose 1 (the point is global: `item` receives the
// item under it, 0 for none), size 2 (the routine stores the menu's size
// with SetMenuSize), pop-up placement 3 (`rect` receives the menu's global
// rectangle for a pop-up at `point` with `item` under the mouse).
constexpr int16_t kMenuDrawMessage = 0;
constexpr int16_t kMenuChooseMessage = 1;
constexpr int16_t kMenuSizeMessage = 2;
constexpr int16_t kMenuPopUpMessage = 3;
constexpr int32_t kMenuDefinitionBytes = 12;
using MenuDefinitionProc = void (*)(int16_t message, MenuHandle menu, Rect* rect, Point point, int16_t* item);
// Null, and -108 in LastMemoryError, when memory is short.
Handle NewMenuDefinitionHandle(MenuDefinitionProc routine);
// The routine a definition handle holds; null for a handle too short or
// without the marker.
MenuDefinitionProc MenuDefinitionRoutine(Handle definition);
// Null makes the menu a plain one again. The handle stays the caller's.
void SetMenuDefinition(MenuHandle menu, Handle definition);
Handle GetMenuDefinition(MenuHandle menu);
void SetMenuSize(MenuHandle menu, int16_t width, int16_t height);
void GetMenuSize(MenuHandle menu, int16_t* width, int16_t* height);

// The menu pops up with its top-left at `where` (global) and `item` under
// the mouse; with `markItem` that item carries the check mark while shown.
//
// A menu with a definition routine is put to no responder: the routine is
// asked for its size and place, draws through the screen port and chooses
// at the mouse while the button is held and once at the release; the item
// it holds then is the choice (markItem is the routine's own business).
// Any other menu goes to the responder; when none answers, it pops up as a
// native menu (PopUpNativeMenuChoice) over the front window or the desk, so
// that a display tracks it as it tracks the menu bar's.
int32_t PopUpMenuChoice(MenuHandle menu, Point where, int16_t item, int16_t font, int16_t size,
                        bool markItem);
// The same pop-up shown as a native menu on the window (native_menus.h):
// text items, "-" separators, dimmed items grayed, marked items checked, and
// an item whose key is 27 (hierarchical) opening the menu whose id is its
// mark, looked up in the current list (at most 8 levels deep). The native
// menus live only while the pop-up is open.
int32_t PopUpNativeMenuChoice(MenuHandle menu, Point where, int16_t item, win::HWND window);

// The bar's menus as one native pop-up at `where` (global), tracked on the
// window as PopUpNativeMenuChoice tracks: an item per menu in bar order,
// its title, with the menu's items under it; a dimmed menu is dimmed. This
// is how a click in the bar chooses where the layer draws no bar of its own.
int32_t MenuBarChoice(Point where, win::HWND window);
// The choice of a mouse-down in the menu bar: at the click the layer posts
// for a command kept from a native menu (h = kKeptMenuCommandH,
// layer_messages.h), the oldest kept command when its item can be chosen
// (else 0); at any other point the bar pops up (MenuBarChoice).
int32_t MenuSelection(Point where, win::HWND window);

// The first item of the bar, menus in bar order, whose key equals `key`
// (letters in either case; 0, 27 and 30 are marks, not keys). Its menu and
// the item must be enabled, else 0. The records keep one character per
// item, so shift and option only reach a responder.
int32_t MenuKeyChoice(uint8_t key, bool shift, bool option);

// Frees the layer's own list and forgets every menu (stop, tests). Menus and
// lists the caller made are the caller's to free first.
void ResetMenuManager();
