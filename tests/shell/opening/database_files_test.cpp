// The files behind the open-database dialog's choices: data paths, the
// name of a new structure, its folder, and the structure's stored data path.
#include "shell/opening/database_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/engine.h"
#include "foundation/resources/file_location_paths.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"

namespace {

// Checks the file rules in two stages: path texts are turned into other texts, then folders and
// structure files are made in a sandbox and looked at afterwards. The ending .QZB counts in upper
// or lower case and only at the end of the path; it gives way to .QZD, and any other name just has
// .QZD added. The second stage needs the toolbox layer, which its fixture starts and stops.
TEST(OpeningDataPaths, StructurePathsBecomeDataPaths) {
  struct Case {
    const char* structure;
    const char* data;
  } cases[] = {
      {"C:\\Bases\\Stock.QZB", "C:\\Bases\\Stock.QZD"},
      {"C:\\Bases\\Stock.qzb", "C:\\Bases\\Stock.QZD"},
      {"C:\\Bases\\Stock", "C:\\Bases\\Stock.QZD"},
      {"C:\\Old.QZB\\Stock", "C:\\Old.QZB\\Stock.QZD"},  // the folder keeps its name
      {"C:\\Bases\\Stock.QZC", "C:\\Bases\\Stock.QZC.QZD"},
  };
  for (const Case& c : cases) {
    std::string path = c.structure;
    DataPathFromStructurePath(&path);
    EXPECT_EQ(path, c.data) << c.structure;
  }
}

TEST(OpeningDataPaths, NewStructureNamesAreCutTo26) {
  // The limit counts the name without its folder or ending: 30 letters and .QZB keep 26 letters
  // and .QZB, and 26 stay as they are.
  const std::string thirty(30, 'n');
  EXPECT_EQ(LimitStructureName("C:\\B\\" + thirty + ".QZB"), "C:\\B\\" + std::string(26, 'n') + ".QZB");
  EXPECT_EQ(LimitStructureName("C:\\B\\" + std::string(26, 'n') + ".QZB"), "C:\\B\\" + std::string(26, 'n') + ".QZB");
  EXPECT_EQ(LimitStructureName("C:\\B\\" + thirty), "C:\\B\\" + std::string(26, 'n'));
}

class OpeningFilesTest : public SandboxTest {
 protected:
  void SetUp() override { ASSERT_EQ(0, StartToolboxEmulation(512000)); }
  void TearDown() override { StopToolboxEmulation(); }
  bool IsFolder(const std::string& relative) const {
    struct stat st;
    return stat(sandbox_.Path(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
};

TEST_F(OpeningFilesTest, ANewDatabaseFolderTakesTheFirstFreeNumber) {
  sandbox_.WriteFile("C/Bases/keep", "");
  // Stock and Stock1 are taken, so the number goes on to 2; the structure inside keeps its plain
  // name.
  mkdir(sandbox_.Path("C/Bases/Stock").c_str(), 0755);
  mkdir(sandbox_.Path("C/Bases/Stock1").c_str(), 0755);
  EXPECT_EQ(CreateDatabaseFolder("C:\\Bases\\Stock.QZB"), "C:\\Bases\\Stock2\\Stock.QZB");
  EXPECT_TRUE(IsFolder("C/Bases/Stock2"));
  // No folder can be made where the parent is missing: nothing.
  EXPECT_EQ(CreateDatabaseFolder("C:\\Missing\\Stock.QZB"), "");
}

TEST_F(OpeningFilesTest, AStructuresDataPathIsReadAndWritten) {
  sandbox_.WriteFile("C/Bases/keep", "");
  FileSpec spec{};
  (void)FileSpecFromPath("C:\\Bases\\Stock.QZB", &spec);  // -43 for a file still to be made
  ASSERT_EQ(CreateStructureFile(&spec), 0);
  ASSERT_EQ(CloseStructureFile(), 0);
  std::string data;
  int16_t kind = -1;
  int32_t mode = -1;
  // Before any data path is written, the answer is the structure's own path with .QZD.
  ReadStructureFacts("C:\\Bases\\Stock.QZB", &data, &kind, &mode);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(data, "C:\\Bases\\Stock.QZD");
  ASSERT_EQ(WriteStructureDataPath("C:\\Bases\\Stock.QZB", "D:\\Data\\Stock.QZD"), 0);
  ASSERT_EQ(WriteStructureDataPath("C:\\Bases\\Stock.QZB", "C:\\Data\\Other.QZD"), 0);  // replaced
  ReadStructureFacts("C:\\Bases\\Stock.QZB", &data, &kind, &mode);
  EXPECT_EQ(data, "C:\\Data\\Other.QZD");
  // data still holds the path read before, so the empty result shows that a missing structure
  // clears it.
  ReadStructureFacts("C:\\Bases\\Gone.QZB", &data, &kind, &mode);
  EXPECT_EQ(kind, kCodeKindMissing);
  EXPECT_EQ(data, "");
}

}  // namespace
