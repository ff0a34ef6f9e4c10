/*
 * Checks the byte-order helpers on small buffers against results worked out by hand.
 */
#include "framework/core/io/byte_reversal.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ByteReversal, RunsAndSplits) {
  uint8_t bytes[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Counts are in units, not bytes: two 16-bit swaps cover bytes 1 to 4, and one 8-byte reversal
  // covers bytes 9 to 16. The neighbours 0 and 5 to 8 must stay as they are.
  SwapRun16(bytes + 1, 2);
  ReverseRun8(bytes + 9, 1);
  const uint8_t want[17] = {0, 2, 1, 4, 3, 5, 6, 7, 8, 16, 15, 14, 13, 12, 11, 10, 9};
  EXPECT_EQ(0, std::memcmp(bytes, want, sizeof want));
  // Works on the swapped buffer: 0, 2, 1, 4 becomes 4, 1, 2, 0.
  SwapRun32(bytes, 1);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[3], 0);

  uint8_t low, middle, high;
  // The whole input comes back, while its top byte 0x7A goes into none of the three parts.
  EXPECT_EQ(Split24(0x7A123456, &low, &middle, &high), 0x7A123456);
  EXPECT_EQ(low, 0x56);
  EXPECT_EQ(middle, 0x34);
  EXPECT_EQ(high, 0x12);
}

TEST(ByteReversal, RealsAsBigEndianExtendedNumbers) {
  const double reals[2] = {1.0, -0.5};
  uint8_t ext[20];
  RealsToExtendedBE(reals, ext, 2);
  // The exponent is biased by 0x3FFF and the leading 1 bit is stored, hence 0x80. For -0.5 the
  // exponent is one lower and the sign bit set: 0xBFFE.
  const uint8_t one[10] = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  const uint8_t minusHalf[10] = {0xBF, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(ext, one, 10));
  EXPECT_EQ(0, std::memcmp(ext + 10, minusHalf, 10));
  double back[2];
  ExtendedBEToReals(ext, back, 2);
  EXPECT_EQ(back[0], 1.0);
  EXPECT_EQ(back[1], -0.5);
}

TEST(ByteReversal, FixedToRealDividesByFullSixteenBits) {
  // The high half counts as an unsigned whole number and the low half is divided by 65535: 1 +
  // 65535/65535 is exactly 2. Dividing by 65536 would fall just short of it.
  EXPECT_EQ(FixedToReal(int32_t(0x0001FFFF)), 2.0);
  EXPECT_EQ(FixedToReal(int32_t(0xFFFF0000)), 65535.0);
  EXPECT_EQ(FixedToReal(0x00008000), 32768.0 / 65535.0);
}
