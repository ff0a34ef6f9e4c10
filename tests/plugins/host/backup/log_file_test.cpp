// The database log on a real data file: its header and records as bytes,
// reopening after a kill, refusing a foreign log, stopping and switching.
#include <sys/wait.h>
#include <unistd.h>

#include "tests/plugins/host/backup/log_fixture.h"

namespace {

TEST_F(LogFileTest, NewLogHasHeaderAndTableListThenCountsEveryRecord) {
  uint32_t number = DataLogNumber();
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  ASSERT_NE(LogFileRef, 0);
  std::string bytes = Log();
  LogFileHeader h = HeaderOf(bytes);
  EXPECT_EQ(h.reserved, 0u);
  EXPECT_EQ(h.logNumber, number + 1);
  EXPECT_EQ(DataLogNumber(), number + 1);
  EXPECT_EQ(h.identity, DataIdentity());
  EXPECT_NE(h.identity, 0u);
  RecordHead list = HeadAt(bytes, 36);
  EXPECT_EQ(list.marker, kLogRecordMarker);
  EXPECT_EQ(list.kind, kLogKindTableList);
  EXPECT_EQ(list.length, 0);
  // Table count 2, then People's name in its 32-byte field.
  auto p = reinterpret_cast<const uint8_t*>(bytes.data()) + 60;
  EXPECT_EQ(LoadBE16(p), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 3), p[2]).substr(0, 1), "T");
  EXPECT_FALSE(DataLogStopped());

  int32_t a = SaveNew(kNotes, Note(1));
  int32_t b = SaveNew(kNotes, Note(2));
  std::vector<uint8_t> changed = Note(22);
  ASSERT_EQ(SaveStoredForm(kNotes, &b, changed.data(), int32_t(changed.size())), 0);
  ASSERT_EQ(DeleteStoredRecord(kNotes, a), 0);

  bytes = Log();
  h = HeaderOf(bytes);
  EXPECT_EQ(h.recordCount, Count(bytes));
  EXPECT_EQ((uint64_t(h.lastCounterHigh) << 32) | h.lastCounterLow, DataCounter());
  EXPECT_EQ(h.firstCounterHigh, 0u);
  EXPECT_EQ(h.firstCounterLow, 0u);
  RecordHead last = HeadAt(bytes, h.lastRecordOffset);
  EXPECT_EQ(last.kind, kLogKindDeleted);
  EXPECT_EQ(last.record, a);
  EXPECT_EQ(last.table, kNotes);
  EXPECT_EQ(h.lastRecordOffset + 24, bytes.size());
  EXPECT_EQ(KindsAfterTableList(bytes), (std::vector<int>{1, 1, 3, 2}));
  // A saved record's data is its stored form, unchanged.
  EXPECT_NE(bytes.find(std::string(changed.begin(), changed.end())), std::string::npos);
}

TEST_F(LogFileTest, ReopenedAfterKillTakesTheLogBackAndAppends) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  SaveNew(kNotes, Note(1));
  SaveNew(kNotes, Note(2));
  uint64_t counter = DataCounter();
  // Killed: nothing is closed, the journal is left for recovery.
  LogFileHeader before = LogHeader;
  int16_t ref = LogFileRef;
  LogFileRef = 0;
  ASSERT_EQ(0, FSClose(ref));
  CloseData(true);
  ASSERT_EQ(CloseStructureFile(), 0);
  ASSERT_EQ(OpenBoth(), 0);

  EXPECT_EQ(DataCounter(), counter);
  ASSERT_EQ(LogOpenAtStart(), 0);
  ASSERT_NE(LogFileRef, 0);
  EXPECT_GT(LogHeader.recordCount, before.recordCount);
  SaveNew(kNotes, Note(3));
  std::string bytes = Log();
  LogFileHeader h = HeaderOf(bytes);
  EXPECT_EQ((uint64_t(h.lastCounterHigh) << 32) | h.lastCounterLow, DataCounter());
  EXPECT_EQ(KindsAfterTableList(bytes), (std::vector<int>{1, 1, 7, 1}));
  EXPECT_EQ(h.lastRecordOffset + 24 + HeadAt(bytes, h.lastRecordOffset).length, bytes.size());
}

// A change reaches the log inside its commit scope; the header names it
// once the scope committed. Killed after the commit but before the header
// was written, the reopened log takes the record in; killed before the
// commit, its bytes are cut off. Either way the log stays in use.
TEST_F(LogFileTest, AChangeIsInTheLogBeforeItsCommitAndAKillKeepsTheLog) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  SaveNew(kNotes, Note(1));
  auto kill = [&] {
    int16_t ref = LogFileRef;
    LogFileRef = 0;
    ASSERT_EQ(0, FSClose(ref));
    CloseData(true);
    ASSERT_EQ(CloseStructureFile(), 0);
    ASSERT_EQ(OpenBoth(), 0);
  };
  logging_.dropHeader = true;
  SaveNew(kNotes, Note(2));
  logging_.dropHeader = false;
  const LogFileHeader stale = HeaderOf(Log());
  const uint64_t counter = DataCounter();
  EXPECT_LT((uint64_t(stale.lastCounterHigh) << 32) | stale.lastCounterLow, counter);
  ASSERT_NO_FATAL_FAILURE(kill());
  ASSERT_EQ(LogOpenAtStart(), 0);
  ASSERT_NE(LogFileRef, 0);
  std::string bytes = Log();
  LogFileHeader h = HeaderOf(bytes);
  EXPECT_EQ((uint64_t(h.lastCounterHigh) << 32) | h.lastCounterLow, counter);
  EXPECT_EQ(KindsAfterTableList(bytes), (std::vector<int>{1, 1, 7}));

  // Killed before the commit: the record's bytes without a commit.
  const std::string whole = Log();
  const uint8_t data[3] = {1, 2, 3};
  LogWriteRecordInScope(kLogKindSaved, data, 3, kNotes, 0);
  EXPECT_GT(Log().size(), whole.size());
  ASSERT_NO_FATAL_FAILURE(kill());
  ASSERT_EQ(LogOpenAtStart(), 0);
  ASSERT_NE(LogFileRef, 0);
  SaveNew(kNotes, Note(3));
  bytes = Log();
  EXPECT_EQ(KindsAfterTableList(bytes), (std::vector<int>{1, 1, 7, 7, 1}));
  h = HeaderOf(bytes);
  EXPECT_EQ((uint64_t(h.lastCounterHigh) << 32) | h.lastCounterLow, DataCounter());
}

// The same with a real kill: a child process is killed (SIGKILL) right
// after its scope committed, before the log's header named the record.
TEST_F(LogFileTest, AServerKilledAfterACommitKeepsItsLog) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  SaveNew(kNotes, Note(1));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    logging_.killAtScopeEnd = true;
    SaveNew(kNotes, Note(2));
    _exit(3);  // not reached: the scope's end killed the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // This process takes the files over as they were left.
  int16_t ref = LogFileRef;
  LogFileRef = 0;
  ASSERT_EQ(0, FSClose(ref));
  CloseData(true);
  ASSERT_EQ(CloseStructureFile(), 0);
  ASSERT_EQ(OpenBoth(), 0);
  ASSERT_EQ(LogOpenAtStart(), 0);
  ASSERT_NE(LogFileRef, 0);
  const std::string bytes = Log();
  const LogFileHeader h = HeaderOf(bytes);
  EXPECT_EQ((uint64_t(h.lastCounterHigh) << 32) | h.lastCounterLow, DataCounter());
  EXPECT_EQ(KindsAfterTableList(bytes), (std::vector<int>{1, 1, 7}));
}

// A scope that rolls back leaves no record in the log.
TEST_F(LogFileTest, ARolledBackChangeLeavesNoRecord) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  SaveNew(kNotes, Note(1));
  const std::string before = Log();
  const uint8_t data[3] = {1, 2, 3};
  LogWriteRecordInScope(kLogKindSaved, data, 3, kNotes, 0);
  LogScopeEnded(false);
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(LogHeader.recordCount, HeaderOf(before).recordCount);
}

TEST_F(LogFileTest, TornTailIsCutOffAtReopen) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  SaveNew(kNotes, Note(1));
  std::string whole = Log();
  LogCloseQuietly();
  for (const std::string& tail : {std::string("\x04\x04\x99\x99partial"), std::string(3, 'x')}) {
    sandbox_.WriteFile("C/Base.QZL", whole + tail);
    ASSERT_EQ(LogOpenAtStart(), 0);
    ASSERT_NE(LogFileRef, 0);
    LogCloseQuietly();
    std::string bytes = Log();
    // The reopening appended its table list right after the last whole record.
    EXPECT_EQ(bytes.compare(36, whole.size() - 36, whole, 36, whole.size() - 36), 0);
    EXPECT_EQ(HeadAt(bytes, uint32_t(whole.size())).marker, kLogRecordMarker);
    EXPECT_EQ(HeadAt(bytes, uint32_t(whole.size())).kind, kLogKindTableList);
  }
  // A header naming a record past the end is refused.
  std::string bad = whole.substr(0, whole.size() - 10);
  sandbox_.WriteFile("C/Base.QZL", bad);
  EXPECT_NE(LogOpenAtStart(), 0);
  EXPECT_EQ(Log(), bad);
}

TEST_F(LogFileTest, ForeignOrStaleLogIsRefusedAndLeftUntouched) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  SaveNew(kNotes, Note(1));
  LogClose();
  // Patched at three places: identity, log number, a counter behind.
  for (int at : {28, 24, 12}) {
    std::string bytes = Log();
    std::string patched = bytes;
    patched[size_t(at) + 3] = char(patched[size_t(at) + 3] ^ 0x5A);
    sandbox_.WriteFile("C/Base.QZL", patched);
    // Refused, the chooser follows; choosing the same file is refused again
    // and leaves the stored path as it was.
    win::QueueFileDialogAnswer("C:\\Base.QZL", 1);
    EXPECT_NE(LogOpenAtStart(), 0) << at;
    EXPECT_EQ(LogFileRef, 0);
    EXPECT_EQ(Log(), patched);
    sandbox_.WriteFile("C/Base.QZL", bytes);
  }
  EXPECT_EQ(LogOpenAtStart(), 0);
  EXPECT_NE(LogFileRef, 0);
}

TEST_F(LogFileTest, StopWritesCloseRecordAndTheNextChangeRenewsIdentity) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  uint32_t identity = DataIdentity();
  StopLog();
  EXPECT_EQ(LogFileRef, 0);
  EXPECT_TRUE(DataLogStopped());
  std::string bytes = Log();
  EXPECT_EQ(HeadAt(bytes, HeaderOf(bytes).lastRecordOffset).kind, kLogKindClosed);
  SaveNew(kNotes, Note(1));
  EXPECT_NE(DataIdentity(), identity);
  EXPECT_EQ(Log(), bytes);
  // No stored path any more: nothing is opened.
  EXPECT_EQ(LogOpenAtStart(), 0);
  EXPECT_EQ(LogFileRef, 0);
}

TEST_F(LogFileTest, SwitchLeavesPreviousOpenUnderDotTwoAndStartsNextNumber) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  SaveNew(kNotes, Note(1));
  uint32_t number = DataLogNumber();
  int16_t previous = 0;
  ASSERT_EQ(SwitchToNewLogFile(&previous), 0);
  ASSERT_NE(previous, 0);
  EXPECT_NE(previous, LogFileRef);
  std::string old = Bytes("Base.QZL.2");
  EXPECT_EQ(KindsAfterTableList(old), (std::vector<int>{1}));
  EXPECT_EQ(HeaderOf(Log()).logNumber, number + 1);
  EXPECT_EQ(DataLogNumber(), number + 1);
  EXPECT_EQ(KindsAfterTableList(Log()), std::vector<int>{});
  ASSERT_EQ(0, FSClose(previous));
  // A previous log still there is never overwritten: the switch fails and
  // the log stays as it was.
  std::string current = Log();
  int16_t again = 0;
  EXPECT_EQ(SwitchToNewLogFile(&again), 1);
  EXPECT_EQ(again, 0);
  EXPECT_NE(LogFileRef, 0);
  EXPECT_EQ(Bytes("Base.QZL.2"), old);
  EXPECT_EQ(DataLogNumber(), number + 1);
  SaveNew(kNotes, Note(2));
  EXPECT_EQ(KindsAfterTableList(Log()), std::vector<int>{1});
  EXPECT_EQ(Log().compare(16, 16, current, 16, 16), 0);  // same log: creation counter, number, identity
  // The data reopened takes the new log, not the old one.
  LogCloseQuietly();
  EXPECT_EQ(LogOpenAtStart(), 0);
  EXPECT_NE(LogFileRef, 0);
  EXPECT_EQ(LogHeader.logNumber, number + 1);
}

TEST_F(LogFileTest, ChoosingAnotherLogClosesThePreviousWithItsOwnHeader) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  Str63 other = {9, 'O', 't', 'h', 'e', 'r', '.', 'Q', 'Z', 'L'};
  ASSERT_EQ(SelectLogFileByName(other), 0);
  std::string old = Log();
  LogFileHeader h = HeaderOf(old);
  EXPECT_EQ(h.recordCount, Count(old));
  EXPECT_EQ(HeadAt(old, h.lastRecordOffset).kind, kLogKindClosed);
  EXPECT_EQ(h.lastRecordOffset + 24, old.size());
  EXPECT_EQ(HeaderOf(Bytes("Other.QZL")).logNumber, h.logNumber + 1);
}

TEST_F(LogFileTest, FailedWriteLeavesNoTornRecord) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  SaveNew(kNotes, Note(1));
  std::string before = Log();
  // The head goes through, the data fails.
  FailFileCalls(LogFileRef, true, -34, 1, 1);
  SaveNew(kNotes, Note(2));
  EXPECT_EQ(Log(), before);
  SaveNew(kNotes, Note(3));
  std::string bytes = Log();
  EXPECT_EQ(HeaderOf(bytes).recordCount, Count(bytes));
  EXPECT_EQ(HeadAt(bytes, HeaderOf(bytes).lastRecordOffset).kind, kLogKindNewRecord);
  EXPECT_EQ(bytes.compare(36, before.size() - 36, before, 36, before.size() - 36), 0);
}

TEST_F(LogFileTest, FailedTableListWriteLeavesTheHeaderAsItWas) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  SaveNew(kNotes, Note(1));
  std::string before = Log();
  LogFileHeader kept = LogHeader;
  // The head goes through, the list fails.
  FailFileCalls(LogFileRef, true, -34, 1, 1);
  LogWriteTableList(false);
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(LogHeader.recordCount, kept.recordCount);
  EXPECT_EQ(LogHeader.lastRecordOffset, kept.lastRecordOffset);
  SaveNew(kNotes, Note(2));
  std::string bytes = Log();
  EXPECT_EQ(HeaderOf(bytes).recordCount, Count(bytes));
  EXPECT_EQ(HeaderOf(bytes).lastRecordOffset, before.size());
  EXPECT_EQ(HeadAt(bytes, HeaderOf(bytes).lastRecordOffset).kind, kLogKindNewRecord);
}

TEST_F(LogFileTest, NewLogRefusedOnceDataChangedAndEmptyNameCancels) {
  SaveNew(kNotes, Note(1));
  EXPECT_EQ(SelectLogFileByName(kLogName), kLogMayNotStart);
  EXPECT_EQ(LogFileRef, 0);
  Str255 empty{};
  EXPECT_EQ(SelectLogFileByName(empty), kLogChoiceCancelled);
}

}  // namespace
