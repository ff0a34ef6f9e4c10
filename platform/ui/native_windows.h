// Native windows: classes, a tree of windows in z-order, styles and
// rectangles on a virtual desktop, window procedures with subclassing, and a
// minimal default procedure.
//
// The desktop window is the root; top-level windows are its children, kept
// front first, and each owns a backing surface covering its whole window
// rectangle. A child window draws into its top-level ancestor's surface,
// clipped to its visible part (NativeDrawTarget).
//
// Rectangles: a top-level window's are in screen coordinates, a child's in its
// parent's client coordinates. The non-client area comes from the style:
// 4 pixels of sizing border (WS_THICKFRAME) or 1 of plain border (WS_BORDER or
// WS_DLGFRAME), and an 18-pixel caption (WS_CAPTION). The default procedure
// answers hit tests from that geometry: the close button (WS_SYSMENU) and the
// maximise button (WS_MAXIMIZEBOX) are 16-pixel squares at the caption's
// right end.
//
// Calls on a handle that is not a live window answer 0 / false / null.
#pragma once

#include <string>

#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/ui/native_types.h"

namespace win {

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int32_t cbClsExtra;
  int32_t cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

// Class names compare ignoring case; registering a name twice fails (0).
ATOM RegisterClassA(const WNDCLASSA* wc);

// Sends WM_CREATE (a -1 answer destroys the window and gives null), then
// WM_SIZE and WM_MOVE, and shows the window when WS_VISIBLE is in the style.
// A child window needs a parent; a top-level window with a parent is owned by
// it but sits on the desktop.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style,
                     int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param);
// Destroys the children first; each window gets WM_DESTROY before it goes.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// Visible when it and every ancestor have WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);
HWND GetDesktopWindow();
// The parent of a child, the owner of a top-level window.
HWND GetParent(HWND hwnd);

// Answers whether it was visible before. SW_SHOWMAXIMIZED fills the
// parent's client area (the screen for a top-level window), SW_MINIMIZE
// leaves a 160 x 24 window at the same top-left, SW_RESTORE and
// SW_SHOWNORMAL put a maximised or minimised window back where it was.
BOOL ShowWindow(HWND hwnd, int32_t command);
BOOL IsIconic(HWND hwnd);
// WS_DISABLED on or off; answers whether it was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL OpenIcon(HWND hwnd);  // restores a minimised window

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;  // the restored placement, in the parent's coordinates
};
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  UINT flags);
BOOL MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);

BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);  // 0, 0, width, height
BOOL ClientToScreen(HWND hwnd, POINT* p);
BOOL ScreenToClient(HWND hwnd, POINT* p);
// From one window's client coordinates to another's (null: the screen).
int32_t MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible, enabled window under a screen point; null over the
// bare desktop.
HWND WindowFromPoint(POINT p);
// A top-level window by class name and/or title (null matches any).
HWND FindWindowA(const char* className, const char* title);
// The windows directly inside a window, front first.
HWND GetTopChild(HWND parent);
HWND GetNextSibling(HWND hwnd);
// The front visible top-level window, or null.
HWND GetForegroundWindow();
// The window of this program that has the keyboard: the front visible
// top-level window, or null.
HWND GetActiveWindow();
// The front window inside the parent (null: the desktop, so the front
// top-level window), or null.
HWND GetTopWindow(HWND parent);
// GA_ROOT: the top-level window the window lies in (itself for a top-level
// window); other kinds are not kept and answer null.
HWND GetAncestor(HWND hwnd, UINT flags);
// The child of the parent whose GWL_ID is the id, or null.
HWND GetDlgItem(HWND parent, int32_t id);

// The window's class name, cut to size - 1; answers its length.
int32_t GetClassNameA(HWND hwnd, char* buffer, int32_t size);

BOOL SetWindowTextA(HWND hwnd, const char* text);
int32_t GetWindowTextA(HWND hwnd, char* buffer, int32_t size);

// Window procedure, style, id, user data, and the class's extra bytes at
// non-negative indexes (4-byte slots; a slot holds a pointer-sized value).
intptr_t GetWindowLongA(HWND hwnd, int32_t index);
intptr_t SetWindowLongA(HWND hwnd, int32_t index, intptr_t value);

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

int32_t GetSystemMetrics(int32_t index);
// The user's setting that swaps the mouse buttons (SM_SWAPBUTTON), as a
// display sets it; off after ResetNativeWindows.
void SetMouseButtonsSwapped(bool swapped);

// Where a window's client area lives in pixels: the top-level ancestor's
// surface, the client origin inside it, and the visible part of the client
// area in surface coordinates (clipped by ancestors, by siblings in front and
// by children when WS_CLIPCHILDREN). False for a hidden or dead window.
bool NativeDrawTarget(HWND hwnd, gfx::Surface** surface, POINT* clientOrigin,
                      gfx::Region* visible);

// Forgets every window and class: a fresh desktop of the given size.
void ResetNativeWindows(int32_t desktopWidth = 1280, int32_t desktopHeight = 1024);

}  // namespace win
