#include "framework/controls/printing/paper_sizes.h"

#include <gtest/gtest.h>

namespace {

TEST(PaperSizesTest, CodeGivesTheSheetOrNothing) {
  struct Case {
    int32_t code, width, height;
  } cases[] = {
      {1, 21590, 27940}, {7, 18415, 26670}, {9, 21000, 29700}, {35, 17600, 12500}, {68, 32200, 44500},
      {24, 0, 0},        {25, 0, 0},        {48, 0, 0},        {0, 0, 0},         {69, 0, 0},
      {-1, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t w = -1, h = -1;
    PaperSizeFromCode(c.code, &w, &h);
    EXPECT_EQ(w, c.width) << c.code;
    EXPECT_EQ(h, c.height) << c.code;
  }
}

TEST(PaperSizesTest, SizeGivesTheFirstExactOrNearestCode) {
  struct Case {
    int32_t width, height, code;
  } cases[] = {
      {9200, 16510, 38},   {9209, 16519, 38},   // cut to tenths of a millimetre first
      {21590, 35560, 5},                          // exact beats a shared width
      {18415, 26670, 7},                          // width cut to 18410, height agrees
      {21590, 30000, 1},                          // shares Letter's width: score 0
      {29700, 42000, 8},   {32200, 44500, 63},  // the smallest of repeated sizes
      {42000, 59400, 66},  {50000, 70000, 66},  // nothing shares a measure: least area
      {21000, 29700, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(PaperCodeFromSize(c.width, c.height), c.code) << c.width << "x" << c.height;
}

}  // namespace
