/*
 * Checks small window helpers against the emulated toolbox: where new windows land, the placement
 * rectangle for each mode, titles, zoom state, attributes and control-clicks. The fixture starts
 * the emulation for each test and puts the shared placement globals back afterwards, so a test may
 * set them freely.
 */
#include <gtest/gtest.h>

#include "foundation/text/window_input.h"
#include "foundation/text/window_placement.h"
#include "platform/qd/regions.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_zoom.h"
#include "platform/ui/native_windows.h"
#include "tests/foundation/text/dialog_fake_shell.h"

namespace {

class WindowHelpersTest : public ::testing::Test {
 protected:
  WindowHelpersTest() {
    win::ResetNativeWindows();
    EXPECT_EQ(0, StartToolboxEmulation(512000));
  }
  // Runs after failed expectations too, so a placement mode set by one test can't move the windows
  // of the next.
  ~WindowHelpersTest() override {
    StopToolboxEmulation();
    win::ResetNativeWindows();
    WindowPlacementSwitch = 0;
    DatabaseWindowPlacement = WindowPlacement();
  }
  // The title is a length-prefixed string, and -1 as the window to go behind is the toolbox
  // convention for frontmost.
  static WindowPtr Make(Rect bounds) {
    return CreateWindowPlaced(&bounds, 1, reinterpret_cast<ConstStringPtr>("\x01w"), true, 4, 8,
                              reinterpret_cast<WindowPtr>(-1), false, 0);
  }
};

TEST_F(WindowHelpersTest, AWindowWhoseTitleBarIsOffScreenIsMoved) {
  FakeShell shell;
  WindowPlacementSwitch = 1;
  // Rect lists top, left, bottom, right, so this window is 200 wide with its top at -30. Moving it
  // to left 20 must keep the width: 20 + 200 = 220.
  WindowPtr w = Make(Rect{-30, 300, 70, 500});
  Rect content;
  RegionBounds(w->contRgn, &content);
  EXPECT_EQ(content.left, 20);
  EXPECT_EQ(content.top, 80);
  EXPECT_EQ(content.right, 220);
  WindowPtr kept = Make(Rect{100, 300, 200, 500});
  RegionBounds(kept->contRgn, &content);
  EXPECT_EQ(content.left, 300);
}

TEST_F(WindowHelpersTest, PlacementRectangleFollowsTheMode) {
  FakeShell shell;
  FrameTopOffsetValue = 10;
  // Mode 2 gives back the stored rectangle, while mode 3 centres its 100 by 200 size on a 768 by
  // 1024 screen: (768 - 100) / 2 = 334 and (1024 - 200) / 2 = 412.
  struct Case { int16_t mode; Rect expected; } cases[] = {
      {0, {32, 3, 764, 1019}}, {1, {1, 1, 767, 1023}}, {2, {5, 6, 105, 206}},
      {3, {334, 412, 434, 612}},
  };
  for (const Case& c : cases) {
    DatabaseWindowPlacement = WindowPlacement{c.mode, Rect{5, 6, 105, 206}};
    Rect r;
    GetWindowPlacementRect(&r);
    EXPECT_EQ(r.top, c.expected.top) << c.mode;
    EXPECT_EQ(r.left, c.expected.left) << c.mode;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.mode;
    EXPECT_EQ(r.right, c.expected.right) << c.mode;
  }
  // The fixture's destructor doesn't reset this global, so the test has to.
  FrameTopOffsetValue = 0;
}

TEST_F(WindowHelpersTest, TitlesZoomAndAttributes) {
  FakeShell shell;
  WindowPtr w = Make(Rect{100, 100, 200, 200});
  SetWindowTitleIfDifferent(w, reinterpret_cast<ConstStringPtr>("\x03new"));
  Str255 t;
  GetWindowTitle(w, t);
  EXPECT_EQ(t[0], 3);
  SetServerWindowTitle(w, reinterpret_cast<ConstStringPtr>("\x01s"));  // process 3: unchanged
  GetWindowTitle(w, t);
  EXPECT_EQ(t[0], 3);
  SetWindowAttribute10(w);
  EXPECT_EQ(GetWindowAttributes(w), 0x10u);
  ClearWindowAttribute10(w);
  EXPECT_EQ(GetWindowAttributes(w), 0u);
  SetWindowZoomOn(w, 9);
  EXPECT_EQ(GetWindowZoomState(w, nullptr), 1);
  SetWindowZoomOff(w);
  EXPECT_EQ(GetWindowZoomState(w, nullptr), 0);
  EXPECT_EQ(MenuBarHeight(), 20);
}

TEST_F(WindowHelpersTest, ControlClickIsAMouseDownWithControl) {
  EventRecord e{};
  e.kind = kKeyDown;
  // Control is held on a key press first, then shift on a mouse press, so neither half of the
  // condition passes alone.
  e.modifiers = kControlKey;
  EXPECT_FALSE(IsControlClick(&e));
  e.kind = kMouseDown;
  EXPECT_TRUE(IsControlClick(&e));
  e.modifiers = kShiftKey;
  EXPECT_FALSE(IsControlClick(&e));
  Cursor c;
  GetArrowCursor(&c);
  EXPECT_EQ(c.hotSpot.h, ArrowCursor().hotSpot.h);
}

}  // namespace
