// The guarded handle operations: only handles the package made or took in
// are touched; everything else is ignored unread.
#include <gtest/gtest.h>

#include "chart/chart_memory.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

namespace {

TEST(ChartMemoryTest, NullForeignAndStaleHandlesAreIgnored) {
  const int32_t before = GuardedChartHandleCount();
  DisposeChartHandle(nullptr);
  Handle foreign = AllocHandle(8);
  DisposeChartHandle(foreign);  // not the package's: left alone
  LockChartHandle(foreign);
  // The handle was allocated unlocked, so a clear flag shows that the lock request was ignored.
  EXPECT_EQ(GetHandleFlags(foreign) & kHandleLocked, 0);
  EXPECT_FALSE(IsChartHandle(foreign));
  FreeHandle(foreign);

  Handle h = NewChartHandle(16);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(ChartHandleIsLocked(h));
  EXPECT_NE(ChartHandleGeneration(h), 0u);
  DisposeChartHandle(h);
  EXPECT_FALSE(IsChartHandle(h));
  DisposeChartHandle(h);  // stale: nothing happens twice
  // Equal counts show that the second disposal was not counted again.
  EXPECT_EQ(GuardedChartHandleCount(), before);

  Handle none = nullptr;
  // Cloning a null handle reports an error and leaves the variable null.
  EXPECT_EQ(CloneChartHandle(&none), kChartInvalidHandle);
  EXPECT_EQ(none, nullptr);
  uint8_t target[4] = {1, 2, 3, 4};
  CopyChartBytes(nullptr, target, 4);
  // A null source or a count of 0 copies nothing, so the first byte keeps its 1.
  CopyChartBytes("zz", target, 0);
  EXPECT_EQ(target[0], 1);
}

TEST(ChartMemoryTest, ResizedHandlesStayLockedAndClonesAreTheirOwn) {
  Handle h = NewChartHandle(4);
  // New handles start locked. Unlocking first proves that the resize itself locks the handle
  // again.
  UnlockChartHandle(h);
  EXPECT_FALSE(ChartHandleIsLocked(h));
  EXPECT_EQ(ResizeChartHandle(h, 64), 0);
  EXPECT_EQ(HandleByteSize(h), 64);
  EXPECT_TRUE(ChartHandleIsLocked(h));
  (*h)[0] = 'x';
  // Cloning works in place: the variable goes in holding the original and comes out holding the
  // copy. The original stays valid, so both need disposing.
  Handle copy = h;
  EXPECT_EQ(CloneChartHandle(&copy), 0);
  EXPECT_NE(copy, h);
  EXPECT_TRUE(IsChartHandle(copy));
  EXPECT_EQ((*copy)[0], 'x');
  DisposeChartHandle(copy);
  DisposeChartHandle(h);
}

TEST(ChartMemoryTest, AResourceHandleIsReleasedNeverFreed) {
  // The program's resource file has to be open before the list can be fetched from it.
  const int16_t program = OpenProgramResources();
  ASSERT_GE(program, 0);
  Handle list = FetchResource(FourCC("STR#"), 14521);
  ASSERT_NE(list, nullptr);
  // Guarding takes in a handle the package did not make. Without it, the disposal below would
  // ignore the list as foreign.
  GuardChartHandle(list);
  EXPECT_TRUE(ChartHandleIsResource(list));
  DisposeChartHandle(list);
  EXPECT_FALSE(IsChartHandle(list));
  // Released: the next fetch reads it again from the file.
  Handle again = FetchResource(FourCC("STR#"), 14521);
  ASSERT_NE(again, nullptr);
  EXPECT_GT(HandleByteSize(again), 0);
  ReleaseResourceData(again);
  CloseResourceFile(program);
}

}  // namespace
