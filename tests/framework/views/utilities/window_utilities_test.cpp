/*
 * Checks the standard palette against the Windows default one, and the folder alias lookup against
 * real files in a sandbox. The sandbox's C directory stands for drive C:, so files are made under
 * "C/..." and looked up as "C:\\...". Resolves ties the two together by turning a path into a
 * FileSpec and handing it to ResolveFolderAlias.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/views/utilities/window_utilities.h"
#include "platform/fs/file_meta.h"
#include "platform/testkit/sandbox.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace window_utilities_test {

TEST(StandardPalette, DefaultEntriesThenTheColourCube) {
  win::HPALETTE palette = CreateStandardPalette();
  ASSERT_NE(palette, nullptr);
  win::PALETTEENTRY entries[256];
  // 20 default entries plus a cube of 6 * 6 * 6 = 216 colours make 236, fewer than the 256 asked
  // for.
  ASSERT_EQ(win::GetPaletteEntries(palette, 0, 256, entries), 236u);
  win::PALETTEENTRY stock[20];
  ASSERT_EQ(win::GetPaletteEntries(win::GetStockObject(win::DEFAULT_PALETTE), 0, 20, stock), 20u);
  EXPECT_EQ(entries[19].peRed, stock[19].peRed);
  EXPECT_EQ(entries[20].peBlue, 0);
  // The cube's levels are 51 apart. One blue step is one entry and one red step is 36, so the last
  // entry, 20 + 215, is white.
  EXPECT_EQ(entries[21].peBlue, 51);           // blue runs fastest
  EXPECT_EQ(entries[20 + 36].peRed, 51);       // red slowest
  EXPECT_EQ(entries[235].peRed, 255);
  EXPECT_EQ(entries[235].peGreen, 255);
  EXPECT_EQ(entries[235].peBlue, 255);
  win::DeleteObject(palette);
}

class FolderAlias : public SandboxTest {
 protected:
  void SetUp() override { SandboxAttachFs(sandbox_.Root()); }
  void TearDown() override { SandboxDetachFs(); }
  static FileSpec Spec(const char* path) {
    FileSpec spec{};
    (void)SpecFromNativePath(path, &spec);  // -43 for a file still to be made
    return spec;
  }
  static bool Resolves(const char* path, FileSpec* out) {
    const FileSpec in = Spec(path);
    return ResolveFolderAlias(&in, out);
  }
  // The name's first byte is its length.
  static std::string Name(const FileSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name) + 1, spec.name[0]);
  }
};

TEST_F(FolderAlias, TheFirstVisibleEntryOrAliasIsTaken) {
  sandbox_.WriteFile("C/Plug/.a", "x");
  // Hidden by its flag, as .a is by its leading dot, so c.plugin is the first visible entry and d
  // is not reached.
  ASSERT_EQ(0, SetHiddenFlag(sandbox_.WriteFile("C/Plug/b", "x"), true));
  sandbox_.WriteFile("C/Plug/c.plugin", "x");
  sandbox_.WriteFile("C/Plug/d", "x");
  FileSpec out{};
  ASSERT_TRUE(Resolves("C:\\Plug", &out));
  EXPECT_EQ(Name(out), "c.plugin");

  // An alias to the folder is followed first; an alias inside is taken
  // even when it is named as invisible, and resolved.
  std::filesystem::create_symlink(sandbox_.Path("C/Plug"), sandbox_.Path("C/Link"));
  ASSERT_TRUE(Resolves("C:\\Link", &out));
  EXPECT_EQ(Name(out), "c.plugin");
  sandbox_.WriteFile("C/Other/target", "x");
  std::filesystem::create_directories(sandbox_.Path("C/Aliased"));
  std::filesystem::create_symlink(sandbox_.Path("C/Other/target"), sandbox_.Path("C/Aliased/.link"));
  sandbox_.WriteFile("C/Aliased/z", "x");
  ASSERT_TRUE(Resolves("C:\\Aliased", &out));
  EXPECT_EQ(Name(out), "target");
}

TEST_F(FolderAlias, NoFolderOrAFolderInsideAnswersFalse) {
  // Preloaded into the result, so that a false answer can be seen to leave name and folder
  // untouched.
  const FileSpec untouched = Spec("C:\\Sentinel");
  struct Case {
    const char* name;
    const char* input;
  } cases[] = {{"a plain file", "C:\\File"}, {"a sub-folder first", "C:\\Nest"}, {"an empty folder", "C:\\Empty"},
               {"only invisible entries", "C:\\Hidden"}};
  sandbox_.WriteFile("C/File", "x");
  // The sub-folder comes before zz and ends the search with false, although a visible file
  // follows.
  std::filesystem::create_directories(sandbox_.Path("C/Nest/inner"));
  sandbox_.WriteFile("C/Nest/zz", "x");
  std::filesystem::create_directories(sandbox_.Path("C/Empty"));
  sandbox_.WriteFile("C/Hidden/.only", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileSpec out = untouched;
    EXPECT_FALSE(Resolves(c.input, &out));
    EXPECT_EQ(Name(out), Name(untouched));
    EXPECT_EQ(out.folderId, untouched.folderId);
  }
}

}  // namespace window_utilities_test
