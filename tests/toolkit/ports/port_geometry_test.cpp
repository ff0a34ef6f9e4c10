#include "toolkit/ports/port_geometry.h"

#include <gtest/gtest.h>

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

}  // namespace
