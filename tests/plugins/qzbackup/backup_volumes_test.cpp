// Drives and volumes as the backup sees them, on drives mapped in a
// sandbox with kinds of their own: a diskette in A:, the fixed C:, a CD-ROM
// in D:, a network drive in N:.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/fs/win_folders.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzbackup/backup_volumes.h"

namespace qzbackup {
namespace {

namespace fs = std::filesystem;

class BackupVolumesTest : public SandboxTest {
 protected:
  void SetUp() override {
    for (const char* drive : {"A", "D", "N"}) fs::create_directories(sandbox_.Path(drive));
    ASSERT_EQ(SetDriveRoot('A', sandbox_.Path("A")), 0);
    ASSERT_EQ(SetDriveKind('A', win::DRIVE_REMOVABLE), 0);
    ASSERT_EQ(SetDriveRoot('D', sandbox_.Path("D")), 0);
    ASSERT_EQ(SetDriveKind('D', win::DRIVE_CDROM), 0);
    ForgetDriveTable();
  }
  void TearDown() override { ForgetDriveTable(); }
  static int16_t Word(const uint8_t* at) {
    int16_t w;
    std::memcpy(&w, at, 2);
    return w;
  }
};

TEST_F(BackupVolumesTest, DrivesAndVolumesOfADisketteAFixedDriveAndACdRom) {
  EXPECT_EQ(win::GetDriveTypeA("A:\\"), win::DRIVE_REMOVABLE);
  EXPECT_EQ(win::GetDriveTypeA("C:\\"), win::DRIVE_FIXED);
  EXPECT_EQ(win::GetDriveTypeA("D:\\"), win::DRIVE_CDROM);
  EXPECT_EQ(win::GetDriveTypeA("E:\\"), win::DRIVE_NO_ROOT_DIR);
  ASSERT_EQ(BuildDriveTable(), 2);
  int16_t count = 0;
  const uint8_t* d = DriveTableEntries(&count);
  EXPECT_EQ(std::vector<uint8_t>(d, d + 12), (std::vector<uint8_t>{1, 0, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(IsDisketteDrive(1));
  EXPECT_FALSE(IsDisketteDrive(3));
  EXPECT_FALSE(IsDisketteDrive(4));

  VolumeTable volumes;
  ASSERT_EQ(EnumerateVolumes(&volumes), 2);
  const uint8_t* a = volumes.entries;
  const uint8_t* c = volumes.entries + kVolumeEntrySize;
  // A: is never asked: reference and size stay 0.
  EXPECT_EQ(Word(a), 0);
  EXPECT_EQ(Word(a + 2), 1);
  EXPECT_EQ(a[10], 1);
  EXPECT_EQ(Word(c), VolumeOfDrive('C'));
  EXPECT_EQ(Word(c + 2), 3);
  uint32_t kilobytes;
  std::memcpy(&kilobytes, c + 6, 4);
  EXPECT_GT(kilobytes, 0u);
  EXPECT_EQ(c[10], 0);
  EXPECT_GT(DriveFreeBytes64(3), 0);
  EXPECT_EQ(DriveFreeBytes64(5), 0);  // E: has no root
  EXPECT_EQ(VolumeFreeBytes(5, nullptr), 0u);
}

TEST_F(BackupVolumesTest, GeometryKeepsBlockCountsSmallAndDiskettesFixed) {
  VolumeParams c;
  c.name[0] = 3;
  std::memcpy(c.name + 1, "C:\\", 3);
  ASSERT_EQ(ReadVolumeGeometry(&c), 0);
  EXPECT_EQ(c.volume, VolumeOfDrive('C'));  // found from the name
  EXPECT_LE(c.blocks, 65535u);
  EXPECT_GT(c.blocks, 0u);
  EXPECT_LE(c.freeBlocks, c.blocks);
  uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  ASSERT_TRUE(win::GetDiskFreeSpaceA("C:\\", &sectors, &bytes, &freeClusters, &total));
  // The cluster scaled by a power of two, the count by its inverse.
  const uint64_t cluster = uint64_t(sectors) * bytes;
  ASSERT_EQ(c.blockSize % cluster, 0u);
  const uint64_t factor = c.blockSize / cluster;
  EXPECT_EQ(factor & (factor - 1), 0u);
  EXPECT_EQ(uint64_t(c.blocks), total / factor);

  for (const int16_t diskette : {int16_t(-1), int16_t(-2)}) {
    VolumeParams d;
    d.volume = diskette;
    EXPECT_EQ(ReadVolumeGeometry(&d), 0) << diskette;
    EXPECT_EQ(d.blockSize, 512u);
    EXPECT_EQ(d.blocks, 2800u);
    EXPECT_EQ(d.freeBlocks, 2800u);
  }
  VolumeParams none;
  none.volume = VolumeOfDrive('E');
  EXPECT_EQ(ReadVolumeGeometry(&none), -35);
  EXPECT_EQ(none.blockSize, 512u);
  EXPECT_EQ(none.freeBlocks, 0u);
}

TEST_F(BackupVolumesTest, PathsLettersAndTheDataSegmentsVolume) {
  std::filesystem::create_directories(sandbox_.Path("C/db"));
  struct Case {
    const char* path;
    const char* name;
    bool root;  // folder 2
  };
  const Case cases[] = {{"C:\\db\\Base.QZB", "Base.QZB", false}, {"C:\\x.txt", "x.txt", true}, {"plain", "plain", true}};
  for (const Case& c : cases) {
    Str255 path, name;
    path[0] = uint8_t(std::strlen(c.path));
    std::memcpy(path + 1, c.path, path[0]);
    int16_t volume = 99;
    int32_t folder = 0;
    ASSERT_EQ(SplitPath(path, name, &volume, &folder), 0) << c.path;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.name);
    EXPECT_EQ(folder == 2, c.root) << c.path;
    EXPECT_EQ(volume, c.path[1] == ':' ? VolumeOfDrive('C') : 0) << c.path;
  }
  EXPECT_EQ(VolumeOfLetter(reinterpret_cast<ConstStringPtr>("\x03" "c:\\")), VolumeOfDrive('C'));
  EXPECT_EQ(VolumeOfLetter(reinterpret_cast<ConstStringPtr>("\x03" "E:\\")), 0);
  BuildDriveTable();
  EXPECT_TRUE(IsRemovableInTable(1));
  EXPECT_FALSE(IsRemovableInTable(3));
  BackupRun* run = NewBackupRun();
  run->dataSegments = AllocZeroedHandle(2 * kSegmentEntrySize);
  const int16_t onC = VolumeOfDrive('C');
  std::memcpy(*run->dataSegments + kSegmentEntrySize + 38, &onC, 2);
  EXPECT_TRUE(IsSegmentVolume(*run, onC));
  EXPECT_FALSE(IsSegmentVolume(*run, VolumeOfDrive('A')));
  DisposeBackupRun(run);
}

TEST_F(BackupVolumesTest, IconsByKindPlatformAndCurrentVolume) {
  fs::create_directories(sandbox_.Path("N"));
  ASSERT_EQ(SetDriveRoot('N', sandbox_.Path("N")), 0);
  ASSERT_EQ(SetDriveKind('N', win::DRIVE_REMOTE), 0);
  VolumeTable volumes;
  ASSERT_EQ(EnumerateVolumes(&volumes), 3);
  EXPECT_EQ(volumes.entries[2 * kVolumeEntrySize + 14], 1);
  EXPECT_EQ(VolumeIcon(volumes, 0, false), 10811);
  EXPECT_EQ(VolumeIcon(volumes, 1, false), 10812);
  EXPECT_EQ(VolumeIcon(volumes, 2, false), 10813);
  EXPECT_EQ(VolumeIcon(volumes, 2, true), 10823);
  volumes.current = 2;
  EXPECT_EQ(VolumeIcon(volumes, 2, true), 10923);
  EXPECT_EQ(VolumeIcon(volumes, 3, false), 0);
  // A removable volume that receives an archive is marked used.
  volumes.current = 0;
  MarkVolumeUsed(&volumes);
  EXPECT_EQ(volumes.volumeUsed, 1);
  EXPECT_EQ(volumes.entries[12], 1);
}

TEST_F(BackupVolumesTest, OnlyADisketteIsErasedAndNeverThroughALink) {
  sandbox_.WriteFile("A/old.QBS", "old");
  sandbox_.WriteFile("A/folder/inner/deep.txt", "deep");
  sandbox_.WriteFile("C/keep/kept.txt", "kept");
  fs::create_directory_symlink(sandbox_.Path("C/keep"), sandbox_.Path("A/link"));
  BuildDriveTable();
  // The fixed drive and a drive without a table entry are refused whole.
  EXPECT_EQ(EraseDriveContents(3), -37);
  EXPECT_EQ(EraseDriveContents(4), -37);
  EXPECT_EQ(EraseFolder("C:\\keep\\"), -37);
  EXPECT_TRUE(fs::exists(sandbox_.Path("C/keep/kept.txt")));
  EXPECT_EQ(EraseDriveContents(1), 0);
  EXPECT_TRUE(fs::is_empty(sandbox_.Path("A")));
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/keep/kept.txt")), "kept");
  // A diskette whose root is a link, or the machine's root, is not erased.
  fs::create_directory_symlink(sandbox_.Path("C/keep"), sandbox_.Path("linked"));
  ASSERT_EQ(SetDriveRoot('A', sandbox_.Path("linked")), 0);
  EXPECT_EQ(EraseDriveContents(1), -37);
  ASSERT_EQ(SetDriveRoot('A', "/"), 0);
  EXPECT_EQ(EraseDriveContents(1), -37);
  EXPECT_TRUE(fs::exists(sandbox_.Path("C/keep/kept.txt")));
}

}  // namespace
}  // namespace qzbackup
