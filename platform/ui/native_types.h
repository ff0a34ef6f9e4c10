// Types and numbers of the native window system, in the Windows shapes the
// system's window procedures are written against: window handles, messages
// with their word and long parameters, rectangles in 32-bit coordinates.
//
// Message, style and hit-test numbers are the Windows values the callers
// compare against; only those some caller uses are listed.
#pragma once

#include <cstdint>

namespace win {

struct NativeWindow;
using HWND = NativeWindow*;
using HINSTANCE = void*;
using HMENU = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT = uint32_t;
using BOOL = int32_t;
using DWORD = uint32_t;
using ATOM = uint16_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  int32_t x;
  int32_t y;
};

struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;  // milliseconds
  POINT pt;    // cursor in screen coordinates when the message was made
};

constexpr LPARAM MAKELPARAM(int32_t lo, int32_t hi) {
  return LPARAM(uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16));
}
// Signed halves of a packed point.
constexpr int32_t GET_X_LPARAM(LPARAM l) { return int16_t(uint32_t(l) & 0xFFFF); }
constexpr int32_t GET_Y_LPARAM(LPARAM l) { return int16_t((uint32_t(l) >> 16) & 0xFFFF); }
constexpr uint32_t LOWORD(uintptr_t v) { return uint32_t(v) & 0xFFFF; }
constexpr uint32_t HIWORD(uintptr_t v) { return (uint32_t(v) >> 16) & 0xFFFF; }

// Messages.
constexpr UINT WM_CREATE = 1;
constexpr UINT WM_DESTROY = 2;
constexpr UINT WM_MOVE = 3;
constexpr UINT WM_SIZE = 5;
constexpr UINT WM_ACTIVATE = 6;
constexpr UINT WM_SETFOCUS = 7;
constexpr UINT WM_KILLFOCUS = 8;
constexpr UINT WM_PAINT = 15;
constexpr UINT WM_CLOSE = 16;
constexpr UINT WM_ERASEBKGND = 20;
constexpr UINT WM_SHOWWINDOW = 24;
constexpr UINT WM_CANCELMODE = 31;
constexpr UINT WM_SETCURSOR = 32;
constexpr UINT WM_MOUSEACTIVATE = 33;
constexpr UINT WM_NCHITTEST = 132;
// A window's icons: word parameter ICON_SMALL or ICON_BIG, long parameter
// the icon; the answer is the icon held before.
constexpr UINT WM_GETICON = 127;
constexpr UINT WM_SETICON = 128;
constexpr WPARAM ICON_SMALL = 0, ICON_BIG = 1;
constexpr UINT WM_NCPAINT = 133;
constexpr UINT WM_NCLBUTTONDOWN = 161;
constexpr UINT WM_NCLBUTTONUP = 162;
constexpr UINT WM_KEYDOWN = 256;
constexpr UINT WM_KEYUP = 257;
constexpr UINT WM_CHAR = 258;
constexpr UINT WM_SYSKEYDOWN = 260;
constexpr UINT WM_SYSKEYUP = 261;
constexpr UINT WM_SYSCHAR = 262;
constexpr UINT WM_COMMAND = 273;
constexpr UINT WM_SETFONT = 48;
constexpr UINT WM_NOTIFY = 78;
constexpr UINT WM_INITDIALOG = 272;
constexpr UINT CB_GETCURSEL = 327;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr UINT GA_ROOT = 2;

// The head of a WM_NOTIFY message's record.
struct NMHDR {
  HWND hwndFrom;
  uintptr_t idFrom;
  UINT code;
};
constexpr UINT WM_SYSCOMMAND = 274;
constexpr UINT WM_MOUSEMOVE = 512;
constexpr UINT WM_LBUTTONDOWN = 513;
constexpr UINT WM_LBUTTONUP = 514;
constexpr UINT WM_RBUTTONDOWN = 516;
constexpr UINT WM_RBUTTONUP = 517;
constexpr UINT WM_MOUSEWHEEL = 522;
constexpr UINT WM_CAPTURECHANGED = 533;
constexpr UINT WM_QUIT = 18;
constexpr UINT WM_USER = 1024;
constexpr UINT WM_QUERYENDSESSION = 17;
constexpr UINT WM_SYSCOLORCHANGE = 21;
constexpr UINT WM_SETTINGCHANGE = 26;
constexpr UINT WM_ACTIVATEAPP = 28;
constexpr UINT WM_CHILDACTIVATE = 34;
constexpr UINT WM_GETMINMAXINFO = 36;
constexpr UINT WM_DRAWITEM = 43;
constexpr UINT WM_MEASUREITEM = 44;
constexpr UINT WM_WINDOWPOSCHANGING = 70;
constexpr UINT WM_NCCALCSIZE = 131;
constexpr UINT WM_NCACTIVATE = 134;
constexpr UINT WM_HSCROLL = 276;
constexpr UINT WM_VSCROLL = 277;
constexpr UINT WM_INITMENU = 278;
constexpr UINT WM_INITMENUPOPUP = 279;
constexpr UINT WM_MENUSELECT = 287;
constexpr UINT WM_MENUCHAR = 288;
constexpr UINT WM_ENTERIDLE = 289;
constexpr UINT WM_CTLCOLORFIRST = 306;  // the control colour messages, 306 to 312
constexpr UINT WM_CTLCOLORLAST = 312;
constexpr UINT WM_EXITMENULOOP = 530;
constexpr UINT WM_MOVING = 534;
constexpr UINT WM_MDIACTIVATE = 546;
constexpr UINT WM_ENTERSIZEMOVE = 561;
constexpr UINT WM_EXITSIZEMOVE = 562;
constexpr UINT WM_DROPFILES = 563;
constexpr UINT WM_IME_REPORT = 640;
constexpr UINT WM_RENDERFORMAT = 773;
constexpr UINT WM_RENDERALLFORMATS = 774;
constexpr UINT WM_DRAWCLIPBOARD = 776;
constexpr UINT WM_CHANGECBCHAIN = 781;
constexpr UINT WM_QUERYNEWPALETTE = 783;
constexpr UINT WM_PALETTECHANGED = 785;
// Dynamic data exchange (dde.h).
constexpr UINT WM_DDE_INITIATE = 992;
constexpr UINT WM_DDE_TERMINATE = 993;
constexpr UINT WM_DDE_ADVISE = 994;
constexpr UINT WM_DDE_UNADVISE = 995;
constexpr UINT WM_DDE_ACK = 996;
constexpr UINT WM_DDE_DATA = 997;
constexpr UINT WM_DDE_REQUEST = 998;
constexpr UINT WM_DDE_POKE = 999;
constexpr UINT WM_DDE_EXECUTE = 1000;

// The record of WM_GETMINMAXINFO.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// The record of WM_WINDOWPOSCHANGING: what the change will do, which the
// window procedure may alter.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int32_t x;
  int32_t y;
  int32_t cx;
  int32_t cy;
  UINT flags;
};

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Extended style: the window takes dropped files (dropped_files.h).
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

// Hit-test answers of WM_NCHITTEST.
constexpr int32_t HTNOWHERE = 0;
constexpr int32_t HTCLIENT = 1;
constexpr int32_t HTCAPTION = 2;
constexpr int32_t HTSYSMENU = 3;
constexpr int32_t HTMINBUTTON = 8;
constexpr int32_t HTMAXBUTTON = 9;
constexpr int32_t HTLEFT = 10;
constexpr int32_t HTRIGHT = 11;
constexpr int32_t HTTOP = 12;
constexpr int32_t HTTOPLEFT = 13;
constexpr int32_t HTTOPRIGHT = 14;
constexpr int32_t HTBOTTOM = 15;
constexpr int32_t HTBOTTOMLEFT = 16;
constexpr int32_t HTBOTTOMRIGHT = 17;
constexpr int32_t HTCLOSE = 20;

// System commands (WM_SYSCOMMAND).
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

// Virtual keys.
constexpr int32_t VK_LBUTTON = 0x01;
constexpr int32_t VK_RBUTTON = 0x02;
constexpr int32_t VK_BACK = 0x08;
constexpr int32_t VK_TAB = 0x09;
constexpr int32_t VK_RETURN = 0x0D;
constexpr int32_t VK_SHIFT = 0x10;
constexpr int32_t VK_CONTROL = 0x11;
constexpr int32_t VK_MENU = 0x12;  // Alt
constexpr int32_t VK_CAPITAL = 0x14;
constexpr int32_t VK_ESCAPE = 0x1B;
constexpr int32_t VK_SPACE = 0x20;
constexpr int32_t VK_PRIOR = 0x21;
constexpr int32_t VK_NEXT = 0x22;
constexpr int32_t VK_END = 0x23;
constexpr int32_t VK_HOME = 0x24;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_UP = 0x26;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_DOWN = 0x28;
constexpr int32_t VK_DELETE = 0x2E;
constexpr int32_t VK_F1 = 0x70;
constexpr int32_t VK_NUMLOCK = 0x90;

// Mouse-key flags in the word parameter of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x01;
constexpr WPARAM MK_RBUTTON = 0x02;
constexpr WPARAM MK_SHIFT = 0x04;
constexpr WPARAM MK_CONTROL = 0x08;

// ShowWindow commands.
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_RESTORE = 9;
constexpr int32_t SW_SHOWNA = 8;

// SetWindowPos flags and special insert-after windows.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(intptr_t(1));

// Get/SetWindowLongA indexes; non-negative indexes address the extra bytes.
constexpr int32_t GWL_WNDPROC = -4;
constexpr int32_t GWL_HINSTANCE = -6;
constexpr int32_t GWL_ID = -12;
constexpr int32_t GWL_STYLE = -16;
constexpr int32_t GWL_EXSTYLE = -20;
constexpr int32_t GWL_USERDATA = -21;

// PeekMessageA options.
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// GetSystemMetrics indexes.
constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;
constexpr int32_t SM_CYCAPTION = 4;
constexpr int32_t SM_CYMENU = 15;
// The client area of a window maximised on the screen (no task bar here).
constexpr int32_t SM_CXFULLSCREEN = 16;
constexpr int32_t SM_CYFULLSCREEN = 17;
// The largest size a top-level window takes: the screen and its frame.
constexpr int32_t SM_CXMAXTRACK = 59;
constexpr int32_t SM_CYMAXTRACK = 60;
// Non-zero when the mouse buttons are swapped: never on this desktop.
constexpr int32_t SM_SWAPBUTTON = 23;
// The size of a menu's check mark.
constexpr int32_t SM_CXMENUCHECK = 71;
constexpr int32_t SM_CYMENUCHECK = 72;

}  // namespace win
