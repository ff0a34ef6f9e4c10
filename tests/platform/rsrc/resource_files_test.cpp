#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/errors.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

using ChainTest = RsrcTest;

TEST_F(ChainTest, SearchesGoFromTheCurrentFileDown) {
  Write("old.rsr", {{"DATA", 5, "old5"}, {"DATA", 7, "old7"}, {"TEXT", 1, "t"}});
  Write("new.rsr", {{"DATA", 5, "new5"}, {"DATA", 6, "new6"}});
  int16_t older = Open("old.rsr");
  int16_t newer = Open("new.rsr");
  ASSERT_GT(older, 0);
  ASSERT_GT(newer, 0);
  EXPECT_EQ(CurrentResourceFile(), newer);  // opening makes a file current

  struct Case {
    int16_t current;
    int16_t id;
    bool currentOnly;
    const char* expected;  // null: not found
  } cases[] = {
      {newer, 5, false, "new5"}, {newer, 7, false, "old7"}, {newer, 7, true, nullptr},
      {newer, 6, true, "new6"},  {older, 5, false, "old5"}, {older, 6, false, nullptr},
  };
  for (const Case& c : cases) {
    SelectResourceFile(c.current);
    Handle h = c.currentOnly ? FetchResourceFromCurrent(FourCC("DATA"), c.id)
                             : FetchResource(FourCC("DATA"), c.id);
    if (!c.expected) {
      EXPECT_EQ(h, nullptr) << c.id;
      EXPECT_EQ(LastResourceError(), qzerr::kResourceNotFound);
      continue;
    }
    ASSERT_NE(h, nullptr) << c.id;
    EXPECT_EQ(Bytes(h), c.expected);
    EXPECT_EQ(GetHandleFlags(h) & kHandleResource, kHandleResource);
    EXPECT_EQ(FetchResource(FourCC("DATA"), c.id), h);  // same handle while loaded
  }

  SelectResourceFile(newer);
  EXPECT_EQ(CountResourcesOfType(FourCC("DATA")), 4);
  EXPECT_EQ(CountResourcesOfTypeInCurrent(FourCC("DATA")), 2);
  EXPECT_EQ(Bytes(FetchIndexedResource(FourCC("DATA"), 3)), "old5");
  EXPECT_EQ(FetchIndexedResourceFromCurrent(FourCC("DATA"), 3), nullptr);
  EXPECT_EQ(CountResourceTypes(), 2);
  EXPECT_EQ(CountResourceTypesInCurrent(), 1);
  ResType type = 0;
  FetchIndexedType(&type, 2);
  EXPECT_EQ(type, FourCC("TEXT"));
  EXPECT_EQ(UniqueResourceId(FourCC("DATA")), 128);

  SelectResourceFile(999);
  EXPECT_EQ(LastResourceError(), qzerr::kResourceFileNotFound);
  EXPECT_EQ(CurrentResourceFile(), newer);
  CloseResourceFile(newer);
  EXPECT_EQ(CurrentResourceFile(), older);
  EXPECT_EQ(Open("old.rsr"), older);  // an open file is found, not opened twice
}

TEST_F(ChainTest, NamesInfoAndHomeFile) {
  Write("a.rsr", {{"euro", 3, "rate", "EUR-DEM"}});
  int16_t ref = Open("a.rsr");
  Handle h = FetchNamedResource(FourCC("euro"), PText("eur-dem"));
  ASSERT_NE(h, nullptr);
  int16_t id = 0;
  ResType type = 0;
  Str255 name;
  GetResourceInfo(h, &id, &type, name);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(type, FourCC("euro"));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "EUR-DEM");
  EXPECT_EQ(HomeResourceFile(h), ref);
  EXPECT_EQ(FetchNamedResource(FourCC("euro"), PText("EUR")), nullptr);
}

TEST_F(ChainTest, AutoLoadOffGivesHandlesWithoutDataUntilLoaded) {
  Write("a.rsr", {{"DATA", 1, "payload"}});
  Open("a.rsr");
  SetResourceAutoLoad(0);
  Handle h = FetchResource(FourCC("DATA"), 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleByteSize(h), 0);
  EXPECT_EQ(GetResourceSizeOnDisk(h), 7);
  LoadResourceData(h);
  EXPECT_EQ(LastResourceError(), 0);
  EXPECT_EQ(Bytes(h), "payload");
  SetResourceAutoLoad(1);
  EXPECT_EQ(FetchResource(FourCC("DATA"), 1), h);
}

TEST_F(ChainTest, PurgedDataAreReadAgain) {
  Write("a.rsr", {{"DATA", 1, "payload", "", kResPurgeable}});
  Open("a.rsr");
  Handle h = FetchResource(FourCC("DATA"), 1);
  EXPECT_EQ(GetHandleFlags(h) & kHandlePurgeable, kHandlePurgeable);
  EmptyHandle(h);  // as a purge under memory pressure would
  EXPECT_EQ(FetchResource(FourCC("DATA"), 1), h);
  EXPECT_EQ(Bytes(h), "payload");
}

TEST_F(ChainTest, ReleaseAndDetachHandOverOnlyWrittenData) {
  Write("a.rsr", {{"DATA", 1, "one"}, {"DATA", 2, "two"}});
  Open("a.rsr");
  Handle released = FetchResource(FourCC("DATA"), 1);
  ReleaseResourceData(released);
  EXPECT_EQ(LastResourceError(), 0);
  EXPECT_EQ(Bytes(FetchResource(FourCC("DATA"), 1)), "one");

  Handle detached = FetchResource(FourCC("DATA"), 2);
  DetachResource(detached);
  EXPECT_EQ(GetHandleFlags(detached) & kHandleResource, 0);
  EXPECT_EQ(HomeResourceFile(detached), -1);
  Handle again = FetchResource(FourCC("DATA"), 2);
  EXPECT_NE(again, detached);
  EXPECT_EQ(Bytes(again), "two");
  FreeHandle(detached);

  // Unwritten changes are never dropped by a release or a detach.
  ChangedResource(again);
  for (void (*call)(Handle) : {ReleaseResourceData, DetachResource}) {
    call(again);
    EXPECT_EQ(LastResourceError(), qzerr::kResourceAttributes);
    EXPECT_EQ(HomeResourceFile(again), CurrentResourceFile());
  }
}

TEST_F(ChainTest, WriteUpdateReopenAndReadBack) {
  CreateResourceFile(PText("C:\\new.rsr"));
  ASSERT_EQ(LastResourceError(), 0);
  CreateResourceFile(PText("C:\\new.rsr"));
  EXPECT_EQ(LastResourceError(), qzerr::kDuplicateName);
  Write("base.rsr", {{"INQZ", 1, "template"}});
  Open("base.rsr");
  int16_t ref = Open("new.rsr");
  ASSERT_GT(ref, 0);

  // A resource found down the chain, detached and added to the new file.
  Handle inqz = FetchResource(FourCC("INQZ"), 1);
  DetachResource(inqz);
  AddResourceEntry(inqz, FourCC("INQZ"), 0, PText(""));
  ASSERT_EQ(LastResourceError(), 0);
  EXPECT_EQ(HomeResourceFile(inqz), ref);

  Handle a = AllocHandle(3);
  std::memcpy(*a, "abc", 3);
  AddResourceEntry(a, FourCC("DATA"), 10, PText("first"));
  Handle dup = AllocHandle(1);
  AddResourceEntry(dup, FourCC("DATA"), 10, nullptr);
  EXPECT_EQ(LastResourceError(), qzerr::kAddResourceFailed);  // id already in the file
  FreeHandle(dup);

  Handle b = AllocHandle(2);
  std::memcpy(*b, "xy", 2);
  AddResourceEntry(b, FourCC("DATA"), 11, nullptr);
  WriteResource(b);  // data now, map at the update
  EXPECT_EQ(GetResourceAttributes(b) & kResChanged, 0);
  ResizeHandle(b, 3);
  std::memcpy(*b, "xyz", 3);
  ChangedResource(b);
  SetResourceInfo(a, 12, PText("renamed"));
  SetResourceAttributes(a, kResPurgeable);
  Handle gone = AllocHandle(1);
  AddResourceEntry(gone, FourCC("GONE"), 1, nullptr);
  RemoveResourceEntry(gone);
  EXPECT_EQ(HomeResourceFile(gone), -1);
  FreeHandle(gone);

  UpdateResFile(ref);
  ASSERT_EQ(LastResourceError(), 0);
  CloseResourceFile(ref);
  for (const auto& f : std::filesystem::directory_iterator(sandbox_.Path("C")))
    EXPECT_EQ(f.path().filename().string().find("qztmp"), std::string::npos) << f.path();

  ref = Open("new.rsr");
  ASSERT_GT(ref, 0);
  EXPECT_EQ(CountResourcesOfTypeInCurrent(FourCC("DATA")), 2);
  EXPECT_EQ(CountResourcesOfTypeInCurrent(FourCC("GONE")), 0);
  EXPECT_EQ(Bytes(FetchResourceFromCurrent(FourCC("INQZ"), 0)), "template");
  EXPECT_EQ(Bytes(FetchResourceFromCurrent(FourCC("DATA"), 11)), "xyz");
  Handle renamed = FetchNamedResourceFromCurrent(FourCC("DATA"), PText("renamed"));
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(Bytes(renamed), "abc");
  EXPECT_EQ(GetResourceAttributes(renamed), kResPurgeable);
}

TEST_F(ChainTest, ClosingWritesPendingChanges) {
  Write("a.rsr", {{"DATA", 1, "old"}});
  int16_t ref = Open("a.rsr");
  Handle h = FetchResource(FourCC("DATA"), 1);
  std::memcpy(*h, "new", 3);
  ChangedResource(h);
  CloseResourceFile(ref);
  EXPECT_EQ(LastResourceError(), 0);
  Open("a.rsr");
  EXPECT_EQ(Bytes(FetchResource(FourCC("DATA"), 1)), "new");
}

TEST_F(ChainTest, ImagesAndProtectedResourcesRefuseChanges) {
  std::vector<uint8_t> image = ImageOf({{"DATA", 1, "ro"}});
  int16_t ref = OpenResourceImage(image.data(), uint32_t(image.size()), "test image");
  ASSERT_GT(ref, 0);
  Handle h = FetchResource(FourCC("DATA"), 1);
  ChangedResource(h);
  EXPECT_EQ(LastResourceError(), qzerr::kWritePermission);
  Handle add = AllocHandle(1);
  AddResourceEntry(add, FourCC("DATA"), 2, nullptr);
  EXPECT_EQ(LastResourceError(), qzerr::kAddResourceFailed);
  FreeHandle(add);
  RemoveResourceEntry(h);
  EXPECT_EQ(LastResourceError(), qzerr::kRemoveResourceFailed);
  CloseResourceFile(ref);

  Write("p.rsr", {{"DATA", 1, "p", "", kResProtected}});
  Open("p.rsr");
  h = FetchResource(FourCC("DATA"), 1);
  ChangedResource(h);
  EXPECT_EQ(LastResourceError(), qzerr::kResourceAttributes);
  RemoveResourceEntry(h);
  EXPECT_EQ(LastResourceError(), qzerr::kRemoveResourceFailed);
}

TEST_F(ChainTest, MissingFilesAndBadNames) {
  EXPECT_EQ(Open("nothing.rsr"), -1);
  EXPECT_EQ(LastResourceError(), qzerr::kFileNotFound);
  EXPECT_EQ(OpenResourceFile(PText("")), -1);
  EXPECT_EQ(LastResourceError(), qzerr::kBadName);
  EXPECT_EQ(CurrentResourceFile(), -1);
  EXPECT_EQ(FetchResource(FourCC("DATA"), 1), nullptr);
  UpdateResFile(42);
  EXPECT_EQ(LastResourceError(), qzerr::kResourceFileNotFound);
}
