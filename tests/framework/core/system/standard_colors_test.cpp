#include "framework/core/system/standard_colors.h"

#include <gtest/gtest.h>

TEST(StandardColors, TableWithoutALook) {
  EXPECT_EQ(GetStandardColor(0), 0xFFFFFF);
  EXPECT_EQ(GetStandardColor(1), 0xE6E6E6);
  EXPECT_EQ(GetStandardColor(9), 0x1A1A1A);
  EXPECT_EQ(GetStandardColor(10), 0);
  EXPECT_EQ(GetStandardColor(11), 0x0000FF);  // red in the low byte
  EXPECT_EQ(GetStandardColor(13), 0xFF0000);
  EXPECT_EQ(GetStandardColor(15), 0xFF0FFF);  // red 255, green 15, blue 255
  EXPECT_EQ(GetStandardColor(16), 0xFFFF00);
  EXPECT_EQ(GetStandardColor(17), -1);
  EXPECT_EQ(GetStandardColor(-1), -1);
  EXPECT_EQ(GrayLevelColor(0x34), 0x343434u);
  uint8_t a = 7, b = 7;
  EXPECT_EQ(CallLookElement(nullptr, 1, "x", nullptr, &a, &b), 0);
}
