// A scripted menu loop for native pop-ups, for tests: while alive it is the
// layer's menu tracker. Each TrackPopupMenuEx opens the menu as a window in
// front of every other (its pixels kept for the test), asks the window for
// the sizes of its owner-drawn items (WM_MEASUREITEM) and has it draw them
// (WM_DRAWITEM) while the loop draws the text items itself, then rests the
// cursor at each scripted point with WM_ENTERIDLE (MSGF_MENU) and ends with
// the scripted choice. A pop-up with no script queued is cancelled (0), as a
// user pressing Escape would.
//
// A menu of a window's menu bar opens the same way (OpenBarMenu), as a click
// on its title would: the loop's messages go to the window that holds the
// bar, and a choice is posted to it as WM_COMMAND, as Windows does.
//
// The menu's window has no border: its client area is the items, laid out in
// columns (a column break begins a new one), points are in it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/ui/native_menus.h"

class NativeMenuResponder {
 public:
  struct Shown {
    win::HMENU menu = nullptr;
    win::POINT where{};              // the pop-up's top-left, screen
    std::vector<win::RECT> items;    // each item's rectangle in the menu's window
    std::vector<win::UINT> states;   // each item's state (MFS_*) as it opened
    int32_t measured = 0;            // WM_MEASUREITEM sent
    int32_t drawn = 0;               // WM_DRAWITEM sent
    int32_t idles = 0;               // WM_ENTERIDLE sent
    int32_t chosen = win::kMenuTrackCancelled;  // the identifier answered
  };

  NativeMenuResponder();
  ~NativeMenuResponder();
  NativeMenuResponder(const NativeMenuResponder&) = delete;
  NativeMenuResponder& operator=(const NativeMenuResponder&) = delete;

  // The next pop-up rests the cursor there (menu window coordinates), in turn.
  void HoverAt(int32_t x, int32_t y);
  // Ends the next pop-up's script: the item at that position (from 0), the
  // item under the last hover point, or nothing. A separator, a dimmed item,
  // a sub-menu's title or a point outside the items chooses nothing.
  void ChoosePosition(int32_t position);
  void ChooseHovered();
  // Ends the next pop-up's script with the item at the last position,
  // reached through the sub-menus at the positions before it (all from 0),
  // as a user sliding into the sub-menus would; what could not be chosen at
  // the top chooses nothing here either.
  void ChooseThrough(std::vector<int32_t> positions);
  void Cancel();

  // Runs the next script on the menu under the title at that position (from
  // 0) of the window's bar, opened below the window's top-left. Answers the
  // chosen identifier, posted to the window, or kMenuTrackCancelled (also for
  // no bar, no such title or a title without a menu).
  int32_t OpenBarMenu(win::HWND window, int32_t title);

  const std::vector<Shown>& Pops() const { return shown_; }
  // The open menu's pixels as they were when it closed (the last pop-up).
  const gfx::Surface& LastImage() const { return image_; }

 private:
  enum class Choice : uint8_t { kNone, kPosition, kHovered, kThrough };
  struct Script {
    std::vector<win::POINT> hovers;
    Choice choice = Choice::kNone;
    int32_t position = -1;
    std::vector<int32_t> through;
  };
  static int32_t Track(win::HMENU menu, win::UINT flags, int32_t x, int32_t y, win::HWND hwnd,
                       void* context);
  // bar: the menu hangs from hwnd's menu bar rather than popping up.
  int32_t Run(win::HMENU menu, int32_t x, int32_t y, win::HWND hwnd, bool bar);

  Script pending_;
  std::deque<Script> scripts_;
  std::vector<Shown> shown_;
  gfx::Surface image_;
};
