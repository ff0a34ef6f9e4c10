// The log around a log backup: joining two logs, the temporary log, the
// fate of a sent log and the join after a failed backup, on small log files
// built here with the host's own codecs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/qzbackup/backup_log.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {
namespace {

// One record for MakeLog to write. With `tableList` set, the head claims length 0 while `data`
// still follows it, so a reader that trusts the head's length would stop short of those bytes.
struct Entry {
  uint8_t kind;
  std::string data;  // the head's length; a table list's bytes follow with length 0
  bool tableList = false;
};

// A log of `entries` from counter `first` to `last` of data `identity`.
std::string MakeLog(uint32_t identity, uint32_t first, uint32_t last, uint32_t number,
                    const std::vector<Entry>& entries) {
  // Room for the 36-byte header comes first; its contents are encoded last, once the offset of the
  // last record is known.
  std::string bytes(36, '\0');
  // With no entries the last-record offset stays at 36, the end of the header.
  uint32_t lastOffset = 36;
  for (const Entry& e : entries) {
    // Taken before the head is appended, so it points at the record's start. For "hello" then
    // "abc" it goes from 36 to 65, because the first record takes 24 + 5 = 29 bytes.
    lastOffset = uint32_t(bytes.size());
    LogRecordHead head;
    head.kind = e.kind;
    head.length = e.tableList ? 0 : int32_t(e.data.size());
    uint8_t h[24];
    EncodeLogRecordHead(head, h);
    bytes.append(reinterpret_cast<char*>(h), 24);
    bytes += e.data;
  }
  LogFileHeader header{uint32_t(entries.size()), 7, 0, last, 0, first, number, identity, lastOffset};
  EncodeLogHeader(header, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

// Reads the header from a file's whole contents; `bytes` must hold at least the 36 header bytes,
// which is not checked here.
LogFileHeader HeaderOf(const std::string& bytes) {
  LogFileHeader h{};
  DecodeLogHeader(reinterpret_cast<const uint8_t*>(bytes.data()), &h);
  return h;
}

// Each test builds its logs in the sandbox's C/db folder and runs the code under test on open
// references to them. `refs_` lists the references the fixture itself has to close; one that was
// closed, or handed to a run or the host, must be taken off with Forget.
class BackupLogTest : public SandboxTest {
 protected:
  // JoinLogs gets this buffer without a size, so it has to hold a full kLogCopyPiece.
  void SetUp() override { buffer_.resize(kLogCopyPiece); }
  void TearDown() override {
    for (int16_t ref : refs_) (void)FSClose(ref);
    if (run_) DisposeBackupRun(run_);
  }
  std::string Path(const std::string& name) { return sandbox_.Path("C/db/" + name); }
  std::string Read(const std::string& name) { return Sandbox::ReadFile(Path(name)); }
  // Builds a Pascal string, length byte first. The folder prefix takes 6 of the 255 characters,
  // which leaves 249 for `name`. A failed open fails the test but does not stop it.
  int16_t Open(const std::string& name) {
    Str255 path{};
    std::string windows = "C:\\db\\" + name;
    path[0] = uint8_t(windows.size());
    std::memcpy(path + 1, windows.data(), windows.size());
    int16_t ref = 0;
    EXPECT_EQ(OpenFileByName(path, 0, 3, &ref), 0) << name;
    refs_.push_back(ref);
    return ref;
  }
  void Forget(int16_t ref) { std::erase(refs_, ref); }
  // A run handed the log "Base.QZL.2" while the host writes "Base.QZL".
  BackupRun* MakeRun() {
    run_ = NewBackupRun();
    run_->fullBackup = 0;
    run_->logRef = Open("Base.QZL.2");
    // The reference now belongs to the run, so TearDown must not close it from the list as well.
    Forget(run_->logRef);
    const char name[] = "Base.QZL";
    run_->logName[0] = uint8_t(sizeof name - 1);
    std::memcpy(run_->logName + 1, name, sizeof name - 1);
    return run_;
  }

  std::vector<uint8_t> buffer_;
  std::vector<int16_t> refs_;
  BackupRun* run_ = nullptr;
};

TEST_F(BackupLogTest, JoinWritesOverAnEndMarkerOrAfterTheLastRecord) {
  struct Case {
    const char* name;
    Entry last;
    // Offset in A where B's first record must land. "hello" fills 36 to 65; a last record that is
    // written over gives 65, while a kept "abc" record adds 24 + 3 bytes and gives 92.
    uint32_t writeAt;
  };
  const std::vector<Case> cases = {
      // A table list at the end (kind 7, its 10 bytes not in its head) is written over.
      {"end marker", {7, "0123456789", true}, 36 + 29},
      {"kind 12", {12, "", true}, 36 + 29},
      // A saved record stays: B goes after its 3 data bytes.
      {"kept record", {3, "abc"}, 36 + 29 + 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string a = MakeLog(0xABCD, 10, 20, 4, {{3, "hello"}, c.last});
    const std::string b = MakeLog(0xABCD, 20, 33, 5, {{1, "wxyz"}, {2, "!?"}});
    sandbox_.WriteFile("C/db/A", a);
    sandbox_.WriteFile("C/db/B", b);
    int16_t ra = Open("A"), rb = Open("B");
    LogFileHeader joined{};
    ASSERT_EQ(JoinLogs(ra, rb, buffer_.data(), &joined), 0);
    const std::string out = Read("A");
    // Everything in A between the header and the join point is left as it was.
    EXPECT_EQ(out.substr(36, c.writeAt - 36), a.substr(36, c.writeAt - 36));
    EXPECT_EQ(out.substr(c.writeAt), b.substr(36));
    const LogFileHeader h = HeaderOf(out);
    // The two headers' counts are added, 2 + 2, even where A's last record was written over. The
    // first counter and log number stay A's, and the last counter becomes B's.
    EXPECT_EQ(h.recordCount, 4u);
    EXPECT_EQ(h.reserved, 7u);
    EXPECT_EQ(h.lastCounterLow, 33u);
    EXPECT_EQ(h.firstCounterLow, 10u);
    EXPECT_EQ(h.logNumber, 4u);
    // B's last record (at 64 in B) is now at writeAt + 28.
    EXPECT_EQ(h.lastRecordOffset, c.writeAt + 28);
    EXPECT_EQ(LoadBE32(reinterpret_cast<const uint8_t*>(out.data()) + h.lastRecordOffset), kLogRecordMarker);
    EXPECT_EQ(joined.lastRecordOffset, h.lastRecordOffset);
    EXPECT_EQ(Read("B"), b);
    (void)FSClose(ra);
    (void)FSClose(rb);
    // Both are closed already, and the next case opens new ones; left in the list they would be
    // closed a second time in TearDown.
    Forget(ra);
    Forget(rb);
  }
}

// A ends at counter 20, so B fits only with the same identity and a first counter of exactly 20:
// 21 leaves a gap and 19 overlaps. A refusal must leave both files byte for byte as they were.
TEST_F(BackupLogTest, LogsThatDoNotFollowEachOtherAreNotJoined) {
  struct Case {
    const char* name;
    uint32_t identity, first;
  };
  for (const Case& c : {Case{"another database", 0x1111, 20}, Case{"a gap", 0xABCD, 21}, Case{"an overlap", 0xABCD, 19}}) {
    SCOPED_TRACE(c.name);
    const std::string a = MakeLog(0xABCD, 10, 20, 4, {{3, "hello"}});
    const std::string b = MakeLog(c.identity, c.first, 33, 5, {{1, "wxyz"}});
    sandbox_.WriteFile("C/db/A", a);
    sandbox_.WriteFile("C/db/B", b);
    int16_t ra = Open("A"), rb = Open("B");
    EXPECT_EQ(JoinLogs(ra, rb, buffer_.data(), nullptr), kBackupNoLog);
    EXPECT_EQ(Read("A"), a);
    EXPECT_EQ(Read("B"), b);
    (void)FSClose(ra);
    (void)FSClose(rb);
    Forget(ra);
    Forget(rb);
  }
}

TEST_F(BackupLogTest, JoinRefusesALastRecordOutsideTheFile) {
  std::string a = MakeLog(0xABCD, 10, 20, 4, {{3, "hello"}});
  LogFileHeader h = HeaderOf(a);
  // The file is only 36 + 29 = 65 bytes long, so an offset of 5000 points past its end. The join
  // has to notice this before it writes anything to A.
  h.lastRecordOffset = 5000;
  EncodeLogHeader(h, reinterpret_cast<uint8_t*>(a.data()));
  const std::string b = MakeLog(0xABCD, 20, 33, 5, {{1, "wxyz"}});
  sandbox_.WriteFile("C/db/A", a);
  sandbox_.WriteFile("C/db/B", b);
  EXPECT_EQ(JoinLogs(Open("A"), Open("B"), buffer_.data(), nullptr), kBackupNoLog);
  EXPECT_EQ(Read("A"), a);
}

TEST_F(BackupLogTest, JoinCopiesALongLogInPieces) {
  // Longer than three buffers, so the copy has to loop and finish with a partial piece. A holds
  // just a kind 7 record at 36, which is written over, so afterwards A's records must equal B's
  // exactly.
  const std::string big(3 * kLogCopyPiece + 17, 'x');
  const std::string a = MakeLog(1, 10, 20, 4, {{7, "", true}});
  const std::string b = MakeLog(1, 20, 30, 5, {{3, big}});
  sandbox_.WriteFile("C/db/A", a);
  sandbox_.WriteFile("C/db/B", b);
  ASSERT_EQ(JoinLogs(Open("A"), Open("B"), buffer_.data(), nullptr), 0);
  EXPECT_EQ(Read("A").substr(36), b.substr(36));
}

TEST_F(BackupLogTest, WithoutATemporaryLogTheSentLogIsOnlyRenamed) {
  const std::string sent = MakeLog(1, 10, 20, 4, {{3, "hello"}});
  sandbox_.WriteFile("C/db/Base.QZL.2", sent);
  BackupRun* run = MakeRun();
  ASSERT_EQ(PrepareLogBackup(run), 0);
  EXPECT_EQ(Read("log.temp"), sent);
  EXPECT_EQ(Read("Base.QZL.2"), "");
  // The run's log name follows the rename.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(run->logName + 1), run->logName[0]), "log.temp");
}

TEST_F(BackupLogTest, ATemporaryLogTakesTheSentLogAndTheLiveLogIsNumberedAfterIt) {
  const std::string temp = MakeLog(1, 5, 10, 3, {{3, "old"}, {12, "", true}});
  const std::string sent = MakeLog(1, 10, 20, 4, {{3, "hello"}});
  sandbox_.WriteFile("C/db/log.temp", temp);
  sandbox_.WriteFile("C/db/Base.QZL.2", sent);
  BackupRun* run = MakeRun();
  // The live log exists here only as the header the host keeps in memory; PrepareLogBackup changes
  // it through the run's pointer.
  LogFileHeader live{0, 0, 0, 20, 0, 20, 5, 1, 36};
  run->hostLogHeader = &live;
  ASSERT_EQ(PrepareLogBackup(run), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("Base.QZL.2")));
  const std::string joined = Read("log.temp");
  // The first 27 bytes are the "old" record, 24 + 3; the kind 12 record behind it is written over
  // by the sent log.
  EXPECT_EQ(joined.substr(36), temp.substr(36, 27) + sent.substr(36));
  EXPECT_EQ(HeaderOf(joined).firstCounterLow, 5u);
  EXPECT_EQ(HeaderOf(joined).lastCounterLow, 20u);
  // The joined log keeps the temporary log's number 3, so the live log goes from 5 to 4 and the
  // numbers stay consecutive.
  EXPECT_EQ(live.logNumber, 4u);
  // The run reads the joined log from its start.
  int32_t length = 0;
  ASSERT_EQ(GetEOF(run->logRef, &length), 0);
  EXPECT_EQ(size_t(length), joined.size());
}

TEST_F(BackupLogTest, ATemporaryLogThatDoesNotFitFailsTheRunAndChangesNothing) {
  // Ends at counter 9 while the sent log starts at 10, so the two do not meet.
  const std::string temp = MakeLog(1, 5, 9, 3, {{3, "old"}});
  const std::string sent = MakeLog(1, 10, 20, 4, {{3, "hello"}});
  sandbox_.WriteFile("C/db/log.temp", temp);
  sandbox_.WriteFile("C/db/Base.QZL.2", sent);
  BackupRun* run = MakeRun();
  EXPECT_EQ(PrepareLogBackup(run), kBackupNoLog);
  EXPECT_EQ(run->state, kRunFailed);
  EXPECT_EQ(run->error, kBackupNoLog);
  EXPECT_EQ(Read("log.temp"), temp);
  EXPECT_EQ(Read("Base.QZL.2"), sent);
}

// The LgXX resource holds a big-endian 16-bit number. -1 deletes the log and stays -1; 0 or more
// renames the log to that number and stores the next one, so 41 gives a file "41" and leaves 42.
// Without the resource the log keeps its name.
TEST_F(BackupLogTest, ASentLogIsDeletedOrRenamedByLgXX) {
  struct Case {
    const char* name;
    int16_t fate;  // 0x7FFF: no resource
    const char* kept;
    int16_t after;
  };
  for (const Case& c : {Case{"deleted", -1, nullptr, -1}, Case{"renamed 0", 0, "0", 1},
                        Case{"renamed 41", 41, "41", 42}, Case{"no resource", 0x7FFF, "log.temp", 0}}) {
    SCOPED_TRACE(c.name);
    sandbox_.WriteFile("C/db/log.temp", MakeLog(1, 5, 10, 3, {{3, "old"}}));
    Str255 resName{};
    const char rn[] = "C:\\db\\Fates.rsr";
    resName[0] = uint8_t(sizeof rn - 1);
    std::memcpy(resName + 1, rn, sizeof rn - 1);
    // Each case needs a fresh resource file; otherwise the "no resource" case would still find the
    // 42 stored by the case before it.
    std::filesystem::remove(Path("Fates.rsr"));
    CreateResourceFile(resName);
    const int16_t file = OpenResourceFile(resName);
    ASSERT_GT(file, 0);
    if (c.fate != 0x7FFF) {
      Handle h = AllocHandle(2);
      StoreBE16(reinterpret_cast<uint8_t*>(*h), uint16_t(c.fate));
      AddResourceEntry(h, FourCC("LgXX"), kSentLogResourceId, reinterpret_cast<const uint8_t*>("\0"));
    }
    run_ = NewBackupRun();
    run_->logRef = Open("log.temp");
    Forget(run_->logRef);
    EXPECT_EQ(FinishSentLog(run_), 0);
    // The run must no longer hold the file once its fate is settled.
    EXPECT_EQ(run_->logRef, 0);
    if (c.kept) {
      EXPECT_TRUE(std::filesystem::exists(Path(c.kept)));
    }
    if (c.fate != 0x7FFF) {
      EXPECT_FALSE(std::filesystem::exists(Path("log.temp")));
      Handle h = FetchResource(FourCC("LgXX"), kSentLogResourceId);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(int16_t(LoadBE16(reinterpret_cast<const uint8_t*>(*h))), c.after);
    }
    CloseResourceFile(file);
    if (c.kept) std::filesystem::remove(Path(c.kept));
    DisposeBackupRun(run_);
    // Cleared so that TearDown does not dispose of the same run again.
    run_ = nullptr;
  }
}

// The sent log covers counters 5 to 20 and the live one 20 to 31, so they can be joined. The sent
// log's file takes over as the live log under the name "Base.QZL", and the host's reference and
// header are switched to it.
TEST_F(BackupLogTest, AFailedBackupJoinsTheLiveLogBehindTheSentOne) {
  const std::string temp = MakeLog(1, 5, 20, 3, {{3, "old"}, {3, "hello"}});
  const std::string live = MakeLog(1, 20, 31, 4, {{7, "LIST", true}, {1, "new"}});
  sandbox_.WriteFile("C/db/log.temp", temp);
  sandbox_.WriteFile("C/db/Base.QZL", live);
  run_ = NewBackupRun();
  run_->logRef = Open("log.temp");
  Forget(run_->logRef);
  int16_t hostRef = Open("Base.QZL");
  // The join replaces the value in `hostRef`, so the old reference must not stay in the list.
  Forget(hostRef);
  LogFileHeader hostHeader = HeaderOf(live);
  run_->hostLogRef = &hostRef;
  run_->hostLogHeader = &hostHeader;
  // Saved now because the run's own reference is 0 after the join.
  const int16_t joinedRef = run_->logRef;
  ASSERT_EQ(RejoinAfterFailedLogBackup(run_), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("log.temp")));
  const std::string joined = Read("Base.QZL");
  // Nothing is dropped: the sent log ends in a kept kind 3 record, and the live log's table list
  // is at its start, not at the end of the log being extended.
  EXPECT_EQ(joined.substr(36), temp.substr(36) + live.substr(36));
  EXPECT_EQ(hostRef, joinedRef);
  EXPECT_EQ(hostHeader.logNumber, 3u);
  EXPECT_EQ(hostHeader.lastCounterLow, 31u);
  EXPECT_EQ(hostHeader.firstCounterLow, 5u);
  int32_t mark = 0;
  ASSERT_EQ(GetFilePosition(hostRef, &mark), 0);
  // The host's file position has to be at the end, so that its next write at that position extends
  // the log instead of overwriting records.
  EXPECT_EQ(size_t(mark), joined.size());
  EXPECT_EQ(run_->logRef, 0);
  // The host variable now owns the joined file and the run has let go of it, so the fixture has to
  // close it.
  refs_.push_back(hostRef);
}

}  // namespace
}  // namespace qzbackup
