/*
 * Checks the translation between Windows paths and specifications of volume, folder id and name,
 * in both directions. Most tests take a folder's id from one path and use it to build or resolve
 * other names in that folder. The last one does the same with working directories and the default
 * folder, which stand in when a name comes without a folder.
 */
#include "platform/fs/file_locations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/volumes.h"
#include "platform/testkit/sandbox.h"
#include "platform/text/charsets.h"
#include "tests/platform/fs/pascal_text.h"

namespace {
std::string NameOf(const FileSpec& spec) { return TextOf(spec.name); }
}  // namespace

class FileSpecs : public SandboxTest {};

TEST_F(FileSpecs, PathsBecomeSpecificationsAndBack) {
  sandbox_.WriteFile("C/Data/Base.QZB", "x");
  FileSpec spec;
  ASSERT_EQ(SpecFromNativePath("c:\\data\\base.qzb", &spec), 0);
  EXPECT_EQ(spec.volume, VolumeOfDrive('C'));
  EXPECT_GT(spec.folderId, kRootFolderId);
  EXPECT_EQ(NameOf(spec), "Base.QZB");  // the case on disk

  std::string path;
  // The name is matched without regard to case and comes back as it is spelled on disk. An empty
  // name gives the folder itself, ending in a backslash.
  ASSERT_EQ(FullPathFromSpec(spec.volume, spec.folderId, PStr("BASE.qzb").bytes, &path), 0);
  EXPECT_EQ(path, "C:\\Data\\Base.QZB");
  ASSERT_EQ(FullPathFromSpec(spec.volume, spec.folderId, PStr("").bytes, &path), 0);
  EXPECT_EQ(path, "C:\\Data\\");

  // The same folder always has the same id.
  FileSpec again;
  // The folder id is filled in although the file does not exist.
  EXPECT_EQ(SpecFromNativePath("C:\\Data\\Other.txt", &again), qzerr::kFileNotFound);
  EXPECT_EQ(again.folderId, spec.folderId);
}

TEST_F(FileSpecs, MacNamesSurviveTheRoundTripThroughTheWindowsSet) {
  std::filesystem::create_directories(sandbox_.Path("C/Docs"));
  FileSpec folder;
  ASSERT_EQ(SpecFromNativePath("C:\\Docs\\probe", &folder), qzerr::kFileNotFound);
  const int32_t docsId = folder.folderId;
  // Mac "≠", "∞" and the apple have no character of their own in the Windows set.
  const std::string macName = "a\xAD" "b\xB0" "c\xF0.txt";
  // Put together by hand, because a specification holds the name in Mac characters while a path is
  // in the Windows set.
  FileSpec spec{folder.volume, docsId, {0}};
  std::memcpy(spec.name, PStr(macName).bytes, macName.size() + 1);
  ASSERT_EQ(CreateFileFromSpec(&spec, FourCC("QZ06"), FourCC("TEXT"), -1), 0);

  std::string ansi = macName;
  // Converted in place: each character stays one byte, so the length does not change.
  // FullPathFromSpec takes the name in this form, and SpecFromNativePath must bring back the exact
  // Mac bytes.
  TextToNative(ansi.data(), ansi.data(), int32_t(ansi.size()));
  std::string path;
  ASSERT_EQ(FullPathFromSpec(spec.volume, spec.folderId, PStr(ansi).bytes, &path), 0);
  FileSpec back;
  ASSERT_EQ(SpecFromNativePath(path.c_str(), &back), 0);
  EXPECT_EQ(back.folderId, docsId);
  EXPECT_EQ(NameOf(back), macName);
}

TEST_F(FileSpecs, ErrorsOfPathsAndSpecifications) {
  std::filesystem::create_directories(sandbox_.Path("C/Data"));
  // A missing last part is a missing file, while a missing part before it is a missing folder. The
  // long name has 64 characters, one more than a Str63 holds.
  struct Case {
    const char* path;
    OSErr err;
  } cases[] = {
      {"C:\\Data\\Missing.txt", qzerr::kFileNotFound},
      {"C:\\Nowhere\\x.txt", qzerr::kDirNotFound},
      {"Q:\\x.txt", qzerr::kNoSuchVolume},
      {"", qzerr::kBadName},
      {"C:\\Data\\0123456789012345678901234567890123456789012345678901234567890123", qzerr::kBadName},
  };
  for (const Case& c : cases) {
    FileSpec spec;
    EXPECT_EQ(SpecFromNativePath(c.path, &spec), c.err) << c.path;
  }

  FileSpec root;
  ASSERT_EQ(SpecFromNativePath("C:\\", &root), 0);
  // The root has no folder around it, so it is described as the entry "C" in a special parent of
  // the root.
  EXPECT_EQ(root.folderId, kRootParentFolderId);
  EXPECT_EQ(NameOf(root), "C");

  // Filled beforehand to show that a failure empties the path, so a caller cannot go on with an
  // old one.
  std::string path = "stale";
  EXPECT_EQ(FullPathFromSpec(-17, kRootFolderId, PStr("x").bytes, &path), qzerr::kNoSuchVolume);
  EXPECT_EQ(path, "");
  EXPECT_EQ(FullPathFromSpec(root.volume, 9999, PStr("x").bytes, &path), qzerr::kDirNotFound);
  EXPECT_EQ(FullPathFromSpec(root.volume, kRootFolderId, PStr("a\\b").bytes, &path), qzerr::kBadName);
}

TEST_F(FileSpecs, AFolderThatWentAwayGivesAnEmptyPath) {
  std::filesystem::create_directories(sandbox_.Path("C/Gone"));
  FileSpec spec;
  ASSERT_EQ(SpecFromNativePath("C:\\Gone\\file", &spec), qzerr::kFileNotFound);
  // The specification still holds the folder's id, but the folder behind it is gone. The id must
  // stop resolving instead of giving the old path.
  std::filesystem::remove(sandbox_.Path("C/Gone"));
  std::string path = "stale";
  EXPECT_EQ(FullPathFromSpec(spec.volume, spec.folderId, PStr("file").bytes, &path), qzerr::kDirNotFound);
  EXPECT_EQ(path, "");
}

TEST_F(FileSpecs, TheDefaultFolderResolvesNamesWithoutAFolder) {
  sandbox_.WriteFile("C/Base/Tools.RSR", "x");
  FileSpec folder;
  ASSERT_EQ(SpecFromNativePath("C:\\Base\\Tools.RSR", &folder), 0);
  int16_t wd = 0;
  ASSERT_EQ(OpenWorkingDirectory(folder.volume, folder.folderId, &wd), 0);
  int16_t same = 0;
  ASSERT_EQ(OpenWorkingDirectory(folder.volume, folder.folderId, &same), 0);
  // Opening the same folder twice gives the same number, which is why the default read back below
  // can be compared with wd.
  EXPECT_EQ(same, wd);

  ASSERT_EQ(SetDefaultVolume(wd), 0);
  EXPECT_EQ(CurrentFolder(), "C:\\Base\\");
  int16_t current = 0;
  ASSERT_EQ(GetDefaultVolume(&current), 0);
  EXPECT_EQ(current, wd);

  FileSpec spec;
  // Volume 0 and folder 0 mean the default folder, which was set to C:\Base just before.
  ASSERT_EQ(MakeFileSpec(0, 0, PStr("tools.rsr").bytes, &spec), 0);
  EXPECT_EQ(spec.folderId, folder.folderId);
  // A working directory number can stand where a volume number is expected, and it brings its
  // folder along.
  ASSERT_EQ(MakeFileSpec(wd, 0, PStr("New").bytes, &spec), qzerr::kFileNotFound);
  EXPECT_EQ(spec.folderId, folder.folderId);
  // A name that is a path goes its own way.
  ASSERT_EQ(MakeFileSpec(wd, 0, PStr("C:\\Base").bytes, &spec), 0);
  // Base lies in the root, so the root is the folder found, not the one wd stands for.
  EXPECT_EQ(spec.folderId, kRootFolderId);

  EXPECT_EQ(SetDefaultVolume(-17), qzerr::kNoSuchVolume);
  EXPECT_EQ(OpenWorkingDirectory(folder.volume, 9999, &wd), qzerr::kDirNotFound);
}
