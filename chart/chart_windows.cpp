/*
 * Wraps the Windows calls behind chart colours, the menu strip's font, the help contents, and a
 * window-procedure hook that lets an open strip menu give way to its neighbour. The hook's state
 * is one static record: installing first removes any earlier hook, and removing puts the saved
 * procedure back and clears the record. In between, messages of the window that was active at
 * installation pass through the hook, which watches the menu's idle message and posts mouse
 * messages to the area window. The other functions keep no state between calls.
 */
#include "chart/chart_windows.h"

#include <cstdlib>
#include <cstring>

#include "chart/chart_area_frame.h"
#include "chart/chart_document.h"
#include "chart/chart_globals.h"
#include "platform/gdi/gdi.h"
#include "platform/qd/port.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_menus.h"
#include "platform/ui/win_help.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/system_settings.h"

void SystemColourRGB(int32_t index, RGBColor* rgb) { ColourRefToRGB(win::GetSysColor(index), rgb); }

void ColourRefToRGB(uint32_t colour, RGBColor* rgb) {
  // Times 257 repeats the byte in both halves of the channel: 0x80 becomes 0x8080 and 0xFF becomes
  // 0xFFFF, so full intensity stays full.
  rgb->red = uint16_t((colour & 0xFF) * 257);
  rgb->green = uint16_t(((colour >> 8) & 0xFF) * 257);
  rgb->blue = uint16_t(((colour >> 16) & 0xFF) * 257);
}

// The major version is in the low byte and the minor above it, so the mask must come before the
// comparison.
bool IsWindows4OrLater() { return (win::GetVersion() & 0xFF) > 3; }

void DefaultGuiFontName(StringPtr name) {
  win::LOGFONTA font{};
  name[0] = 0;
  const int32_t stock = IsWindows4OrLater() ? win::DEFAULT_GUI_FONT : win::SYSTEM_FONT;
  if (win::GetObjectA(win::GetStockObject(stock), int32_t(sizeof font), &font) == 0) return;
  // The bounded length keeps the copy inside the field. The result is a Pascal string, so the
  // caller's buffer needs room for the length byte and the whole field.
  const size_t n = strnlen(font.lfFaceName, sizeof font.lfFaceName);
  name[0] = uint8_t(n);
  std::memcpy(name + 1, font.lfFaceName, n);
}

// The bands take 2 to 6 off the height: 11 gives 8, 16 gives 12, 24 gives 18. Any other height is
// scaled by about 4/7 and truncated, so 30 gives 17.
int16_t FontSizeForHeight(int32_t h) {
  if (h >= 8 && h <= 9) return int16_t(h - 2);
  if (h >= 10 && h <= 12) return int16_t(h - 3);
  if (h >= 13 && h <= 16) return int16_t(h - 4);
  if (h >= 17 && h <= 20) return int16_t(h - 5);
  if (h >= 21 && h <= 24) return int16_t(h - 6);
  return int16_t(double(h) * 0.5714285714285714);
}

int16_t DefaultGuiFontSize() {
  win::HWND window = win::GetForegroundWindow();
  win::HDC dc = win::GetDC(window);
  int16_t size = 0;
  if (IsWindows4OrLater()) {
    win::LOGFONTA font{};
    // A LOGFONT height is negative when it means character height, so the sign is dropped: -11 is
    // looked up as 11.
    if (win::GetObjectA(win::GetStockObject(win::DEFAULT_GUI_FONT), int32_t(sizeof font), &font) != 0)
      size = FontSizeForHeight(std::abs(font.lfHeight));
  } else {
    win::TEXTMETRICA metrics{};
    if (win::GetTextMetricsA(dc, &metrics)) size = int16_t(metrics.tmAscent);
  }
  if (dc != nullptr) win::ReleaseDC(window, dc);
  return size;
}

void ShowHelpIndex(const char* helpFile) {
  (void)win::WinHelpA(win::GetForegroundWindow(), helpFile, win::HELP_CONTENTS, 0);
}

namespace {

struct StripHook {
  win::HWND area = nullptr;      // the area's native window
  win::HWND active = nullptr;    // the window whose procedure is replaced
  win::WNDPROC saved = nullptr;
  win::RECT strip{0, 0, 0, 0};   // screen coordinates
  win::RECT title{0, 0, 0, 0};
};
StripHook gStripHook;

bool StripHookIn(const win::RECT& r, win::POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A local rectangle of the current port on the screen.
win::RECT StripHookScreenRect(Rect r) {
  // Both conversions start from the current port, so the strip's port must be current when this
  // runs.
  Point a{r.top, r.left}, b{r.bottom, r.right};
  LocalToGlobalPoint(&a);
  LocalToGlobalPoint(&b);
  const win::POINT p = GlobalToScreen(a), q = GlobalToScreen(b);
  return win::RECT{p.x, p.y, q.x, q.y};
}

win::LRESULT StripHookProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_ENTERIDLE && wParam == win::MSGF_MENU) {
    win::POINT cursor{0, 0};
    win::GetCursorPos(&cursor);
    // The area must also be the window under the cursor, so a window covering the strip does not
    // set off a switch.
    if (StripHookIn(gStripHook.strip, cursor) && !StripHookIn(gStripHook.title, cursor) &&
        win::WindowFromPoint(cursor) == gStripHook.area) {
      win::POINT client = cursor;
      win::ScreenToClient(gStripHook.area, &client);
      // Posted rather than sent, so the menu loop takes both from the queue in this order. The
      // button-down needs client coordinates, as the cursor position is in screen ones.
      win::PostMessageA(gStripHook.area, win::WM_LBUTTONUP, 0, 0);
      if (IsWindows4OrLater())
        win::PostMessageA(gStripHook.area, win::WM_LBUTTONDOWN, 1, win::MAKELPARAM(client.x, client.y));
    }
  }
  if (gStripHook.saved != nullptr) (void)win::CallWindowProcA(gStripHook.saved, hwnd, message, wParam, lParam);
  return 0;
}

}  // namespace

void InstallStripHook(ChartDocument* d) {
  // Without this a second installation would save StripHookProc as its own predecessor, and each
  // message would call it endlessly.
  RemoveStripHook();
  const GrafPtr port = CurrentPort();
  if (port == nullptr || gChart == nullptr) return;
  const Rect strip = MenuStripRect(d);
  const int16_t k = d->stripTemporary[0];
  Rect title = strip;
  // With no title open the title rectangle stays the whole strip; no point is then in the strip
  // but off the title, so the hook posts nothing.
  if (k >= kChartFirstStripTitle && k <= kChartLastStripTitle) {
    title.left = int16_t(strip.left + d->titlePositions[k][0]);
    title.right = int16_t(strip.left + d->titlePositions[k][1]);
    title.bottom = int16_t(title.bottom - 1);
  }
  gStripHook.strip = StripHookScreenRect(strip);
  gStripHook.title = StripHookScreenRect(title);
  gStripHook.area = IsLiveWindow(reinterpret_cast<WindowPtr>(port))
                        ? NativeWindowHandle(reinterpret_cast<WindowPtr>(port))
                        : nullptr;
  gStripHook.active = win::GetActiveWindow();
  if (gStripHook.active == nullptr) return;
  gStripHook.saved = reinterpret_cast<win::WNDPROC>(
      win::SetWindowLongA(gStripHook.active, win::GWL_WNDPROC, reinterpret_cast<intptr_t>(&StripHookProc)));
}

void RemoveStripHook() {
  if (gStripHook.active != nullptr && gStripHook.saved != nullptr)
    (void)win::SetWindowLongA(gStripHook.active, win::GWL_WNDPROC, reinterpret_cast<intptr_t>(gStripHook.saved));
  gStripHook = StripHook{};
}

void ParentWindowBounds(WindowPtr window, Rect* rect) {
  *rect = Rect{0, 0, 0, 0};
  win::HWND native = window != nullptr ? NativeWindowHandle(window) : nullptr;
  win::HWND parent = native != nullptr ? win::GetParent(native) : nullptr;
  win::RECT r{0, 0, 0, 0};
  // A null window, a missing native window or parent, and a failed call all leave the empty
  // rectangle set above.
  if (parent == nullptr || !win::GetWindowRect(parent, &r)) return;
  rect->bottom = int16_t(r.bottom - r.top);
  rect->right = int16_t(r.right - r.left);
}
