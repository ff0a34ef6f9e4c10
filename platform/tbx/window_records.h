// Toolbox windows: a window record is a drawing port over a native window
// plus the toolbox fields. The layer keeps one window list, front first, in
// the native z-order; global coordinates are those of the layer's desk (the
// client window given at start, else the screen).
//
// The native window's client area is the window's content; its port draws
// into the native window's pixels, clipped to what is visible. The frame
// comes from the definition id:
//   1, 2, 3, 34, 255       no title bar (1: dialog border, 2 and 3: plain,
//                          34 and 255: no frame at all)
//   0, 4, 5, 8, 12, 16...  title bar; 0 and 8 have a grow box, 8 and 12 a
//                          zoom box
//   720-735, 1984-1999     floating windows with a title bar
//   2016-2031              title bar
// The close box needs a title bar and the close-box flag.
//
// NewWindowRecord, DisposeWindowRecord (through the close trap), show, hide,
// select, FrontWindow and the update calls go through the trap table.
// Select, show, hide and dispose post deactivate and activate events when
// the front window changes.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"
#include "platform/ui/native_types.h"

struct WindowState;  // the layer's own part

struct WindowRecord {
  GrafPort port;
  int16_t windowKind;
  uint8_t visible;
  uint8_t hilited;
  uint8_t goAwayFlag;
  uint8_t spareFlag;  // set while zoomed
  RgnHandle strucRgn;  // global coordinates
  RgnHandle contRgn;   // global coordinates
  RgnHandle updateRgn; // global coordinates
  int16_t definition;
  Handle dataHandle;
  Handle titleHandle;  // length-prefixed title
  int16_t titleWidth;
  Handle controlList;
  WindowRecord* nextWindow;
  PicHandle windowPic;
  intptr_t refCon;     // may hold a pointer: pointer-wide
  WindowState* state;
};
using WindowPtr = WindowRecord*;

// The definition of a window without any frame (lists that drop down).
constexpr int16_t kBorderlessDefinition = 34;
// A floating window's definition (720-735, 1984-1999).
constexpr bool IsFloatingWindowDefinition(int16_t d) { return (d >= 720 && d <= 735) || (d >= 1984 && d <= 1999); }

// Window kinds of the layer's own windows.
constexpr int16_t kDialogWindowKind = 2;
constexpr int16_t kUserWindowKind = 8;

// Parts answered by FindWindowPart.
constexpr int16_t kInDesk = 0;
constexpr int16_t kInMenuBar = 1;
constexpr int16_t kInSystemWindow = 2;
constexpr int16_t kInContent = 3;
constexpr int16_t kInDrag = 4;
constexpr int16_t kInGrow = 5;
constexpr int16_t kInGoAway = 6;
constexpr int16_t kInZoomIn = 7;
constexpr int16_t kInZoomOut = 8;

// The menu bar strip at the top of the desk, in pixels.
constexpr int16_t kMenuBarHeight = 20;
// The grow box: this square at the content's bottom-right corner.
constexpr int16_t kGrowBoxSide = 15;

// storage: a zeroed WindowRecord or null (the layer allocates). bounds: the
// content in global coordinates. behind: the window to go behind, null for
// the back, (WindowPtr)-1 for the front. Answers null when the native
// window cannot be made.
WindowPtr NewWindowRecord(void* storage, const Rect* bounds, ConstStringPtr title, bool visible,
                          int16_t definition, WindowPtr behind, bool goAwayFlag,
                          intptr_t refCon);
void DisposeWindowRecord(WindowPtr window);
void ShowWindowRecord(WindowPtr window);
void HideWindowRecord(WindowPtr window);
void SelectWindowRecord(WindowPtr window);
// Moves the window in the list just behind `behind` ((WindowPtr)-1 or a
// window not in the list: the front), without showing or activating it.
void PlaceWindowBehind(WindowPtr window, WindowPtr behind);
// Whether the pointer is a window record of the list (a port may be an
// off-screen world instead).
bool IsLiveWindow(WindowPtr window);
// Makes the activate and deactivate events the layer hands out next (either
// may be null); the program's window routines use it when the front window
// of its own kind order changed.
void PostWindowActivation(WindowPtr deactivated, WindowPtr activated);
// The first visible window of the list, null when none.
WindowPtr FrontWindow();
// The list, front first: the first window, then each one's next.
WindowPtr FirstWindowRecord();

// Moves the content's top-left to (h, v) in global coordinates; brings the
// window to the front when `front` is set.
void MoveWindowRecord(WindowPtr window, int16_t h, int16_t v, bool front);
void ResizeWindowRecord(WindowPtr window, int16_t width, int16_t height, bool update);
void SetWindowTitle(WindowPtr window, ConstStringPtr title);
void GetWindowTitle(WindowPtr window, StringPtr title);
intptr_t WindowReference(WindowPtr window);
// The window's 32-bit token (platform/base/ref_table.h) for the language and
// other 32-bit slots: made at the first call, released when the window is
// disposed, so a token kept past that looks up as null. 0 for a window that
// is not in the list.
uint32_t WindowToken(WindowPtr window);
// The window of the list a token names; null for 0, a stale token or a
// token of anything else.
WindowPtr WindowFromToken(uint32_t token);
void SetWindowReference(WindowPtr window, intptr_t value);

win::HWND NativeWindowHandle(WindowPtr window);
// A native tree-view child ("SysTreeView32") of the parent with the style and
// the rectangle (parent coordinates); null when the class is not registered.
win::HWND CreateNativeTreeView(win::DWORD extendedStyle, win::DWORD style, int32_t left, int32_t top,
                               int32_t width, int32_t height, win::HWND parent);
// Null for a native window that is no toolbox window.
WindowPtr WindowFromNative(win::HWND hwnd);

// Which part of what lies under a global point.
int16_t FindWindowPart(Point point, WindowPtr* window);

// Update of the current port's window. Begin limits drawing to the update
// region and empties it; End restores the visible region. Inval/Validate take
// local coordinates of the current port.
void BeginWindowUpdate(WindowPtr window);
void EndWindowUpdate(WindowPtr window);
void InvalRect(const Rect* rect);
void InvalRgn(RgnHandle region);
void ValidateRectArea(const Rect* rect);

// The native window the toolbox windows live in (null: the screen).
win::HWND LayerDeskWindow();
void SetLayerDeskWindow(win::HWND desk);
// Global <-> screen.
win::POINT GlobalToScreen(Point p);
Point ScreenToGlobal(win::POINT p);

// Disposes of every window record (tests, stop).
void DisposeAllWindowRecords();
