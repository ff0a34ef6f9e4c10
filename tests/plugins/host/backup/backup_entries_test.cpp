// Backups through a stub of the backup package's entry: the host's full and
// log backup processes, the package's own backup, the suspension around a
// copy of the files and the log codes of the call-back.
#include <cstring>

#include "foundation/text/extended80.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "network/lifetime/server_shutdown.h"
#include "plugins/host/backup/backup_run.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/package_loader.h"
#include "engine/engine.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "platform/gfx/color.h"
#include "platform/gfx/surface.h"
#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/testkit/golden_images.h"
#include "platform/rsrc/resource_files.h"
#include "platform/qd/regions.h"
#include "tests/foundation/text/dialog_fake_shell.h"
#include "tests/plugins/host/backup/log_fixture.h"

namespace {

// What the stub saw of the block and of the host while it ran.
struct Seen {
  int calls = 0;
  uint8_t full = 0xFF;
  int16_t logRef = 0;
  std::string logName;
  std::string dataName;
  intptr_t backupState = -1;
  int16_t version = 0;
  bool logOpenInside = false;
} seen;

void StubBackupEntry(void* files, HostEntryProc host) {
  auto f = static_cast<const uint8_t*>(files);
  auto* block = reinterpret_cast<const BackupEntryBlock*>(f - offsetof(BackupEntryBlock, files));
  ++seen.calls;
  seen.full = f[kBackupIsFull];
  seen.logRef = int16_t(LoadLE16(f + kBackupLogRef));
  seen.logName.assign(reinterpret_cast<const char*>(f + kBackupLogName + 1), f[kBackupLogName]);
  seen.dataName.assign(reinterpret_cast<const char*>(f + kBackupDataName + 1), f[kBackupDataName]);
  seen.version = block->version;
  seen.logOpenInside = *block->logFileRefAddress != 0;
  EntryParamBlock b{};
  host(EX_BACKUP_STATE, &b);
  seen.backupState = b.long1;
}

bool stopWorkers = false;
bool holdTransaction = false;

void IdleWorker() {
  CurrentProcessContext->creatorWaits = 0;
  while (!stopWorkers) Yield();
  EndProcess(int16_t(-currentProcess));
}

void TransactionWorker() {
  CurrentProcessContext->creatorWaits = 0;
  ASSERT_EQ(0, StartTransaction());
  while (holdTransaction && !stopWorkers) Yield();
  ASSERT_EQ(0, ValidateTransaction());
  while (!stopWorkers) Yield();
  EndProcess(int16_t(-currentProcess));
}

// The engine sees the scheduler's processes.
class SchedulingHost : public LoggingHost {
 public:
  int16_t CurrentProcess() override { return currentProcess ? currentProcess : 1; }
  void Yield() override { ::Yield(); }
  bool BackupRunning() override { return BackupRunningFlag != 0; }
  void LogEvent(int16_t, const char* text) override { events.push_back(text); }
  std::vector<std::string> events;
};

int32_t clientAnswer = 0;
int32_t clientType = 0;
void ClientRequest() {
  CurrentProcessContext->creatorWaits = 0;
  clientAnswer = StartBackupForClient(clientType);
  while (!stopWorkers) Yield();
  EndProcess(int16_t(-currentProcess));
}

class BackupEntriesTest : public LogFileTest {
 protected:
  void SetUp() override {
    LogFileTest::SetUp();
    InstallEngineHost(&scheduling_);
    seen = Seen{};
    stopWorkers = false;
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    PackageBackupEntry = StubBackupEntry;
    ASSERT_EQ(SelectLogFileByName(kLogName), 0);
    SaveNew(kNotes, Note(1));
  }
  void TearDown() override {
    stopWorkers = true;
    holdTransaction = false;
    for (int i = 0; i < 8; ++i) SchedulerPass(0);
    DisposeProcessTable();
    ResetSchedulerState();
    PackageBackupEntry = nullptr;
    BackupRunningFlag = 0;
    LogFileTest::TearDown();
  }
  // A change in the cache whose pages then cannot be written: the next
  // cache flush fails with -36. Cleared by FailCheckpoints(false).
  void FailCheckpoints(bool on) {
    if (on) SaveNew(kNotes, Note(9));
    for (int16_t segment = 1; segment <= storage::StorageSegmentCount(); ++segment)
      FailFileCalls(storage::SegmentRefNum(segment), true, qzerr::kIO, on ? 1 << 20 : 0);
  }
  EntryParamBlock* Send(int16_t code, intptr_t long1 = 0) {
    block_ = EntryParamBlock{};
    block_.long1 = long1;
    HostEntryDispatch(code, &block_);
    return &block_;
  }
  void RunBackupProcess() {
    for (int i = 0; i < 20 && BackupProcess; ++i) SchedulerPass(0);
    EXPECT_EQ(BackupProcess, 0);
  }
  EntryParamBlock block_{};
  SchedulingHost scheduling_;
};

TEST_F(BackupEntriesTest, FullBackupCallsTheEntryOnceInItsOwnProcess) {
  EXPECT_EQ(Send(EX_StartIntegral, 1)->error, 0);
  EXPECT_NE(BackupProcess, 0);
  // A second start while the process exists is refused.
  EXPECT_EQ(Send(EX_StartIntegral, 2)->error, -1);
  EXPECT_EQ(StartBackupByType(1), -1);
  RunBackupProcess();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.full, 1);
  EXPECT_EQ(seen.logRef, LogFileRef);
  EXPECT_EQ(seen.dataName, "Base.QZD");
  EXPECT_EQ(seen.logName, "Base.QZL");
  EXPECT_EQ(seen.backupState, 1);
  EXPECT_EQ(seen.version, 3);
  EXPECT_EQ(BackupRunningFlag, 0);
  EXPECT_EQ(Send(EX_BACKUP_STATE)->long1, 0);
  // Other types start nothing.
  EXPECT_EQ(StartBackupByType(7), 0);
  EXPECT_EQ(BackupProcess, 0);
}

// The administrator's confirmed shutdown refuses backups, from the server
// and from a client alike.
TEST_F(BackupEntriesTest, ShutdownUnderWayRefusesBackups) {
  shuttingDown = 1;
  EXPECT_EQ(StartBackupByType(1), -2);
  EXPECT_EQ(StartBackupForClient(2), 55574);
  EXPECT_EQ(BackupProcess, 0);
  shuttingDown = 0;
}

TEST_F(BackupEntriesTest, FullBackupWaitsForUserTransactionsToEnd) {
  static const uint8_t kName[] = {1, 'w'};
  for (int i = 0; i < 3; ++i) ASSERT_NE(NewProcess(IdleWorker, -1, 0, kName, 0, 1), 0);
  holdTransaction = true;
  int16_t user = NewProcess(TransactionWorker, -1, 0, kName, 0, 1);
  ASSERT_GE(user, 4);
  for (int i = 0; i < 3; ++i) SchedulerPass(0);
  ASSERT_TRUE(ProcessInTransaction(user));
  EXPECT_TRUE(AnyUserTransaction());
  ASSERT_EQ(StartBackupByType(1), 0);
  for (int i = 0; i < 6; ++i) SchedulerPass(0);
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(Send(EX_BACKUP_STATE)->long1, 1);
  holdTransaction = false;
  RunBackupProcess();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_FALSE(ProcessInTransaction(user));
}

// While the backup waits, its window says so in red near the screen's
// bottom; it closes when the wait ends.
TEST_F(BackupEntriesTest, WaitWindowShowsWhileTransactionsRun) {
  FakeShell shell;
  const int16_t program = OpenProgramResources();  // the wait's text
  ASSERT_GE(program, 0);
  static const uint8_t kName[] = {1, 'w'};
  for (int i = 0; i < 3; ++i) ASSERT_NE(NewProcess(IdleWorker, -1, 0, kName, 0, 1), 0);
  holdTransaction = true;
  int16_t user = NewProcess(TransactionWorker, -1, 0, kName, 0, 1);
  ASSERT_GE(user, 4);
  for (int i = 0; i < 3; ++i) SchedulerPass(0);
  ASSERT_TRUE(ProcessInTransaction(user));
  ASSERT_EQ(StartBackupByType(1), 0);
  for (int i = 0; i < 4; ++i) SchedulerPass(0);
  ASSERT_NE(BackupWaitingWindow, nullptr);
  Rect bounds{};
  RegionBounds(BackupWaitingWindow->contRgn, &bounds);
  EXPECT_EQ(bounds.top, shell.screen.bottom - 110);
  EXPECT_EQ(bounds.bottom - bounds.top, 70);
  EXPECT_EQ(bounds.right - bounds.left, 300);
  EXPECT_EQ(bounds.left, (shell.screen.right - 300) / 2);
  const gfx::Surface* pixels = PortSurface(&BackupWaitingWindow->port);
  ASSERT_NE(pixels, nullptr);
  int red = 0;
  for (int32_t v = 0; v < pixels->Height(); ++v)
    for (int32_t h = 0; h < pixels->Width(); ++h) red += (pixels->PixelAt(h, v) & gfx::kColorMask) == gfx::MakeColor(255, 0, 0);
  EXPECT_GT(red, 20);
  EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_BACKUP_GOLDEN, QZ_PLUGINS_IMAGES, "backup_wait_window", {8, 40}));
  holdTransaction = false;
  RunBackupProcess();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(BackupWaitingWindow, nullptr);
  CloseResourceFile(program);
}

// A failed cache flush before the copy stops the backup: nothing is handed
// to the package, the event log says why, a client waiting on a log backup
// gets the error.
TEST_F(BackupEntriesTest, FailedCheckpointStopsTheBackup) {
  FailCheckpoints(true);
  ASSERT_EQ(StartBackupByType(1), 0);
  RunBackupProcess();
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(BackupRunningFlag, 0);
  ASSERT_EQ(scheduling_.events.size(), 1u);
  EXPECT_NE(scheduling_.events[0].find("error -36"), std::string::npos) << scheduling_.events[0];

  // A log backup: the log switch is done, the flush after it fails.
  static const uint8_t kName[] = {1, 'c'};
  clientAnswer = 12345;
  clientType = 2;
  ASSERT_NE(NewProcess(ClientRequest, -1, 0, kName, 0, 1), 0);
  for (int i = 0; i < 20 && (clientAnswer == 12345 || BackupProcess); ++i) SchedulerPass(0);
  EXPECT_EQ(clientAnswer, -36);
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(scheduling_.events.size(), 2u);
  EXPECT_NE(LogFileRef, 0);
  FailCheckpoints(false);
}

// The package's own backups and its suspension get the flush's error and
// leave no process held.
TEST_F(BackupEntriesTest, FailedCheckpointFailsThePackagesSuspension) {
  FailCheckpoints(true);
  for (intptr_t logBackup : {0, 1}) {
    SCOPED_TRACE(logBackup);
    block_ = EntryParamBlock{};
    block_.long1 = logBackup;
    block_.handle = reinterpret_cast<void*>(StubBackupEntry);
    HostEntryDispatch(EX_StartBackup, &block_);
    EXPECT_EQ(block_.error, qzerr::kIO);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(BackupRunningFlag, 0);
  }
  EXPECT_EQ(Send(EX_PROCESSES_SUSPEND)->error, qzerr::kIO);
  EXPECT_EQ(Send(EX_BACKUP_STATE)->long1, 0);
  // Choosing another log closes this one; the flush after the close fails.
  static const uint8_t kOther[] = {5, 'O', '.', 'Q', 'Z', 'L'};
  block_ = EntryParamBlock{};
  std::memcpy(block_.text, kOther, sizeof kOther);
  HostEntryDispatch(EX_LOG_FILE_OPEN_NAMED, &block_);
  EXPECT_EQ(block_.error, qzerr::kIO);
  // Opening the log again: it is open, the flush after it fails.
  EXPECT_EQ(SelectLogFileByName(kLogOpenMarker), qzerr::kIO);
  EXPECT_NE(LogFileRef, 0);
  FailCheckpoints(false);
}

TEST_F(BackupEntriesTest, ClientRequestsAnswerWithTheRunsOutcome) {
  static const uint8_t kName[] = {1, 'c'};
  auto ask = [&](int32_t type) {
    clientAnswer = 12345;
    clientType = type;
    EXPECT_NE(NewProcess(ClientRequest, -1, 0, kName, 0, 1), 0);
    for (int i = 0; i < 20 && (clientAnswer == 12345 || BackupProcess); ++i) SchedulerPass(0);
    return clientAnswer;
  };
  EXPECT_EQ(ask(1), 0);
  EXPECT_EQ(seen.calls, 1);
  // The pending request's value was handed over and reset before the call.
  EXPECT_EQ(BackupPendingValue, 0);
  StopLog();
  EXPECT_EQ(ask(2), -55583);
  EXPECT_EQ(seen.calls, 1);
  PackageBackupEntry = nullptr;
  EXPECT_EQ(ask(1), 55576);
}

TEST_F(BackupEntriesTest, LogBackupHandsOverThePreviousLogUnderItsNewName) {
  uint32_t number = DataLogNumber();
  ASSERT_EQ(StartBackupByType(2), 0);
  RunBackupProcess();
  ASSERT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.full, 0);
  EXPECT_NE(seen.logRef, 0);
  EXPECT_NE(seen.logRef, LogFileRef);
  EXPECT_EQ(HeaderOf(Bytes("Base.QZL.2")).logNumber, number);
  EXPECT_EQ(KindsAfterTableList(Bytes("Base.QZL.2")), (std::vector<int>{1}));
  EXPECT_EQ(HeaderOf(Log()).logNumber, number + 1);
  EXPECT_EQ(DataLogNumber(), number + 1);
  ASSERT_EQ(0, FSClose(seen.logRef));
}

TEST_F(BackupEntriesTest, LogBackupWithoutLogCallsNothing) {
  StopLog();
  ASSERT_EQ(StartBackupByType(2), 0);
  RunBackupProcess();
  EXPECT_EQ(seen.calls, 0);
}

TEST_F(BackupEntriesTest, SwitchForPackageKeepsPreviousOpenUnderDotTwo) {
  uint32_t number = DataLogNumber();
  EntryParamBlock* b = Send(EX_LOG_OPEN);
  EXPECT_EQ(b->error, 0);
  auto previous = int16_t(b->long4);
  ASSERT_NE(previous, 0);
  EXPECT_EQ(HeaderOf(Bytes("Base.QZL.2")).logNumber, number);
  EXPECT_EQ(HeaderOf(Log()).logNumber, number + 1);
  ASSERT_EQ(0, FSClose(previous));
  // Without a log nothing happens.
  StopLog();
  b = Send(EX_LOG_OPEN);
  EXPECT_EQ(b->error, 0);
  EXPECT_EQ(b->long4, 0);
}

TEST_F(BackupEntriesTest, SuspendWithMarkerClosesAndResumeReopensTheSameLog) {
  EntryParamBlock* b = Send(EX_PROCESSES_SUSPEND, intptr_t(0xCBBCF4AA));
  EXPECT_EQ(b->error, 0);
  EXPECT_EQ(b->long4, 1);
  EXPECT_EQ(LogFileRef, 0);
  EXPECT_EQ(Send(EX_BACKUP_STATE)->long1, 1);
  // Closed without a record of kind 8.
  std::string closed = Log();
  EXPECT_NE(HeadAt(closed, HeaderOf(closed).lastRecordOffset).kind, kLogKindClosed);
  Send(EX_PROCESSES_RESUME, intptr_t(0xCBBCF4AA));
  EXPECT_NE(LogFileRef, 0);
  EXPECT_EQ(Send(EX_BACKUP_STATE)->long1, 0);
  SaveNew(kNotes, Note(2));
  // The same file: its records kept, the new ones after them.
  EXPECT_EQ(Log().compare(36, closed.size() - 36, closed, 36, closed.size() - 36), 0);
  EXPECT_EQ(KindsAfterTableList(Log()), (std::vector<int>{1, 7, 1}));
}

// The package's log backup that cannot switch log files says why; the
// deferred one leaves that to its package.
TEST_F(BackupEntriesTest, FailedLogSwitchOfAPackageBackupIsAlerted) {
  FakeShell shell;
  const int16_t program = OpenProgramResources();
  ASSERT_GE(program, 0);
  sandbox_.WriteFile("C/Base.QZL.2", "in the way");  // the rename fails: code 1
  block_ = EntryParamBlock{};
  block_.long1 = 1;
  block_.handle = reinterpret_cast<void*>(StubBackupEntry);
  HostEntryDispatch(EX_StartBackup, &block_);
  EXPECT_EQ(block_.error, 1);
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(BackupRunningFlag, 0);
  EXPECT_NE(LogFileRef, 0);
  Str255 expected{};
  GetIndexedString(expected, 211, 2);
  ASSERT_NE(expected[0], 0);
  EXPECT_EQ(shell.forms, (std::vector<std::string>{"attention"}));
  EXPECT_EQ(shell.texts["mess0"], std::string(reinterpret_cast<const char*>(expected + 1), expected[0]));
  CloseResourceFile(program);
}

TEST_F(BackupEntriesTest, PackageBackupRefusals) {
  // Log backup without a log file: -4 and nothing suspended.
  StopLog();
  block_ = EntryParamBlock{};
  block_.long1 = 1;
  block_.handle = reinterpret_cast<void*>(StubBackupEntry);
  HostEntryDispatch(EX_StartBackup, &block_);
  EXPECT_EQ(block_.error, -4);
  EXPECT_EQ(BackupRunningFlag, 0);
  // A running backup refuses another.
  Send(EX_PROCESSES_SUSPEND);
  block_ = EntryParamBlock{};
  block_.handle = reinterpret_cast<void*>(StubBackupEntry);
  HostEntryDispatch(EX_StartBackup, &block_);
  EXPECT_EQ(block_.error, kBackupIsRunning);
  Send(EX_BACKUP_END);
  EXPECT_EQ(BackupRunningFlag, 0);
  // A full one runs the routine at once and resumes.
  block_ = EntryParamBlock{};
  block_.handle = reinterpret_cast<void*>(StubBackupEntry);
  HostEntryDispatch(EX_StartBackup, &block_);
  EXPECT_EQ(block_.error, 0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.full, 1);
  EXPECT_EQ(seen.backupState, 1);
  EXPECT_EQ(BackupRunningFlag, 0);
}

TEST_F(BackupEntriesTest, DeferredBackupRunsInItsProcessAndHoldsUntilEnd) {
  block_ = EntryParamBlock{};
  block_.handle = reinterpret_cast<void*>(StubBackupEntry);
  block_.objectValue = 256 * 1024;
  block_.text[0] = 6;
  std::memcpy(block_.text + 1, "backup", 6);
  HostEntryDispatch(EX_StartBackupDiffere, &block_);
  EXPECT_EQ(block_.error, 0);
  EXPECT_EQ(block_.long4, 1);
  EXPECT_NE(block_.shortValue, 0);
  for (int i = 0; i < 6 && seen.calls == 0; ++i) SchedulerPass(0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.backupState, 1);
  // Still held after the routine returned, until the package ends it.
  EXPECT_EQ(Send(EX_BACKUP_STATE)->long1, 1);
  Send(EX_BACKUP_END);
  EXPECT_EQ(Send(EX_BACKUP_STATE)->long1, 0);
}

TEST_F(BackupEntriesTest, LogInfoAndNamedLogs) {
  char path[64];
  block_ = EntryParamBlock{};
  block_.long2 = FourCC("MMMM");
  block_.long3 = reinterpret_cast<intptr_t>(path);
  block_.long4 = sizeof path;
  HostEntryDispatch(Ex_GetLogInfo, &block_);
  EXPECT_EQ(block_.handle, &LogHeader);
  EXPECT_EQ(reinterpret_cast<int16_t*>(block_.long1), &LogFileRef);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block_.text + 1), block_.text[0]), "Base.QZL");
  EXPECT_EQ(std::string(path), "C:\\Base.QZL");
  // A buffer too short gets a cut, terminated path.
  block_.long4 = 4;
  HostEntryDispatch(Ex_GetLogInfo, &block_);
  EXPECT_EQ(std::string(path), "C:\\");

  // A name that is a path is refused before the log is touched.
  int16_t open = LogFileRef;
  for (const char* bad : {"..\\x.QZL", "sub/x.QZL", "C:x", ".."}) {
    block_ = EntryParamBlock{};
    block_.text[0] = uint8_t(std::strlen(bad));
    std::memcpy(block_.text + 1, bad, block_.text[0]);
    HostEntryDispatch(EX_LOG_FILE_OPEN_NAMED, &block_);
    EXPECT_EQ(block_.error, -37) << bad;
    EXPECT_EQ(LogFileRef, open);
  }
}

}  // namespace

namespace {

// Replays a record image: a head as the log holds it and a data handle.
OSErr Replay(uint8_t kind, int16_t table, int32_t record, const std::vector<uint8_t>& form) {
  uint8_t head[24] = {};
  StoreBE32(head, kLogRecordMarker);
  head[8] = kind;
  StoreBE32(head + 14, uint32_t(record));
  StoreBE16(head + 18, uint16_t(table));
  StoreBE32(head + 20, uint32_t(form.size()));
  Handle data = form.empty() ? nullptr : AllocHandle(int32_t(form.size()));
  if (data) std::memcpy(*data, form.data(), form.size());
  EntryParamBlock b{};
  b.long1 = reinterpret_cast<intptr_t>(head);
  b.handle = data;
  HostEntryDispatch(EX_LOG_RECORD_REPLAY, &b);
  if (data) FreeHandle(data);
  return b.error;
}

TEST_F(LogFileTest, ReplayAppliesNewChangedAndDeletedRecords) {
  int32_t first = SaveNew(kNotes, Note(1));
  EXPECT_EQ(Replay(kLogKindNewRecord, kNotes, first + 1, Note(2)), 0);
  EXPECT_EQ(Load(kNotes, first + 1), Note(2));
  EXPECT_EQ(Replay(kLogKindSaved, kNotes, first, Note(11)), 0);
  EXPECT_EQ(Load(kNotes, first), Note(11));
  EXPECT_EQ(Replay(kLogKindDeleted, kNotes, first, {}), 0);
  OSErr err = 0;
  Load(kNotes, first, &err);
  EXPECT_NE(err, 0);
  // The deleted slot is given to the next new record: not the logged number.
  EXPECT_EQ(Replay(kLogKindNewRecord, kNotes, first + 5, Note(3)), -9000);
  // A damaged image is refused and changes nothing.
  std::vector<uint8_t> damaged = Note(4);
  damaged.resize(5);
  EXPECT_NE(Replay(kLogKindSaved, kNotes, first + 1, damaged), 0);
  EXPECT_EQ(Load(kNotes, first + 1), Note(2));
  // Records and tables that are not there are refused.
  EXPECT_NE(Replay(kLogKindDeleted, kNotes, first + 40, {}), 0);
  EXPECT_NE(Replay(kLogKindSaved, kNotes, -7, Note(5)), 0);
  EXPECT_NE(Replay(kLogKindNewRecord, 99, 0, Note(5)), 0);
  EXPECT_EQ(Load(kNotes, first + 1), Note(2));
  ExpectVerified();
}

}  // namespace

namespace {

// Field +276 of a logged image by code (128, 150 or 151).
EntryParamBlock LoggedField(int16_t code, int16_t table, const std::vector<uint8_t>& form, int16_t field,
                            Handle* data) {
  static uint8_t head[24];
  std::memset(head, 0, sizeof head);
  StoreBE16(head + 18, uint16_t(table));
  *data = AllocHandle(int32_t(form.size()));
  std::memcpy(**data, form.data(), form.size());
  EntryParamBlock b{};
  b.long1 = reinterpret_cast<intptr_t>(head);
  b.handle = *data;
  b.long2 = field;
  HostEntryDispatch(code, &b);
  return b;
}
std::string Text2(const EntryParamBlock& b) { return std::string(reinterpret_cast<const char*>(b.text2 + 1), b.text2[0]); }

TEST_F(LogFileTest, LoggedFieldValuesAndTypes) {
  StoredRecordImage image{{StoredField::Longint(-42), StoredField::Bytes(2, "hello"), StoredField::Real(2.5),
                           StoredField::Time(3723), StoredField::Alpha("abc")}};
  std::vector<uint8_t> form;
  ASSERT_EQ(EncodeStoredRecord(image, &form), 0);
  Handle data = nullptr;
  EntryParamBlock b = LoggedField(EX_LOGGED_FIELD_VALUE_RAW, kNotes, form, 1, &data);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(Text2(b), "-42");
  FreeHandle(data);
  b = LoggedField(EX_LOGGED_FIELD_VALUE_RAW, kNotes, form, 2, &data);
  ASSERT_EQ(b.dataSize, 5);
  EXPECT_EQ(std::string(*b.data, 5), "hello");
  FreeHandle(b.data);
  FreeHandle(data);
  b = LoggedField(EX_LOGGED_FIELD_VALUE_RAW, kNotes, form, 3, &data);
  Extended80 e;
  std::memcpy(e.bytes, b.text2, 10);
  double real = 0;
  Extended80ToDouble(&e, &real);
  EXPECT_EQ(real, 2.5);
  FreeHandle(data);
  b = LoggedField(EX_LOGGED_FIELD_VALUE_RAW, kNotes, form, 4, &data);
  EXPECT_EQ(Text2(b), "01:02:03");
  FreeHandle(data);
  for (int16_t field = 1; field <= 5; ++field) {
    b = LoggedField(EX_LOGGED_FIELD_TYPE, kNotes, form, field, &data);
    EXPECT_EQ(b.long3, image.fields[size_t(field - 1)].type);
    FreeHandle(data);
  }
  b = LoggedField(EX_LOGGED_FIELD_TYPE, kNotes, form, 6, &data);
  EXPECT_EQ(b.error, kHostBadField);
  FreeHandle(data);

  // Against the table's definition: Notes is a longint and an alpha.
  b = LoggedField(EX_LOGGED_FIELD_VALUE, kNotes, Note(7), 2, &data);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(Text2(b), "note 7");
  FreeHandle(data);
  std::vector<uint8_t> damaged = Note(7);
  damaged.resize(6);
  b = LoggedField(EX_LOGGED_FIELD_VALUE, kNotes, damaged, 1, &data);
  EXPECT_NE(b.error, 0);
  FreeHandle(data);
}

}  // namespace
