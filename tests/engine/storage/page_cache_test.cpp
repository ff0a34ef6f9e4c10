#include "engine/storage/page_cache.h"

#include <vector>

#include "engine/storage/journal.h"
#include "foundation/memory/private_heap.h"
#include "tests/engine/storage/storage_fixture.h"

using namespace storage;

namespace {

// More pages than frames: clean frames are evicted, dirty ones checkpointed
// first, and every page reads back; the counters see hits and misses.
TEST_F(StorageTest, SmallCacheEvictsAndCheckpointsWithoutLosingPages) {
  StorageOptions options;
  options.cacheFrameLimit = 12;
  options.syncMode = kSyncNormal;
  Create("Base.QZD", options);
  std::vector<PageAddress> pages;
  for (uint32_t v = 0; v < 40; ++v) pages.push_back(AddValuePage(v));
  EXPECT_LE(CacheFrameCount(), 12);
  CacheCounters = {};
  for (uint32_t v = 0; v < 40; ++v) ASSERT_EQ(ValueAt(pages[v]), v);
  EXPECT_EQ(CacheCounters.lookups, 40u);
  EXPECT_EQ(CacheCounters.kindLookups[kLookupOther], 40u);
  EXPECT_LT(CacheCounters.hits, 40u);
  ValueAt(pages[39]);
  EXPECT_EQ(CacheCounters.kindHits[kLookupOther], CacheCounters.hits);
  EXPECT_GT(CacheCounters.hits, 0u);
  ExpectSound();
}

TEST_F(StorageTest, CacheFullOfPinnedFramesIsAnErrorNotACrash) {
  StorageOptions options;
  options.cacheFrameLimit = 6;
  Create("Base.QZD", options);
  std::vector<PageAddress> pages;
  for (uint32_t v = 0; v < 8; ++v) pages.push_back(AddValuePage(v));
  std::vector<PinnedPage> pins(8);
  OSErr last = 0;
  for (size_t i = 0; i < pins.size() && !last; ++i) last = pins[i].Pin(pages[i], kPageOther);
  EXPECT_EQ(last, kErrCacheFull);
}

class CacheHeapTest : public StorageTest {
 protected:
  static constexpr int32_t kArea = 1 << 20;
  void SetUp() override {
    StorageTest::SetUp();
    area_.assign(kArea, 0);
    PrivateHeap = reinterpret_cast<Ptr>(area_.data());
    ASSERT_TRUE(HeapInit(kArea));
  }
  void TearDown() override {
    StorageTest::TearDown();
    HeapInstallCacheRelease(nullptr);
    PrivateHeap = nullptr;
    HeapInit(0);
  }
  std::vector<uint8_t> area_;
};

// The heap asks the cache for room: clean unpinned frames go, pinned ones and
// frames with uncommitted changes stay.
TEST_F(CacheHeapTest, HeapShortageTakesCleanFramesOnly) {
  Create();
  std::vector<PageAddress> pages;
  for (uint32_t v = 0; v < 30; ++v) pages.push_back(AddValuePage(v));
  ASSERT_EQ(FlushCache(1), 0);
  PinnedPage pinned;
  ASSERT_EQ(pinned.Pin(pages[0], kPageOther), 0);
  ASSERT_EQ(BeginCommitScope(), 0);
  {
    PinnedPage p;
    ASSERT_EQ(p.Pin(pages[1], kPageOther), 0);
    ASSERT_EQ(p.Dirty(), 0);
    StoreLE32(p.Data() + kPageHeaderSize, 777);
  }
  const int32_t before = CacheFrameCount();
  // More than the heap has left: the cache must give back what it can.
  Handle big = HeapNewHandleOpt(HeapFreeBytes() + 4 * kPageSize, 3);
  EXPECT_NE(big, nullptr);
  EXPECT_LT(CacheFrameCount(), before);
  EXPECT_EQ(LoadLE32(pinned.Data() + kPageHeaderSize), 0u);
  EXPECT_EQ(ValueAt(pages[1]), 777u) << "a frame of the open scope stays";
  if (big) HeapDisposeHandle(big);
  RollBackScope();
  EXPECT_EQ(ValueAt(pages[1]), 1u);
  CacheReleaseMemory(1 << 30);
  EXPECT_EQ(CacheFrameCount(), CachePinnedCount()) << "only pinned frames stay (the page and the head)";
}

}  // namespace
