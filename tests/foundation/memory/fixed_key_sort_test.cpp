#include "foundation/memory/fixed_key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Keys of `width` bytes in entries of `stride`, from few distinct byte
// values so that long runs share their first eight or sixteen bytes; the
// caller's bytes after each key must not count.
struct Case {
  const char* name;
  int32_t n;
  int32_t width;
  int32_t stride;
  int32_t distinct;  // values per byte
};

}  // namespace

TEST(FixedKeySort, OrdersAsAComparisonSortOfTheBytes) {
  const Case cases[] = {
      {"empty", 0, 12, 12, 4},         {"one", 1, 12, 12, 4},
      {"short run", 40, 11, 16, 3},    {"radix, few values", 5000, 20, 24, 2},
      {"width under 8", 3000, 5, 9, 3}, {"width not 8s", 4000, 19, 19, 256},
      {"all equal but last", 2000, 24, 24, 1},
  };
  std::mt19937 random(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> keys(size_t(c.n) * size_t(c.stride));
    for (int32_t i = 0; i < c.n; ++i) {
      uint8_t* k = keys.data() + size_t(i) * size_t(c.stride);
      for (int32_t b = 0; b < c.stride; ++b) k[b] = uint8_t(random() % uint32_t(c.distinct));
      // Unique keys, as callers make them: the position in the last bytes.
      k[c.width - 2] = uint8_t(i >> 8);
      k[c.width - 1] = uint8_t(i);
      for (int32_t b = c.width; b < c.stride; ++b) k[b] = uint8_t(random());
    }
    std::vector<uint64_t> scratch(size_t(FixedKeySortScratchBytes(c.n) / 8));
    std::vector<int32_t> order(size_t(c.n), -1);
    SortFixedKeys(keys.data(), c.n, c.stride, c.width, scratch.data(), order.data());
    std::vector<int32_t> expected(size_t(c.n));
    std::iota(expected.begin(), expected.end(), 0);
    std::sort(expected.begin(), expected.end(), [&](int32_t x, int32_t y) {
      return std::memcmp(keys.data() + size_t(x) * size_t(c.stride), keys.data() + size_t(y) * size_t(c.stride),
                         size_t(c.width)) < 0;
    });
    EXPECT_EQ(order, expected);
  }
}
