#include "engine/storage/page_cache.h"

#include <vector>

#include "engine/storage/cache_frames.h"
#include "engine/storage/journal.h"
#include "engine/storage/space_map.h"
#include "foundation/memory/private_heap.h"
#include "platform/testkit/test_sizes.h"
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

// A page kept at a higher priority outlasts a stream of other pages through
// a small cache, where a page at the plain priority does not.
TEST_F(StorageTest, PreferredPagesOutlastOthers) {
  StorageOptions options;
  options.cacheFrameLimit = 12;
  options.syncMode = kSyncNormal;
  Create("Base.QZD", options);
  std::vector<PageAddress> pages;
  for (uint32_t v = 0; v < 40; ++v) pages.push_back(AddValuePage(v));
  for (uint8_t priority : {uint8_t(0), uint8_t(10)}) {
    {
      PinnedPage hot;
      ASSERT_EQ(hot.Pin(pages[0], kPageOther), 0);
      hot.Prefer(priority);
    }
    for (uint32_t v = 10; v < 30; ++v) ASSERT_EQ(ValueAt(pages[v]), v);
    CacheCounters = {};
    ASSERT_EQ(ValueAt(pages[0]), 0u);
    EXPECT_EQ(CacheCounters.hits, priority ? 1u : 0u) << int(priority);
  }
}

// A reader's marks on a page last while its bytes stay as they are: another
// pin and a commit elsewhere keep them; a change (even a second one in a scope
// that already holds the page), a rollback and leaving the cache clear them.
TEST_F(StorageTest, PageMarksGoWheneverTheBytesMayChange) {
  StorageOptions options;
  options.cacheFrameLimit = 12;
  options.syncMode = kSyncNormal;
  Create("Base.QZD", options);
  const PageAddress page = AddValuePage(1), other = AddValuePage(2);
  auto marked = [&](uint8_t mark) {
    PinnedPage pin;
    EXPECT_EQ(pin.Pin(page, kPageOther), 0);
    return pin.Marked(mark);
  };
  auto mark = [&](uint8_t mark) {
    PinnedPage pin;
    ASSERT_EQ(pin.Pin(page, kPageOther), 0);
    pin.Mark(mark);
  };
  mark(0);
  mark(255);
  EXPECT_TRUE(marked(0) && marked(255));
  EXPECT_FALSE(marked(1) || marked(254));
  ASSERT_EQ(SetValue(other, 3), 0);
  EXPECT_TRUE(marked(255));

  ASSERT_EQ(SetValue(page, 4), 0);
  EXPECT_FALSE(marked(0) || marked(255));

  // Marked between two changes of one scope: the second change clears it.
  ASSERT_EQ(RunInCommitScope([&] {
              PinnedPage pin;
              if (OSErr e = pin.Pin(page, kPageOther)) return e;
              if (OSErr e = pin.Dirty()) return e;
              pin.Mark(7);
              if (OSErr e = pin.Dirty()) return e;
              EXPECT_FALSE(pin.Marked(7));
              return OSErr(0);
            }),
            0);

  // Marked on a change the scope then rolls back: the old bytes are unmarked.
  mark(9);
  EXPECT_NE(RunInCommitScope([&] {
              PinnedPage pin;
              if (OSErr e = pin.Pin(page, kPageOther)) return e;
              if (OSErr e = pin.Dirty()) return e;
              StoreLE32(pin.Data() + kPageHeaderSize, 5);
              pin.Mark(8);
              return OSErr(-1);
            }),
            0);
  EXPECT_EQ(ValueAt(page), 4u);
  EXPECT_FALSE(marked(8) || marked(9));

  // Read back from the file after leaving the cache: unmarked.
  mark(10);
  std::vector<PageAddress> pages;
  for (uint32_t v = 0; v < 30; ++v) pages.push_back(AddValuePage(v));
  for (PageAddress p : pages) ASSERT_NE(ValueAt(p), 0xFFFFFFFFu);
  ASSERT_LT(FindFrame(page), 0);
  EXPECT_FALSE(marked(10));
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

// A sequential scan past the pages it keeps reads ahead into frames that
// use the read's own buffer until the next read-ahead takes it back: pages
// held pinned meanwhile keep their bytes where the pins found them, a page
// changed and committed meanwhile keeps its change, and every page reads
// back whole.
TEST_F(StorageTest, ScanReadAheadKeepsPinnedAndChangedPagesWhole) {
  constexpr int32_t kFrames = 64, kPages = 400, kChanged = 262;
  StorageOptions options;
  options.cacheFrameLimit = kFrames;
  options.syncMode = kSyncNormal;
  Create("Base.QZD", options);
  std::vector<PageAddress> pages;
  std::vector<uint32_t> values;
  ASSERT_EQ(RunInCommitScope([&] {
              for (int32_t v = 0; v < kPages; ++v) {
                PinnedPage p;
                if (OSErr err = p.New(kPageRecord, 0)) return err;
                StoreLE32(p.Data() + kPageHeaderSize, uint32_t(v));
                pages.push_back(p.Address());
                values.push_back(uint32_t(v));
              }
              return OSErr(0);
            }),
            0);
  ASSERT_EQ(CloseDataStorage(false), 0);
  ASSERT_EQ(Open("Base.QZD", options), 0);
  auto scan = [&](int32_t pass) {
    // Every tenth page from 100 to 200 stays pinned until page 250.
    std::vector<PinnedPage> held(10);
    std::vector<const uint8_t*> heldBytes(10);
    for (int32_t v = 0; v < kPages; ++v) {
      PinnedPage p;
      ASSERT_EQ(p.Pin(pages[size_t(v)], kPageRecord), 0);
      ASSERT_EQ(LoadLE32(p.Data() + kPageHeaderSize), values[size_t(v)]) << pass << " " << v;
      if (pass == 1 && v >= 100 && v < 200 && v % 10 == 0) {
        size_t k = size_t(v - 100) / 10;
        ASSERT_EQ(held[k].Pin(pages[size_t(v)], kPageRecord), 0);
        heldBytes[k] = held[k].Data();
      }
      if (pass == 1 && v == 250) {
        for (size_t k = 0; k < held.size(); ++k) {
          EXPECT_EQ(LoadLE32(heldBytes[k] + kPageHeaderSize), uint32_t(100 + 10 * k));
          held[k].Release();
        }
      }
      if (pass == 1 && v == kChanged) {
        p.Release();
        ASSERT_EQ(RunInCommitScope([&] {
                    PinnedPage w;
                    OSErr err = w.Pin(pages[kChanged], kPageRecord);
                    if (!err) err = w.Dirty();
                    if (!err) StoreLE32(w.Data() + kPageHeaderSize, 5000u);
                    return err;
                  }),
                  0);
        values[kChanged] = 5000;
      }
      EXPECT_LE(CacheFrameCount(), kFrames);
    }
  };
  for (int32_t pass = 0; pass < 3; ++pass) scan(pass);
  ASSERT_EQ(CloseDataStorage(false), 0);
  ASSERT_EQ(Open("Base.QZD", options), 0);
  PinnedPage changed;
  ASSERT_EQ(changed.Pin(pages[kChanged], kPageRecord), 0);
  EXPECT_EQ(LoadLE32(changed.Data() + kPageHeaderSize), 5000u);
}

// A scope many times bigger than the cache: its pages spill to the journal
// and read back while it runs; committed, every page holds its new value
// (before and after the checkpoint, and from the journal alone after a
// kill); rolled back, every page is as it was, the pages it made are free
// again and nothing of it is left in the journal.
class SpillTest : public StorageTest {
 protected:
  static constexpr int32_t kFrames = 16;
  void Fill() {
    StorageOptions options;
    options.cacheFrameLimit = kFrames;
    options.syncMode = kSyncNormal;
    Create("Base.QZD", options);
    count_ = TestSize(300, 20000);
    for (int32_t v = 0; v < count_; ++v) old_.push_back(AddValuePage(uint32_t(v)));
    ASSERT_EQ(FlushCache(1), 0);
    freePages_ = SegmentFreePages(1);
  }
  // Changes every page to v + 1000000 and makes as many new pages, reading
  // everything back inside the scope.
  void BigScope() {
    ASSERT_EQ(BeginCommitScope(), 0);
    for (int32_t v = 0; v < count_; ++v) {
      PinnedPage p;
      ASSERT_EQ(p.Pin(old_[size_t(v)], kPageOther), 0);
      ASSERT_EQ(p.Dirty(), 0);
      StoreLE32(p.Data() + kPageHeaderSize, uint32_t(v + 1000000));
      PinnedPage n;
      ASSERT_EQ(n.New(kPageOther, 0), 0);
      StoreLE32(n.Data() + kPageHeaderSize, uint32_t(v + 2000000));
      made_.push_back(n.Address());
    }
    EXPECT_LE(CacheFrameCount(), kFrames + 2);
    for (int32_t v = 0; v < count_; ++v) {
      ASSERT_EQ(ValueAt(old_[size_t(v)]), uint32_t(v + 1000000));
      ASSERT_EQ(ValueAt(made_[size_t(v)]), uint32_t(v + 2000000));
    }
  }
  void ExpectNewValues() {
    for (int32_t v = 0; v < count_; ++v) {
      ASSERT_EQ(ValueAt(old_[size_t(v)]), uint32_t(v + 1000000));
      ASSERT_EQ(ValueAt(made_[size_t(v)]), uint32_t(v + 2000000));
    }
  }
  int32_t count_ = 0;
  int32_t freePages_ = 0;
  std::vector<PageAddress> old_, made_;
};

TEST_F(SpillTest, ScopeBiggerThanTheCacheCommits) {
  Fill();
  BigScope();
  ASSERT_EQ(CommitScope(), 0);
  ExpectNewValues();
  ExpectSound();
  ASSERT_EQ(FlushCache(1), 0);
  ExpectNewValues();
  ExpectSound();
  // Once more, then a kill before any checkpoint: the journal alone has it.
  ASSERT_EQ(BeginCommitScope(), 0);
  for (int32_t v = 0; v < count_; ++v) {
    PinnedPage p;
    ASSERT_EQ(p.Pin(made_[size_t(v)], kPageOther), 0);
    ASSERT_EQ(p.Dirty(), 0);
    StoreLE32(p.Data() + kPageHeaderSize, uint32_t(v + 3000000));
  }
  ASSERT_EQ(CommitScope(), 0);
  ASSERT_EQ(CloseDataStorage(true), 0);
  StorageOptions options;
  options.cacheFrameLimit = kFrames;
  ASSERT_EQ(Open("Base.QZD", options), 0);
  for (int32_t v = 0; v < count_; ++v) {
    ASSERT_EQ(ValueAt(old_[size_t(v)]), uint32_t(v + 1000000));
    ASSERT_EQ(ValueAt(made_[size_t(v)]), uint32_t(v + 3000000));
  }
  ExpectSound();
}

TEST_F(SpillTest, ScopeBiggerThanTheCacheRollsBackWhole) {
  Fill();
  const int32_t journal = JournalBytes();
  BigScope();
  EXPECT_GT(JournalBytes(), journal) << "the scope spilled";
  RollBackScope();
  EXPECT_EQ(JournalBytes(), journal);
  for (int32_t v = 0; v < count_; ++v) ASSERT_EQ(ValueAt(old_[size_t(v)]), uint32_t(v));
  EXPECT_EQ(SegmentFreePages(1), freePages_);
  ExpectSound();
  // What a kill leaves after a spilled scope is not replayed either.
  BigScope();
  ASSERT_EQ(CloseDataStorage(true), 0);
  ASSERT_EQ(Open(), 0);
  for (int32_t v = 0; v < count_; ++v) ASSERT_EQ(ValueAt(old_[size_t(v)]), uint32_t(v));
  EXPECT_EQ(SegmentFreePages(1), freePages_);
  ExpectSound();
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
