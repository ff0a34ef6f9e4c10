// The copy engine over a sandboxed database: segment files, their first
// block, the units with their parity, the companion file, and the checks of
// written bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/fs/file_meta.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/ui/message_box.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_parity.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "platform/fs/win_folders.h"
#include "plugins/qzbackup/backup_host.h"
#include "tests/plugins/qzbackup/backup_set_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzbackup {
namespace {

class CopyEngineTest : public BackupSetTest {
 protected:
  std::set<std::string> ArchiveFiles() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sandbox_.Path("C/archive")))
      names.insert(e.path().filename().string());
    return names;
  }
  // A resource of the companion file in its stored bytes.
  std::string CompanionResource(ResType type) {
    Str255 path;
    Put(path, target_ + "Base001.QBR");
    const int16_t kept = CurrentResourceFile();
    const int16_t file = OpenResourceFile(path);
    EXPECT_GT(file, 0);
    Handle h = FetchResourceFromCurrent(type, 10800);
    std::string bytes = h ? std::string(*h, size_t(HandleByteSize(h))) : std::string();
    CloseResourceFile(file);
    SelectResourceFile(kept);
    return bytes;
  }
};

TEST(ArchiveSizesTest, RoundingToUnits) {
  struct Case {
    int64_t n, unit, onDisk;
  };
  const Case cases[] = {{0, 0, 0}, {1, 20480, 21504}, {20480, 20480, 21504}, {20481, 40960, 43008}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToUnit(c.n), c.unit) << c.n;
    EXPECT_EQ(UnitsOnDisk(c.n), c.onDisk) << c.n;
  }
  EXPECT_EQ(CapacityOf(512), 0);
  // A diskette with 1 000 000 bytes free keeps 10240 of them and the block.
  EXPECT_EQ(CapacityOf(1000000 - 10240) + 512, 989696);
}

TEST(ArchiveNamesTest, FullAndLogArchiveNames) {
  struct Case {
    bool full, withData, longNames;
    int32_t number, logCount;
    int16_t segment;
    const char* name;
  };
  const Case cases[] = {
      {true, true, true, 1234, 0, 1, "Base234.QBK"},   {true, true, true, 1234, 0, 2, "Base234-2.QBS"},
      {true, true, true, 1, 0, 12, "Base001-12.QBS"},  {true, true, false, 5, 0, 1, "Base005.QBK"},
      {true, true, false, 5, 0, 2, "Base005.QBS"},
      // Logs are named after stamp offset 10 (7) when the number is the
      // next full backup's (8), else after the number less one.
      {false, false, true, 8, 0, 1, "Logs007-a.QBL"},  {false, false, true, 8, 25, 1, "Logs007-a`.QBL"},
      {false, false, true, 5, 0, 1, "Logs004-a.QBL"},  {false, true, true, 8, 9, 1, "Logs007.QBL"},
      {false, false, false, 8, 0, 1, "Logs007.QBL"}};
  for (const Case& c : cases) {
    BackupRun* run = NewBackupRun();
    ASSERT_NE(run, nullptr);
    SetPString(run->dataName, "Base.QZD");
    SetPString(run->logName, "Logs.QZL");
    run->fullBackup = c.full;
    run->withData = c.withData;
    run->stamp.nextFull = 8;
    run->stamp.logBase = 7;
    run->stamp.logCount = c.logCount;
    Str255 name{};
    ArchiveName(run, name, c.number, c.segment, c.longNames);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.name);
    if (c.full && c.segment == 1 && c.number == 1234) {
      Str255 plain{};
      ArchiveName(*run, plain, c.number, 1);
      SetNameExtension(plain, "QBR");
      EXPECT_EQ(std::string(reinterpret_cast<char*>(plain + 1), plain[0]), "Base234.QBR");
    }
    if (!c.full && c.withData) {
      EXPECT_EQ(run->stamp.logCount, 0);
    }
    DisposeBackupRun(run);
  }
  // Without long names a longer base is shortened as names are.
  BackupRun* run = NewBackupRun();
  SetPString(run->dataName, "Accounting.QZD");
  Str255 name{};
  ArchiveName(run, name, 5, 1, false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "ccntn005.QBK");
  DisposeBackupRun(run);
}

TEST_F(CopyEngineTest, SegmentsAndCompanionOfASetUnderASmallCap) {
  BackupRun* run = MakeRun();
  ASSERT_EQ(CopyAll(run, 3000000000u), 0);
  EXPECT_EQ(run->state, kRunGoing);
  EXPECT_EQ(run->finishedOk, 1);
  EXPECT_EQ(run->bytesToWrite, 0);
  EXPECT_EQ(run->stamp.nextFull, 2);  // a full copy counts
  EXPECT_EQ(run->stamp.dataDate, 3000000000u);

  const std::set<std::string> names = ArchiveFiles();
  for (const char* name : {"Base001.QBK", "Base001-2.QBS", "Base001-3.QBS", "Base001.QBR"})
    EXPECT_EQ(names.count(name), 1u) << name;
  OSType type = 0, creator = 0;
  GetTypeAndCreator(sandbox_.Path("C/archive/Base001.QBK"), &type, &creator);
  EXPECT_EQ(type, FourCC("QZfb"));
  EXPECT_EQ(creator, FourCC("QBk6"));
  GetTypeAndCreator(sandbox_.Path("C/archive/Base001-2.QBS"), &type, &creator);
  EXPECT_EQ(type, FourCC("QZf2"));

  // The first block: flags, segment, magic, version, names and lengths
  // (74565 would be 23 45 00 01: the low half first).
  const std::string first = Archive("Base001.QBK");
  const std::string second = Archive("Base001-2.QBS");
  ASSERT_GE(second.size(), 512u);
  const auto at = [](const std::string& s, size_t offset, size_t n) { return s.substr(offset, n); };
  EXPECT_EQ(at(first, 4, 6), std::string("\x01\x00\x01\x01\x00\x01", 6));
  EXPECT_EQ(at(first, 10, 2), std::string("\x00\x01", 2));
  EXPECT_EQ(at(second, 10, 2), std::string("\x00\x02", 2));
  EXPECT_EQ(at(first, 40, 8), std::string("\x17\x84\x00\x00\x00\x12\x00\x00", 8));
  EXPECT_EQ(at(first, 36, 4), std::string("\x00\x00\x5A\x17", 4));
  EXPECT_EQ(at(second, 36, 4), at(first, 36, 4));
  EXPECT_EQ(at(first, 16, 4), std::string("\x50\x01\x00\x00", 4));  // 20481
  EXPECT_EQ(at(first, 24, 4), std::string("\x00\x00\x00\x30", 4));  // 3 MB
  EXPECT_EQ(at(first, 48, 9), std::string("\x08" "Base.QZB", 9));
  EXPECT_EQ(at(first, 130, 9), std::string("\x08" "Base.QZD", 9));
  EXPECT_EQ(at(first, 266, 4), std::string("\x00\x01\x00\x00", 4));
  // Each segment is as long as the room it says it had.
  for (const std::string& segment : {first, second}) {
    const uint32_t usable = uint32_t(LoadBE16(segment.data() + 12)) | uint32_t(LoadBE16(segment.data() + 14)) << 16;
    EXPECT_EQ(segment.size(), usable);
    EXPECT_EQ((usable - 512) % 21504, 0u);
  }

  // The companion: the project with the three further files, a position
  // table of 2 + 1 + 3 records, the data segments.
  const std::string project = CompanionResource(FourCC("FLst"));
  ASSERT_GE(project.size(), 660u);
  EXPECT_EQ(at(project, 0, 4), std::string("\x00\x00\x00\x12", 4));
  EXPECT_EQ(at(project, 348, 2), std::string("\x00\x03", 2));
  const std::string positions = CompanionResource(FourCC("SOMM"));
  ASSERT_EQ(positions.size(), 6u * 12);
  EXPECT_EQ(at(positions, 6, 6), std::string("\x00\x01\x00\x00\x02\x00", 6));  // the structure at {1, 512}
  EXPECT_EQ(CompanionResource(FourCC("Segs")).size(), 40u);

  // The one-byte file is one unit: its byte, zeros, then the parities (its
  // row word 0 is the byte, the others 0).
  // Its record: after the structure's, the data file's and the data
  // segments' (one here), the second further file.
  const uint16_t segment = LoadBE16(positions.data() + 3 * 12);
  const uint32_t offset = LoadBE32(positions.data() + 3 * 12 + 2);
  const std::string holder = Archive(segment == 1 ? "Base001.QBK" : "Base001-" + std::to_string(segment) + ".QBS");
  ASSERT_GE(holder.size(), offset + 21504);
  EXPECT_EQ(holder[offset], 'A');
  EXPECT_EQ(holder.substr(offset + 1, 20479), std::string(20479, '\0'));
  EXPECT_EQ(holder.substr(offset + 20992, 4), std::string("A\0\0\0", 4));
  EXPECT_EQ(holder.substr(offset + 20996, 508), std::string(508, '\0'));
}

TEST_F(CopyEngineTest, AFinishedSetDeletesTheOldestSetBeyondThoseKept) {
  for (const char* name : {"Base001.QBK", "Base001-2.QBS", "Base001-3.QBS", "Base001.QBR", "Base002.QBK"})
    sandbox_.WriteFile(std::string("C/archive/") + name, "old");
  BackupRun* run = MakeRun(2048);
  run->stamp.nextFull = 4;  // sets 1 to 3 made, 3 kept
  ASSERT_EQ(CopyAll(run, 1), 0);
  EXPECT_EQ(ArchiveFiles(), (std::set<std::string>{"Base002.QBK", "Base004.QBK", "Base004.QBR"}));
  // One segment holds the whole set: the file is as long as what it holds.
  EXPECT_EQ(int64_t(Archive("Base004.QBK").size()), run->totalSize + 512);
}

TEST_F(CopyEngineTest, ASegmentOnADisketteComesAfterItsErasing) {
  std::filesystem::create_directories(sandbox_.Path("A"));
  sandbox_.WriteFile("A/old.txt", "old");
  sandbox_.WriteFile("A/folder/inner.txt", "inner");
  ASSERT_EQ(SetDriveRoot('A', sandbox_.Path("A")), 0);
  ASSERT_EQ(SetDriveKind('A', win::DRIVE_REMOVABLE), 0);
  ForgetDriveTable();
  BuildDriveTable();
  BackupRun* run = MakeRun();
  ReadSourceLengths(run);
  ComputeSizes(run);
  EXPECT_EQ(NewArchiveFile(run, 3), kNotADiskette);
  EXPECT_EQ(run->segmentNumber, 0);
  ASSERT_EQ(NewArchiveFile(run, 1), 0);
  EXPECT_EQ(run->segmentNumber, 1);
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(sandbox_.Path("A"))) left.insert(e.path().filename().string());
  EXPECT_EQ(left, std::set<std::string>{"Base001.QBK"});
  // The file takes the diskette's room less 10240 bytes; its capacity is
  // the whole units of that after the block.
  const int64_t length = int64_t(std::filesystem::file_size(sandbox_.Path("A/Base001.QBK")));
  EXPECT_EQ(run->segmentSize, CapacityOf(length) + 512);
  Str255 target;
  ProjectTarget(*run, target);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target + 1), target[0]), "A:\\");
  ForgetDriveTable();
}

// A set larger than its diskette goes on on the next one: the full disk is
// followed by the question for the next, whose segment comes after its
// erasing (the swapped disk is the same sandbox folder here).
TEST_F(CopyEngineTest, AFullDisketteAsksForTheNextAndTheSetGoesOn) {
  std::filesystem::create_directories(sandbox_.Path("A"));
  ASSERT_EQ(SetDriveRoot('A', sandbox_.Path("A")), 0);
  ASSERT_EQ(SetDriveKind('A', win::DRIVE_REMOVABLE), 0);
  ForgetDriveTable();
  BuildDriveTable();
  BackupRun* run = MakeRun(0);
  ReadSourceLengths(run);
  ComputeSizes(run);
  run->interactive = 1;
  run->removableMedia = 1;
  win::ResetMessageBoxes();
  ASSERT_EQ(NewArchiveFile(run, 1), 0);
  // The first disk takes 40 units; the next one (the sandbox's room) the rest.
  run->spaceLeft = run->segmentSize = 40 * kUnitOnDisk + 512;
  while (CopyStep(run, 1)) {
  }
  EXPECT_EQ(run->state, kRunGoing);
  EXPECT_EQ(run->bytesLeft, 0);
  EXPECT_EQ(run->segmentNumber, 2);
  EXPECT_EQ(win::LastMessageBox().count, 1);
  EXPECT_NE(win::LastMessageBox().text.find("A:"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("A/Base001-2.QBS")));
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("A/Base001.QBK")));
  if (run->archiveRef > 0) (void)FSClose(run->archiveRef);
  run->archiveRef = -1;
  ForgetDriveTable();
}

TEST_F(CopyEngineTest, TheServersStructureIsLockedWhileItIsCopied) {
  ScriptedHost host{ScriptedHost::Unscripted::kNotServed};
  std::vector<int64_t> bytesLeftAtCall;
  for (int16_t code : {140, 141})
    host.On(code, [&](EntryParamBlock*) { bytesLeftAtCall.push_back(run_->bytesToWrite); });
  KeepBackupHost(ScriptedHost::Entry(), -1);
  BackupRun* run = MakeRun();
  ASSERT_EQ(CopyAll(run, 1), 0);
  KeepBackupHost(nullptr, -1);
  EXPECT_EQ(host.Codes(), (std::vector<int16_t>{141, 140}));
  // Locked before anything was written, released once the structure was.
  ASSERT_EQ(bytesLeftAtCall.size(), 2u);
  EXPECT_EQ(bytesLeftAtCall[0], run->totalSize);
  EXPECT_EQ(bytesLeftAtCall[1], run->totalSize - UnitsOnDisk(int64_t(files_[0].second.size())));
}

TEST_F(CopyEngineTest, TheLogPhaseTakesTheLogTheHostHandsBack) {
  sandbox_.WriteFile("C/db/Base.QZL", RandomBytes(30000, 4));
  const int16_t log = Open("C:\\db\\Base.QZL");
  ScriptedHost host{ScriptedHost::Unscripted::kNotServed};
  int32_t handed = 0;
  host.On(124, [&](EntryParamBlock* b) { b->long4 = handed; });
  KeepBackupHost(ScriptedHost::Entry(), -1);
  BackupRun* run = MakeRun();
  run->segmentNumber = 3;
  EXPECT_FALSE(StartLogPhase(run));  // the database keeps no log
  EXPECT_EQ(run->fullBackup, 1);
  handed = log;
  ASSERT_TRUE(StartLogPhase(run));
  KeepBackupHost(nullptr, -1);
  EXPECT_EQ(run->fullBackup, 0);
  EXPECT_EQ(run->logRef, log);
  EXPECT_EQ(run->logLength, 30000);
  EXPECT_EQ(run->savedSegmentNumber, 3);
  EXPECT_EQ(run->segmentNumber, 2);
  EXPECT_EQ(run->bytesToWrite, UnitsOnDisk(30000));
  EXPECT_EQ(run->bytesLeft, 30000);
  EXPECT_EQ(run->phaseText, 10807);
}

TEST_F(CopyEngineTest, VerifiedWritesCatchACorruptedWrite) {
  for (const bool verify : {true, false}) {
    BackupRun* run = MakeRun();
    run->verifyWrites = verify ? 1 : 0;
    ReadSourceLengths(run);
    ComputeSizes(run);
    ASSERT_EQ(OpenSegmentFile(run), 1);
    // The block goes through; the first chunk reaches the disk changed.
    CorruptFileWrites(run->archiveRef, 1, 1);
    while (CopyStep(run, 1)) {
    }
    EXPECT_EQ(run->state == kRunFailed, verify);
    EXPECT_EQ(run->error, verify ? -36 : 0);
    DisposeBackupRun(run);
    run_ = nullptr;
    std::filesystem::remove_all(sandbox_.Path("C/archive"));
    std::filesystem::create_directories(sandbox_.Path("C/archive"));
  }
}

TEST_F(CopyEngineTest, ARunWithoutATargetFolderOrWithAnExistingSegmentFails) {
  target_.clear();
  BackupRun* run = MakeRun();
  EXPECT_EQ(CopyAll(run, 1), kBackupNoTargetFolder);
  EXPECT_EQ(run->state, kRunFailed);
  DisposeBackupRun(run);
  target_ = "C:\\archive\\";
  sandbox_.WriteFile("C/archive/Base001.QBK", "kept");
  run_ = MakeRun();
  EXPECT_EQ(CopyAll(run_, 1), -48);
  EXPECT_EQ(Archive("Base001.QBK"), "kept");
  EXPECT_EQ(ArchiveFiles().size(), 1u);
}

}  // namespace
}  // namespace qzbackup
