/*
 * Lists and links a small directory tree and compares the answers with sets of names, so the order
 * of entries does not matter. The base fixture fills "C:\dir" with a text file, a dot file and a
 * subfolder, and the tests add more before they list. Walk drives an iterator from First through
 * Next until null, while ListNames answers a whole list at once and keeps the extensions. The link
 * tests reuse the same tree, make links with MakeLinkTo or symlink, and follow them with
 * ResolveLink or the iterator's kResolveLinks option.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>

#include "framework/core/files/file_errors.h"
#include "framework/core/files/vfile.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/files/vfolder_iterator.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/varray_list.h"
#include "platform/fs/win_folders.h"
#include "tests/framework/core/files/file_fixture.h"

namespace {

constexpr uint32_t kAll = VFolderIterator::kFiles | VFolderIterator::kFolders;

class FolderListingTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    Put("dir/a.txt", "text");
    Put("dir/.hidden", "dot");
    Put("dir/sub/inner.txt", "deeper");
  }

  // The names an iterator yields, with "/" after folders.
  std::set<std::string> Walk(uint32_t options, FourCharCode type = 0) {
    VFolder folder("C:\\dir");
    VFolderIterator it(&folder, options, type);
    std::set<std::string> names;
    // The caller owns the items. Next runs before reset deletes the old item, and a null item ends
    // the loop.
    for (std::unique_ptr<VFileSystemItem> item(it.First()); item; item.reset(it.Next())) {
      Text name;
      item->GetName(&name);
      names.insert(Ascii(name) + (item->IsFolder() ? "/" : ""));
    }
    EXPECT_TRUE(it.IsDone());
    return names;
  }

  std::string PathOf(VFileSystemItem* item) {
    Text path;
    item->GetPath(&path);
    return Ascii(path);
  }
};

TEST_F(FolderListingTest, DotNamesHiddenEntriesAndKinds) {
  // GetName leaves the extension out, so "a.txt" is listed as "a". ".hidden" is missing here and
  // also in the kHidden listing below, which adds only the file with the hidden attribute.
  EXPECT_EQ(Walk(kAll), (std::set<std::string>{"a", "sub/"}));
  EXPECT_EQ(Walk(VFolderIterator::kFiles), std::set<std::string>{"a"});
  EXPECT_EQ(Walk(VFolderIterator::kFolders), std::set<std::string>{"sub/"});

  Put("dir/secret.dat", "x");
  ASSERT_TRUE(win::SetFileAttributesA("C:\\dir\\secret.dat", win::FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(Walk(kAll), (std::set<std::string>{"a", "sub/"}));
  EXPECT_EQ(Walk(kAll | VFolderIterator::kHidden), (std::set<std::string>{"a", "secret", "sub/"}));
}

TEST_F(FolderListingTest, TypeFilterKeepsMatchingFilesAndAllFolders) {
  Put("dir/other.dat", "x");
  // The type drops "other.dat", but a folder has no type to match and stays. Without the filter
  // the three names are "a", "other" and "sub/".
  EXPECT_EQ(Walk(kAll, kReportType), (std::set<std::string>{"a", "sub/"}));
  EXPECT_EQ(Walk(kAll).size(), 3u);
}

TEST_F(FolderListingTest, IndexPreviousLastAndAMissingFolder) {
  VFolder folder("C:\\dir");
  VFolderIterator it(&folder, kAll, 0);
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_EQ(it.Next(), nullptr);  // nothing before First
  std::unique_ptr<VFileSystemItem> first(it.First());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(it.GetIndex(), 1);
  std::unique_ptr<VFileSystemItem> again(it.Previous());  // restarts on the first item
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(PathOf(again.get()), PathOf(first.get()));
  std::unique_ptr<VFileSystemItem> last(it.Last());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(it.GetIndex(), 2);
  std::unique_ptr<VFileSystemItem> current(it.Current());
  ASSERT_NE(current, nullptr);
  // Last and Current hand out separate objects, each with its own owner, so they are compared by
  // path and not by pointer.
  EXPECT_EQ(PathOf(current.get()), PathOf(last.get()));
  EXPECT_EQ(it.Previous(), nullptr);

  VFolder missing("C:\\nowhere");
  VFolderIterator none(&missing, kAll, 0);
  EXPECT_EQ(none.First(), nullptr);
  EXPECT_TRUE(none.IsDone());
}

TEST_F(FolderListingTest, ListNamesByKindAndType) {
  Put("dir/other.dat", "x");
  VFolder folder("C:\\dir");
  // The "<null>" entry keeps a missing list apart from an empty one. GetAt counts from 1, hence
  // the loop bounds.
  auto names = [&](const VLongArray* types, int32_t kind) {
    std::set<std::string> out;
    std::unique_ptr<VArrayListPtrOf<VString*>> list(folder.ListNames(types, kind));
    if (!list) return std::set<std::string>{"<null>"};
    for (int32_t i = 1; i <= list->GetCount(); ++i) out.insert(Ascii(*list->GetAt(i)));
    list->RemoveAll(false);
    return out;
  };
  // Kind 0 lists files and folders, 1 files only, 2 folders only. With a type list, files must
  // match and folders still pass.
  EXPECT_EQ(names(nullptr, 0), (std::set<std::string>{"a.txt", "other.dat", "sub"}));
  EXPECT_EQ(names(nullptr, 1), (std::set<std::string>{"a.txt", "other.dat"}));
  EXPECT_EQ(names(nullptr, 2), std::set<std::string>{"sub"});
  VLongArray types;
  types.AppendLong(int32_t(kReportType), false);
  EXPECT_EQ(names(&types, 0), (std::set<std::string>{"a.txt", "sub"}));
  VFolder missing("C:\\nowhere");
  EXPECT_EQ(missing.ListNames(nullptr, 0), nullptr);
}

class ShellLinkTest : public FolderListingTest {
 protected:
  // Makes "C:\dir\<name>" a link to the target path.
  void Link(const char* name, VFileSystemItem* target) {
    // The final 1 keeps ".lnk" as written. A failed assertion in here leaves only this helper, so
    // the calling test would run on.
    VFile link((std::string("C:\\dir\\") + name).c_str(), 0, 0, 1);
    ASSERT_EQ(link.MakeLinkTo(target), 0);
  }
};

TEST_F(ShellLinkTest, ALinkToALinkResolvesToTheDocument) {
  VFile doc("C:\\dir\\a.txt", 0, 0, 1);
  Link("b.lnk", &doc);
  VFile b("C:\\dir\\b.lnk", 0, 0, 1);
  Link("a.lnk", &b);

  VFile a("C:\\dir\\a.lnk", 0, 0, 1);
  EXPECT_TRUE(a.IsShellLink());
  EXPECT_FALSE(doc.IsShellLink());
  // Resolving follows the whole chain, a.lnk to b.lnk to a.txt, and does not stop at the first
  // step.
  std::unique_ptr<VFileSystemItem> target(a.ResolveLink());
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->IsFolder());
  EXPECT_EQ(PathOf(target.get()), "C:\\dir\\a.txt");

  // An existing file is not replaced.
  VFile again("C:\\dir\\a.lnk", 0, 0, 1);
  EXPECT_EQ(again.MakeLinkTo(&doc), verr::kAlreadyExists);
}

TEST_F(ShellLinkTest, FoldersMissingTargetsCyclesAndPlainFiles) {
  VFolder sub("C:\\dir\\sub");
  Link("folder.lnk", &sub);
  VFile toFolder("C:\\dir\\folder.lnk", 0, 0, 1);
  std::unique_ptr<VFileSystemItem> folder(toFolder.ResolveLink());
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->IsFolder());

  VFile gone("C:\\dir\\gone.txt", 0, 0, 1);
  Link("dangling.lnk", &gone);
  VFile dangling("C:\\dir\\dangling.lnk", 0, 0, 1);
  // A link to a missing target can be made, but it then counts as no link and resolves to null.
  EXPECT_FALSE(dangling.IsShellLink());
  EXPECT_EQ(dangling.ResolveLink(), nullptr);

  // symlink takes the target first, so x.lnk points to y.lnk and back. The first call works before
  // y.lnk exists because symlink does not check its target.
  ASSERT_EQ(symlink(Disk("dir/y.lnk").c_str(), Disk("dir/x.lnk").c_str()), 0);
  ASSERT_EQ(symlink(Disk("dir/x.lnk").c_str(), Disk("dir/y.lnk").c_str()), 0);
  VFile cycle("C:\\dir\\x.lnk", 0, 0, 1);
  EXPECT_EQ(cycle.ResolveLink(), nullptr);

  Put("dir/plain.lnk", "not a link");
  VFile plain("C:\\dir\\plain.lnk", 0, 0, 1);
  // An ordinary file with the ".lnk" extension still counts as a link, and resolving it gives the
  // file itself.
  EXPECT_TRUE(plain.IsShellLink());
  std::unique_ptr<VFileSystemItem> self(plain.ResolveLink());
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(PathOf(self.get()), "C:\\dir\\plain.lnk");
}

TEST_F(ShellLinkTest, TheIteratorCanListLinkTargets) {
  VFile doc("C:\\dir\\a.txt", 0, 0, 1);
  Link("doc.lnk", &doc);
  EXPECT_EQ(Walk(VFolderIterator::kFiles), (std::set<std::string>{"a", "doc"}));
  // Both a.txt and the resolved doc.lnk give "a", which the set stores once.
  EXPECT_EQ(Walk(VFolderIterator::kFiles | VFolderIterator::kResolveLinks),
            std::set<std::string>{"a"});
}

}  // namespace
