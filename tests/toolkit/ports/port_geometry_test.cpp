#include "toolkit/ports/port_geometry.h"

#include <gtest/gtest.h>

#include "platform/qd/port.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/layer_frame.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_windows.h"

namespace {

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(PortGeometry, CenterRectOnScreen) {
  Rect screen{0, 0, int16_t(win::GetSystemMetrics(win::SM_CYSCREEN)),
              int16_t(win::GetSystemMetrics(win::SM_CXSCREEN))};
  ASSERT_GT(screen.right, 200);
  ASSERT_GT(screen.bottom, 200);
  int16_t sw = screen.right, sh = screen.bottom;
  struct Case {
    const char* name;
    Rect in, out;
  } cases[] = {
      // Mostly off the screen, but its title bar shows: left where it is.
      {"title bar visible", {30, int16_t(sw - 40), 900, int16_t(sw + 2000)},
       {30, int16_t(sw - 40), 900, int16_t(sw + 2000)}},
      {"off to the right, small: centred", {10, int16_t(sw + 50), 110, int16_t(sw + 250)},
       {int16_t((sh - 100) / 2), int16_t((sw - 200) / 2), int16_t((sh - 100) / 2 + 100),
        int16_t((sw - 200) / 2 + 200)}},
      {"title bar above the screen, too tall: top-left at 10", {-400, 0, int16_t(sh + 10), 100},
       {10, 10, int16_t(sh + 420), 110}},
  };
  for (const auto& c : cases) {
    Rect r = c.in;
    CenterRectOnScreen(&r);
    EXPECT_TRUE(SameRect(r, c.out)) << c.name << ": " << r.top << "," << r.left << ","
                                    << r.bottom << "," << r.right;
  }
}

TEST(PortGeometry, SmallValues) {
  EXPECT_TRUE(SameRect(NormalizeRect(Rect{20, 30, 10, 5}), Rect{10, 5, 20, 30}));
  EXPECT_TRUE(SameRect(NormalizeRect(Rect{1, 2, 3, 4}), Rect{1, 2, 3, 4}));
  int32_t slot = 0;
  EXPECT_EQ(SetIfZero(7, &slot), 7);
  EXPECT_EQ(SetIfZero(9, &slot), 7);
  EXPECT_EQ(DefaultMemoryValue(), 6000000);
  EXPECT_GT(ScrollBarWidth(), 0);
}

// The layer's global coordinates are those of its desk, the program's frame
// window, in which windows are placed: a port's global rectangle is where
// its window was put, wherever the frame lies on the screen and whatever
// frame (title bar, border) the window has around its content.
class PortGlobalRect : public SandboxTest {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    ASSERT_EQ(StartLayerFrame("GeometryFrame", "GeometrySub", &win::DefWindowProcA), 0);
  }
  void TearDown() override {
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
};

TEST_F(PortGlobalRect, IsWhereTheWindowWasPlaced) {
  for (int16_t definition : {8, 2}) {  // with a title bar and grow box; a plain dialog
    Rect bounds{100, 120, 300, 520};
    WindowPtr window = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true,
                                       definition, reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window, nullptr);
    GrafPtr other = CurrentPort();
    Rect global;
    GetPortGlobalRect(reinterpret_cast<GrafPtr>(window), &global);
    EXPECT_TRUE(SameRect(global, bounds)) << definition << ": " << global.top << "," << global.left;
    EXPECT_EQ(CurrentPort(), other);
    MoveWindowRecord(window, 30, 60, false);
    GetPortGlobalRect(reinterpret_cast<GrafPtr>(window), &global);
    EXPECT_TRUE(SameRect(global, Rect{60, 30, 260, 430})) << definition;
    DisposeWindowRecord(window);
  }
  Rect none{1, 1, 1, 1};
  GetPortGlobalRect(nullptr, &none);
  EXPECT_TRUE(SameRect(none, Rect{0, 0, 0, 0}));
}

}  // namespace
