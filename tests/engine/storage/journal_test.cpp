#include "engine/storage/journal.h"

#include <cstdio>

#include "foundation/resources/data_segments.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "tests/engine/storage/storage_fixture.h"

using namespace storage;

namespace {

// Commits that were answered but never checkpointed, left in the journal by
// a close that writes nothing (as a killed process leaves them).
class JournalTest : public StorageTest {
 protected:
  void MakeUncheckpointed() {
    Create();
    a_ = AddValuePage(1);
    ASSERT_EQ(FlushCache(1), 0);
    ASSERT_EQ(SetValue(a_, 2), 0);
    b_ = AddValuePage(3);
    ASSERT_EQ(SetValue(a_, 4), 0);  // the last commit
    ASSERT_EQ(CloseDataStorage(true), 0);
    journal_ = Bytes("Base.QZD.QZW");
    ASSERT_GT(journal_.size(), size_t(kJournalHeaderSize));
  }
  PageAddress a_ = 0, b_ = 0;
  std::string journal_;
};

TEST_F(JournalTest, AnsweredCommitsAreReplayedAtOpen) {
  MakeUncheckpointed();
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 3);
  EXPECT_FALSE(LastRecovery().tailIgnored);
  EXPECT_EQ(ValueAt(a_), 4u);
  EXPECT_EQ(ValueAt(b_), 3u);
  ExpectSound();
  // Killed again before any checkpoint: the replayed pages were never
  // synced, so the journal still holds them and the same commits replay.
  ASSERT_EQ(CloseDataStorage(true), 0);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 3);
  EXPECT_FALSE(LastRecovery().damaged);
  EXPECT_EQ(ValueAt(a_), 4u);
  ExpectSound();
  // A clean close checkpoints: the journal is emptied behind a new salt and
  // its old frames are never replayed again.
  ASSERT_EQ(CloseDataStorage(false), 0);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 0);
  EXPECT_EQ(ValueAt(a_), 4u);
  EXPECT_EQ(ValueAt(b_), 3u);
  ExpectSound();
}

// Where each frame of a journal starts, from the frame layout.
std::vector<size_t> FrameStarts(const std::string& journal) {
  std::vector<size_t> starts;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(journal.data());
  for (size_t p = kJournalHeaderSize; p + kJournalFrameHeaderSize <= journal.size();) {
    starts.push_back(p);
    uint32_t flags = LoadLE32(bytes + p + 12);
    if (flags == 1) p += kJournalFrameHeaderSize;
    else if (flags == 2) p += kJournalFrameHeaderSize + 4 + ((LoadLE32(bytes + p + 20) + 3) & ~3u);
    else p += kJournalFrameHeaderSize + kPageSize;
  }
  return starts;
}

TEST_F(JournalTest, TornOrForeignTailIsIgnored) {
  MakeUncheckpointed();
  const std::string data = Bytes("Base.QZD");
  const size_t commitFrame = kJournalFrameHeaderSize;
  // The last commit: one change of page a, then its commit frame.
  const std::vector<size_t> starts = FrameStarts(journal_);
  ASSERT_GE(starts.size(), size_t(2));
  const size_t lastChange = starts[starts.size() - 2];
  ASSERT_EQ(LoadLE32(reinterpret_cast<const uint8_t*>(journal_.data()) + lastChange + 12), 2u);
  struct Case {
    const char* name;
    std::string journal;
    uint32_t a;  // value of page a after recovery
  } cases[] = {
      {"commit frame missing", journal_.substr(0, journal_.size() - commitFrame), 2},
      {"change frame torn", journal_.substr(0, lastChange + kJournalFrameHeaderSize + 6), 2},
      {"bit flipped in the last change",
       [&] { std::string j = journal_; j[lastChange + kJournalFrameHeaderSize + 6] ^= 4; return j; }(), 2},
      {"garbage appended", journal_ + std::string(9000, '\x5A'), 4},
  };
  for (const Case& c : cases) {
    sandbox_.WriteFile("C/Base.QZD", data);
    sandbox_.WriteFile("C/Base.QZD.QZW", c.journal);
    ASSERT_EQ(Open(), 0) << c.name;
    EXPECT_TRUE(LastRecovery().tailIgnored) << c.name;
    EXPECT_EQ(ValueAt(a_), c.a) << c.name;
    EXPECT_EQ(ValueAt(b_), 3u) << c.name;
    ExpectSound();
    ASSERT_EQ(CloseDataStorage(true), 0);
  }
}

// Commits made after a replay follow the journal's last complete commit,
// over the unfinished one a kill left: a second kill replays the old
// commits and the new ones, never the unfinished commit's frames.
TEST_F(JournalTest, CommitsAfterAReplayFollowTheReplayedOnes) {
  MakeUncheckpointed();
  // The last commit's change of page a (to 4) is there, its commit frame not.
  sandbox_.WriteFile("C/Base.QZD.QZW", journal_.substr(0, journal_.size() - kJournalFrameHeaderSize));
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 2);
  EXPECT_TRUE(LastRecovery().tailIgnored);
  EXPECT_EQ(ValueAt(a_), 2u);
  ASSERT_EQ(SetValue(b_, 6), 0);
  ASSERT_EQ(CloseDataStorage(true), 0);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 3);
  EXPECT_FALSE(LastRecovery().damaged);
  EXPECT_EQ(ValueAt(a_), 2u) << "the unfinished commit came back";
  EXPECT_EQ(ValueAt(b_), 6u);
  ASSERT_EQ(SetValue(a_, 5), 0);
  ASSERT_EQ(CloseDataStorage(true), 0);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 4);
  EXPECT_EQ(ValueAt(a_), 5u);
  EXPECT_EQ(ValueAt(b_), 6u);
  ExpectSound();
  ASSERT_EQ(CloseDataStorage(false), 0);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 0);
  EXPECT_EQ(ValueAt(a_), 5u);
  ExpectSound();
}

TEST_F(JournalTest, JournalOfAnotherDatabaseIsNotReplayed) {
  MakeUncheckpointed();
  const std::string ours = journal_;
  const std::string data = Bytes("Base.QZD");
  // Another database with the same history shape.
  Create("Other.QZD");
  AddValuePage(99);
  ASSERT_EQ(CloseDataStorage(true), 0);
  sandbox_.WriteFile("C/Base.QZD.QZW", Bytes("Other.QZD.QZW"));
  ASSERT_EQ(Open(), 0);
  EXPECT_TRUE(LastRecovery().journalIgnored);
  EXPECT_EQ(LastRecovery().pagesWritten, 0);
  EXPECT_EQ(ValueAt(a_), 1u) << "only the checkpointed state";
  ExpectSound();
  (void)ours;
}

// Damage is not a torn tail: a header that is not sound, or a frame broken
// before later complete commits. The open is refused with the journal and
// the data file unchanged; the repair setting keeps the journal aside whole
// and opens with the commits before the damage.
TEST_F(JournalTest, DamageRefusesTheOpenUntilRepairKeepsTheJournalAside) {
  MakeUncheckpointed();
  const std::string data = Bytes("Base.QZD");
  const size_t firstChange = kJournalHeaderSize + kJournalFrameHeaderSize;
  struct Case {
    const char* name;
    size_t at;           // byte flipped
    int32_t replayed;    // commits kept by the repair
    uint32_t a;          // page a afterwards
  } cases[] = {
      {"header magic", 1, 0, 1},
      {"header salt", 21, 0, 1},
      {"change of the first commit", firstChange + 6, 0, 1},
      {"frame header of the first commit", kJournalHeaderSize + 4, 0, 1},
  };
  for (const Case& c : cases) {
    std::string journal = journal_;
    journal[c.at] ^= 0x08;
    sandbox_.WriteFile("C/Base.QZD", data);
    sandbox_.WriteFile("C/Base.QZD.QZW", journal);
    std::remove(Posix("Base.QZD.QZW.damaged").c_str());
    EXPECT_EQ(Open(), kErrJournalDamaged) << c.name;
    EXPECT_FALSE(DataStorageOpen());
    EXPECT_TRUE(LastRecovery().damaged) << c.name;
    EXPECT_EQ(Bytes("Base.QZD.QZW"), journal) << c.name << ": the journal is left as it was";
    EXPECT_EQ(Bytes("Base.QZD"), data) << c.name;
    StorageOptions repair;
    repair.repairJournal = true;
    ASSERT_EQ(Open("Base.QZD", repair), 0) << c.name;
    EXPECT_EQ(LastRecovery().commitsReplayed, c.replayed) << c.name;
    EXPECT_TRUE(LastRecovery().movedAside) << c.name;
    EXPECT_EQ(Bytes("Base.QZD.QZW.damaged"), journal) << c.name << ": kept aside whole";
    EXPECT_EQ(ValueAt(a_), c.a) << c.name;
    ExpectSound();
    ASSERT_EQ(CloseDataStorage(false), 0);
    ASSERT_EQ(Open(), 0) << c.name << ": the new journal opens as any";
    ASSERT_EQ(CloseDataStorage(true), 0);
  }
}

// A journal the disk fails to read is neither a torn tail (its commits
// dropped as if never answered) nor damage (which a repair would move aside
// with them): the open fails with the disk's error and writes nothing, and
// once the disk reads again every answered commit is replayed. The reads
// fail from the one after the header: the journal read whole, then (for a
// disk that fails twice) the frames read again through the window.
TEST_F(JournalTest, AJournalTheDiskFailsToReadFailsTheOpenAndLosesNoCommit) {
  MakeUncheckpointed();
  const std::string data = Bytes("Base.QZD");
  for (int32_t failing : {2, 1000}) {
    FailFileCallsAtOpen("Base.QZD.QZW", false, qzerr::kIO, failing, 1);
    EXPECT_EQ(Open(), qzerr::kIO) << failing;
    EXPECT_FALSE(DataStorageOpen()) << failing;
    EXPECT_FALSE(LastRecovery().damaged) << failing;
    EXPECT_EQ(Bytes("Base.QZD"), data) << failing;
    EXPECT_EQ(Bytes("Base.QZD.QZW"), journal_) << failing;
  }
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 3);
  EXPECT_EQ(ValueAt(a_), 4u);
  EXPECT_EQ(ValueAt(b_), 3u);
  ExpectSound();
}

TEST_F(JournalTest, AJournalShorterThanItsHeaderHoldsNothingAndIsNotDamage) {
  MakeUncheckpointed();
  for (size_t size : {size_t(0), size_t(7)}) {
    sandbox_.WriteFile("C/Base.QZD.QZW", journal_.substr(0, size));
    ASSERT_EQ(Open(), 0) << size;
    EXPECT_TRUE(LastRecovery().journalIgnored);
    EXPECT_EQ(ValueAt(a_), 1u);
    ASSERT_EQ(CloseDataStorage(true), 0);
  }
}

TEST_F(StorageTest, CheckpointWritesPagesAndEmptiesTheJournal) {
  Create();
  PageAddress a = AddValuePage(8);
  EXPECT_GT(JournalBytes(), kJournalHeaderSize);
  EXPECT_EQ(UnsavedChanges, 1);
  EXPECT_EQ(FlushCache(0), 0);
  EXPECT_TRUE(FlushDue()) << "clear asks the flush process for a turn";
  OSErr err = 0;
  EXPECT_TRUE(CacheFlushTurn(&err));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(JournalBytes(), kJournalHeaderSize);
  EXPECT_EQ(UnsavedChanges, 0);
  EXPECT_EQ(CacheDirtyCount(), 0);
  ASSERT_EQ(CloseDataStorage(true), 0);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 0);
  EXPECT_EQ(ValueAt(a), 8u);
}

// A checkpoint keeps the journal's blocks for the next commits to overwrite.
// What the older generation left behind the new frames is never replayed:
// not after a kill, not when the new frames are cut short or the first of
// them torn, and an old frame is not taken for damage.
TEST_F(StorageTest, AKeptJournalReplaysOnlyItsOwnGeneration) {
  struct Case {
    const char* name;
    int32_t newCommits;   // after the checkpoint
    size_t cutFromEnd;    // bytes of the new frames lost (0: none)
    int32_t replayed;
    uint32_t a;           // page a afterwards
  } cases[] = {
      {"no commit since the checkpoint", 0, 0, 0, 5},
      {"one commit since", 1, 0, 1, 10},
      {"two commits since", 2, 0, 2, 11},
      {"the last commit's frame lost", 2, size_t(kJournalFrameHeaderSize), 1, 10},
  };
  for (const Case& c : cases) {
    Create();
    PageAddress a = AddValuePage(1);
    for (uint32_t v = 2; v <= 5; ++v) ASSERT_EQ(SetValue(a, v), 0);
    ASSERT_EQ(FlushCache(0), 0);
    OSErr err = 0;
    ASSERT_TRUE(CacheFlushTurn(&err)) << c.name;
    ASSERT_EQ(err, 0);
    const size_t kept = Bytes("Base.QZD.QZW").size();
    EXPECT_GT(kept, size_t(kJournalHeaderSize)) << c.name << ": the blocks are kept";
    for (int32_t k = 0; k < c.newCommits; ++k) ASSERT_EQ(SetValue(a, uint32_t(10 + k)), 0);
    const int32_t written = JournalBytes();
    ASSERT_EQ(CloseDataStorage(true), 0);
    std::string journal = Bytes("Base.QZD.QZW");
    ASSERT_EQ(journal.size(), kept) << c.name << ": overwritten in place";
    if (c.cutFromEnd) {
      // The new generation's last frame as a power cut may leave it: the old
      // generation's bytes still there.
      journal.replace(size_t(written) - c.cutFromEnd, c.cutFromEnd, std::string(c.cutFromEnd, '\x5A'));
      sandbox_.WriteFile("C/Base.QZD.QZW", journal);
    }
    ASSERT_EQ(Open(), 0) << c.name;
    EXPECT_EQ(LastRecovery().commitsReplayed, c.replayed) << c.name;
    EXPECT_FALSE(LastRecovery().damaged) << c.name;
    EXPECT_EQ(ValueAt(a), c.a) << c.name;
    ExpectSound();
    ASSERT_EQ(CloseDataStorage(false), 0);
    std::remove(Posix("Base.QZD").c_str());
    std::remove(Posix("Base.QZD.QZW").c_str());
  }
}

}  // namespace

namespace {

// A commit to a page that was committed before journals only the bytes it
// changed; replayed over either state the data file may hold (the one
// before those commits, or the one a checkpoint wrote before it was cut off
// ahead of emptying the journal), the page comes out as last committed.
TEST_F(JournalTest, ChangesReplayOverEveryStateTheFileMayHold) {
  struct Case {
    const char* name;
    bool checkpointWroteThePages;
  } cases[] = {{"file before the commits", false}, {"file after a checkpoint cut before its reset", true}};
  for (const Case& c : cases) {
    Create();
    PageAddress a = AddValuePage(1);
    ASSERT_EQ(FlushCache(1), 0);
    const int32_t before = JournalBytes();
    ASSERT_EQ(RunInCommitScope([&] {
                PinnedPage page;
                OSErr e = page.Pin(a, kPageOther);
                if (!e) e = page.Dirty();
                if (!e) {
                  StoreLE32(page.Data() + kPageHeaderSize, 2);
                  StoreLE32(page.Data() + 4000, 7);
                }
                return e;
              }),
              0);
    EXPECT_LT(JournalBytes() - before, 100) << c.name << ": a few bytes, not the page";
    ASSERT_EQ(SetValue(a, 4), 0);
    ASSERT_EQ(JournalSync(), 0);
    const std::string journal = Bytes("Base.QZD.QZW").substr(0, size_t(JournalBytes()));
    if (c.checkpointWroteThePages) {
      ASSERT_EQ(FlushCache(1), 0);
    }
    ASSERT_EQ(CloseDataStorage(true), 0);
    sandbox_.WriteFile("C/Base.QZD.QZW", journal);
    ASSERT_EQ(Open(), 0) << c.name;
    EXPECT_EQ(LastRecovery().commitsReplayed, 2) << c.name;
    EXPECT_EQ(ValueAt(a), 4u) << c.name;
    PinnedPage page;
    ASSERT_EQ(page.Pin(a, kPageOther), 0);
    EXPECT_EQ(LoadLE32(page.Data() + 4000), 7u) << c.name;
    page.Release();
    ExpectSound();
    ASSERT_EQ(CloseDataStorage(false), 0);
    std::remove(Posix("Base.QZD").c_str());
    std::remove(Posix("Base.QZD.QZW").c_str());
  }
}

// Past its first MiB the journal's file runs a step of zeros ahead of its
// frames; recovery replays every commit and stops at the zeros.
TEST_F(StorageTest, ALongJournalRunsAheadWithZerosAndReplaysWhole) {
  Create();
  std::vector<PageAddress> pages;
  for (uint32_t v = 1; v <= 140; ++v) pages.push_back(AddValuePage(v));  // new pages go whole
  ASSERT_EQ(SetValue(pages[0], 1000), 0);
  const int32_t frames = JournalBytes();
  ASSERT_GT(frames, 1 << 20);
  ASSERT_EQ(CloseDataStorage(true), 0);
  const std::string journal = Bytes("Base.QZD.QZW");
  EXPECT_EQ(journal.size(), size_t(2) << 20);
  EXPECT_EQ(journal.find_first_not_of('\0', size_t(frames)), std::string::npos);

  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 141);
  EXPECT_FALSE(LastRecovery().damaged);
  EXPECT_EQ(ValueAt(pages[0]), 1000u);
  EXPECT_EQ(ValueAt(pages[139]), 140u);
  ExpectSound();
}

// One commit longer than the journal's write buffer goes out in pieces
// before its commit frame; the one sync after it finds the file with its
// step of zeros ahead, and a kill before any checkpoint replays it whole.
TEST_F(StorageTest, ALongCommitWrittenInPiecesReplaysWhole) {
  Create();
  std::vector<PageAddress> pages;
  ASSERT_EQ(RunInCommitScope([&] {
              for (uint32_t v = 1; v <= 300; ++v) {
                PinnedPage page;
                if (OSErr e = page.New(kPageOther, 0)) return e;
                StoreLE32(page.Data() + kPageHeaderSize, v);
                pages.push_back(page.Address());
              }
              return OSErr(0);
            }),
            0);
  const int32_t frames = JournalBytes();
  ASSERT_GT(frames, 2 << 20);
  ASSERT_EQ(CloseDataStorage(true), 0);
  const std::string journal = Bytes("Base.QZD.QZW");
  EXPECT_EQ(journal.size(), size_t(frames / (1 << 20) + 1) << 20);
  EXPECT_EQ(journal.find_first_not_of('\0', size_t(frames)), std::string::npos);

  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 1);
  EXPECT_GE(LastRecovery().pagesWritten, 300);
  EXPECT_EQ(ValueAt(pages[0]), 1u);
  EXPECT_EQ(ValueAt(pages[299]), 300u);
  ExpectSound();
}

// A page image whose frame's checksum holds but whose own does not was
// appended damaged: the frames stop holding there. With a commit after it
// that is damage (the open refused, nothing written); as the last commit it
// is dropped as a torn one would be.
TEST_F(JournalTest, AnImageFailingItsOwnCheckStopsTheFramesThere) {
  MakeUncheckpointed();
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(ValueAt(a_), 4u);
  uint8_t page[kPageSize] = {};
  StampPageHeader(page, kPageOther, b_, DataIdentityLow());
  StoreLE32(page + kPageHeaderSize, 99);
  SealPage(page);
  page[kPageHeaderSize + 1] ^= 1;  // after the seal
  ASSERT_EQ(JournalAppendPage(b_, page), 0);
  ASSERT_EQ(JournalCommit(kSyncFull), 0);
  ASSERT_EQ(CloseDataStorage(true), 0);
  const std::string data = Bytes("Base.QZD");

  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LastRecovery().commitsReplayed, 3);
  EXPECT_TRUE(LastRecovery().tailIgnored);
  EXPECT_EQ(ValueAt(b_), 3u);
  ASSERT_EQ(SetValue(a_, 5), 0);  // follows the last sound commit
  ASSERT_EQ(CloseDataStorage(true), 0);

  sandbox_.WriteFile("C/Base.QZD", data);
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(JournalAppendPage(b_, page), 0);  // now followed by a sound commit
  ASSERT_EQ(JournalCommit(kSyncFull), 0);
  ASSERT_EQ(SetValue(a_, 6), 0);
  ASSERT_EQ(CloseDataStorage(true), 0);
  sandbox_.WriteFile("C/Base.QZD", data);
  const std::string journal = Bytes("Base.QZD.QZW");
  EXPECT_EQ(Open(), kErrJournalDamaged);
  EXPECT_TRUE(LastRecovery().damaged);
  EXPECT_FALSE(DataStorageOpen());
  EXPECT_EQ(Bytes("Base.QZD"), data);
  EXPECT_EQ(Bytes("Base.QZD.QZW"), journal);
}

}  // namespace
