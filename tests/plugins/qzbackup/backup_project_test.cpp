// Backup projects: the record's upgrades, the resources' stored byte order,
// saving a project file and opening it again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_run.h"
#include "plugins/qzbackup/backup_swap.h"
#include "plugins/qzbackup/backup_text.h"

namespace qzbackup {
namespace {

Handle RecordOf(int32_t version, int32_t size) {
  Handle h = AllocZeroedHandle(size);
  StoreLE32(reinterpret_cast<uint8_t*>(*h), uint32_t(version));
  return h;
}
uint8_t* B(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

TEST(ProjectRecordTest, OldVersionsAreBroughtUpToEighteen) {
  struct Case {
    const char* name;
    int32_t version, size, grownSize;
    int16_t segmentBefore, segmentAfter;
  };
  for (const Case& c : {Case{"16 of 400 bytes", 16, 400, 628, 0, 2048}, Case{"15", 15, 500, 730, 0, 2048},
                        Case{"17 without a segment size", 17, 660, 660, 0, 2048},
                        Case{"17 with one", 17, 660, 660, 100, 100}, Case{"18", 18, 660, 660, 0, 0}}) {
    SCOPED_TRACE(c.name);
    Handle h = RecordOf(c.version, c.size);
    if (c.version == 16) B(h)[32] = 0xA1;  // the first byte after the old layout
    B(h)[5] = 0x55;   // inside the old folder path
    if (c.version >= 17) StoreLE16(B(h) + 262, uint16_t(c.segmentBefore));
    ASSERT_EQ(UpgradeProjectRecord(h), 0);
    EXPECT_EQ(HandleByteSize(h), c.grownSize);
    EXPECT_EQ(LoadLE32(B(h)), 18u);
    EXPECT_EQ(B(h)[5], 0x55);
    if (c.version == 16) {
      EXPECT_EQ(B(h)[260], 0xA1);
    }
    if (c.version == 15) {
      // Two option bytes (0) came in at 32, then moved to 260.
      EXPECT_EQ(B(h)[260], 0);
      EXPECT_EQ(B(h)[261], 0);
    }
    EXPECT_EQ(int16_t(LoadLE16(B(h) + 262)), c.segmentAfter);
    FreeHandle(h);
  }
}

TEST(ProjectRecordTest, UnknownVersionsAndOverrunningCountsAreRefused) {
  struct Case {
    const char* name;
    int32_t version, size;
    int16_t count;
    int16_t expected;
  };
  for (const Case& c : {Case{"19", 19, 660, 0, kBackupOldProject}, Case{"14", 14, 660, 0, kBackupOldProject},
                        Case{"count past the record", 18, 660, 2, kBackupBadProject},
                        Case{"negative count", 18, 660, -1, kBackupBadProject},
                        Case{"one further file", 18, 660, 1, 0}, Case{"too short", 18, 300, 0, kBackupBadProject}}) {
    SCOPED_TRACE(c.name);
    Handle h = RecordOf(c.version, c.size);
    if (c.size >= 350) StoreLE16(B(h) + 348, uint16_t(c.count));
    EXPECT_EQ(UpgradeProjectRecord(h), c.expected);
    FreeHandle(h);
  }
}

TEST(BackupSwapProcTest, ProjectRecordFieldsAndEntriesByTheMachineOrderCount) {
  std::vector<uint8_t> r(350 + 2 * 310, 0);
  StoreLE32(r.data(), 18);
  StoreLE32(r.data() + 264, 0x01020304);
  StoreLE16(r.data() + 268, 0x0506);
  StoreLE16(r.data() + 348, 2);
  StoreLE32(r.data() + 350 + 310 + 306, 0x0A0B0C0D);
  r[4] = 7;  // text is left alone
  std::vector<uint8_t> stored = r;
  EXPECT_EQ(BackupSwapProc(kSwapToFileOrder, FourCC("FLst"), int32_t(stored.size()), reinterpret_cast<Ptr>(stored.data())), 1);
  EXPECT_EQ(LoadBE32(stored.data()), 18u);
  EXPECT_EQ(LoadBE32(stored.data() + 264), 0x01020304u);
  EXPECT_EQ(LoadBE16(stored.data() + 268), 0x0506);
  EXPECT_EQ(LoadBE16(stored.data() + 348), 2);
  EXPECT_EQ(LoadBE32(stored.data() + 350 + 310 + 306), 0x0A0B0C0Du);
  EXPECT_EQ(stored[4], 7);
  BackupSwapProc(kSwapToMachineOrder, FourCC("FLst"), int32_t(stored.size()), reinterpret_cast<Ptr>(stored.data()));
  EXPECT_EQ(stored, r);
}

TEST(BackupSwapProcTest, OldRecordsLoseTheirCountAndOverrunsStopAtTheSize) {
  // Version 15 from disk: the count's place is zeroed before any entry.
  std::vector<uint8_t> old(660, 0);
  StoreBE32(old.data(), 15);
  StoreBE16(old.data() + 348, 1);
  StoreBE32(old.data() + 350 + 290, 0x11223344);
  BackupSwapProc(kSwapToMachineOrder, FourCC("FLst"), int32_t(old.size()), reinterpret_cast<Ptr>(old.data()));
  EXPECT_EQ(LoadLE32(old.data()), 15u);
  EXPECT_EQ(LoadLE16(old.data() + 348), 0);
  EXPECT_EQ(LoadBE32(old.data() + 350 + 290), 0x11223344u);
  // A count of 1000 in a 660-byte record converts its one whole entry only.
  std::vector<uint8_t> big(660, 0);
  StoreBE32(big.data(), 18);
  StoreBE16(big.data() + 348, 1000);
  StoreBE32(big.data() + 350 + 294, 0x55667788);
  BackupSwapProc(kSwapToMachineOrder, FourCC("FLst"), int32_t(big.size()), reinterpret_cast<Ptr>(big.data()));
  EXPECT_EQ(LoadLE32(big.data() + 350 + 294), 0x55667788u);
}

TEST(BackupSwapProcTest, EachTypeConvertsItsFields) {
  struct Case {
    const char* type;
    int32_t size;
    std::vector<std::pair<int32_t, int32_t>> fields;  // offset, width
    int32_t handled;
  };
  const std::vector<Case> cases = {
      {"BKst", 38, {{0, 4}, {4, 2}, {6, 4}, {22, 4}, {26, 2}, {28, 2}, {30, 4}, {34, 4}}, 1},
      {"Parm", 60, {{0, 2}, {4, 2}, {6, 4}, {14, 4}, {18, 2}, {22, 4}, {30, 2}, {34, 2}, {36, 4}, {48, 2}, {56, 4}}, 1},
      {"Segs", 80, {{0, 2}, {2, 4}, {38, 2}, {40, 2}, {42, 4}, {78, 2}}, 1},
      {"SOMM", 24, {{0, 2}, {2, 4}, {6, 2}, {8, 4}, {12, 2}, {20, 4}}, 1},
      {"Ownr", 184, {{0, 4}, {144, 4}, {180, 4}}, 1},
      {"MSTL", 12, {{0, 4}, {4, 4}, {8, 4}}, 1},
      {"Ofst", 8, {{0, 4}, {4, 4}}, 1},
      {"EOMF", 6, {{0, 2}, {2, 2}, {4, 2}}, 1},
      {"Mirr", 8, {}, 1},
      {"Fidr", 68, {}, 1},
      {"ZZZZ", 8, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<uint8_t> data(size_t(c.size));
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i + 1);
    std::vector<uint8_t> expected = data;
    for (auto [at, width] : c.fields) std::reverse(expected.begin() + at, expected.begin() + at + width);
    const ResType type = FourCC(*reinterpret_cast<const char(*)[5]>(c.type));
    EXPECT_EQ(BackupSwapProc(kSwapToMachineOrder, type, c.size, reinterpret_cast<Ptr>(data.data())), c.handled);
    for (auto [at, width] : c.fields) {
      SCOPED_TRACE(at);
      EXPECT_EQ(std::vector<uint8_t>(data.begin() + at, data.begin() + at + width),
                std::vector<uint8_t>(expected.begin() + at, expected.begin() + at + width));
    }
    if (c.fields.empty()) {
      EXPECT_EQ(data, expected);
    }
  }
}

class BackupProjectTest : public SandboxTest {
 protected:
  void SetUp() override {
    sandbox_.WriteFile("C/db/Base.QZD", std::string(100, 'd'));
    sandbox_.WriteFile("C/db/Base.QZB", std::string(50, 's'));
    std::filesystem::create_directories(sandbox_.Path("C/archive"));
    run_ = NewBackupRun();
    SetPString(run_->dataName, "C:\\db\\Base.QZD");
    SetPString(run_->structureName, "C:\\db\\Base.QZB");
  }
  void TearDown() override { DisposeBackupRun(run_); }
  static Str255& P(const char* text) {
    static Str255 s;
    SetPString(s, text);
    return s;
  }
  BackupRun* run_ = nullptr;
};

TEST_F(BackupProjectTest, ANewProjectSavedAndOpenedAgainKeepsItsSettings) {
  NewProject(run_);
  EXPECT_EQ(run_->projectRefnum, 0);
  Handle p = run_->project;
  ASSERT_EQ(HandleByteSize(p), 660);
  EXPECT_EQ(int16_t(LoadLE16(B(p) + 270)), -1);
  EXPECT_EQ(int16_t(LoadLE16(B(p) + 262)), 2048);
  std::memcpy(B(p) + 4, P("C:\\archive\\"), 12);
  run_->verifyWrites = 1;
  SetPString(run_->note, "nightly");
  SetPath(run_, P("C:\\db\\extra.txt"), 1);
  SetPath(run_, P("C:\\db\\more.txt"), 3);  // not at the end: nothing changes
  EXPECT_EQ(PathCount(*run_), 1);
  SaveProject(run_, P("C:\\db\\Base.QBP"), 0);
  ASSERT_GT(run_->projectRefnum, 0);
  CloseProject(run_);

  // The stored bytes, read without the swap procedure.
  const int16_t raw = OpenResourceFile(P("C:\\db\\Base.QBP"));
  ASSERT_GT(raw, 0);
  SelectResourceFile(raw);
  Handle flst = FetchResourceFromCurrent(FourCC("FLst"), 10800);
  ASSERT_NE(flst, nullptr);
  EXPECT_EQ(LoadBE32(B(flst)), 18u);
  // The segment size is not among the converted fields: machine order.
  EXPECT_EQ(LoadLE16(B(flst) + 262), 2048);
  EXPECT_EQ(int16_t(LoadBE16(B(flst) + 270)), -1);
  EXPECT_EQ(B(flst)[344], 1);
  Handle parm = FetchResourceFromCurrent(FourCC("Parm"), 10779);
  ASSERT_NE(parm, nullptr);
  ASSERT_EQ(HandleByteSize(parm), 60);
  EXPECT_EQ(LoadBE16(B(parm) + 2), 1);
  EXPECT_EQ(LoadBE16(B(parm) + 4), 3);
  EXPECT_EQ(LoadBE16(B(parm) + 32), 1);
  EXPECT_EQ(LoadBE16(B(parm) + 34), 3);
  Handle s = FetchResourceFromCurrent(FourCC("Fidr"), 10801);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(HandleByteSize(s), 68);
  EXPECT_EQ(LoadBE32(B(s) + 8), 100u);  // the data file's length
  EXPECT_NE(FetchResourceFromCurrent(FourCC("Fidr"), 10802), nullptr);
  EXPECT_NE(FetchResourceFromCurrent(FourCC("STR#"), 10800), nullptr);
  Handle note = FetchResourceFromCurrent(FourCC("STR "), 10800);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(B(note)) + 1, B(note)[0]), "nightly");
  CloseResourceFile(raw);

  DisposeBackupRun(run_);
  run_ = NewBackupRun();
  ASSERT_EQ(OpenProject(run_, P("C:\\db\\Base.QBP"), 0), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(run_->projectName) + 1, run_->projectName[0]), "Base.QBP");
  EXPECT_EQ(run_->verifyWrites, 1);
  EXPECT_EQ(PathCount(*run_), 1);
  Str255 path{};
  GetPath(*run_, path, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(path) + 1, path[0]), "C:\\db\\extra.txt");
  GetPath(*run_, path, 2);
  EXPECT_EQ(path[0], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(run_->note) + 1, run_->note[0]), "nightly");
  EXPECT_NE(LoadLE32(B(run_->project) + 264), 0u);  // the target folder was found
}

TEST_F(BackupProjectTest, SavingAnExistingProjectKeepsItsScheduleAndReplacesTheRest) {
  NewProject(run_);
  SaveProject(run_, P("C:\\db\\Base.QBP"), 0);
  SelectResourceFile(run_->projectRefnum);
  Handle parm = FetchResourceFromCurrent(FourCC("Parm"), 10779);
  ASSERT_NE(parm, nullptr);
  StoreLE16(B(parm) + 2, 9);
  ChangedResource(parm);
  WriteResource(parm);
  SetPString(run_->note, "second");
  SaveProject(run_, P(""), 0);
  CloseProject(run_);
  ASSERT_EQ(OpenProject(run_, P("C:\\db\\Base.QBP"), 0), 0);
  SelectResourceFile(run_->projectRefnum);
  parm = FetchResourceFromCurrent(FourCC("Parm"), 10779);
  ASSERT_NE(parm, nullptr);
  EXPECT_EQ(LoadLE16(B(parm) + 2), 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(run_->note) + 1, run_->note[0]), "second");
}

TEST_F(BackupProjectTest, FilesThatAreNoProjectsGiveANewProject) {
  // A resource file of another type.
  CreateResourceFile(P("C:\\db\\Other.rsr"));
  EXPECT_EQ(OpenProject(run_, P("C:\\db\\Other.rsr"), 0), kBackupBadProject);
  EXPECT_EQ(run_->error, kBackupBadProject);
  EXPECT_EQ(run_->projectRefnum, 0);
  ASSERT_NE(run_->project, nullptr);
  EXPECT_EQ(HandleByteSize(run_->project), 660);

  // A project whose record has version 19, and one without a record.
  for (int32_t version : {19, 0}) {
    SCOPED_TRACE(version);
    NewProject(run_);
    std::filesystem::remove(sandbox_.Path("C/db/P.QBP"));
    SaveProject(run_, P("C:\\db\\P.QBP"), 0);
    SelectResourceFile(run_->projectRefnum);
    Handle flst = FetchResourceFromCurrent(FourCC("FLst"), 10800);
    ASSERT_NE(flst, nullptr);
    if (version) {
      StoreLE32(B(flst), uint32_t(version));
      ChangedResource(flst);
      WriteResource(flst);
    } else {
      RemoveResourceEntry(flst);
      FreeHandle(flst);
    }
    CloseProject(run_);
    EXPECT_EQ(OpenProject(run_, P("C:\\db\\P.QBP"), 0), version ? kBackupOldProject : kBackupBadProject);
    EXPECT_EQ(run_->projectRefnum, 0);
    EXPECT_EQ(LoadLE32(B(run_->project)), 18u);
  }
  EXPECT_EQ(OpenProject(run_, P("C:\\db\\Missing.QBP"), 0), -43);
}

TEST_F(BackupProjectTest, ALongMirrorAddressIsCutAndAPlainNameIsTheProjectName) {
  NewProject(run_);
  SaveProject(run_, P("C:\\db\\Log.QBP"), 0);
  SelectResourceFile(run_->projectRefnum);
  Handle mirror = AllocHandle(300);
  std::memset(*mirror, 'm', 300);
  const uint8_t empty[1] = {0};
  AddResourceEntry(mirror, FourCC("Mirr"), 10800, empty);
  CloseProject(run_);
  // Opened from the project's folder by its name alone.
  FileSpec folder{};
  ASSERT_EQ(SpecFromNativePath("C:\\db", &folder), 0);
  int16_t wd = 0;
  CatInfoBlock info{};
  info.name = folder.name;
  info.volume = folder.volume;
  info.folderId = folder.folderId;
  ASSERT_EQ(PBGetCatInfo(&info), 0);
  ASSERT_EQ(OpenWorkingDirectory(folder.volume, info.folderId, &wd), 0);
  ASSERT_EQ(OpenProject(run_, P("Log.QBP"), wd), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(run_->projectName) + 1, run_->projectName[0]), "Log.QBP");
  EXPECT_EQ(run_->mirrorAddressLength, 256);
  EXPECT_EQ(run_->mirrorAddress[255], 'm');
}

TEST_F(BackupProjectTest, ApplyingAProjectSetsTheRunsOptions) {
  struct Case {
    const char* name;
    uint8_t full, hasLog, toServer;
    uint8_t withData, withLog, toDisk;
  };
  for (const Case& c : {Case{"full with a log", 1, 1, 0, 1, 1, 1}, Case{"full, log to a server", 1, 1, 1, 1, 0, 1},
                        Case{"full without a log file", 1, 0, 0, 1, 0, 1}, Case{"log backup", 0, 1, 0, 0, 1, 0}}) {
    SCOPED_TRACE(c.name);
    run_->fullBackup = c.full;
    run_->databaseHasLog = c.hasLog;
    NewProject(run_);
    B(run_->project)[343] = 1;
    B(run_->project)[340] = c.toServer;
    B(run_->project)[344] = 1;
    ApplyProject(run_);
    EXPECT_EQ(run_->withData, c.withData);
    EXPECT_EQ(run_->withLog, c.withLog);
    EXPECT_EQ(run_->toDisk, c.toDisk);
    EXPECT_EQ(run_->verifyWrites, 1);
    if (!c.full) {
      EXPECT_EQ(B(run_->project)[340], 1);
    }
  }
}

}  // namespace
}  // namespace qzbackup
