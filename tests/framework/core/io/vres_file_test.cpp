/*
 * Drives resource files through a whole life in a sandbox: opening by path or by number, adding,
 * finding and removing resources, writing them out and reading them back. Data goes in through
 * AddResource, stays with the open file, and reaches the disk on Update or when the object is
 * destroyed. The open files form a chain with one current file, shared by the wrapper objects and
 * the raw calls such as OpenResourceFile. The order of opening therefore decides what a fetch can
 * see, and tests compare the current file before and after.
 */
#include "framework/core/io/vres_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/base/endian.h"
#include "tests/framework/core/io/res_file_fixture.h"

namespace {

constexpr ResType kResData = FourCC("DATA");
constexpr ResType kKeys = FourCC("XKEY");

using VResFileTest = ResFileTest;

// Copies the bytes out while the handle is locked, so the result outlives a later release. A lock
// that gives null becomes an empty string, so this helper can't tell a missing resource from one
// of zero length.
std::string DataOf(VResFileBase* file, Handle h) {
  const char* bytes = static_cast<const char*>(file->LockResourceData(h));
  std::string out(bytes ? bytes : "", bytes ? size_t(file->GetResourceSize(h)) : 0);
  file->UnlockResourceData(h);
  return out;
}

TEST_F(VResFileTest, APathOpensTheFileNamedWithRsrInPlaceOfAShortExtension) {
  // The directories have to exist before any file is opened in them. Both names contain a dot,
  // which lets the cases check that a dot in a directory isn't taken for the start of an
  // extension.
  std::filesystem::create_directories(sandbox_.Path("C/base.d/x."));
  struct Case {
    const char* path;
    const char* opened;
  } cases[] = {
      {"base.d\\data.dat", "C/base.d/data.RSR"},
      {"base.d\\archive", "C/base.d/archive.RSR"},
      {"base.d\\notes.x", "C/base.d/notes.RSR"},
      {"base.d\\long.extension", "C/base.d/long.extension.RSR"},  // the dot is too far back
      {"base.d\\x.\\ab", "C/base.d/x./ab.RSR"},                   // the dot is before the '\'
  };
  // Opening alone doesn't create a file: the first try answers -1, and only after
  // CreateResourceFile does the same call succeed. That file then stays open as the current one,
  // the reference for the loop below.
  int16_t before = OpenResourceFile(PText("C:\\base.d\\first.RSR"));
  EXPECT_EQ(before, -1);
  CreateResourceFile(PText("C:\\base.d\\first.RSR"));
  before = OpenResourceFile(PText("C:\\base.d\\first.RSR"));
  ASSERT_NE(before, -1);
  for (const Case& c : cases) {
    std::unique_ptr<VResFile> file(OpenFile(c.path));
    EXPECT_TRUE(file->IsOpen()) << c.path;
    EXPECT_TRUE(std::filesystem::exists(sandbox_.Path(c.opened))) << c.path;
    // Checked while the wrapper is still open, so it is the opening itself, not the closing, that
    // must put the former file back.
    EXPECT_EQ(CurrentResourceFile(), before) << "the former file is current again";
  }
}

TEST_F(VResFileTest, AMissingFileWithoutCreateStaysClosedAndAnswersNothing) {
  std::unique_ptr<VResFile> other(OpenFile("other"));
  Text name("kept");
  ASSERT_EQ(other->AddResource(kResData, 5, &name, "abc", 3), 5);

  std::unique_ptr<VResFile> missing(OpenFile("missing", false));
  EXPECT_FALSE(missing->IsOpen());
  EXPECT_EQ(missing->Update(), kResFileNotOpen);
  // Even with the chain searched, a closed object reads nobody's resources.
  missing->SetAllFiles(1);
  // The other file is still open and holds this very type, id and name, so a search that went
  // ahead along the chain would find them.
  EXPECT_EQ(missing->GetResource(kResData, 5, nullptr), nullptr);
  EXPECT_FALSE(missing->HasResource(kResData, 5));
  EXPECT_EQ(missing->GetNamedResourceIdV(kResData, &name), -1);
  EXPECT_EQ(missing->AddResource(kResData, 6, nullptr, "x", 1), -1);
  EXPECT_EQ(missing->GetTypeList(), nullptr);

  // A number that is not an open file is as good as none.
  VResFile stale(int16_t(999));
  EXPECT_EQ(stale.GetResource(kResData, 5, nullptr), nullptr);
  EXPECT_EQ(stale.CountResources(kResData), 0);
}

TEST_F(VResFileTest, AddedResourcesAreFoundByIdNameIndexAndNumberText) {
  std::unique_ptr<VResFile> file(OpenFile("db.dat"));
  Text first("First"), second("second one");
  // An id of -1 asks the file to choose one.
  int16_t id = file->AddResource(kResData, -1, &first, "one", 3);
  EXPECT_EQ(id, 128);  // the lowest free id from 128
  EXPECT_EQ(file->AddResource(kResData, 7, &second, "two!", 4), 7);
  // Replacing keeps the count at 2 and the place in the order: 7 is still the second resource in
  // the index checks below.
  EXPECT_EQ(file->AddResource(kResData, 7, &second, "2", 1), 7);  // replaces the former 7

  EXPECT_EQ(DataOf(file.get(), file->GetResource(kResData, 128, nullptr)), "one");
  EXPECT_EQ(DataOf(file.get(), file->GetResource(kResData, 7, nullptr)), "2");
  EXPECT_EQ(file->CountResources(kResData), 2);
  EXPECT_EQ(file->GetNamedResourceId(kResData, PText("first")), 128);  // case is ignored
  EXPECT_EQ(file->GetNamedResourceIdC(kResData, "second one"), 7);
  EXPECT_EQ(file->GetNamedResourceIdV(kResData, &second), 7);
  EXPECT_EQ(file->GetNamedResourceIdC(kResData, "none"), -1);

  // Starts at 9 so that the 0 expected below can only come from the call.
  uint8_t flag = 9;
  // "128" is found as a number and "second one" as a name. "12x" is not wholly a number and no
  // resource bears that name, so it finds nothing.
  Text number("128"), named("second one"), unknown("12x");
  EXPECT_EQ(DataOf(file.get(), file->GetResourceByNameOrNumber(kResData, &number, &flag)), "one");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(DataOf(file.get(), file->GetResourceByNameOrNumber(kResData, &named, nullptr)), "2");
  EXPECT_EQ(file->GetResourceByNameOrNumber(kResData, &unknown, nullptr), nullptr);
  EXPECT_EQ(DataOf(file.get(), file->GetResourceByCName(kResData, "FIRST", nullptr)), "one");
  EXPECT_EQ(DataOf(file.get(), file->GetResourceByPName(kResData, PText("First"), nullptr)), "one");
  EXPECT_EQ(file->GetResourceByCName(kResData, "none", nullptr), nullptr);

  // Indices count from 1 in the order of adding: 128, then 7. Index 3 is past the end and gives
  // -1, not an error to be fetched separately.
  EXPECT_EQ(file->GetIndexedResourceId(kResData, 2), 7);
  EXPECT_EQ(file->GetIndexedResourceId(kResData, 3), -1);
  EXPECT_EQ(DataOf(file.get(), file->GetIndexedResource(kResData, 1, nullptr)), "one");
  Handle h = file->GetResource(kResData, 7, nullptr);
  EXPECT_EQ(file->GetResourceId(h), 7);
  Text name;
  file->GetResourceName(&name, h);
  EXPECT_EQ(Ascii(name), "second one");
  file->GetResourceNameById(&name, kResData, 128);
  EXPECT_EQ(Ascii(name), "First");
  // The text still holds "First" from the call before, so an empty result shows that an unknown id
  // clears the name instead of leaving it alone.
  file->GetResourceNameById(&name, kResData, 99);
  EXPECT_EQ(Ascii(name), "");

  std::unique_ptr<VResIdList> ids(file->GetIdList(kResData));
  ASSERT_EQ(ids->GetCount(), 2);
  EXPECT_EQ(ids->GetAt(1), 128);
  EXPECT_EQ(ids->GetAt(2), 7);
  std::unique_ptr<VResOwnedStringList> names(file->GetNameList(kResData));
  ASSERT_EQ(names->GetCount(), 2);
  EXPECT_EQ(Ascii(*names->GetAt(2)), "second one");
  names->RemoveAll(false);
  std::unique_ptr<VResTypeList> types(file->GetTypeList());
  ASSERT_EQ(types->GetCount(), 1);
  EXPECT_EQ(types->GetAt(1), kResData);
}

TEST_F(VResFileTest, RemovalsByHandleIdNameAndType) {
  std::unique_ptr<VResFile> file(OpenFile("removals"));
  Text name("gone");
  for (int16_t id : {1, 2, 3, 4}) file->AddResource(kResData, id, id == 2 ? &name : nullptr, "x", 1);
  // A second type with a resource of zero length: it must outlast the removal of the other type,
  // and it counts as present although it has no data.
  file->AddResource(kKeys, 1, nullptr, "", 0);

  EXPECT_TRUE(file->RemoveResourceHandle(file->GetResource(kResData, 1, nullptr)));
  EXPECT_TRUE(file->RemoveNamedResource(kResData, &name));
  // The name went with its resource, so the same removal can't succeed twice.
  EXPECT_FALSE(file->RemoveNamedResource(kResData, &name));
  EXPECT_TRUE(file->RemoveResource(kResData, 3));
  EXPECT_FALSE(file->RemoveResource(kResData, 3));
  EXPECT_FALSE(file->HasResource(kResData, 2));
  EXPECT_TRUE(file->HasResource(kResData, 4));

  // Ids 4 and 9 are now left, which gives RemoveAllOfType more than one resource to remove.
  file->AddResource(kResData, 9, nullptr, "y", 1);
  EXPECT_TRUE(file->RemoveAllOfType(kResData));
  EXPECT_EQ(file->CountResources(kResData), 0);
  EXPECT_TRUE(file->HasResource(kKeys, 1));
}

TEST_F(VResFileTest, ChangesReachTheDiskInFileOrderThroughTheFrameworkSwap) {
  // An 'XKEY' list: count 1 and one 32-bit word, in machine order.
  uint8_t keys[6];
  int16_t count = 1;
  int32_t word = 0x01020304;
  // Copied bytewise because the 32-bit word follows a 2-byte count and so sits at offset 2, where
  // an int32_t access would be misaligned.
  std::memcpy(keys, &count, 2);
  std::memcpy(keys + 2, &word, 4);
  {
    std::unique_ptr<VResFile> file(OpenFile("keys"));
    ASSERT_EQ(file->AddResource(kKeys, 128, nullptr, keys, 6), 128);
    Text kept("kept");
    file->SetResourceName(kKeys, 128, &kept);
  }  // written and closed
  int16_t raw = OpenResourceFile(PText("C:\\keys.RSR"));
  ASSERT_NE(raw, -1);
  // The raw calls go round VResFile and its swap, so the bytes show up as stored. A little-endian
  // machine holds 1 0 4 3 2 1 in memory; the file holds 0 1 1 2 3 4, each field reversed on its
  // own.
  Handle h = FetchResource(kKeys, 128);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Bytes(h), std::string("\0\1\1\2\3\4", 6));  // big-endian on disk
  CloseResourceFile(raw);

  std::unique_ptr<VResFile> again(OpenFile("keys", false));
  Handle back = again->GetResource(kKeys, 128, nullptr);
  // Read through VResFile, the same bytes are swapped back and match the array in memory.
  EXPECT_EQ(DataOf(again.get(), back), std::string(reinterpret_cast<char*>(keys), 6));
  EXPECT_EQ(again->GetNamedResourceIdC(kKeys, "kept"), 128);
  EXPECT_GT(again->GetResourceSizeOnDisk(kKeys, 128), 0);
  EXPECT_EQ(again->GetResourceSizeOnDisk(kKeys, 1), 0);
}

TEST_F(VResFileTest, FetchesStayInTheFileUnlessAllFilesAreSearched) {
  // The order of opening matters: a search starts at the file asked and goes down to those opened
  // earlier, so "upper" can reach "lower" but not the other way round.
  std::unique_ptr<VResFile> lower(OpenFile("lower"));
  lower->AddResource(kResData, 1, nullptr, "low", 3);
  std::unique_ptr<VResFile> upper(OpenFile("upper"));
  EXPECT_EQ(upper->GetAllFiles(), 0);
  EXPECT_FALSE(upper->HasResource(kResData, 1));
  EXPECT_EQ(upper->CountResources(kResData), 0);
  upper->SetAllFiles(1);
  EXPECT_TRUE(upper->HasResource(kResData, 1));
  EXPECT_EQ(DataOf(upper.get(), upper->GetResource(kResData, 1, nullptr)), "low");
  // Seen from the lower file, the upper one is not on the way down.
  upper->AddResource(kResData, 2, nullptr, "up", 2);
  lower->SetAllFiles(1);
  EXPECT_FALSE(lower->HasResource(kResData, 2));
}

TEST_F(VResFileTest, HandlesAreSizedWrittenDetachedAndReleased) {
  std::unique_ptr<VResFile> file(OpenFile("handles"));
  file->AddResource(kResData, 1, nullptr, "abc", 3);
  // Written first, so that the change which keeps the handle through the release below can come
  // only from the resizing and the new bytes.
  ASSERT_EQ(file->Update(), 0);
  Handle h = file->GetResource(kResData, 1, nullptr);
  ASSERT_TRUE(file->SetResourceSize(h, 5));
  std::memcpy(file->LockResourceData(h), "abcde", 5);
  file->UnlockResourceData(h);
  // A changed resource is kept by a release; once written it can go.
  file->ReleaseResourceHandle(h);
  EXPECT_EQ(DataOf(file.get(), h), "abcde");
  file->WriteResourceNow(h);
  ASSERT_EQ(file->Update(), 0);
  file->ReleaseResource(kResData, 1);
  // Fetched afresh because the release may have dropped the old handle; h must not be used from
  // here on. The bytes now come from what was written.
  Handle reread = file->GetResource(kResData, 1, nullptr);
  EXPECT_EQ(DataOf(file.get(), reread), "abcde");

  // Detaching passes the handle to the caller, who has to dispose of it.
  Handle mine = file->DetachResource(reread);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(mine), 5);
  gMemoryMgr->DisposeHandle(mine);
  EXPECT_TRUE(file->HasResource(kResData, 1));  // only the handle left the file

  Handle bytes = gMemoryMgr->NewHandleFromBytes("zz", 2);
  // On success the file takes the handle over and the caller's variable is set to null. The later
  // call with that null is refused with -1.
  EXPECT_EQ(file->AddResourceFromHandle(&bytes, kResData, 2, nullptr), 2);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(DataOf(file.get(), file->GetResource(kResData, 2, nullptr)), "zz");
  EXPECT_EQ(file->AddResourceFromHandle(&bytes, kResData, 3, nullptr), -1);
}

TEST_F(VResFileTest, BeginAndEndUseNestAndIgnoreAnEmptyStack) {
  std::unique_ptr<VResFile> a(OpenFile("a"));
  std::unique_ptr<VResFile> b(OpenFile("b"));
  // Taken after both files are open, since this is the state the outermost EndUse must bring back.
  int16_t start = CurrentResourceFile();
  a->BeginUse();
  EXPECT_EQ(CurrentResourceFile(), a->GetFileNumber());
  b->BeginUse();
  EXPECT_EQ(CurrentResourceFile(), b->GetFileNumber());
  b->EndUse();
  EXPECT_EQ(CurrentResourceFile(), a->GetFileNumber());
  a->EndUse();
  EXPECT_EQ(CurrentResourceFile(), start);
  // One EndUse too many: nothing is left on the stack, so the current file stays as it is.
  a->EndUse();
  EXPECT_EQ(CurrentResourceFile(), start);
  EXPECT_EQ(a->GetCharSet(), kCharSetMac);
  EXPECT_EQ(a->GetUniqueId(kResData), 128);
}

TEST_F(VResFileTest, AFileOpenedByNumberIsLeftOpen) {
  CreateResourceFile(PText("C:\\shared.RSR"));
  int16_t number = OpenResourceFile(PText("C:\\shared.RSR"));
  ASSERT_NE(number, -1);
  {
    // Built from a number, the object borrows the open file: its destructor writes the changes but
    // leaves the closing to whoever opened it.
    VResFile file(number);
    EXPECT_EQ(file.AddResource(kResData, 1, nullptr, "s", 1), 1);
  }  // updated, not closed
  // Selecting a closed number would leave an error behind, so 0 shows that the file is still open.
  SelectResourceFile(number);
  EXPECT_EQ(LastResourceError(), 0);
  CloseResourceFile(number);
  number = OpenResourceFile(PText("C:\\shared.RSR"));
  // Looks only in the current file, which is the one just reopened, so the resource must have come
  // from disk.
  EXPECT_NE(FetchResourceFromCurrent(kResData, 1), nullptr);
}

}  // namespace
