// The recent databases and the dialog's options in the preferences file:
// the list's bytes, its order and limit, letter case, and what a missing
// file or a damaged resource gives.
#include "shell/opening/recent_databases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/file_location_paths.h"
#include "foundation/resources/preferences_file.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"

namespace {

class RecentDatabasesTest : public SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x0c" "C:\\Prefs.RSR"));
    ASSERT_EQ(FileSpecFromPath("C:\\Prefs.RSR", &PrefsFileSpec), 0);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    EXPECT_EQ(PrefsUseCount, 0);
    EXPECT_EQ(LiveHandleCount(), handles_);
    StopToolboxEmulation();
  }
  static std::string Path(int32_t n) { return "C:\\Bases\\Base" + std::to_string(n) + ".QZB"; }
  // The resource's bytes as the file holds them now.
  static std::vector<uint8_t> StoredList() {
    const int16_t previous = CurrentResourceFile();
    std::vector<uint8_t> bytes;
    if (AcquireAuxResourceFile()) {
      if (Handle h = FetchResourceFromCurrent(kRecentDatabasesType, kRecentDatabasesId)) {
        bytes.assign(*h, *h + HandleByteSize(h));
      }
      if (previous != -1) SelectResourceFile(previous);
      ReleaseAuxResourceFile();
    }
    return bytes;
  }
  int32_t handles_ = 0;
};

TEST_F(RecentDatabasesTest, TheListsBytesAreACountAndLengthPrefixedPaths) {
  const std::vector<uint8_t> bytes = EncodeRecentDatabases({"C:\\A.QZB", "D:\\B"});
  // The count is big-endian.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            std::string("\x00\x02" "\x08" "C:\\A.QZB" "\x04" "D:\\B", 16));
  // A list an earlier run stored with its count in machine order still reads.
  std::vector<uint8_t> earlier = bytes;
  std::swap(earlier[0], earlier[1]);
  EXPECT_EQ(DecodeRecentDatabases(earlier.data(), int32_t(earlier.size())),
            (std::vector<std::string>{"C:\\A.QZB", "D:\\B"}));
  // Damaged: a count past the strings, a length past the end.
  std::vector<uint8_t> damaged = bytes;
  damaged[0] = 9;
  EXPECT_EQ(DecodeRecentDatabases(damaged.data(), int32_t(damaged.size())),
            (std::vector<std::string>{"C:\\A.QZB", "D:\\B"}));
  damaged[11] = 200;
  EXPECT_EQ(DecodeRecentDatabases(damaged.data(), int32_t(damaged.size())), std::vector<std::string>{"C:\\A.QZB"});
  EXPECT_TRUE(DecodeRecentDatabases(damaged.data(), 1).empty());
}

TEST_F(RecentDatabasesTest, AddingPutsThePathFirstAndKeepsFifty) {
  EXPECT_TRUE(RecentDatabases().empty());
  AddRecentDatabasePath(Path(1));
  AddRecentDatabasePath(Path(2));
  AddRecentDatabasePath(Path(3));
  EXPECT_EQ(RecentDatabases(), (std::vector<std::string>{Path(3), Path(2), Path(1)}));
  // Stored as the file keeps it: the count big-endian.
  const std::vector<uint8_t> before = StoredList();
  ASSERT_GE(before.size(), 2u);
  EXPECT_EQ(before[0], 0);
  EXPECT_EQ(before[1], 3);
  // Already first: the resource stays byte for byte.
  AddRecentDatabasePath(Path(3));
  EXPECT_EQ(StoredList(), before);
  // Listed further down, in another case: moved up as it is listed.
  AddRecentDatabasePath("c:\\bases\\BASE1.qzb");
  EXPECT_EQ(RecentDatabases(), (std::vector<std::string>{Path(1), Path(3), Path(2)}));
  for (int32_t n = 4; n <= 51; ++n) AddRecentDatabasePath(Path(n));
  const std::vector<std::string> list = RecentDatabases();
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list.front(), Path(51));
  EXPECT_EQ(list.back(), Path(3));  // the oldest, Path(2), dropped
}

TEST_F(RecentDatabasesTest, RemovingTakesTheFirstEqualEntry) {
  for (int32_t n = 1; n <= 3; ++n) AddRecentDatabasePath(Path(n));
  RemoveRecentDatabase("C:\\BASES\\base2.QZB");
  EXPECT_EQ(RecentDatabases(), (std::vector<std::string>{Path(3), Path(1)}));
  RemoveRecentDatabase("C:\\Elsewhere.QZB");
  EXPECT_EQ(RecentDatabases().size(), 2u);
  sandbox_.WriteFile("C/Bases/keep", "");
  FileSpec spec{};
  (void)FileSpecFromPath("C:\\Bases\\New.QZB", &spec);  // -43 for a file still to be made
  AddRecentDatabase(&spec);
  EXPECT_EQ(RecentDatabases().front(), "C:\\Bases\\New.QZB");
  // Emptied, the list takes new entries again.
  for (const std::string& path : RecentDatabases()) RemoveRecentDatabase(path.c_str());
  EXPECT_TRUE(RecentDatabases().empty());
  AddRecentDatabasePath(Path(7));
  EXPECT_EQ(RecentDatabases(), std::vector<std::string>{Path(7)});
}

TEST_F(RecentDatabasesTest, OptionsAreCreatedWithTheirDefaultsAndNames) {
  EXPECT_EQ(ReadOpenDialogOption(kCreateFolderOptionId, 1), 1);
  EXPECT_EQ(ReadOpenDialogOption(kWebCompanionOptionId, 0), 0);
  WriteOpenDialogOption(kCreateFolderOptionId, 0);
  EXPECT_EQ(ReadOpenDialogOption(kCreateFolderOptionId, 1), 0);
  ASSERT_TRUE(AcquireAuxResourceFile());
  Str255 name;
  for (int16_t id : {kCreateFolderOptionId, kWebCompanionOptionId}) {
    Handle h = FetchResourceFromCurrent(kOpenDialogOptionType, id);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HandleByteSize(h), 1);
    int16_t found = 0;
    ResType type = 0;
    GetResourceInfo(h, &found, &type, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]),
              id == kCreateFolderOptionId ? "CreateFolder" : "WebCompanion");
  }
  ReleaseAuxResourceFile();
}

TEST_F(RecentDatabasesTest, WithoutThePreferencesFileTheDefaultsApply) {
  PrefsFileSpec = FileSpec{};
  (void)FileSpecFromPath("C:\\Other.RSR", &PrefsFileSpec);  // -43 for a file still to be made
  AddRecentDatabasePath(Path(1));
  EXPECT_TRUE(RecentDatabases().empty());
  EXPECT_EQ(ReadOpenDialogOption(kCreateFolderOptionId, 1), 1);
  WriteOpenDialogOption(kWebCompanionOptionId, 1);
  EXPECT_EQ(ReadOpenDialogOption(kWebCompanionOptionId, 0), 0);
}

}  // namespace
