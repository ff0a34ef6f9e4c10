/*
 * Checks the byte and word routines on small buffers whose full contents are known, so a write
 * outside the range shows up as well as a wrong one inside it. Moves are compared with the
 * standard memmove, while copies, fills and bit operations are compared with bytes worked out by
 * hand. Word routines count in units of two bytes and the byte routines in single ones, so the
 * same number covers a different range in each. The tests share no state and can run in any order.
 */
#include "foundation/memory/mem_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

std::vector<uint8_t> Counting(int n) {
  std::vector<uint8_t> v(size_t(n), 0);
  std::iota(v.begin(), v.end(), uint8_t(1));
  return v;
}

TEST(MemMove, OverlappingMovesKeepTheSourceBytes) {
  struct Case {
    int from, to, count;
  };
  // Short moves take the byte loops, long ones the layer's block copy.
  for (Case c : {Case{0, 3, 10}, Case{3, 0, 10}, Case{0, 5, 40}, Case{5, 0, 40}, Case{2, 2, 8}}) {
    std::vector<uint8_t> buf = Counting(64);
    std::vector<uint8_t> expect = buf;
    std::memmove(expect.data() + c.to, expect.data() + c.from, size_t(c.count));
    // The source comes first and the destination second, the reverse of memmove above.
    MemMove(buf.data() + c.from, buf.data() + c.to, c.count);
    EXPECT_EQ(buf, expect) << c.from << "->" << c.to << " x" << c.count;
  }
}

TEST(MemCopy, ForwardOverlapRepeatsAndBackwardDoesNot) {
  std::vector<uint8_t> buf = Counting(8);
  // Going forward, each step reads the byte the step before has just written, so the first 1
  // spreads over all four targets.
  MemCopyBytes(buf.data(), buf.data() + 1, 4);
  EXPECT_EQ(buf, (std::vector<uint8_t>{1, 1, 1, 1, 1, 6, 7, 8}));

  buf = Counting(8);
  MemCopyBytesBackward(buf.data(), buf.data() + 1, 4);
  EXPECT_EQ(buf, (std::vector<uint8_t>{1, 1, 2, 3, 4, 6, 7, 8}));

  buf = Counting(8);
  // A count of 2 is four bytes: the word 1,2 goes to offset 2, is read again from there and goes
  // on to offset 4.
  MemCopyWords(buf.data(), buf.data() + 2, 2);
  EXPECT_EQ(buf, (std::vector<uint8_t>{1, 2, 1, 2, 1, 2, 7, 8}));

  // CopyWords takes the destination first and a byte count rounded down.
  std::vector<uint8_t> dst(6, 0);
  CopyWords(dst.data(), buf.data(), 5);
  EXPECT_EQ(dst, (std::vector<uint8_t>{1, 2, 1, 2, 0, 0}));
  // One byte rounds down to no words, so nothing is written.
  CopyWords(dst.data() + 4, buf.data(), 1);
  EXPECT_EQ(dst[4], 0);
}

TEST(MemFill, FillsExactlyTheRangeAtAnyAlignment) {
  for (int offset = 0; offset < 4; ++offset) {
    for (int count : {0, 1, 3, 7, 32, 33}) {
      std::vector<uint8_t> buf(80, 0xAA);
      MemZeroAligned(buf.data() + offset, count);
      for (int i = 0; i < 80; ++i)
        EXPECT_EQ(buf[size_t(i)], (i >= offset && i < offset + count) ? 0 : 0xAA) << offset << "/" << count;
      MemFillFF(buf.data() + offset, count);
      // Zeroing count / 2 words over the 0xFF run leaves the last byte of an odd count. With 7,
      // three words clear six bytes and the seventh stays 0xFF; with 32 the whole run is cleared.
      MemZeroWords(buf.data() + offset, count / 2);
      if (count > 0) {
        EXPECT_EQ(buf[size_t(offset + count - 1)], count % 2 ? 0xFF : 0);
      }
    }
  }
  std::vector<uint8_t> words(6, 0);
  MemFillWordsFF(words.data() + 1, 2);
  EXPECT_EQ(words, (std::vector<uint8_t>{0, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
}

TEST(MemLogic, WordRoutinesCombineBitmaps) {
  const uint8_t a[4] = {0xF0, 0x0F, 0xAA, 0x55};
  const uint8_t b[4] = {0xCC, 0xCC, 0xFF, 0x00};
  struct Case {
    void (*op)(void*, const void*, int32_t);
    uint8_t expect[4];
  };
  // Two words combined; the last byte pair stays untouched with a count of 1.
  for (Case c : {Case{MemAndWords, {0xC0, 0x0C, 0xAA, 0x55}}, Case{MemOrWords, {0xFC, 0xCF, 0xAA, 0x55}},
                 Case{MemAndNotWords, {0x30, 0x03, 0xAA, 0x55}}}) {
    uint8_t d[4];
    std::memcpy(d, a, 4);
    // And-not clears in d the bits that are set in b: 0xF0 with 0xCC gives 0x30, and 0x0F gives
    // 0x03.
    c.op(d, b, 1);
    EXPECT_EQ(0, std::memcmp(d, c.expect, 4));
  }
  uint8_t d[3] = {0x01, 0x10, 0x80};
  MemOrBytes(d, b, 3);
  EXPECT_EQ(d[0], 0xCD);
  EXPECT_EQ(d[2], 0xFF);
  uint8_t inv[4] = {0x00, 0xFF, 0x0F, 0x12};
  MemInvertWords(inv, 1);
  EXPECT_EQ(inv[0], 0xFF);
  EXPECT_EQ(inv[1], 0x00);
  EXPECT_EQ(inv[2], 0x0F);
}

TEST(MemScan, ComparesAndFinds) {
  const uint8_t text[] = {'a', 'b', 'c', 'b'};
  EXPECT_TRUE(MemEqual(text, "abcb", 4));
  EXPECT_FALSE(MemEqual(text, "abcx", 4));
  EXPECT_TRUE(MemEqual(text, "x", 0));
  EXPECT_EQ(MemFindByte('b', text, 0, 4), 1);
  // The start is included and the end is not, and the answer counts from the start of the text,
  // not of the search: from 2 the hit is 3, and an end of 3 misses it.
  EXPECT_EQ(MemFindByte('b', text, 2, 4), 3);
  EXPECT_EQ(MemFindByte('b', text, 2, 3), -1);
  EXPECT_EQ(MemFindByte('a', text, 2, 2), -1);

  uint32_t longs[16] = {};
  // True means that the longs counted are all zero; a single non-zero one turns the answer to
  // false.
  EXPECT_TRUE(FindNonZeroLong(longs, 16));
  longs[15] = 1;
  EXPECT_FALSE(FindNonZeroLong(longs, 16));
  EXPECT_TRUE(FindNonZeroLong(longs, 15));

  const int32_t entries[] = {-1, -1, 7, -1};
  EXPECT_EQ(SkipMinusOnes(entries), 2);
}

TEST(ClearProcessEntries, ClearsTheProcessAndItsReadHolds) {
  int16_t e[] = {5, -5, 6, -6, 0, 5};
  // Both 5 and -5 become 0, while the entries of process 6 keep their values and places.
  ClearProcessEntries(e, 6, 5);
  EXPECT_EQ(std::vector<int16_t>(e, e + 6), (std::vector<int16_t>{0, 0, 6, -6, 0, 0}));
}

TEST(XorChecksum16, OnlyTheLowSixteenBitsOfTheLengthCountRoundedToEven) {
  std::vector<uint8_t> block(65537, 0);
  block[0] = 0x34;
  block[1] = 0x12;
  block[2] = 0x01;
  block[3] = 0x01;
  block[4] = 0xFF;
  // Words are read low byte first. Length 3 rounds down to one word, 0x1234; length 4 adds 0x0101,
  // giving 0x1335. 65537 keeps 1 in its low sixteen bits and so covers nothing, and 65538 keeps 2.
  EXPECT_EQ(XorChecksum16(block.data(), 3), 0x1234);
  EXPECT_EQ(XorChecksum16(block.data(), 4), 0x1335);
  EXPECT_EQ(XorChecksum16(block.data(), 1), 0);
  EXPECT_EQ(XorChecksum16(block.data(), 65537), 0);
  EXPECT_EQ(XorChecksum16(block.data(), 65536 + 2), 0x1234);
}

TEST(Nibbles, EncodeAndDecodeRoundTrip) {
  const uint8_t data[] = {0x00, 0x1F, 0xA5, 0xFF};
  char text[8];
  NibbleEncode(data, 4, text);
  // Each byte becomes two characters, high half first, each half added to '@': 0x1F gives 'A' and
  // 'O'. The count is in data bytes both ways, so the text needs twice that room.
  EXPECT_EQ(std::string(text, 8), "@@AOJEOO");
  uint8_t back[4];
  NibbleDecode(text, 4, back);
  EXPECT_EQ(0, std::memcmp(back, data, 4));
}

}  // namespace
