// The pickers' small drawing helpers: a mask's pixel under a point, an icon
// of the shared cache drawn.
#include <gtest/gtest.h>

#include "debugger/structure_lists.h"
#include "tests/toolkit/drawing_fixture.h"

namespace {

TEST(MaskPixelTest, TheBitUnderThePointOfTheMovedMask) {
  // 10 pixels wide, 2 rows, at (20, 30): row 0 has pixels 0 and 9 set, row
  // 1 pixel 4.
  uint8_t bits[] = {0x80, 0x40, 0x08, 0x00};
  BitMap mask{};
  mask.baseAddr = reinterpret_cast<Ptr>(bits);
  mask.rowBytes = 2;
  mask.bounds = Rect{30, 20, 32, 30};
  struct Case {
    const char* name;
    Point point;  // v, h
    int16_t dh, dv;
    bool set;
  } cases[] = {
      {"first pixel", {30, 20}, 0, 0, true},
      {"last pixel of the row, in the second byte", {30, 29}, 0, 0, true},
      {"a clear pixel", {30, 21}, 0, 0, false},
      {"the second row", {31, 24}, 0, 0, true},
      {"moved right and down", {33, 25}, 5, 3, true},
      {"left of the mask", {30, 19}, 0, 0, false},
      {"below the mask", {32, 20}, 0, 0, false},
      {"right of the bounds though the row has bits", {30, 30}, 0, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskPixelAt(c.point, mask, c.dh, c.dv), c.set) << c.name;
  EXPECT_FALSE(MaskPixelAt(Point{30, 20}, BitMap{}, 0, 0));
  mask.rowBytes = int16_t(0x8002);  // the flag bit: still 2 bytes a row
  EXPECT_TRUE(MaskPixelAt(Point{31, 24}, mask, 0, 0));
}

class CachedIconTest : public DrawingTest {
 protected:
  void SetUp() override {
    MakeWorld(40, 40);
    UseProgramIcons();
  }
};

TEST_F(CachedIconTest, DrawsAnIconOfTheCacheAndNothingForAMissingOne) {
  const Rect r{10, 10, 22, 22};
  EXPECT_EQ(DrawCachedIcon(r, 32000), -192);
  EXPECT_EQ(InkBox(Rect{0, 0, 40, 40}).right, 0);
  EXPECT_EQ(DrawCachedIcon(r, 881), 0);
  const Rect ink = InkBox(Rect{0, 0, 40, 40});
  EXPECT_GE(ink.left, r.left);
  EXPECT_GE(ink.top, r.top);
  EXPECT_LE(ink.right, r.right);
  EXPECT_LE(ink.bottom, r.bottom);
  EXPECT_GT(ink.right, ink.left);
}

}  // namespace
