#include "platform/mem/handles.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/errors.h"

namespace {

// Every test runs with no budget and no grow-zone procedure left behind.
class Handles : public ::testing::Test {
 protected:
  void TearDown() override {
    SetMemoryBudget(-1);
    SetGrowZoneProc(nullptr);
  }
};

Handle Filled(int32_t n, char c) {
  Handle h = AllocHandle(n);
  EXPECT_NE(h, nullptr);
  std::memset(*h, c, size_t(n));
  return h;
}

}  // namespace

TEST_F(Handles, ResizeKeepsContentsUpToTheSmallerSize) {
  Handle h = Filled(10, 'a');
  ResizeHandle(h, 5000);
  ASSERT_EQ(LastMemoryError(), 0);
  EXPECT_EQ(HandleByteSize(h), 5000);
  EXPECT_EQ(std::string(*h, 10), std::string(10, 'a'));
  ResizeHandle(h, 3);
  EXPECT_EQ(HandleByteSize(h), 3);
  EXPECT_EQ(std::string(*h, 3), "aaa");
  ResizeHandle(h, 0);
  EXPECT_EQ(HandleByteSize(h), 0);
  FreeHandle(h);
}

TEST_F(Handles, ZeroedAndEmptyHandles) {
  Handle z = AllocZeroedHandle(64);
  ASSERT_NE(z, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ((*z)[i], 0);
  Handle e = AllocEmptyHandle();
  EXPECT_EQ(*e, nullptr);
  EXPECT_EQ(HandleByteSize(e), 0);
  ResizeHandle(e, 8);  // an empty handle gets data
  EXPECT_EQ(LastMemoryError(), 0);
  EXPECT_NE(*e, nullptr);
  FreeHandle(z);
  FreeHandle(e);
}

TEST_F(Handles, NegativeSizesFailWithoutAllocating) {
  int64_t before = MemoryInUse();
  EXPECT_EQ(AllocHandle(-1), nullptr);
  EXPECT_EQ(LastMemoryError(), qzerr::kMemFull);
  EXPECT_EQ(AllocBlock(-5), nullptr);
  EXPECT_EQ(MemoryInUse(), before);
}

TEST_F(Handles, FlagsSaveAndRestoreTheLockState) {
  Handle h = Filled(16, 'x');
  uint8_t saved = GetHandleFlags(h);
  EXPECT_EQ(saved & kHandleLocked, 0);
  LockHandle(h);
  EXPECT_EQ(GetHandleFlags(h) & kHandleLocked, kHandleLocked);
  SetHandleFlags(h, saved);
  EXPECT_EQ(GetHandleFlags(h) & kHandleLocked, 0);

  LockHandle(h);
  uint8_t lockedState = GetHandleFlags(h);
  UnlockHandle(h);
  SetHandleFlags(h, lockedState);
  EXPECT_NE(GetHandleFlags(h) & kHandleLocked, 0);
  FreeHandle(h);
}

TEST_F(Handles, ALockedBlockNeverMoves) {
  Handle h = Filled(20, 'k');
  LockHandle(h);
  char* where = *h;
  ResizeHandle(h, 28);  // still inside its room
  EXPECT_EQ(LastMemoryError(), 0);
  EXPECT_EQ(*h, where);
  ResizeHandle(h, 100000);  // would have to move
  EXPECT_EQ(LastMemoryError(), qzerr::kMemFull);
  EXPECT_EQ(*h, where);
  EXPECT_EQ(HandleByteSize(h), 28);
  EmptyHandle(h);
  EXPECT_EQ(LastMemoryError(), qzerr::kMemLocked);
  UnlockHandle(h);
  ResizeHandle(h, 100000);
  EXPECT_EQ(LastMemoryError(), 0);
  EXPECT_EQ(std::string(*h, 20), std::string(20, 'k'));
  FreeHandle(h);
}

TEST_F(Handles, CloneGivesAnIndependentCopy) {
  Handle original = Filled(8, 'o');
  Handle h = original;
  ASSERT_EQ(CloneHandle(&h), 0);
  EXPECT_NE(h, original);
  (*h)[0] = 'c';
  EXPECT_EQ((*original)[0], 'o');
  EXPECT_EQ(HandleByteSize(h), 8);
  FreeHandle(h);
  FreeHandle(original);
}

TEST_F(Handles, FailedResizeUnderTheBudgetLeavesTheHandleIntact) {
  Handle h = Filled(100, 'b');
  SetMemoryBudget(MemoryInUse() + 1000);
  ResizeHandle(h, 5000);
  EXPECT_EQ(LastMemoryError(), qzerr::kMemFull);
  EXPECT_EQ(HandleByteSize(h), 100);
  EXPECT_EQ(std::string(*h, 100), std::string(100, 'b'));
  EXPECT_EQ(AllocHandle(4096), nullptr);
  EXPECT_EQ(LastMemoryError(), qzerr::kMemFull);
  EXPECT_LE(FreeMem(), 1000);
  FreeHandle(h);
}

TEST_F(Handles, ShortagePurgesThenAsksTheGrowZoneProcedure) {
  static Handle spare;
  static int calls;
  calls = 0;
  spare = Filled(4000, 's');
  Handle purgeable = Filled(3000, 'p');
  AllowHandlePurge(purgeable);
  Handle resident = Filled(3000, 'r');
  SetMemoryBudget(MemoryInUse() + 500);
  SetGrowZoneProc([](int32_t needed) -> int32_t {
    ++calls;
    if (!spare) return 0;
    int32_t n = HandleByteSize(spare);
    FreeHandle(spare);
    spare = nullptr;
    return n;
  });

  // 3000 bytes fit once the purgeable block is gone: no call needed.
  Handle a = AllocHandle(3000);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*purgeable, nullptr);
  EXPECT_EQ(HandleByteSize(purgeable), 0);
  EXPECT_EQ(calls, 0);
  // The next one needs the grow-zone procedure to give the spare back.
  Handle b = AllocHandle(4000);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(calls, 1);
  // Nothing is left to give: the procedure is asked and the call fails.
  EXPECT_EQ(AllocHandle(4000), nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(std::string(*resident, 4), "rrrr");
  for (Handle x : {a, b, purgeable, resident}) FreeHandle(x);
}

TEST_F(Handles, BlocksAndOverlappingCopies) {
  Ptr p = AllocBlock(16);
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "0123456789abcdef", 16);
  CopyMemoryBlock(p, p + 2, 10);  // overlapping, forwards
  EXPECT_EQ(std::string(p, 16), "010123456789cdef");
  CopyMemoryBlock(p + 4, p, 8);  // overlapping, backwards
  EXPECT_EQ(std::string(p, 8), "23456789");
  FreeBlock(p);
}

TEST_F(Handles, FreedHandlesAreRecognised) {
  Handle h = AllocHandle(4);
  FreeHandle(h);
  FreeHandle(h);
  EXPECT_EQ(LastMemoryError(), qzerr::kNilHandle);
  EXPECT_EQ(HandleByteSize(nullptr), 0);
  EXPECT_EQ(LastMemoryError(), qzerr::kNilHandle);
}

TEST_F(Handles, TheGrowZoneProcedureSeesTheHandleBeingResized) {
  static Handle seen;
  seen = nullptr;
  Handle h = Filled(100, 'g');
  SetMemoryBudget(MemoryInUse() + 100);
  SetGrowZoneProc([](int32_t) -> int32_t {
    seen = GrowZoneHandle();
    return 0;
  });
  ResizeHandle(h, 5000);
  EXPECT_EQ(LastMemoryError(), qzerr::kMemFull);
  EXPECT_EQ(seen, h);
  seen = h;
  EXPECT_EQ(AllocHandle(5000), nullptr);  // a new block grows no handle
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(GrowZoneHandle(), nullptr);
  FreeHandle(h);
}

TEST_F(Handles, TheFreeRequestThresholdIsKeptAndLeavesAllocationAlone) {
  int32_t saved = FreeRequestThreshold();
  SetFreeRequestThreshold(1000000000);
  EXPECT_EQ(FreeRequestThreshold(), 1000000000);
  Handle h = AllocHandle(100);
  EXPECT_NE(h, nullptr);
  FreeHandle(h);
  SetFreeRequestThreshold(saved);
}

TEST_F(Handles, AGrowZoneProcedureThatFreesNothingIsNotAskedForEver) {
  static int calls;
  calls = 0;
  SetMemoryBudget(MemoryInUse() + 100);
  SetGrowZoneProc([](int32_t) -> int32_t { return ++calls < 1000 ? 1 : 0; });
  EXPECT_EQ(AllocHandle(4096), nullptr);
  EXPECT_EQ(LastMemoryError(), qzerr::kMemFull);
  EXPECT_EQ(calls, 1);
}

TEST_F(Handles, InUseCountersComeBackWhenEverythingIsFreed) {
  const int64_t bytes = HandleMemoryInUse();
  const int32_t handles = LiveHandleCount();
  Handle empty = AllocEmptyHandle();
  Handle h = Filled(100, 'x');
  Ptr block = AllocBlock(64);
  EXPECT_EQ(LiveHandleCount(), handles + 2);
  EXPECT_GE(HandleMemoryInUse(), bytes + 100);
  // Fixed blocks count in MemoryInUse only.
  EXPECT_LT(HandleMemoryInUse(), bytes + 100 + 64);
  FreeBlock(block);
  FreeHandle(h);
  FreeHandle(empty);
  EXPECT_EQ(HandleMemoryInUse(), bytes);
  EXPECT_EQ(LiveHandleCount(), handles);
}

TEST_F(Handles, ReservedRoomKeepsGrowthInPlace) {
  Handle h = Filled(10, 'r');
  ReserveHandleRoom(h, 4096);
  ASSERT_EQ(LastMemoryError(), 0);
  EXPECT_EQ(HandleByteSize(h), 10);
  EXPECT_EQ(std::string(*h, 10), std::string(10, 'r'));
  char* data = *h;
  const int64_t inUse = HandleMemoryInUse();
  ResizeHandle(h, 4000);
  EXPECT_EQ(*h, data);
  EXPECT_EQ(HandleMemoryInUse(), inUse);
  // A locked block that would have to move refuses.
  LockHandle(h);
  ReserveHandleRoom(h, 1 << 20);
  EXPECT_EQ(LastMemoryError(), qzerr::kMemFull);
  EXPECT_EQ(*h, data);
  UnlockHandle(h);
  FreeHandle(h);
}
