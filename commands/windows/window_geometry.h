// Where the window commands say a window is. A rectangle a method reads is
// given in the client coordinates of the top-level window that holds the
// window (the main frame for a pop-up), 20 (a menu bar) added to its top and
// bottom; a rectangle a method gives back goes the same way in reverse, so
// that reading a window's rectangle and setting it again leaves the window
// where it was.
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"

// The layer's window kind of floating palettes, which the front-window and
// window-list commands leave out unless asked.
constexpr int16_t kGroupedWindowKindCode = 14;
constexpr int16_t kMenuBarAllowance = 20;

int16_t ClampToShort(int32_t value);
// The window's port rectangle as a method reads it.
Rect WindowRectInFrame(WindowPtr window);
// A rectangle a method gives for the window, in the layer's global
// coordinates.
Rect FrameRectToGlobal(WindowPtr window, const Rect& given);
// The main frame's client area in screen coordinates; false without a frame.
bool FrameClientOnScreen(Rect* rect);
