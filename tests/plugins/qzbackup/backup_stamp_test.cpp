// The stamp beside the structure: made new, kept, raised or replaced by its
// version, advanced at the end of a run; and the stored form of the
// archive block's numbers.
#include <gtest/gtest.h>

#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "plugins/qzbackup/backup_records.h"
#include "tests/plugins/qzbackup/backup_set_fixture.h"

namespace qzbackup {
namespace {

class BackupStampTest : public BackupSetTest {
 protected:
  // The stored stamp of the resource file beside the structure, with its name.
  std::string StoredStamp(std::string* name = nullptr) {
    Str255 path;
    Put(path, "C:\\db\\Base.QZR");
    const int16_t kept = CurrentResourceFile();
    const int16_t file = OpenResourceFile(path);
    EXPECT_GT(file, 0);
    Handle h = FetchResourceFromCurrent(FourCC("BKst"), 10800);
    std::string bytes;
    if (h) {
      bytes.assign(*h, size_t(HandleByteSize(h)));
      Str255 text;
      int16_t id;
      ResType type;
      GetResourceInfo(h, &id, &type, text);
      if (name) name->assign(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    CloseResourceFile(file);
    SelectResourceFile(kept);
    return bytes;
  }
  void StoreStamp(const std::string& bytes) {
    Str255 path;
    Put(path, "C:\\db\\Base.QZR");
    CreateResourceFile(path);
    const int16_t kept = CurrentResourceFile();
    const int16_t file = OpenResourceFile(path);
    ASSERT_GT(file, 0);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    AddResourceEntry(h, FourCC("BKst"), 10800, reinterpret_cast<ConstStringPtr>("\x06" "Backup"));
    CloseResourceFile(file);
    SelectResourceFile(kept);
  }
  static std::string Stamp(uint32_t version, uint32_t nextFull, uint32_t dataDate) {
    BackupStamp s;
    s.version = int32_t(version);
    s.nextFull = int32_t(nextFull);
    s.setsToKeep = 5;
    s.dataDate = dataDate;
    uint8_t bytes[kStampSize];
    EncodeStamp(s, bytes);
    return std::string(reinterpret_cast<char*>(bytes), kStampSize);
  }
};

TEST_F(BackupStampTest, AMissingStampFileIsMadeBesideTheStructure) {
  MakeRun();
  std::string name;
  const std::string stored = StoredStamp(&name);
  EXPECT_EQ(name, "Backup");
  EXPECT_EQ(stored, std::string("\x00\x00\x00\x12\x00\x03\x00\x00\x00\x01", 10) + std::string(18, '\0') +
                        std::string("\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00", 10));
}

TEST_F(BackupStampTest, OlderVersionsAreRaisedNewerOnesReplaced) {
  struct Case {
    uint32_t version;
    int32_t nextFull;
    int16_t setsToKeep;
    uint32_t dataDate;
  };
  const Case cases[] = {{15, 41, 5, 777}, {18, 41, 5, 777}, {19, 1, 3, 0}};
  for (const Case& c : cases) {
    std::filesystem::remove(sandbox_.Path("C/db/Base.QZR"));
    StoreStamp(Stamp(c.version, 41, 777));
    BackupRun* run = MakeRun();
    EXPECT_EQ(run->stamp.version, 18) << c.version;
    EXPECT_EQ(run->stamp.nextFull, c.nextFull) << c.version;
    EXPECT_EQ(run->stamp.setsToKeep, c.setsToKeep) << c.version;
    EXPECT_EQ(run->stamp.dataDate, c.dataDate) << c.version;
    DisposeBackupRun(run);
    run_ = nullptr;
    for (int16_t ref : refs_) (void)FSClose(ref);
    refs_.clear();
  }
  // The replaced stamp is the new one on disk as well.
  EXPECT_EQ(StoredStamp().substr(0, 10), std::string("\x00\x00\x00\x12\x00\x03\x00\x00\x00\x01", 10));
}

TEST_F(BackupStampTest, AdvancingAfterAFullCopyCountsTheSetAndSaves) {
  BackupRun* run = MakeRun();
  AdvanceStamp(run, true, 0xC0FFEE00u);
  SaveStamp(run);
  const std::string stored = StoredStamp();
  EXPECT_EQ(stored.substr(6, 4), std::string("\x00\x00\x00\x02", 4));
  EXPECT_EQ(stored.substr(18, 4), std::string("\xC0\xFF\xEE\x00", 4));
  EXPECT_EQ(stored.substr(22, 4), std::string(4, '\0'));  // no log was copied
  // A copy that did not complete leaves the numbers alone.
  AdvanceStamp(run, false, 1);
  EXPECT_EQ(run->stamp.nextFull, 2);
  EXPECT_EQ(run->stamp.dataDate, 0xC0FFEE00u);
  // A structure-only copy counts as a set only with the project's option.
  run->withData = 0;
  AdvanceStamp(run, true, 2);
  EXPECT_EQ(run->stamp.nextFull, 2);
  run->projectOption2 = 1;
  AdvanceStamp(run, true, 3);
  EXPECT_EQ(run->stamp.nextFull, 3);
  EXPECT_EQ(run->stamp.dataDate, 0xC0FFEE00u);  // no data file copied
  // A log backup counts itself and, with the data file, builds on this set.
  run->withLog = 1;
  run->withData = 1;
  AdvanceStamp(run, false, 4);
  EXPECT_EQ(run->stamp.logDate, 4u);
  EXPECT_EQ(run->stamp.logBase, 3);
  EXPECT_EQ(run->stamp.logCount, 1);
}

TEST(BackInfoTest, NumbersAreStoredLowHalfFirstAndTheCreatorIsMended) {
  uint8_t at[4];
  StoreHalfSwapped(at, 74565);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(at), 4), std::string("\x23\x45\x00\x01", 4));
  EXPECT_EQ(LoadHalfSwapped(at), 74565u);
  BackInfo info;
  info.full = 0;
  info.logLength = 74565;
  info.dataCreator = FourCC("????");
  info.dataFinderFlags = 0x0102;
  info.structureFinderFlags = 0x0304;
  uint8_t block[kBackInfoSize];
  EncodeBackInfo(info, block);
  const std::string b(reinterpret_cast<char*>(block), kBackInfoSize);
  EXPECT_EQ(b.substr(16, 16), std::string(16, '\0'));  // a log backup has no other lengths
  EXPECT_EQ(b.substr(32, 4), std::string("\x23\x45\x00\x01", 4));
  EXPECT_EQ(b.substr(254, 4), std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(b.substr(258, 4), ">6QZ");  // 'QZ>6', the low half first
  EXPECT_EQ(b.substr(270), std::string(242, '\0'));
}

}  // namespace
}  // namespace qzbackup
