// The flush before a close: a flush under way elsewhere is waited for, and
// the wait ends at the caller's limit with an error instead of a flush that
// wrote nothing.
#include "engine/structure/engine_host.h"
#include "foundation/resources/data_segments.h"
#include "platform/base/errors.h"
#include "platform/time/clock.h"
#include "tests/engine/storage/storage_fixture.h"

namespace {

// Each yield is a tick of the virtual clock; the flush under way (another
// process's) ends after `flushYields` of them, never when negative.
class FlushingHost : public EngineHost {
 public:
  void Yield() override {
    ++yields;
    AdvanceClock(16667);  // one tick, rounded up
    if (yields == flushYields) CacheFlushRunning = 0;
  }
  int32_t yields = 0;
  int32_t flushYields = -1;
};

class FlushCacheNowTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    UseVirtualClock(true);
    InstallEngineHost(&host_);
    Create();
    ASSERT_NE(AddValuePage(7), storage::PageAddress(0));
    ASSERT_NE(UnsavedChanges, 0);
  }
  void TearDown() override {
    CacheFlushRunning = 0;
    InstallEngineHost(nullptr);
    UseVirtualClock(false);
    StorageTest::TearDown();
  }
  FlushingHost host_;
};

TEST_F(FlushCacheNowTest, WaitsForAFlushUnderWayThenWritesEverything) {
  host_.flushYields = 3;
  CacheFlushRunning = 1;
  EXPECT_EQ(FlushCacheNow(60), 0);
  EXPECT_EQ(host_.yields, 3);
  EXPECT_EQ(UnsavedChanges, 0);
}

TEST_F(FlushCacheNowTest, AFlushThatOutlastsTheLimitIsAnError) {
  struct Case {
    int32_t limit;
    int32_t yields;  // the ticks waited
  } cases[] = {{60, 60}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    host_.yields = 0;
    CacheFlushRunning = 1;
    EXPECT_EQ(FlushCacheNow(c.limit), qzerr::kFileBusy);
    EXPECT_EQ(host_.yields, c.yields);
    EXPECT_NE(UnsavedChanges, 0);
  }
  CacheFlushRunning = 0;
  EXPECT_EQ(FlushCacheNow(0x7FFFFFFE), 0);
  EXPECT_EQ(UnsavedChanges, 0);
}

}  // namespace
