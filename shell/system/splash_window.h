// The splash: a borderless tool window in the middle of the screen, above the
// others, while the server starts. Here it is a native window of the layer
// like any other (drawn off screen; nothing needs a display). The program
// file turns it off with a resource 'SCSS' id 1 among the program resources.
// Its picture is the program file's bitmap 9999 (type 'DIB ': a packed
// bitmap, header, colour table and rows), its outline the region data of
// 'RGN ' 1 in the window's client coordinates; both are read as stored and
// checked against their bytes: a damaged bitmap shows no splash, a damaged
// outline leaves the window rectangular. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/native_types.h"

constexpr const char* kSplashClassName = "splashwindow";
constexpr int32_t kSplashSize = 400;

// True when the splash is shown (it was not already).
bool ShowSplashWindow(win::HINSTANCE instance, int32_t showCommand);
// Destroys the splash when it exists; any number of calls.
void CloseSplashWindow();
// The splash window, null when none.
win::HWND SplashWindow();

win::LRESULT SplashWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam);
bool RegisterSplashClass(win::HINSTANCE instance);
void CentreSplashWindow(win::HWND window);
// The outline of 'RGN ' 1 moved by the client area's offset inside the
// window (the caller owns it); null when it is missing or damaged.
win::HRGN LoadSplashRegion(win::HWND window);
// Copies the picture to the context at 0, 0 in its own size; false when
// there is no picture.
bool PaintSplashBitmap(win::HDC dc);

// The picture as checked from a packed bitmap: false when the header,
// colour table or rows do not fit the bytes (or the form is not one the
// splash draws: BI_RGB, depth 1, 4, 8, 24 or 32, at most 4096 by 4096).
struct SplashBitmap {
  int32_t width = 0;
  int32_t height = 0;  // rows, whatever their direction
  std::vector<uint8_t> info;  // BITMAPINFOHEADER and colour table, decoded
  const uint8_t* bits = nullptr;
};
bool DecodeSplashBitmap(const uint8_t* bytes, uint32_t size, SplashBitmap* out);
