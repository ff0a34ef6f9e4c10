/*
 * Checks loads, stores and swaps against byte patterns written out by hand, so the results do not
 * depend on the machine's own byte order. Odd offsets show that values need not be aligned.
 */
#include "platform/base/endian.h"

#include <gtest/gtest.h>

#include "platform/base/types.h"

TEST(Endian, LoadsAndStoresInBothOrders) {
  const uint8_t bytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  EXPECT_EQ(LoadBE16(bytes), 0x0102);
  EXPECT_EQ(LoadLE16(bytes), 0x0201);
  EXPECT_EQ(LoadBE32(bytes + 1), 0x02030405u);  // unaligned
  EXPECT_EQ(LoadLE32(bytes), 0x04030201u);
  EXPECT_EQ(LoadBE64(bytes), 0x0102030405060708ull);
  EXPECT_EQ(LoadLE64(bytes), 0x0807060504030201ull);

  uint8_t out[8] = {};
  StoreBE32(out + 1, 0xA1B2C3D4u);
  EXPECT_EQ(out[1], 0xA1);
  EXPECT_EQ(out[4], 0xD4);
  StoreLE16(out, 0x1234);
  EXPECT_EQ(out[0], 0x34);
  EXPECT_EQ(out[1], 0x12);
}

TEST(Endian, SwapRunsReverseWholeValuesOnly) {
  uint8_t run[7] = {1, 2, 3, 4, 5, 6, 7};
  Swap16Run(run, 7);  // the odd last byte stays
  const uint8_t want16[7] = {2, 1, 4, 3, 6, 5, 7};
  EXPECT_EQ(0, memcmp(run, want16, 7));

  uint8_t run32[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Nine bytes hold two whole values; the ninth stays where it is.
  Swap32Run(run32, 9);
  const uint8_t want32[9] = {4, 3, 2, 1, 8, 7, 6, 5, 9};
  EXPECT_EQ(0, memcmp(run32, want32, 9));

  uint8_t one[4] = {0xAA, 0xBB, 0xCC, 0xDD};
  Swap32InPlace(one);
  // The bytes are now DD CC BB AA, which read from the low end give the original number.
  EXPECT_EQ(LoadLE32(one), 0xAABBCCDDu);
  Swap16InPlace(one);
  EXPECT_EQ(one[0], 0xCC);

  uint8_t eight[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  Swap64InPlace(eight + 1);  // unaligned
  const uint8_t want64[9] = {0, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(0, memcmp(eight, want64, 9));
}

TEST(Endian, FourCharCodesReadBigEndian) {
  // The first character lands in the top byte: S is 0x53.
  EXPECT_EQ(FourCC("STR#"), 0x53545223u);
  uint8_t stored[4];
  StoreBE32(stored, FourCC("PICT"));
  EXPECT_EQ(0, memcmp(stored, "PICT", 4));
}
