// A whole run as BackupEntry makes it, over the fixture's database files and
// without a host: the target chosen among the volumes, the set restored by
// the built qzrestore, a run whose requester left removing what it wrote,
// and the report file beside the structure.
#include <filesystem>

#include "platform/base/endian.h"
#include "platform/fs/volumes.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/program_output.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_session.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "tests/plugins/qzbackup/backup_set_fixture.h"

namespace qzbackup {
namespace {

class BackupSessionTest : public BackupSetTest {
 protected:
  void SetUp() override {
    BackupSetTest::SetUp();
    std::filesystem::create_directories(sandbox_.Path("D"));
    ASSERT_EQ(SetDriveRoot('D', sandbox_.Path("D")), 0);
    ForgetDriveTable();
    view_.files[0] = 0;
    Name(0, "Base.QZD");
    Name(152, "Base.QZB");
    const int16_t folder = FolderRef("C:\\db");
    StoreLE16(view_.files + 82, uint16_t(folder));
    StoreLE16(view_.files + 234, uint16_t(folder));
    StoreLE16(view_.files + 304, uint16_t(Open("C:\\db\\Base.QZD")));
    const int16_t structure = Open("C:\\db\\Base.QZB");
    StoreLE16(view_.files + 306, uint16_t(structure));
    StoreLE16(view_.files + 308, uint16_t(structure));
    view_.files[310] = 1;
    view_.version = 3;
    // The plug-in's texts (the report's name and lines).
    std::filesystem::create_directories(sandbox_.Path("C/WinQZX"));
    std::filesystem::copy_file(std::string(QZ_BUILT_PLUGINS) + "/QZBackup.RSR", sandbox_.Path("C/WinQZX/QZBackup.RSR"));
    kept_ = CurrentResourceFile();
    resources_ = OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x17" "C:\\WinQZX\\QZBackup.RSR"));
    ASSERT_GT(resources_, 0);
  }
  void TearDown() override {
    if (resources_ > 0) CloseResourceFile(resources_);
    SelectResourceFile(kept_);
    ForgetDriveTable();
    BackupSetTest::TearDown();
  }
  void Name(int offset, const std::string& name) {
    view_.files[offset] = uint8_t(name.size());
    std::memcpy(view_.files + offset + 1, name.data(), name.size());
  }
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sandbox_.Path(folder)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  BackupEntryView view_{};
  int16_t kept_ = 0;
  int16_t resources_ = 0;
};

// Without a project the first fixed volume other than the structure's takes
// the set; the report says so, and qzrestore gives the files back.
TEST_F(BackupSessionTest, AFullRunWritesASetThatRestores) {
  intptr_t pending = 0;
  int16_t status = 0;
  view_.pendingValue = &pending;
  view_.pendingShort = &status;
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_EQ(status, kRunEnded);
  EXPECT_EQ(FilesIn("D"), (std::vector<std::string>{"Base001.QBK", "Base001.QBR"}));
  std::filesystem::create_directories(sandbox_.Path("restored"));
  int code = -1;
  const std::string out = testkit::RunProgram(std::string(QZRESTORE_PATH) + " '" + sandbox_.Path("D/Base001.QBK") + "' '" +
                                                  sandbox_.Path("restored") + "' 2>&1",
                                              &code);
  ASSERT_EQ(code, 0) << out;
  for (const auto& [name, bytes] : files_) EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("restored/" + name)), bytes) << name;
  const std::string report = Sandbox::ReadFile(sandbox_.Path("C/db/Backup.txt"));
  EXPECT_NE(report.find("D:\\Base001.QBK"), std::string::npos) << report;
  // The next run is the second set.
  ForgetDriveTable();
  ASSERT_EQ(RunBackup(&view_, 3000000100u), 0);
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("D/Base002.QBK")));
}

// A requester that left fails the run: none of its segments stays, and the
// stamp is not advanced (the next run writes set 1 again).
TEST_F(BackupSessionTest, ARunWhoseRequesterLeftRemovesWhatItWrote) {
  intptr_t pending = kRequesterGone;
  view_.pendingValue = &pending;
  EXPECT_EQ(RunBackup(&view_, 3000000000u), kRequesterGone);
  EXPECT_TRUE(FilesIn("D").empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/db/Backup.txt")));
  pending = 0;
  ForgetDriveTable();
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("D/Base001.QBK")));
}

// A request handed to the run is taken from the slot (the requesting side
// waits for the empty slot).
TEST_F(BackupSessionTest, APendingRequestIsTakenFromTheSlot) {
  intptr_t pending = reinterpret_cast<intptr_t>(AllocZeroedHandle(8));
  view_.pendingValue = &pending;
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_EQ(pending, 0);
  // A request of the language's commands, sent as they send it, is served
  // between two copy steps and answered in the reply slot.
  Handle request = BuildRequest(38, 0, nullptr, nullptr);
  ASSERT_NE(request, nullptr);
  ConvertRequest(38, reinterpret_cast<uint8_t*>(*request), HandleByteSize(request));
  pending = reinterpret_cast<intptr_t>(request);
  // The reply slot and, after it, the status word, as in the plug-in's data.
  struct { void* reply = nullptr; int16_t status = 0; } slots;
  view_.pendingPointer = &slots.reply;
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_EQ(pending, 0);
  EXPECT_EQ(slots.status, kRunEnded);
  ASSERT_NE(slots.reply, nullptr);
  Handle answer = static_cast<Handle>(slots.reply);
  EXPECT_GE(HandleByteSize(answer), 10);
  FreeHandle(answer);
}

// Without a volume that can take the set the run fails with "no target".
TEST_F(BackupSessionTest, NoVolumeForTheSetFailsTheRun) {
  ASSERT_EQ(SetDriveRoot('D', ""), 0);
  ForgetDriveTable();
  EXPECT_EQ(RunBackup(&view_, 3000000000u), kBackupNoTargetFolder);
}

// A report past 31000 bytes moves to the next free numbered name; the run
// starts a new one.
TEST_F(BackupSessionTest, AFullReportMovesToTheNextFreeNumber) {
  const std::string old(31001, 'x');
  sandbox_.WriteFile("C/db/Backup.txt", old);
  sandbox_.WriteFile("C/db/Backup.txt.1", "kept");
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/db/Backup.txt.1")), "kept");
  EXPECT_TRUE(Sandbox::ReadFile(sandbox_.Path("C/db/Backup.txt.2")) == old);
  const std::string report = Sandbox::ReadFile(sandbox_.Path("C/db/Backup.txt"));
  EXPECT_LT(report.size(), 1000u);
  EXPECT_NE(report.find("Base001.QBK"), std::string::npos) << report;
}

}  // namespace
}  // namespace qzbackup
