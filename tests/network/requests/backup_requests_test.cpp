// The client-fed backup over the plug-in host's backup run, with a stub of
// the backup package that echoes each block it is fed.
#include "network/requests/backup_requests.h"

#include <cstddef>

#include "database_fixture.h"
#include "network/lifetime/server_shutdown.h"
#include "platform/mem/handles.h"
#include "plugins/host/backup/backup_run.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/plugin_host_install.h"

namespace {

constexpr int16_t kEchoStatus = 7;

// What the stub saw: the blocks fed to it, and whether it learnt that its
// requester had gone.
struct EchoSeen {
  int calls = 0;
  std::vector<Bytes> blocks;
  bool requesterGone = false;
} echo;

// Answers every block with a copy of it and status 7; ends at a block "end"
// or when nobody is left to feed it.
void EchoBackupEntry(void* files, HostEntryProc host) {
  auto* block = reinterpret_cast<const BackupEntryBlock*>(static_cast<uint8_t*>(files) -
                                                          offsetof(BackupEntryBlock, files));
  ++echo.calls;
  if (!block->pendingValue) return;
  EntryParamBlock yield{};
  for (int turn = 0; turn < 100000; ++turn) {
    const intptr_t pending = *block->pendingValue;
    if (pending == kBackupRequesterGone) {
      echo.requesterGone = true;
      return;
    }
    if (pending != 0 && pending != kBackupAwaitingRun) {
      Handle fed = reinterpret_cast<Handle>(pending);
      const Bytes data(*fed, *fed + HandleByteSize(fed));
      echo.blocks.push_back(data);
      Handle answer = AllocHandle(int32_t(data.size()));
      if (!data.empty()) std::memcpy(*answer, data.data(), data.size());
      *block->pendingPointer = answer;
      *block->pendingShort = kEchoStatus;
      FreeHandle(fed);
      *block->pendingValue = 0;
      if (data == Bytes{'e', 'n', 'd'}) return;
    }
    host(122, &yield);
  }
}

class BackupRequestsTest : public DatabaseRequestsTest {
 protected:
  void SetUp() override {
    DatabaseRequestsTest::SetUp();
    echo = EchoSeen{};
    RequestLoopHooks hooks = {};
    hooks.dispatch = RequestDispatch;
    hooks.requesterGone = ClientBackupRequesterGone;
    InstallRequestLoopHooks(&hooks);
    InstallPluginHost();
    PackageBackupEntry = EchoBackupEntry;
  }
  void TearDown() override {
    PackageBackupEntry = nullptr;
    RemovePluginHost();
    DatabaseRequestsTest::TearDown();
    BackupProcess = 0;
    BackupRequester = 0;
    BackupPendingValue = 0;
    BackupRunningFlag = 0;
    shuttingDown = 0;
  }
  // A request whose answer may take more than a few passes.
  static Bytes Await(int32_t c, int16_t code, const Bytes& body = {}) {
    Bytes reply = Exchange(c, code, body);
    for (int i = 0; i < 50 && reply.empty(); ++i) {
      Passes();
      reply = LoopbackReceive(c);
    }
    return reply;
  }
  static void RunToEnd() {
    for (int i = 0; i < 50 && BackupProcess; ++i) Passes();
    EXPECT_EQ(BackupProcess, 0);
  }
};

TEST_F(BackupRequestsTest, RequesterFeedsBlocksOthersAreRefused) {
  const int32_t requester = Connected(1);
  const int32_t other = Connected(2);
  // Enough connections that the count is above 0 without the run.
  for (int32_t key : {3, 4, 5}) Connected(key);
  const Bytes usersBefore = Await(other, RQ_USER_PROCESS_COUNT);
  ASSERT_NE(usersBefore, Reply(0, Le16(0)));
  EXPECT_EQ(Await(requester, RQ_BACKUP_START), Reply(0));
  ASSERT_NE(BackupProcess, 0);
  // The run is no user's process.
  EXPECT_EQ(Await(other, RQ_USER_PROCESS_COUNT), usersBefore);
  // Nor does a method process start while it exists.
  EXPECT_EQ(Await(other, RQ_PROCESS_START, Bytes(76, 0)), Reply(kStatusDuringBackup, Le32(0)));
  EXPECT_EQ(Await(requester, RQ_BACKUP_BLOCK, {'a', 'b', 'c'}), Reply(kEchoStatus, {'a', 'b', 'c'}));
  // Another connection neither feeds nor starts a second backup.
  EXPECT_EQ(Await(other, RQ_BACKUP_BLOCK, {'z'}), Reply(kBackupIsRunning));
  EXPECT_EQ(BackupPendingValue, 0) << "the pending block left alone";
  EXPECT_EQ(Await(other, RQ_BACKUP_START), Reply(kBackupIsRunning));
  // An empty block is a block; its echo is an empty answer.
  EXPECT_EQ(Await(requester, RQ_BACKUP_BLOCK), Reply(kEchoStatus));
  EXPECT_EQ(echo.blocks, (std::vector<Bytes>{{'a', 'b', 'c'}, {}}));
  EXPECT_EQ(Await(requester, RQ_BACKUP_BLOCK, {'e', 'n', 'd'}), Reply(kEchoStatus, {'e', 'n', 'd'}));
  RunToEnd();
  EXPECT_EQ(echo.calls, 1);
  EXPECT_EQ(Await(requester, RQ_BACKUP_BLOCK, {'x'}), Reply(kStatusNoBackupRunning));
}

TEST_F(BackupRequestsTest, RequesterGoneMidBackupTellsThePlugin) {
  const int32_t requester = Connected(1);
  const int32_t other = Connected(2);
  EXPECT_EQ(Await(requester, RQ_BACKUP_START), Reply(0));
  EXPECT_EQ(Await(requester, RQ_BACKUP_BLOCK, {'1'}), Reply(kEchoStatus, {'1'}));
  LoopbackHangUp(requester);
  RunToEnd();
  EXPECT_TRUE(echo.requesterGone);
  EXPECT_EQ(BackupRequester, 0);
  EXPECT_EQ(Await(other, RQ_BACKUP_BLOCK, {'2'}), Reply(kStatusNoBackupRunning));
}

TEST_F(BackupRequestsTest, StartRefusals) {
  const int32_t c = Connected(1);
  // 113 sets the log file aside first: without one the run answers 55583.
  EXPECT_EQ(Await(c, RQ_BACKUP_START_ALT), Reply(int16_t(55583 - 65536)));
  RunToEnd();
  EXPECT_EQ(echo.calls, 0);
  shuttingDown = 1;
  EXPECT_EQ(Await(c, RQ_BACKUP_START), Reply(kBackupDatabaseClosed));
  shuttingDown = 0;
  PackageBackupEntry = nullptr;
  EXPECT_EQ(Await(c, RQ_BACKUP_START), Reply(kBackupNoEntry));
  EXPECT_EQ(BackupProcess, 0);
}

}  // namespace
