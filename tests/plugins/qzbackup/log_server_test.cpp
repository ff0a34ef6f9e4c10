// The backup's link with the TCP/IP client side it carries, against
// qzlogserver's server side over a real loopback connection: the record's
// checks, the log in pieces, a damaged log dropped, an integrated one
// moving the record on. The server is pumped whenever the link yields.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "network/component/net_component_block.h"
#include "network/tcpclient/tcp_client.h"
#include "network/tcpclient/winsock_binding.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_served.h"
#include "plugins/qzbackup/backup_text.h"
#include "plugins/qzbackup/mirror_info.h"
#include "plugins/qzbackup/mirror_link.h"
#include "tests/plugins/qzbackup/mirror_fixture.h"
#include "tests/plugins/host/backup/log_fixture.h"
#include "tools/qzlogserver/log_server.h"

namespace qzbackup {
namespace {

logserver::LogServer* served = nullptr;

void PumpingHost(int16_t code, EntryParamBlock* block) {
  block->error = 0;
  if (code == EX_PROCESS_YIELD && served) {
    served->Pump();
    usleep(200);
  }
}

// The primary's log: database 0xD0 from counter 1000 to 2000, `size` bytes.
std::string PrimaryLog(size_t size) {
  std::string log(size, '\0');
  for (size_t i = 36; i < size; ++i) log[i] = char(i * 7);
  LogFileHeader h{1, 0, 0, 2000, 0, 1000, 3, 0xD0, 36};
  EncodeLogHeader(h, reinterpret_cast<uint8_t*>(log.data()));
  return log;
}

class LogServerTest : public SandboxTest {
 protected:
  void SetUp() override {
    SetSocketLayerAnyAddress(htonl(INADDR_LOOPBACK));
    server_ = std::make_unique<logserver::LogServer>([this](const std::vector<uint8_t>& log) {
      if (refusal_) return refusal_;
      integrated_.push_back(log);
      return int16_t(0);
    });
    served = server_.get();
    ASSERT_EQ(served->Start(0), 0);
    served->info = Fitting();
    ForgetComponentTable();
    SetBuiltInComponent(TcpClientEntry);
    SetNetworkTimeout(0);
    KeepBackupHost(PumpingHost, -1);
  }
  void TearDown() override {
    for (BackupRun* r : runs_) {
      if (r->logRef) (void)FSClose(r->logRef);
      r->logRef = 0;
      DisposeBackupRun(r);
    }
    ForgetComponentTable();
    server_->Stop();
    served = nullptr;
    KeepBackupHost(nullptr, -1);
    SetSocketLayerAnyAddress(0);
  }
  // What fits the run below: 50000 bytes of log and 100000 of data.
  static MirrorInfo Fitting() { return FittingMirror(); }
  // A log backup of `log` resolved to the server and checked.
  BackupRun* Run(const std::string& log) {
    BackupRun* run = NewBackupRun();
    runs_.push_back(run);
    run->fullBackup = 0;
    run->toDisk = 0;
    sandbox_.WriteFile("C/db/log" + std::to_string(runs_.size()), log);
    Str255 path{};
    SetPString(path, ("C:\\db\\log" + std::to_string(runs_.size())).c_str());
    EXPECT_EQ(OpenFileByName(path, 0, 1, &run->logRef), 0);
    run->logLength = 50000;
    run->dataLength = 100000;
    run->dataStamp = 42;
    const std::string address = "127.0.0.1:" + std::to_string(served->Port());
    run->mirrorAddressLength = int16_t(address.size());
    std::memcpy(run->mirrorAddress, address.data(), address.size());
    LoadComponents(run);
    EXPECT_EQ(run->componentIndex, 0);
    ResolveMirrorAddress(run);
    return run;
  }
  // Sends the run's log as the backup does: announced, confirmed, in pieces,
  // confirmed again.
  bool SendLog(BackupRun* run, int32_t size) {
    run->sourceRef = run->logRef;
    run->readPosition = 0;
    run->fileBytesLeft = size;
    SendMess(run, k_sendfiles, size);
    if (!ReadConfirm(run)) return false;
    while (run->fileBytesLeft > 0 && run->state != kRunFailed) SendPetitBout(run);
    return ReadConfirm(run);
  }
  std::unique_ptr<logserver::LogServer> server_;
  std::vector<std::vector<uint8_t>> integrated_;
  int16_t refusal_ = 0;  // what the server's integration answers
  std::vector<BackupRun*> runs_;
};

TEST_F(LogServerTest, TheServersRecordIsCheckedAsTheBackupChecksIt) {
  struct Case {
    const char* name;
    void (*change)(MirrorInfo*);
    int16_t result;
  };
  const Case cases[] = {
      {"fitting", [](MirrorInfo*) {}, 0},
      {"version 17", [](MirrorInfo* m) { m->version = 17; }, kMirrorNone},
      {"another database", [](MirrorInfo* m) { m->identity = 0xD1; }, kMirrorOtherDatabase},
      {"behind the log", [](MirrorInfo* m) { m->integratedLow = 999; }, kMirrorOtherDatabase},
      {"another data stamp", [](MirrorInfo* m) { m->dataStamp = 43; }, kMirrorOtherData},
      {"room equal to need", [](MirrorInfo* m) { --m->freeBytes; }, kMirrorNoRoom},
      {"no volume size", [](MirrorInfo* m) {
         --m->freeBytes;
         m->volumeKB = 0;
       }, kMirrorNoRoomUnknownVolume},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    served->info = Fitting();
    c.change(&served->info);
    BackupRun* run = Run(PrimaryLog(64));
    EXPECT_EQ(run->mirrorResult, c.result);
    EXPECT_EQ(run->connected, c.result == 0 ? 1 : 0);
    if (c.result == 0) {
      // The settings message reached the server: the log's length.
      EntryParamBlock yield{};
      for (int i = 0; i < 200 && served->lastAnnounced != 50000; ++i) PumpingHost(EX_PROCESS_YIELD, &yield);
      EXPECT_EQ(served->lastAnnounced, 50000);
    }
    DisconnectFromServer(run);
    for (int i = 0; i < 50; ++i) served->Pump();
  }
}

TEST_F(LogServerTest, ALogArrivesInPiecesAndMovesTheRecordOn) {
  const std::string log = PrimaryLog(10241);
  BackupRun* run = Run(log);
  ASSERT_EQ(run->mirrorResult, 0);
  ASSERT_TRUE(SendLog(run, int32_t(log.size())));
  ASSERT_EQ(integrated_.size(), 1u);
  EXPECT_EQ(std::string(integrated_[0].begin(), integrated_[0].end()), log);
  EXPECT_EQ(served->logsIntegrated, 1);
  // The server now holds the database up to the log's end.
  EXPECT_EQ(served->info.identity, 0xD0u);
  EXPECT_EQ(served->info.integratedLow, 2000u);
  DisconnectFromServer(run);
}

// A method's log backup (request 23): the log goes to the server to its
// end; the reply and the run say whether the server took it, and the link
// is closed either way.
TEST_F(LogServerTest, ALogBackupRequestSendsTheWholeLogAndTellsWhetherItWasTaken) {
  struct Case {
    const char* name;
    int16_t refusal;
    bool taken;
  } cases[] = {{"taken", 0, true}, {"not integrated", 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    refusal_ = c.refusal;
    integrated_.clear();
    served->info = Fitting();
    const std::string log = PrimaryLog(25000);
    BackupRun* run = Run(log);
    ASSERT_EQ(run->mirrorResult, 0);
    Handle request = BuildRequest(23, 0, nullptr, nullptr);
    ASSERT_NE(request, nullptr);
    ConvertRequest(23, reinterpret_cast<uint8_t*>(*request), HandleByteSize(request));
    Handle reply = nullptr;
    EXPECT_TRUE(ServeBackupRequest(run, request, &reply));
    FreeHandle(request);
    ASSERT_NE(reply, nullptr);
    ConvertReply(23, reinterpret_cast<uint8_t*>(*reply), HandleByteSize(reply));
    int32_t result = 0;
    std::memcpy(&result, *reply, 4);
    EXPECT_EQ((*reply)[4], c.taken ? 1 : 0);
    EXPECT_EQ(result, c.taken ? 0 : kLogNotTaken);
    FreeHandle(reply);
    EXPECT_EQ(run->state, c.taken ? kRunGoing : kRunFailed);
    EXPECT_EQ(run->connected, 0);
    EXPECT_EQ(run->bytesLeft, 0);
    if (c.taken) {
      ASSERT_EQ(integrated_.size(), 1u);
      EXPECT_EQ(std::string(integrated_[0].begin(), integrated_[0].end()), log);
    } else {
      EXPECT_TRUE(integrated_.empty());
    }
    for (int i = 0; i < 50; ++i) served->Pump();
  }
}

// A client's window drives the same log backup step by step: 18 starts
// the sending, every 22 sends a piece, and the one that sends the last
// reads the server's answer and closes the link.
TEST_F(LogServerTest, StepRequestsSendTheLogPieceByPiece) {
  const std::string log = PrimaryLog(25000);
  BackupRun* run = Run(log);
  ASSERT_EQ(run->mirrorResult, 0);
  auto serve = [run](int16_t kind) {
    Handle request = BuildRequest(kind, 0, nullptr, nullptr);
    ConvertRequest(kind, reinterpret_cast<uint8_t*>(*request), HandleByteSize(request));
    Handle reply = nullptr;
    EXPECT_FALSE(ServeBackupRequest(run, request, &reply));
    FreeHandle(request);
    int32_t result = -99999;
    if (reply != nullptr) {
      ConvertReply(kind, reinterpret_cast<uint8_t*>(*reply), HandleByteSize(reply));
      std::memcpy(&result, *reply, 4);
      FreeHandle(reply);
    }
    return result;
  };
  EXPECT_EQ(serve(18), 0);
  EXPECT_EQ(run->state, kRunGoing);
  EXPECT_EQ(run->bytesLeft, 25000);
  std::vector<int32_t> phases;
  for (int i = 0; i < 10 && run->connected; ++i) phases.push_back(serve(22));
  // Three pieces (10240, 10240, 4520 bytes): the third is the last.
  EXPECT_EQ(phases, (std::vector<int32_t>{4, 4, 5}));
  EXPECT_EQ(run->state, kRunGoing);
  ASSERT_EQ(integrated_.size(), 1u);
  EXPECT_EQ(std::string(integrated_[0].begin(), integrated_[0].end()), log);
  EXPECT_EQ(serve(22), 5);  // nothing more is sent
  EXPECT_EQ(served->logsIntegrated, 1);
}

TEST_F(LogServerTest, ALogWithABadCheckByteIsDroppedAndTheMirrorUntouched) {
  const std::string log = PrimaryLog(100);
  BackupRun* run = Run(log);
  ASSERT_EQ(run->mirrorResult, 0);
  SendMess(run, k_sendfiles, 5);
  ASSERT_TRUE(ReadConfirm(run));
  uint8_t piece[6] = {1, 2, 3, 4, 5, 1};  // the check byte of 01..05 is 00
  NetComponentBlock* b = run->ncBlock;
  b->buffer = piece;
  b->length = 6;
  b->activity = 1;
  NcCall(c_Write, run);
  EXPECT_EQ(b->result, 0);
  EXPECT_FALSE(ReadConfirm(run));
  EXPECT_TRUE(integrated_.empty());
  EXPECT_EQ(served->logsDropped, 1);
  EXPECT_EQ(served->info.integratedLow, 1000u);
  DisconnectFromServer(run);
}

}  // namespace
}  // namespace qzbackup

namespace {

// The mirror: the data file as it was when the log began (what a restored
// backup holds), then the primary's log replayed into it as the log server
// does.
class MirrorReplayTest : public LogFileTest {
 protected:
  // Closes the data, keeps or puts back its files (the data file and the
  // page seals beside it, as a restored set holds them), opens it again.
  using Files = std::vector<std::pair<std::string, std::string>>;
  void ReopenData(Files* keep, const Files* putBack) {
    CloseData(false);
    if (keep) {
      keep->clear();
      for (const char* name : {"Base.QZD", "Base.QZD.QZG"})
        if (access(sandbox_.Path(std::string("C/") + name).c_str(), F_OK) == 0) keep->emplace_back(name, Bytes(name));
    }
    if (putBack)
      for (const auto& [name, bytes] : *putBack) sandbox_.WriteFile("C/" + name, bytes);
    FileSpec data = Spec("Base.QZD");
    ASSERT_EQ(storage::OpenDataStorage(&data, Options()), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
  }
};

TEST_F(MirrorReplayTest, TheMirrorAnswersTheSameRecordsAsThePrimary) {
  Files mirror;
  ASSERT_NO_FATAL_FAILURE(ReopenData(&mirror, nullptr));
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  const int32_t kept = SaveNew(kNotes, Note(1));
  const int32_t added = SaveNew(kNotes, Note(2));
  const int32_t gone = SaveNew(kNotes, Note(3));
  std::vector<uint8_t> changed = Note(11);
  int32_t at = kept;
  ASSERT_EQ(SaveStoredForm(kNotes, &at, changed.data(), int32_t(changed.size())), 0);
  ASSERT_EQ(DeleteStoredRecord(kNotes, gone), 0);
  const std::string log = Log();
  LogCloseQuietly();

  ASSERT_NO_FATAL_FAILURE(ReopenData(nullptr, &mirror));
  OSErr err = 0;
  Load(kNotes, kept, &err);
  ASSERT_NE(err, 0);  // the mirror is behind the primary
  EXPECT_EQ(logserver::ReplayLog(std::vector<uint8_t>(log.begin(), log.end())), 0);
  EXPECT_EQ(Load(kNotes, kept), changed);
  EXPECT_EQ(Load(kNotes, added), Note(2));
  err = 0;
  Load(kNotes, gone, &err);
  EXPECT_NE(err, 0);
  ExpectVerified();
}

TEST_F(MirrorReplayTest, ALogThatRunsPastItsEndIsRefusedWhole) {
  Files mirror;
  ASSERT_NO_FATAL_FAILURE(ReopenData(&mirror, nullptr));
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  const int32_t first = SaveNew(kNotes, Note(1));
  SaveNew(kNotes, Note(2));
  const std::string log = Log();
  LogCloseQuietly();
  ASSERT_NO_FATAL_FAILURE(ReopenData(nullptr, &mirror));
  struct Case {
    const char* name;
    size_t cut;   // bytes taken off the end
    size_t head;  // bytes of a further head put after it
  };
  for (const Case& c : {Case{"a record's data cut short", 3, 0}, Case{"a head cut short", 0, 10},
                        Case{"no whole header", log.size() - 3, 0}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes(log.begin(), log.end() - ptrdiff_t(c.cut));
    bytes.insert(bytes.end(), c.head, 0x04);
    EXPECT_EQ(logserver::ReplayLog(bytes), -39);
    // The records before the damage were not replayed either.
    OSErr err = 0;
    Load(kNotes, first, &err);
    EXPECT_NE(err, 0);
  }
  EXPECT_EQ(logserver::ReplayLog(std::vector<uint8_t>(log.begin(), log.end())), 0);
  EXPECT_EQ(Load(kNotes, first), Note(1));
}

// The program itself on a mirror folder: the primary's files as they were
// when its log began, a log backup's link sending it the log, the program
// replaying it into its mirror; the mirror then answers the same records.
TEST_F(MirrorReplayTest, TheProgramKeepsItsMirrorCurrent) {
  Files mirror;
  ASSERT_NO_FATAL_FAILURE(ReopenData(&mirror, nullptr));
  ASSERT_EQ(CloseStructureFile(), 0);
  mirror.emplace_back("Base.QZB", Bytes("Base.QZB"));
  FileSpec structure = Spec("Base.QZB");
  ASSERT_EQ(OpenStructureFile(&structure), 0);
  for (const auto& [name, bytes] : mirror) sandbox_.WriteFile("mirror/" + name, bytes);
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  const int32_t first = SaveNew(kNotes, Note(1));
  const int32_t second = SaveNew(kNotes, Note(2));
  ASSERT_EQ(DeleteStoredRecord(kNotes, first), 0);
  uint16_t stamp = 0;
  std::memcpy(&stamp, *DataDirectory + 12, 2);
  const std::string log = Log();
  LogCloseQuietly();

  // The program, on any free port; it says which.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string folder = sandbox_.Path("mirror");
  std::vector<std::string> args = {QZLOGSERVER_PATH, "-p", "0", folder, "Base"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, QZLOGSERVER_PATH, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  FILE* said = fdopen(out[0], "r");
  char line[128] = {};
  unsigned port = 0;
  if (std::fgets(line, sizeof line, said)) std::sscanf(line, "qzlogserver: listening on port %u", &port);
  ASSERT_NE(port, 0u) << line;

  // The backup's side: the record checked, the log sent and confirmed.
  SetSocketLayerAnyAddress(htonl(INADDR_LOOPBACK));
  qzbackup::KeepBackupHost([](int16_t, EntryParamBlock* b) { b->error = 0; usleep(500); }, -1);
  qzbackup::ForgetComponentTable();
  qzbackup::BackupRun* run = qzbackup::NewBackupRun();
  run->fullBackup = 0;
  run->toDisk = 0;
  sandbox_.WriteFile("C/sent.QZL", log);
  Str255 path{};
  qzbackup::SetPString(path, "C:\\sent.QZL");
  ASSERT_EQ(OpenFileByName(path, 0, 1, &run->logRef), 0);
  run->logLength = int32_t(log.size());
  run->dataStamp = stamp;
  const std::string address = "127.0.0.1:" + std::to_string(port);
  run->mirrorAddressLength = int16_t(address.size());
  std::memcpy(run->mirrorAddress, address.data(), address.size());
  qzbackup::LoadComponents(run);
  qzbackup::ResolveMirrorAddress(run);
  EXPECT_EQ(run->mirrorResult, 0);
  EXPECT_EQ(run->connected, 1);
  run->sourceRef = run->logRef;
  run->fileBytesLeft = int64_t(log.size());
  qzbackup::SendMess(run, qzbackup::k_sendfiles, int32_t(log.size()));
  EXPECT_TRUE(qzbackup::ReadConfirm(run));
  while (run->fileBytesLeft > 0 && run->state != qzbackup::kRunFailed) qzbackup::SendPetitBout(run);
  EXPECT_TRUE(qzbackup::ReadConfirm(run));
  qzbackup::DisconnectFromServer(run);
  (void)FSClose(run->logRef);
  run->logRef = 0;
  qzbackup::DisposeBackupRun(run);
  qzbackup::ForgetComponentTable();
  qzbackup::KeepBackupHost(nullptr, -1);
  SetSocketLayerAnyAddress(0);

  kill(child, SIGTERM);
  int status = -1;
  waitpid(child, &status, 0);
  std::string report;
  while (std::fgets(line, sizeof line, said)) report += line;
  std::fclose(said);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
  EXPECT_NE(report.find("1 logs integrated, 0 dropped"), std::string::npos) << report;

  // The mirror's data, opened here: the primary's records.
  CloseData(false);
  for (const char* name : {"Base.QZD", "Base.QZD.QZG"}) {
    const std::string kept = Sandbox::ReadFile(sandbox_.Path(std::string("mirror/") + name));
    if (!kept.empty()) sandbox_.WriteFile(std::string("C/") + name, kept);
  }
  FileSpec data = Spec("Base.QZD");
  ASSERT_EQ(storage::OpenDataStorage(&data, Options()), 0);
  ASSERT_EQ(OpenDataDirectory(), 0);
  EXPECT_EQ(Load(kNotes, second), Note(2));
  OSErr err = 0;
  Load(kNotes, first, &err);
  EXPECT_NE(err, 0);
}

}  // namespace
