#include "engine/storage/journal.h"

#include "foundation/resources/data_segments.h"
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
  EXPECT_EQ(Bytes("Base.QZD.QZW").size(), size_t(kJournalHeaderSize)) << "emptied after replay";
}

TEST_F(JournalTest, TornOrForeignTailIsIgnored) {
  MakeUncheckpointed();
  const std::string data = Bytes("Base.QZD");
  const size_t commitFrame = kJournalFrameHeaderSize;
  const size_t lastCommitSize = kJournalFrameHeaderSize + kPageSize + commitFrame;
  struct Case {
    const char* name;
    std::string journal;
    uint32_t a;  // value of page a after recovery
  } cases[] = {
      {"commit frame missing", journal_.substr(0, journal_.size() - commitFrame), 2},
      {"page frame torn", journal_.substr(0, journal_.size() - lastCommitSize + 3000), 2},
      {"bit flipped in the last image",
       [&] { std::string j = journal_; j[j.size() - commitFrame - 100] ^= 4; return j; }(), 2},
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

}  // namespace
