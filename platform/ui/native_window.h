// The record behind a window handle, shared by the ui module's files only.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/ui/native_types.h"

namespace win {

struct WindowClass;

struct NativeWindow {
  const WindowClass* windowClass = nullptr;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;             // the desktop for a top-level window
  HWND owner = nullptr;
  std::vector<HWND> children;        // front first
  RECT rect{0, 0, 0, 0};             // in the parent's client coordinates
  WNDPROC proc = nullptr;
  intptr_t id = 0;
  HINSTANCE instance = nullptr;      // the module that made the window
  intptr_t userData = 0;
  std::vector<intptr_t> extra;
  gfx::Region update;                // client coordinates
  gfx::Region keepBackground;        // part of update invalidated without erasing
  gfx::Surface surface;              // top-level windows only
  HMENU menu = nullptr;               // top-level windows: the menu bar (native_menus.h)
  bool destroying = false;
  RECT restored{0, 0, 0, 0};         // the placement before maximising or minimising
  HICON icons[2] = {nullptr, nullptr};  // small and big, as WM_SETICON gave them
};

// Live-handle check and the tree, for the module's other files.
NativeWindow* LiveWindow(HWND hwnd);
bool IsTopLevel(HWND hwnd);
// Client rectangle inside the window rectangle, both in window coordinates.
RECT ClientAreaOf(const NativeWindow& w);
// The client area's origin in screen coordinates.
POINT ClientOriginOnScreen(HWND hwnd);
// Windows in paint order for the message loop: each window before its
// children, front top-level windows first.
void CollectWindows(HWND root, std::vector<HWND>* out);

}  // namespace win

namespace win {
// Called as a window goes: posted messages, capture and focus forget it.
void DropMessagesFor(HWND hwnd);
void ForgetInputWindow(HWND hwnd);
// Fresh message queue and input state (ResetNativeWindows).
void ResetMessageQueue();
void ResetInputState();
// Adds a rectangle in client coordinates to a window's update region.
void AddToUpdate(HWND hwnd, const RECT& r);
}  // namespace win
