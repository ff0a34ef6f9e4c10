/*
 * Converts between file specs, which hold a volume, a folder id and a length-prefixed name, and
 * path text, in both directions. The tests get real folder ids by resolving a path inside a
 * sandbox folder, then build specs on them to check names, failures and length limits.
 */
#include "foundation/resources/file_location_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/errors.h"
#include "platform/testkit/sandbox.h"

namespace {
FileSpec SpecOf(int16_t volume, int32_t folderId, const std::string& name) {
  FileSpec spec{volume, folderId, {0}};
  spec.name[0] = uint8_t(name.size());
  std::memcpy(spec.name + 1, name.data(), name.size());
  return spec;
}
std::string NameOf(const FileSpec& spec) {
  return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}
}  // namespace

class FileSpecPaths : public SandboxTest {};

TEST_F(FileSpecPaths, MacNamesRoundTripThroughPaths) {
  sandbox_.WriteFile("C/Docs/probe", "");
  FileSpec folder;
  // The probe file is there only to obtain the volume and folder id of Docs; the spec under test
  // names a file that does not exist.
  ASSERT_EQ(FileSpecFromPath("C:\\Docs\\probe", &folder), 0);
  // "≠", "∞" and the apple: Mac characters with no Windows character of their own.
  const std::string macName = "a\xAD" "b\xB0" "c\xF0.txt";
  FileSpec spec = SpecOf(folder.volume, folder.folderId, macName);

  char path[kPathTextLimit];
  ASSERT_EQ(PathFromFileSpec(&spec, path, sizeof path), 0);
  EXPECT_EQ(std::string(path), "C:\\Docs\\" + macName);  // in the Mac set again

  FileSpec back;
  EXPECT_EQ(FileSpecFromPath(path, &back), qzerr::kFileNotFound);  // filled all the same
  EXPECT_EQ(back.volume, spec.volume);
  EXPECT_EQ(back.folderId, spec.folderId);
  EXPECT_EQ(NameOf(back), macName);
}

TEST_F(FileSpecPaths, FailuresLeaveTheTextEmpty) {
  std::filesystem::create_directories(sandbox_.Path("C/Gone"));
  FileSpec inGone;
  ASSERT_EQ(FileSpecFromPath("C:\\Gone\\x", &inGone), qzerr::kFileNotFound);
  // The spec now holds the id of a folder that is gone, so no path can be built from it.
  std::filesystem::remove(sandbox_.Path("C/Gone"));

  // Old text in the buffer shows that a failure really empties it.
  char path[kPathTextLimit] = "stale";
  EXPECT_EQ(PathFromFileSpec(&inGone, path, sizeof path), qzerr::kDirNotFound);
  EXPECT_STREQ(path, "");

  // A path that does not fit is refused, never cut into another file's path.
  sandbox_.WriteFile("C/Docs/probe", "");
  FileSpec docs;
  ASSERT_EQ(FileSpecFromPath("C:\\Docs\\probe", &docs), 0);
  FileSpec longName = SpecOf(docs.volume, docs.folderId, std::string(40, 'n'));
  std::strcpy(path, "stale");
  // "C:\Docs\" has 8 characters and the name 40, so the path needs 48 and cannot fit in 20.
  EXPECT_EQ(PathFromFileSpec(&longName, path, 20), qzerr::kBadName);
  EXPECT_STREQ(path, "");
}

TEST_F(FileSpecPaths, LongPathsAreCutAtFourThousandCharacters) {
  sandbox_.WriteFile("C/Doc/f.txt", "x");
  // Each ".\" adds two characters without changing the folder, so the path reaches the limit
  // exactly, with f.txt as its last five characters.
  std::string path = "C:\\Doc\\";
  while (path.size() + 5 < size_t(kPathConvertLimit)) path += ".\\";
  path += "f.txt";
  ASSERT_EQ(path.size(), size_t(kPathConvertLimit));
  FileSpec spec;
  EXPECT_EQ(FileSpecFromPath(path.c_str(), &spec), 0) << "as cut";
  EXPECT_EQ(NameOf(spec), "f.txt");
  // The added "-more" lies wholly beyond the limit, so the cut leaves the same path as before.
  EXPECT_EQ(FileSpecFromPath((path + "-more").c_str(), &spec), 0) << "the rest is ignored";
  EXPECT_EQ(NameOf(spec), "f.txt");
}
