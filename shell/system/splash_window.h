// The splash: a borderless tool window in the middle of the screen, above the
// others, while the server starts. Here it is a native window of the layer
// like any other (drawn off screen; nothing needs a display). The program
// file turns it off with a resource 'SCSS' id 1 among the program resources.
// Main thread only.
#pragma once

#include <cstdint>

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
