/*
 * Checks the comparison, equality and increment of a counter split into a signed high half and an
 * unsigned low half.
 */
#include "foundation/memory/wide_counter.h"

#include <gtest/gtest.h>

namespace {

TEST(WideCounter, HighHalfSignedLowHalfUnsigned) {
  struct Case {
    WideCounter a, b;
    bool greater;
  };
  for (Case c : {Case{{0, 0x80000000u}, {0, 1}, true}, Case{{1, 0}, {0, 0xFFFFFFFFu}, true},
                 Case{{-1, 0xFFFFFFFFu}, {0, 0}, false}, Case{{3, 4}, {3, 4}, false}}) {
    EXPECT_EQ(WideIsGreater(&c.a, &c.b), c.greater);
  }
  WideCounter a{3, 4}, b{3, 4}, c{4, 3};
  EXPECT_TRUE(WideIsEqual(&a, &b));
  EXPECT_FALSE(WideIsEqual(&a, &c));
}

TEST(WideCounter, IncrementCarries) {
  // Two steps below the wrap: the first gives 0xFFFFFFFF without a carry, the second turns low to
  // 0 and high to 1.
  WideCounter w{0, 0xFFFFFFFEu};
  WideIncrement(&w);
  EXPECT_EQ(w.low, 0xFFFFFFFFu);
  EXPECT_EQ(w.high, 0);
  WideIncrement(&w);
  EXPECT_EQ(w.low, 0u);
  EXPECT_EQ(w.high, 1);
}

}  // namespace
