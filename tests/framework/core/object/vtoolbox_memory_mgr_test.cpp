/*
 * Checks handles and blocks made by VToolboxMemoryMgr: their sizes and bytes, the error kept after
 * a failed call, and what null arguments give. Failures are provoked by lowering the budget of the
 * memory layer beneath the manager, a global setting that a MemoryBudget guard lifts again when it
 * leaves scope. Each test creates its own manager and disposes of what it allocates.
 */
#include "framework/core/object/vtoolbox_memory_mgr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/root/verrors.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

// Lets a test run out of layer memory a few bytes from now.
class MemoryBudget {
 public:
  // The budget is an absolute limit, so the bytes already in use are added to the spare ones.
  explicit MemoryBudget(int64_t spareBytes) { SetMemoryBudget(MemoryInUse() + spareBytes); }
  // -1 lifts the limit, also when a failed ASSERT leaves the test early; a limit left behind would
  // starve the tests that follow.
  ~MemoryBudget() { SetMemoryBudget(-1); }
};

Handle Filled(VMemoryMgr& m, int32_t size, uint8_t value) {
  Handle h = m.NewHandle(size, 0);
  if (h) std::memset(*h, value, size_t(size));
  return h;
}

TEST(VToolboxMemoryMgr, NewHandleOfZeroIsAValidEmptyHandleWhateverTheHint) {
  VToolboxMemoryMgr m;
  for (int32_t hint : {0, 32, 64}) {
    Handle h = m.NewHandle(0, hint);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(m.GetHandleSize(h), 0);
    EXPECT_EQ(m.IsHandle(h), 1);
    EXPECT_TRUE(m.SetHandleSize(h, 8));  // a real handle: it can grow
    m.DisposeHandle(h);
  }
  Handle empty = m.NewEmptyHandle();
  EXPECT_EQ(m.GetHandleSize(empty), 0);
  m.ReleaseHandle(empty);
  EXPECT_EQ(m.IsHandle(nullptr), 0);
  EXPECT_EQ(m.GetError(), 0);
}

TEST(VToolboxMemoryMgr, GrowingClearedZeroesExactlyTheNewBytes) {
  VToolboxMemoryMgr m;
  // Shrinking keeps the block's room, so stale 0xAB bytes lie past the size:
  // growing must clear 10..19 and leave the room beyond 20 alone.
  Handle h = Filled(m, 32, 0xAB);
  ASSERT_TRUE(m.SetHandleSize(h, 10));
  ASSERT_TRUE(m.SetHandleSizeCleared(h, 20));
  EXPECT_EQ(m.GetHandleSize(h), 20);
  // Taken after the last grow, since growing may move the block; the later shrink to 5 leaves it
  // in place, so the pointer is read again below.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*h);
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(bytes[i], (i >= 10 && i < 20) ? 0 : 0xAB) << "byte " << i;

  ASSERT_TRUE(m.SetHandleSizeCleared(h, 5));  // shrinking only truncates
  EXPECT_EQ(m.GetHandleSize(h), 5);
  EXPECT_EQ(bytes[7], 0xAB);
  m.DisposeHandle(h);
}

TEST(VToolboxMemoryMgr, ResizeThatCannotGrowLeavesTheHandleAsItWas) {
  VToolboxMemoryMgr m;
  // Four runs: both resize calls, each stopped by one cause alone. The locked run has a megabyte
  // to spare, so only the lock can refuse; the unlocked run has no spare byte.
  for (bool cleared : {false, true}) {
    for (bool locked : {false, true}) {
      Handle h = Filled(m, 10, 0x5A);
      if (locked) m.LockHandle(h);
      {
        // Locked: the block may not move; unlocked: no memory to move it to.
        MemoryBudget budget(locked ? 1 << 20 : 0);
        bool ok = cleared ? m.SetHandleSizeCleared(h, 4096) : m.SetHandleSize(h, 4096);
        EXPECT_FALSE(ok) << "cleared " << cleared << " locked " << locked;
        EXPECT_EQ(m.GetError(), verr::kNoMemory);
        EXPECT_EQ(LastMemoryError(), qzerr::kMemFull);
      }
      EXPECT_EQ(m.GetHandleSize(h), 10);
      for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(uint8_t((*h)[i]), 0x5A);
      // Even the locked handle may grow this far because its block does not move, and the success
      // resets the error to 0.
      EXPECT_TRUE(m.SetHandleSize(h, 12));  // within the block's room
      EXPECT_EQ(m.GetError(), 0);
      m.DisposeHandle(h);
    }
  }
}

TEST(VToolboxMemoryMgr, AllocationsAnswerNullWhenMemoryIsOut) {
  VToolboxMemoryMgr m;
  // Made before the budget closes, so the clone below fails for want of memory and not for want of
  // a source.
  Handle source = m.NewHandle(64, 0);
  MemoryBudget budget(0);
  EXPECT_EQ(m.NewHandle(64, 0), nullptr);
  EXPECT_EQ(m.GetError(), verr::kNoMemory);
  EXPECT_EQ(m.NewClearedHandle(64, 0), nullptr);
  EXPECT_EQ(m.NewHandleFromBytes("abc", 3), nullptr);
  EXPECT_EQ(m.NewBlock(64), nullptr);
  EXPECT_EQ(m.NewClearedBlock(64), nullptr);
  EXPECT_EQ(m.CloneHandle(source), nullptr);
  // Lifted by hand to show that the next success clears the error; the guard's destructor setting
  // -1 again changes nothing.
  SetMemoryBudget(-1);
  Handle h = m.NewHandle(64, 0);
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(m.GetError(), 0);
  m.DisposeHandle(h);
  m.DisposeHandle(source);
}

TEST(VToolboxMemoryMgr, CloneIsIndependentOfItsSource) {
  VToolboxMemoryMgr m;
  Handle source = m.NewHandleFromBytes("framework", 9);
  Handle copy = m.CloneHandle(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source);
  ASSERT_EQ(m.GetHandleSize(copy), 9);
  EXPECT_EQ(std::memcmp(*copy, "framework", 9), 0);
  (*copy)[0] = 'F';
  ASSERT_TRUE(m.SetHandleSize(copy, 3));
  EXPECT_EQ(m.GetHandleSize(source), 9);
  EXPECT_EQ(std::memcmp(*source, "framework", 9), 0);
  EXPECT_EQ(m.DuplicateHandle(nullptr), nullptr);
  m.DisposeHandle(copy);
  m.DisposeHandle(source);
}

TEST(VToolboxMemoryMgr, ToolboxHandOverUnlocksAndKeepsTheHandle) {
  VToolboxMemoryMgr m;
  Handle h = m.NewHandle(8, 0);
  // Locking answers the address of the bytes, which is the dereferenced handle.
  EXPECT_EQ(m.LockHandle(h), *h);
  EXPECT_TRUE(m.IsHandleLocked(h));
  // The hand-over answers the same handle rather than a copy, so one DisposeHandle at the end
  // covers both directions.
  EXPECT_EQ(m.ToToolboxHandle(h, 0), h);
  EXPECT_FALSE(m.IsHandleLocked(h));
  EXPECT_EQ(m.FromToolboxHandle(h, 1), h);
  m.DisposeHandle(h);
}

TEST(VToolboxMemoryMgr, BlocksCopyOrClearTheirBytes) {
  VToolboxMemoryMgr m;
  int64_t before = MemoryInUse();
  Handle h = m.NewHandleFromBytes("\x01\x02\x03\x04\x05", 5);
  auto* copy = static_cast<uint8_t*>(m.NewBlockFromHandle(h));
  ASSERT_NE(copy, nullptr);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(copy[i], i + 1);
  auto* cleared = static_cast<uint8_t*>(m.NewClearedBlock(100));
  ASSERT_NE(cleared, nullptr);
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(cleared[i], 0);
  Handle zeroed = m.NewClearedHandle(40, 64);
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ((*zeroed)[i], 0);
  m.DisposeBlock(copy);
  m.DisposeBlock(cleared);
  m.DisposeHandle(h);
  m.DisposeHandle(zeroed);
  // Equal only if both blocks and both handles gave their memory back.
  EXPECT_EQ(MemoryInUse(), before);
  EXPECT_GT(m.FreeBytes(), 0);
}

TEST(VToolboxMemoryMgr, NullHandlesAreRefusedQuietly) {
  VToolboxMemoryMgr m;
  EXPECT_EQ(m.GetHandleSize(nullptr), 0);
  EXPECT_EQ(m.LockHandle(nullptr), nullptr);
  EXPECT_FALSE(m.SetHandleSize(nullptr, 4));
  EXPECT_FALSE(m.SetHandleSizeCleared(nullptr, 4));
  EXPECT_FALSE(m.IsHandleLocked(nullptr));
  EXPECT_EQ(m.CloneHandle(nullptr), nullptr);
  EXPECT_EQ(m.NewBlockFromHandle(nullptr), nullptr);
  // A null source is refused although the length says 4 bytes.
  EXPECT_EQ(m.NewHandleFromBytes(nullptr, 4), nullptr);
  m.UnlockHandle(nullptr);
  m.DisposeHandle(nullptr);
  m.DisposeBlock(nullptr);
}

}  // namespace
