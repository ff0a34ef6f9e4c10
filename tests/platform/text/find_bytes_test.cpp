/*
 * Checks byte searches in a handle, including the inputs that must give -1.
 */
#include "platform/text/find_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/mem/handles.h"

TEST(FindBytes, FirstFindFromOffsetOrMinusOne) {
  Handle h = AllocHandle(6);
  std::memcpy(*h, "cababx", 6);
  EXPECT_EQ(FindBytesInHandle(h, 0, "ab", 2), 1);
  // The result counts from the start of the data, not from the offset: searching from 2 finds the
  // match at 3.
  EXPECT_EQ(FindBytesInHandle(h, 2, "ab", 2), 3);
  EXPECT_EQ(FindBytesInHandle(h, 4, "ab", 2), -1);
  EXPECT_EQ(FindBytesInHandle(h, 0, "abx", 3), 3);
  EXPECT_EQ(FindBytesInHandle(h, 0, "xz", 2), -1);
  EXPECT_EQ(FindBytesInHandle(h, 0, "cababxy", 7), -1);  // longer than the data
  EXPECT_EQ(FindBytesInHandle(h, 0, "", 0), -1);
  EXPECT_EQ(FindBytesInHandle(h, 7, "a", 1), -1);
  EXPECT_EQ(FindBytesInHandle(nullptr, 0, "a", 1), -1);
  FreeHandle(h);
}
