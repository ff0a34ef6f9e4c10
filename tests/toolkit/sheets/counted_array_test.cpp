/*
 * Checks counted arrays: handles holding a 4-byte head with the count and item size, followed by
 * items of equal size. The tests build arrays with the grow and append calls, then compare the
 * stored count with the handle's byte length, because the two have to change together. Failed
 * growth is reported through LastMemoryError rather than a return value.
 */
#include "toolkit/sheets/counted_array.h"

#include <gtest/gtest.h>

#include "platform/mem/handles.h"

namespace {

// An array of `count` 2-byte items holding 0, 1, 2, ...
Handle NumberedArray(int16_t count) {
  Handle h = NewCountedArray(2);
  GrowCountedArray(h, count);
  // The number goes in the first byte of each 2-byte item, the only byte the tests compare.
  for (int16_t i = 0; i < count; ++i) CountedItem(h, i)[0] = uint8_t(i);
  return h;
}

TEST(CountedArray, DeleteClampsIndexAndCount) {
  struct Case {
    const char* name;
    int32_t index, n;
    std::vector<uint8_t> left;
  } cases[] = {
      {"five from index 2 of 4 deletes 2", 2, 5, {0, 1}},
      {"middle", 1, 2, {0, 3}},
      {"negative index counts as 0", -3, 1, {1, 2, 3}},
      {"index beyond the last item", 4, 1, {0, 1, 2, 3}},
      {"nothing asked", 1, 0, {0, 1, 2, 3}},
      {"all", 0, 4, {}},
  };
  int64_t before = HandleMemoryInUse();
  for (const auto& c : cases) {
    Handle h = NumberedArray(4);
    // Index -3 with a count of 1 still removes one whole item, leaving 1, 2, 3.
    DeleteCountedItems(h, c.index, c.n);
    ASSERT_EQ(CountedItemCount(h), int16_t(c.left.size())) << c.name;
    EXPECT_EQ(HandleByteSize(h), kCountedArrayHead + 2 * int32_t(c.left.size())) << c.name;
    for (size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(CountedItem(h, int32_t(i))[0], c.left[i]) << c.name;
    FreeHandle(h);
  }
  EXPECT_EQ(HandleMemoryInUse(), before);
}

TEST(CountedArray, GrowKeepsLockStateAndFailsWithoutCounting) {
  Handle h = NewCountedArray(8);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleByteSize(h), 4);
  EXPECT_EQ(CountedItemSize(h), 8);
  // Locked on purpose: the append has to enlarge the block from 4 to 12 bytes and leave the lock
  // set.
  LockHandle(h);
  AppendCountedItem(h);
  EXPECT_EQ(LastMemoryError(), 0);
  EXPECT_EQ(CountedItemCount(h), 1);
  EXPECT_EQ(HandleByteSize(h), 12);
  EXPECT_TRUE(GetHandleFlags(h) & kHandleLocked);
  UnlockHandle(h);

  // A growth that cannot be had leaves the count as it was.
  SetMemoryBudget(MemoryInUse() + 64);
  // 1000 items of 8 bytes need 8000 more bytes, far beyond the 64 allowed.
  GrowCountedArray(h, 1000);
  OSErr err = LastMemoryError();
  SetMemoryBudget(-1);
  EXPECT_NE(err, 0);
  EXPECT_EQ(CountedItemCount(h), 1);
  EXPECT_EQ(HandleByteSize(h), 12);

  // The 16-bit count never wraps.
  GrowCountedArray(h, 0x7FFF);
  EXPECT_NE(LastMemoryError(), 0);
  EXPECT_EQ(CountedItemCount(h), 1);
  FreeHandle(h);
}

TEST(CountedArray, CountBeyondStoredBytesYieldsNoItem) {
  Handle h = NumberedArray(2);
  CountedItem(h, 0);
  // A damaged head claiming 9 items over 2 items' bytes.
  reinterpret_cast<uint8_t*>(*h)[0] = 9;
  // Item 1 ends at byte 8, the handle's length, so item 2 would start past it.
  EXPECT_NE(CountedItem(h, 1), nullptr);
  EXPECT_EQ(CountedItem(h, 2), nullptr);
  EXPECT_EQ(CountedItem(h, -1), nullptr);
  // Deleting works on the stored items only.
  DeleteCountedItems(h, 0, 1);
  EXPECT_EQ(CountedItemCount(h), 1);
  EXPECT_EQ(HandleByteSize(h), kCountedArrayHead + 2);
  EXPECT_EQ(CountedItem(h, 0)[0], 1);
  FreeHandle(h);
}

}  // namespace
