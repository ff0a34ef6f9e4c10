#include "shell/system/database_cache.h"

#include <gtest/gtest.h>

#include "foundation/memory/private_heap.h"

namespace {

TEST(DatabaseCache, FreeTargetFollowsTheBufferSize) {
  struct Case { int32_t size, target; };
  const Case cases[] = {{1048576, 262144}, {8388608, 2180452}, {2097152, 524288},
                        {65536, 16384},    {2359296, 850321},  {kLargestCache, 7268174}};
  for (const Case& c : cases) EXPECT_EQ(CacheFreeTarget(c.size), c.target) << c.size;
}

TEST(DatabaseCache, SettingsAreHeldWithinBounds) {
  struct Case { int32_t setting, size; };
  const Case cases[] = {{0, 65536}, {-1, 65536}, {65537, 65536}, {10485760, 10485760},
                        {10487807, 10485760}, {INT32_MAX, kLargestCache}};
  for (const Case& c : cases) EXPECT_EQ(CacheSizeFromSetting(c.setting), c.size) << c.setting;
}

TEST(DatabaseCache, HeapIsLaidOverTheBufferAndKeptWhileInUse) {
  ASSERT_TRUE(SetUpDatabaseCache());
  EXPECT_EQ(CacheBufferSize, kDefaultCacheSize);
  EXPECT_EQ(CacheFreeSpaceTarget, CacheFreeTarget(kDefaultCacheSize));
  EXPECT_EQ(PurgeReserve, 65536);
  ASSERT_EQ(PrivateHeap, CacheBuffer + kCacheHeaderBytes);
  Handle block = HeapNewHandle(1000, 5);
  ASSERT_NE(block, nullptr);
  Ptr buffer = CacheBuffer;
  // A second set-up or a release while a block lives must not pull the heap
  // away from under it.
  ASSERT_TRUE(SetUpDatabaseCache());
  ReleaseDatabaseCache();
  EXPECT_EQ(CacheBuffer, buffer);
  EXPECT_EQ(HeapGetHandleSize(block), 1000);
  HeapDisposeHandle(block);
  ReleaseDatabaseCache();
  EXPECT_EQ(CacheBuffer, nullptr);
  EXPECT_EQ(PrivateHeap, nullptr);
}

}  // namespace
