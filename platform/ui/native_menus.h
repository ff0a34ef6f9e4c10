// Native menus: menu bars and pop-ups of items (text, separators, owner-drawn
// items, sub-menus, column breaks, check marks with their own bitmaps), the
// menu of a window, and pop-up tracking.
//
// The layer draws no menus of its own. TrackPopupMenuEx asks the menu tracker
// (a display, or the testkit's scripted one), which runs the menu loop with
// the window's messages; without one the pop-up is cancelled (0), as for a
// process without a screen.
//
// Calls on a handle that is not a live menu answer 0 / false / -1 (counts).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/native_types.h"

namespace win {

struct DeviceContext;
using HBITMAP = void*;
using HDC = DeviceContext*;

// MENUITEMINFOA masks.
constexpr UINT MIIM_STATE = 0x01;
constexpr UINT MIIM_ID = 0x02;
constexpr UINT MIIM_SUBMENU = 0x04;
constexpr UINT MIIM_CHECKMARKS = 0x08;
constexpr UINT MIIM_TYPE = 0x10;
constexpr UINT MIIM_DATA = 0x20;
// Item types.
constexpr UINT MFT_STRING = 0x000;
constexpr UINT MFT_MENUBARBREAK = 0x020;
constexpr UINT MFT_MENUBREAK = 0x040;
constexpr UINT MFT_OWNERDRAW = 0x100;
constexpr UINT MFT_SEPARATOR = 0x800;
// Item states.
constexpr UINT MFS_GRAYED = 0x03;  // grayed and disabled
constexpr UINT MFS_DISABLED = 0x03;
constexpr UINT MFS_CHECKED = 0x08;
constexpr UINT MFS_HILITE = 0x80;

constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Menu messages beside those of native_types.h.
constexpr UINT WM_ENTERMENULOOP = 529;
constexpr WPARAM MSGF_MENU = 2;  // WM_ENTERIDLE: a menu is open

// Owner-drawn items: WM_MEASUREITEM and WM_DRAWITEM records.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 1;
constexpr UINT ODA_SELECT = 2;
constexpr UINT ODS_SELECTED = 0x01;
constexpr UINT ODS_GRAYED = 0x02;
constexpr UINT ODS_DISABLED = 0x04;
constexpr UINT ODS_CHECKED = 0x08;

struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  uintptr_t itemData;
};

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;  // for menus: the menu handle
  HDC hDC;
  RECT rcItem;
  uintptr_t itemData;
};

struct MENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  uintptr_t dwItemData;
  char* dwTypeData;  // text of a string item; GetMenuItemInfoA copies into it
  UINT cch;          // text length; GetMenuItemInfoA: the buffer size in, the length out
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the live sub-menus its items hold; a window whose
// menu it was is left without one.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
int32_t GetMenuItemCount(HMENU menu);
// Inserts before the item (by position, or by identifier); a position past
// the end appends.
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
// Only the fields named by the mask are read or written. A string item's text
// is copied into dwTypeData (at most cch - 1 characters and a zero) and cch
// becomes its length; a null dwTypeData just gives the length.
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
// Takes the item out without destroying its sub-menu.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int32_t position);
// The identifier of the item at a position; -1 (all bits) for a sub-menu
// item or no item.
UINT GetMenuItemID(HMENU menu, int32_t position);
// True for a bar made with CreateMenu, false for a pop-up.
bool IsMenuBar(HMENU menu);

// The menu bar of a top-level window; child windows have none (SetMenu
// fails). SetMenu does not destroy the menu it replaces.
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);

// Runs the pop-up through the menu tracker. Without TPM_RETURNCMD the answer
// is non-zero when an item was chosen (its WM_COMMAND is then posted to the
// window); with it, the chosen identifier. 0: cancelled, or no tracker.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int32_t x, int32_t y, HWND hwnd, void* params);

// What a tracker answers: the chosen item's identifier, or kMenuTrackCancelled.
constexpr int32_t kMenuTrackCancelled = -1;
using MenuTrackerProc = int32_t (*)(HMENU menu, UINT flags, int32_t x, int32_t y, HWND hwnd,
                                    void* context);
// Null removes the tracker.
void SetMenuTracker(MenuTrackerProc tracker, void* context);

// The live menus (tests check that every menu made was destroyed).
int32_t LiveMenuCount();
// Forgets every menu (ResetNativeWindows).
void ResetNativeMenus();

}  // namespace win
