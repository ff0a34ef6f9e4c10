#include "framework/core/object/vmem_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every start alignment and the counts around one word: exactly the range
// changes, whatever mix of bytes and words the fill uses.
TEST(FillBytes, FillsExactlyTheRangeAtEveryAlignment) {
  alignas(16) uint8_t buffer[32];
  for (int32_t start = 0; start < 4; ++start) {
    for (int32_t count = -1; count <= 13; ++count) {
      std::memset(buffer, 0x11, sizeof buffer);
      FillBytes(buffer + 8 + start, count, 0xE5);
      for (int32_t i = 0; i < 32; ++i) {
        bool inside = i >= 8 + start && i < 8 + start + count;
        ASSERT_EQ(buffer[i], inside ? 0xE5 : 0x11) << "start " << start << " count " << count << " byte " << i;
      }
    }
  }
  FillBytes(nullptr, 8, 1);  // refused, not a crash
}

TEST(MoveBytes, OverlappingMovesUpAndDownKeepTheBytes) {
  struct Case {
    int32_t from, to;
  };
  for (Case c : {Case{0, 1}, Case{1, 0}, Case{0, 5}, Case{5, 0}, Case{0, 20}}) {
    uint8_t buffer[32];
    for (int32_t i = 0; i < 32; ++i) buffer[i] = uint8_t(i);
    MoveBytes(buffer + c.from, buffer + c.to, 10);
    for (int32_t i = 0; i < 32; ++i) {
      bool inDestination = i >= c.to && i < c.to + 10;
      EXPECT_EQ(buffer[i], inDestination ? c.from + i - c.to : i) << c.from << "->" << c.to << " byte " << i;
    }
  }
}

}  // namespace
