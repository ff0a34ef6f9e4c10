/*
 * Fills a record with 0xAB before InitDisplayRecord, so that bytes it leaves alone can be told
 * from bytes it sets, and checks IsNegative up to the limits of int32_t.
 */
#include "foundation/text/display_record.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DisplayRecord, InitSetsFlagsClearsAreasAndKeepsTheRest) {
  std::vector<uint8_t> record(kDisplayRecordSize, 0xAB);
  InitDisplayRecord(record.data());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(record[i], 0xAB) << i;  // caller's field
  const uint8_t flags[6] = {1, 1, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(record[4 + i], flags[i]) << i;
  for (int group = 0; group < 4; ++group) {
    // The groups start at 10, 20, 30 and 40, which makes byte 50 the first one after them.
    int at = 10 + group * 10;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(record[at + i], 0) << at + i;
    EXPECT_EQ(record[at + 8], 0xAB);  // the group's value stays
    EXPECT_EQ(record[at + 9], 0xAB);
  }
  EXPECT_EQ(record[50], 0);
}

TEST(DisplayRecord, IsNegativeReadsTheSign) {
  const int32_t values[] = {-1, 0, 1, INT32_MIN, INT32_MAX};
  const bool negative[] = {true, false, false, true, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(IsNegative(&values[i]), negative[i]) << values[i];
}
