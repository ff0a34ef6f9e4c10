// A process streaming commits is killed at random points; every commit it
// was answered for must be there after reopening, and the storage sound.
#include <random>

#include "engine/storage/journal.h"
#include "tests/engine/crash_harness.h"
#include "tests/engine/storage/storage_fixture.h"

using namespace storage;

namespace {

constexpr int32_t kCommitCountSlot = kRootFirstFree;  // commits so far
constexpr int32_t kNewest = kRootFirstFree + 1; // head of the chain of pages

// One commit: a new page holding n and the previous head, roots updated;
// every third commit also rewrites the page before the head.
OSErr CommitNumber(uint32_t n) {
  return RunInCommitScope([n] {
    PageAddress previous = PageAddress(GetStorageRoot(kNewest));
    PinnedPage page;
    OSErr err = page.New(kPageOther, 0);
    if (err) return err;
    StoreLE32(page.Data() + kPageHeaderSize, n);
    StoreLE32(page.Data() + kPageHeaderSize + 4, uint32_t(previous));
    if (previous && n % 3 == 0) {
      PinnedPage old;
      err = old.Pin(previous, kPageOther);
      if (!err) err = old.Dirty();
      if (!err) StoreLE32(old.Data() + kPageHeaderSize + 8, n);
      if (err) return err;
    }
    err = SetStorageRoot(kCommitCountSlot, n);
    if (!err) err = SetStorageRoot(kNewest, uint32_t(page.Address()));
    return err;
  });
}

class CrashTest : public StorageTest {};

TEST_F(CrashTest, AcknowledgedCommitsSurviveTwentyKills) {
  Create();
  ASSERT_EQ(CloseDataStorage(false), 0);
  std::mt19937 random(20240611);
  uint32_t lastAcknowledged = 0;
  for (int round = 0; round < 20; ++round) {
    const uint32_t start = lastAcknowledged;
    crash::KilledRun run = crash::RunAndKill(
        [start](int fd) {
          FileSpec spec = Spec("Base.QZD");
          if (OpenDataStorage(&spec, {})) _exit(3);
          uint32_t n = GetStorageRoot(kCommitCountSlot);
          if (n < start) _exit(4);
          for (int k = 0; k < 40; ++k) {
            ++n;
            if (CommitNumber(n)) _exit(5);
            crash::Acknowledge(fd, n);
            if (n % 7 == 0 && Checkpoint()) _exit(6);
          }
        },
        int32_t(random() % 8), int32_t(random() % 4000));
    ASSERT_TRUE(run.killed || run.exitCode == 0) << "child failed with " << run.exitCode;
    if (!run.acknowledged.empty()) lastAcknowledged = run.acknowledged.back();

    ASSERT_EQ(Open(), 0) << "round " << round;
    uint32_t count = GetStorageRoot(kCommitCountSlot);
    ASSERT_GE(count, lastAcknowledged) << "round " << round;
    // The chain holds every number from count down to 1, each once.
    PageAddress at = PageAddress(GetStorageRoot(kNewest));
    for (uint32_t expected = count; expected >= 1; --expected) {
      PinnedPage page;
      ASSERT_EQ(page.Pin(at, kPageOther), 0) << "round " << round << ", number " << expected;
      ASSERT_EQ(LoadLE32(page.Data() + kPageHeaderSize), expected);
      at = PageAddress(LoadLE32(page.Data() + kPageHeaderSize + 4));
    }
    EXPECT_EQ(at, 0);
    ExpectSound();
    lastAcknowledged = count;
    // Alternate clean closes and abandoned ones, so rounds start both ways.
    ASSERT_EQ(CloseDataStorage(round % 2 == 1), 0);
  }
}

}  // namespace
