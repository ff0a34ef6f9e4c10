/*
 * Pins the bit helpers down to exact bytes and indexes in two numberings: forward, where bit n is
 * bit n % 8 of byte n / 8, and from the end, where bit 0 is the lowest bit of the last byte. Small
 * hand-made fields fix the edge cases, and the listing functions are also compared with each other
 * over a large generated bitmap. A BitListPosition carries the state from one listing call to the
 * next, so those calls must run in order on the same position.
 */
#include "foundation/memory/bits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/mem/handles.h"

namespace {

TEST(Bits, ForwardNumberingIsLeastSignificantFirst) {
  uint8_t bits[3] = {};
  BitSet(bits, 0);
  BitSet(bits, 9);
  BitSet(bits, 23);
  EXPECT_EQ(bits[0], 0x01);
  EXPECT_EQ(bits[1], 0x02);
  EXPECT_EQ(bits[2], 0x80);
  EXPECT_TRUE(BitTest(bits, 9));
  EXPECT_TRUE(BitStringTest(bits, 23));
  EXPECT_FALSE(BitTest(bits, 8));
  BitClear(bits, 9);
  EXPECT_EQ(bits[1], 0x00);

  bits[1] = 0xFF;
  // Bit 12 is 0x10 in byte 1. The byte is masked with it, so 0xFF leaves 0x10, while 0xEF, which
  // lacks that bit, leaves 0.
  BitKeepOnly(bits, 12);
  EXPECT_EQ(bits[1], 0x10);
  bits[1] = 0xEF;
  BitKeepOnly(bits, 12);
  EXPECT_EQ(bits[1], 0x00);
}

TEST(Bits, AssignInHandle) {
  Handle h = AllocZeroedHandle(4);
  // The value acts as true or false: 5 sets just bit 17, bit 1 of byte 2, and does not store 5.
  BitAssignInHandle(h, 17, 5);
  EXPECT_EQ(uint8_t((*h)[2]), 0x02);
  BitAssignInHandle(h, 17, 0);
  EXPECT_EQ(uint8_t((*h)[2]), 0x00);
  FreeHandle(h);
}

TEST(Bits, CountWholeBytesThenTheRest) {
  const uint8_t a[] = {0xFF, 0x0F};
  const uint8_t b[] = {0xFF, 0xF0};
  EXPECT_EQ(BitCount(a, 0), 0);
  EXPECT_EQ(BitCount(a, 12), 12);
  // The last partial byte counts from its low end: 8 bits of 0xFF plus the low half of 0xF0, which
  // is empty.
  EXPECT_EQ(BitCount(b, 12), 8);
  EXPECT_EQ(BitCount(b, 16), 12);
  EXPECT_EQ(BitCount(a, 3), 3);
}

TEST(Bits, FindNthAndNextSet) {
  uint8_t bits[16] = {};
  BitSet(bits, 40);
  BitSet(bits, 41);
  BitSet(bits, 100);
  // Ranks start at 0, so rank 0 is the first set bit.
  EXPECT_EQ(BitFindNth(bits, 0), 40);
  EXPECT_EQ(BitFindNth(bits, 1), 41);
  EXPECT_EQ(BitFindNth(bits, 2), 100);
  EXPECT_EQ(BitFindNextSet(bits, 0, 128), 40);
  EXPECT_EQ(BitFindNextSet(bits, 42, 128), 100);
  // The start is included and the limit is not: bit 100 is missed with limit 100, and 40..40 is an
  // empty range.
  EXPECT_EQ(BitFindNextSet(bits, 42, 100), -1);
  EXPECT_EQ(BitFindNextSet(bits, 40, 40), -1);

  // Across all-ones words: the rank still lands on the right bit.
  uint8_t full[12];
  for (uint8_t& x : full) x = 0xFF;
  full[5] = 0x0A;  // bits 41 and 43
  // Bytes 0 to 4 hold ranks 0 to 39, so rank 40 is the first set bit of byte 5, and rank 42 is the
  // first of byte 6.
  EXPECT_EQ(BitFindNth(full, 40), 41);
  EXPECT_EQ(BitFindNth(full, 41), 43);
  EXPECT_EQ(BitFindNth(full, 42), 48);
}

// A bitmap with clear bytes, full bytes and mixed ones, 2500 bits set.
std::vector<uint8_t> MixedBitmap() {
  std::vector<uint8_t> bits(1200, 0);
  std::mt19937 rng(7);
  int set = 0;
  for (size_t i = 0; i < bits.size() && set < 2500; ++i) {
    uint8_t kind = uint8_t(rng() % 4);
    uint8_t v = kind == 0 ? 0x00 : kind == 1 ? 0xFF : uint8_t(rng());
    for (int b = 0; b < 8 && set < 2500; ++b)
      if (v & (1 << b)) {
        bits[i] |= uint8_t(1 << b);
        ++set;
      }
  }
  return bits;
}

TEST(Bits, ListingInBlocksMatchesListingAll) {
  std::vector<uint8_t> bits = MixedBitmap();
  int32_t countBits = int32_t(bits.size() * 8);
  ASSERT_EQ(BitCount(bits.data(), countBits), 2500);
  std::vector<int32_t> all(2500);
  ASSERT_EQ(BitListAll(bits.data(), all.data(), countBits), 2500);

  std::vector<int32_t> paged;
  BitListPosition pos{bits.data(), 0, 0};
  // The blocks add up to the 2500 set bits, so the last call ends exactly on the last one.
  for (int32_t block : {1024, 1024, 452}) {
    std::vector<int32_t> out(static_cast<size_t>(block));
    BitListNext(&pos, out.data(), block);
    paged.insert(paged.end(), out.begin(), out.end());
  }
  EXPECT_EQ(paged, all);
}

TEST(Bits, ListingStopsInsideAByteAndAfterItsLastBit) {
  const uint8_t bits[] = {0x81, 0xFF, 0x01};
  BitListPosition pos{bits, 0, 0};
  int32_t out[8];
  BitListNext(&pos, out, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(pos.cursor, bits);
  EXPECT_EQ(pos.bitIndex, 1);
  BitListNext(&pos, out, 1);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(pos.cursor, bits);
  // After bit 7 the cursor stays on the finished byte with index 8; it moves on only when the next
  // call needs another bit.
  EXPECT_EQ(pos.bitIndex, 8);
  BitListNext(&pos, out, 3);  // part of a full byte goes bit by bit
  EXPECT_EQ(out[2], 10);
  EXPECT_EQ(pos.cursor, bits + 1);
  EXPECT_EQ(pos.bitIndex, 3);
  BitListNext(&pos, out, 6);
  EXPECT_EQ(out[4], 15);
  EXPECT_EQ(out[5], 16);
  EXPECT_EQ(pos.runningNumber, 17);
}

TEST(Bits, LongestZeroRun) {
  Handle h = AllocZeroedHandle(512);
  EXPECT_EQ(LongestZeroRun(h), 4096);
  std::memset(*h, 0xFF, 512);
  EXPECT_EQ(LongestZeroRun(h), 0);
  // A run crossing words: bits 100..299 clear, and a longer one open at the end.
  BitClear(*h, 0);
  for (int n = 100; n < 300; ++n) BitClear(*h, n);
  for (int n = 3800; n < 4096; ++n) BitClear(*h, n);
  EXPECT_EQ(LongestZeroRun(h), 296);
  // Splits the open run into 3800..3999, 200 bits, and 4001..4095, 95 bits, so the longest is 200
  // again.
  BitSet(*h, 4000);
  EXPECT_EQ(LongestZeroRun(h), 200);
  FreeHandle(h);
}

TEST(Bits, FromEndNumbering) {
  uint8_t field[4] = {};
  BitSetFromEnd(field, 0, 4);
  EXPECT_EQ(field[3], 0x01);
  BitSetFromEnd(field, 31, 4);
  EXPECT_EQ(field[0], 0x80);
  // 32 and -1 lie outside the 4 bytes, so both calls must leave the field as it was.
  BitSetFromEnd(field, 32, 4);
  BitSetFromEnd(field, -1, 4);
  EXPECT_EQ(field[0], 0x80);
  EXPECT_EQ(field[3], 0x01);
  EXPECT_TRUE(BitTestFromEnd(field, 31, 4));
  EXPECT_FALSE(BitTestFromEnd(field, 32, 4));
  EXPECT_FALSE(BitTestFromEnd(field, -1, 4));
  BitClearFromEnd(field, 0, 4);
  EXPECT_EQ(field[3], 0x00);
}

TEST(Bits, SetRangeFromEndIsClipped) {
  struct Case {
    int16_t first, last;
    int32_t size;
    uint8_t expect[2];
  };
  // Ranges include both ends and are cut to the field's 16 bits: -5..3 becomes 0..3, and 6..9
  // crosses bytes as 0xC0 in the last and 0x03 in the first. Reversed or wholly outside ranges set
  // nothing.
  for (Case c : {Case{-5, 3, 2, {0x00, 0x0F}}, Case{0, 100, 2, {0xFF, 0xFF}}, Case{6, 9, 2, {0x03, 0xC0}},
                 Case{3, -1, 2, {0, 0}}, Case{20, 30, 2, {0, 0}}, Case{5, 4, 2, {0, 0}}}) {
    uint8_t field[2] = {};
    BitSetRangeFromEnd(field, c.first, c.last, c.size);
    EXPECT_EQ(field[0], c.expect[0]) << c.first << ".." << c.last;
    EXPECT_EQ(field[1], c.expect[1]) << c.first << ".." << c.last;
  }
}

}  // namespace
