#include "platform/base/ref_table.h"

#include <gtest/gtest.h>

TEST(RefTable, TokensResolveUntilReleasedAndNeverAfter) {
  RefTable t;
  int a = 0, b = 0;
  EXPECT_EQ(t.Register(nullptr), 0u);
  uint32_t ta = t.Register(&a);
  uint32_t tb = t.Register(&b);
  ASSERT_NE(ta, 0u);
  ASSERT_NE(ta, tb);
  EXPECT_EQ(t.Lookup(ta), &a);
  EXPECT_EQ(t.Lookup(tb), &b);

  t.Release(ta);
  EXPECT_EQ(t.Lookup(ta), nullptr);
  // The freed slot is reused with a new token; the stale one stays null.
  uint32_t tc = t.Register(&a);
  EXPECT_NE(tc, ta);
  EXPECT_EQ(t.Lookup(ta), nullptr);
  EXPECT_EQ(t.Lookup(tc), &a);
  EXPECT_EQ(t.LiveCount(), 2u);

  EXPECT_EQ(t.Lookup(0), nullptr);
  EXPECT_EQ(t.Lookup(0xFFFFFFFFu), nullptr);
  t.Release(ta);  // releasing a stale token changes nothing
  EXPECT_EQ(t.LiveCount(), 2u);
}

// One slot reused past every generation: tokens with the top bit set resolve
// like any other, none is 0, and a stale token never resolves again.
TEST(RefTable, TokensStayValidAcrossTheGenerationWrap) {
  RefTable t;
  int a = 0;
  bool sawTopBit = false;
  uint32_t previous = 0;
  for (int i = 0; i < 2 * 4096 + 3; ++i) {
    uint32_t token = t.Register(&a);
    ASSERT_NE(token, 0u) << i;
    ASSERT_NE(token, previous) << i;
    ASSERT_EQ(t.Lookup(token), &a) << i;
    if (token & 0x80000000u) sawTopBit = true;
    t.Release(token);
    ASSERT_EQ(t.Lookup(token), nullptr) << i;
    previous = token;
  }
  EXPECT_TRUE(sawTopBit);
  EXPECT_EQ(t.LiveCount(), 0u);
}
