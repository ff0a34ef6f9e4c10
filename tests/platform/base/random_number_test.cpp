/*
 * Checks the range, spread and repeatability of RandomNumber, whose sequence is set by
 * SetRandomSeed.
 */
#include "platform/base/random_number.h"

#include <gtest/gtest.h>

#include <set>

TEST(RandomNumber, StaysInRangeSpreadsAndRepeatsFromASeed) {
  SetRandomSeed(42);
  std::set<int16_t> seen;
  int16_t first[8];
  for (int i = 0; i < 2000; ++i) {
    int16_t v = RandomNumber();
    EXPECT_GE(v, -32767);
    if (i < 8) first[i] = v;
    seen.insert(v);
  }
  // Among some 65,000 values, 2000 draws repeat about 30 times by chance.
  EXPECT_GT(seen.size(), 1900u);
  SetRandomSeed(42);
  for (int16_t v : first) EXPECT_EQ(RandomNumber(), v);
  SetRandomSeed(0);  // taken as 1, never a stuck sequence
  EXPECT_NE(RandomNumber(), RandomNumber());
}
