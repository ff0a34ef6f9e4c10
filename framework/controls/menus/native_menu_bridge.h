// The native side of the framework menus: framework menus built as native
// menus (columns, separators, sub-menus, marks, owner-drawn items, each item
// registered for its command identifier), the window procedure that
// measures and draws owner-drawn items and self-drawn menus and follows the
// mouse over them while a native menu is open, the native pop-up, and the
// frame procedure through which the top-level window's menu bar reaches
// the framework's bars (vmenu_bar.h).
//
// The frame procedure passes everything it does not handle to the window's
// own procedure, including the menu messages of a menu bar that is not one
// of the framework's.
#pragma once

#include <cstdint>

#include "platform/ui/native_menus.h"

class VMenuItemData;

// Start and stop (installed as the core's controls service hooks).
// test seam; default: installed as the core's controls service hook, not by the wiring.
void InstallFrameMenuProcedure();
void RemoveFrameMenuProcedure();
// Deletes the bars' list, the mixed mark bitmap, the mark pictures and every
// registration with the registry.
void FreeMenuResources();
// Installs the hooks above into the framework core's start and stop.
void UseNativeMenuBridge();

// The window the bars go on: the subclassed top-level window, else the
// system's top-level window.
void* FrameMenuWindow();

// The mixed mark: 8 x 7, one bit a pixel, black in columns 3 to 7 of the
// last two rows; made on first use.
win::HBITMAP GetMixedMarkBitmap();

// The self-drawn menu under the mouse while a native menu is open (null
// when none).
VMenuItemData* GetHoveredSelfDrawnMenu();
// Called as item data goes: the measured and hovered menus no longer name it.
void ForgetMenuItemData(const VMenuItemData* data);

// The window procedure of the window a pop-up runs on, and of the frame
// window for the menu messages of a framework bar.
win::LRESULT MenuProcedure(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
