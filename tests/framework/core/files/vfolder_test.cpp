#include "framework/core/files/vfolder.h"

#include <memory>

#include "framework/core/files/file_errors.h"
#include "platform/fs/volumes.h"
#include "tests/framework/core/files/file_fixture.h"

namespace {

std::string FolderPathOf(const VFileSystemItem& item) {
  VUniString path;
  item.GetPath(&path);
  return Ascii(path);
}

class VFolderTest : public FileTest {};

TEST_F(VFolderTest, PathsEndInABackslash) {
  VFolder folder("C:\\dir");
  EXPECT_EQ(FolderPathOf(folder), "C:\\dir\\");
  VUniString name;
  folder.GetName(&name);
  EXPECT_EQ(Ascii(name), "dir");
  folder.GetExtension(&name);
  EXPECT_EQ(Ascii(name), "");
  std::unique_ptr<VFolder> parent(folder.GetParentFolder());
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(FolderPathOf(*parent), "C:\\");
  EXPECT_EQ(parent->GetParentFolder(), nullptr);
  Text sub("inner");
  std::unique_ptr<VFolder> inner(folder.GetSubFolder(&sub));
  EXPECT_EQ(FolderPathOf(*inner), "C:\\dir\\inner\\");
  VFolder empty;
  EXPECT_EQ(FolderPathOf(empty), "");
  Text other("C:\\other");
  empty.SetPath(&other);
  EXPECT_EQ(FolderPathOf(empty), "C:\\other\\");
}

TEST_F(VFolderTest, CreateDeleteAndEmptiness) {
  VFolder folder("C:\\made");
  EXPECT_FALSE(folder.IsEmpty());  // absent
  ASSERT_EQ(folder.Create(false), 0);
  EXPECT_EQ(folder.GetState(), 3);
  EXPECT_TRUE(OnDisk("made"));
  EXPECT_TRUE(folder.IsEmpty());
  Put("made/file", "");
  EXPECT_FALSE(folder.IsEmpty());
  EXPECT_EQ(folder.Delete(), verr::kFolderNotEmpty);
  remove(Disk("made/file").c_str());
  // Replacing an empty folder makes it anew.
  EXPECT_EQ(folder.Create(true), 0);
  EXPECT_EQ(folder.Delete(), 0);
  EXPECT_EQ(folder.GetState(), 1);
  EXPECT_FALSE(OnDisk("made"));
  // A root lists no "." and "..", so it never counts as empty.
  VFolder root("C:\\");
  EXPECT_FALSE(root.IsEmpty());
  // A file where the folder should be.
  Put("plain", "");
  VFolder notFolder("C:\\plain");
  EXPECT_EQ(notFolder.GetState(), 2);
}

TEST_F(VFolderTest, CreatePathMakesEveryMissingLevel) {
  Put("a/keep", "");
  VFolder deep("C:\\a\\b\\c");
  EXPECT_EQ(deep.CreatePath(), 0);
  EXPECT_TRUE(OnDisk("a/b/c"));
  EXPECT_TRUE(deep.Exists());
}

TEST_F(VFolderTest, CurrentFolderMovesAndComesBack) {
  Put("one/two/x", "");
  VFolder one("C:\\one");
  VFolder two("C:\\ONE\\two");
  ASSERT_EQ(one.MakeCurrent(), 0);
  EXPECT_EQ(CurrentFolder(), "C:\\one\\");
  ASSERT_EQ(two.PushCurrent(), 0);
  EXPECT_EQ(CurrentFolder(), "C:\\one\\two\\");
  VFolder here;
  EXPECT_EQ(here.SetToCurrent(), 0);
  EXPECT_EQ(FolderPathOf(here), "C:\\one\\two\\");
  EXPECT_EQ(two.PopCurrent(), 0);
  EXPECT_EQ(CurrentFolder(), "C:\\one\\");
  EXPECT_EQ(two.PopCurrent(), -1);
  VFolder missing("C:\\missing");
  EXPECT_EQ(missing.MakeCurrent(), -1);

  // The canonical path takes the case on disk; the current folder stays.
  VUniString full;
  two.GetFullPath(&full);
  EXPECT_EQ(Ascii(full), "C:\\one\\two");
  EXPECT_EQ(CurrentFolder(), "C:\\one\\");
}

}  // namespace
