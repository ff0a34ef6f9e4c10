#include "foundation/text/eight_byte_number.h"

#include <gtest/gtest.h>

TEST(EightByteNumberTest, EqualityComparesBothHalves) {
  struct Case {
    EightByteNumber a, b;
    bool equal;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, true},
      {{7, -1}, {7, -1}, true},
      {{INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MAX}, true},
      {{1, 0}, {0, 0}, false},   // upper halves differ
      {{0, 1}, {0, 0}, false},   // lower halves differ
      {{0, 1}, {1, 0}, false},   // the halves swapped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EightByteEqual(&c.a, &c.b), c.equal) << c.a.high << ":" << c.a.low << " " << c.b.high << ":" << c.b.low;
    EXPECT_EQ(EightByteEqual(&c.b, &c.a), c.equal);
  }
  // The type still has no order: the comparison calls any two equal.
  const EightByteNumber one{1, 0}, two{2, 0};
  EXPECT_EQ(EightByteCompare(&one, &two), 0);
}
