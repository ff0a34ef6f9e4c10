/*
 * Checks a table of integer keys and values through its set and get calls, where a value of 0
 * means absent. The table outlives a test, so both tests release the keys they set. A leftover key
 * would take one of the ten places the second test fills.
 */
#include "foundation/memory/key_map.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyMap, StoresReplacesAndReleases) {
  EXPECT_EQ(KeyMapGet(11), 0u);
  EXPECT_TRUE(KeyMapSet(11, 110));
  EXPECT_TRUE(KeyMapSet(12, 120));
  EXPECT_TRUE(KeyMapSet(11, 111));
  EXPECT_EQ(KeyMapGet(11), 111u);
  // Releasing the first entry must not hide the one behind it.
  EXPECT_TRUE(KeyMapSet(11, 0));
  EXPECT_EQ(KeyMapGet(11), 0u);
  EXPECT_EQ(KeyMapGet(12), 120u);
  EXPECT_TRUE(KeyMapSet(12, 0));
  EXPECT_EQ(KeyMapGet(0), 0u);
  EXPECT_FALSE(KeyMapSet(0, 5));
}

TEST(KeyMap, AFullTableRefusesANewKey) {
  for (uintptr_t k = 1; k <= 10; ++k) ASSERT_TRUE(KeyMapSet(k, k * 10));
  EXPECT_FALSE(KeyMapSet(99, 1));
  EXPECT_EQ(KeyMapGet(99), 0u);
  EXPECT_TRUE(KeyMapSet(10, 7));
  EXPECT_EQ(KeyMapGet(10), 7u);
  // Storing 0 frees the place of key 3, which key 99 then takes.
  EXPECT_TRUE(KeyMapSet(3, 0));
  EXPECT_TRUE(KeyMapSet(99, 1));
  for (uintptr_t k : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(KeyMapGet(k), k * 10);
  EXPECT_EQ(KeyMapGet(99), 1u);
  for (uintptr_t k : {1, 2, 4, 5, 6, 7, 8, 9, 10, 99}) KeyMapSet(k, 0);
}

}  // namespace
