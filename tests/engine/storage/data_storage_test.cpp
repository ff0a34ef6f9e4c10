#include "engine/storage/data_storage.h"

#include <fstream>
#include <vector>

#include "engine/storage/journal.h"
#include "engine/storage/space_map.h"
#include "foundation/resources/data_segments.h"
#include "platform/mem/handles.h"
#include "tests/engine/storage/storage_fixture.h"

using namespace storage;

namespace {

TEST_F(StorageTest, PagesSurviveCloseAndReopen) {
  StorageOptions fast;
  fast.syncMode = kSyncNormal;
  Create("Base.QZD", fast);
  std::vector<PageAddress> pages;
  // Past the first extent (128 pages), so the store grows once.
  for (uint32_t v = 0; v < 300; ++v) pages.push_back(AddValuePage(1000 + v));
  ASSERT_EQ(RunInCommitScope([&] { return SetStorageRoot(kRootFirstFree, uint32_t(pages[7])); }), 0);
  ASSERT_EQ(CloseDataStorage(false), 0);
  EXPECT_TRUE(Bytes("Base.QZD.QZW").empty()) << "a clean close removes the journal";

  ASSERT_EQ(Open(), 0);
  EXPECT_FALSE(LastRecovery().commitsReplayed);
  EXPECT_EQ(GetStorageRoot(kRootFirstFree), uint32_t(pages[7]));
  for (uint32_t v = 0; v < pages.size(); ++v) ASSERT_EQ(ValueAt(pages[v]), 1000 + v) << v;
  EXPECT_GE(SegmentPageCount(1), 300 + 2);
  ExpectSound();
}

TEST_F(StorageTest, CreateRefusesAnExistingFile) {
  sandbox_.WriteFile("C/Base.QZD", "something else");
  FileSpec spec = Spec("Base.QZD");
  EXPECT_EQ(CreateDataStorage(&spec, {}), -48);
  EXPECT_EQ(Bytes("Base.QZD"), "something else");
}

// Each way a data file can be wrong is refused, and the file is not written.
TEST_F(StorageTest, DamagedOrForeignDataFilesAreRefusedUntouched) {
  Create("Other.QZD");
  const uint64_t otherIdentity = DataIdentity();
  ASSERT_EQ(CloseDataStorage(false), 0);
  Create();
  const uint64_t identity = DataIdentity();
  AddValuePage(7);
  ASSERT_EQ(CloseDataStorage(false), 0);
  const std::string good = Bytes("Base.QZD");
  const std::string other = Bytes("Other.QZD");
  ASSERT_GT(good.size(), size_t(kPageSize) * 4);

  struct Case {
    const char* name;
    std::string bytes;
    uint64_t expected;
  };
  std::string flipped = good;
  // The head page sits at the start of the first extent, past the resource
  // file's own first units; flip a byte inside every page-sized stretch.
  for (size_t at = 6000; at < flipped.size(); at += kPageSize) flipped[at] ^= 0x40;
  std::string garbage(good.size(), '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char(i * 131 + 7);
  const Case cases[] = {
      {"garbage", garbage, 0},
      {"truncated", good.substr(0, good.size() / 2), 0},
      {"emptied", "", 0},
      {"flipped bytes", flipped, 0},
      {"another database", other, 0},
      {"another database, expected identity", other, identity},
  };
  for (const Case& c : cases) {
    sandbox_.WriteFile("C/Base.QZD", c.bytes);
    StorageOptions options;
    options.expectedIdentity = c.expected;
    OSErr err = Open("Base.QZD", options);
    if (c.expected == 0 && std::string(c.name) == "another database") {
      // Without an expected identity, a sound file of another database is
      // simply that database.
      EXPECT_EQ(err, 0) << c.name;
      EXPECT_EQ(DataIdentity(), otherIdentity);
      ASSERT_EQ(0, CloseDataStorage(true));
      continue;
    }
    EXPECT_NE(err, 0) << c.name;
    EXPECT_FALSE(DataStorageOpen()) << c.name;
    EXPECT_EQ(Bytes("Base.QZD"), c.bytes) << c.name << ": the refused file was written";
    EXPECT_EQ(RFFileCount(), 0) << c.name;
  }
  sandbox_.WriteFile("C/Base.QZD", other);
  StorageOptions options;
  options.expectedIdentity = identity;
  EXPECT_EQ(Open("Base.QZD", options), kErrForeign);
}

TEST_F(StorageTest, DamagedPageIsRefusedOnReadNotCached) {
  Create();
  PageAddress a = AddValuePage(41);
  PageAddress b = AddValuePage(42);
  ASSERT_EQ(CloseDataStorage(false), 0);
  std::string bytes = Bytes("Base.QZD");
  bytes[size_t(DataAddressPosition(a)) + 100] ^= 1;
  sandbox_.WriteFile("C/Base.QZD", bytes);
  ASSERT_EQ(Open(), 0);
  OSErr err = 0;
  ValueAt(a, &err);
  EXPECT_EQ(err, kErrDamaged);
  ValueAt(a, &err);
  EXPECT_EQ(err, kErrDamaged) << "a refused page is not kept in the cache";
  EXPECT_EQ(ValueAt(b), 42u);
  std::vector<StorageProblem> problems;
  ASSERT_EQ(CheckDataStorage(&problems), 0);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].address, a);
}

TEST_F(StorageTest, SecondSegmentTakesPagesAndIsFoundAgain) {
  Create();
  int16_t segment = 0;
  FileSpec spec = Spec("Base_2.DAX");
  ASSERT_EQ(AddDataSegment(&spec, &segment), 0);
  EXPECT_EQ(segment, 2);
  PageAddress in2 = AddValuePage(22, 2);
  EXPECT_EQ(DataAddressSegment(in2), 2);
  ASSERT_EQ(CloseDataStorage(false), 0);

  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(StorageSegmentCount(), 2);
  EXPECT_EQ(DataSegmentCount, 2);
  EXPECT_EQ(SegmentFileNumber(2), SegmentRefNum(2));
  EXPECT_EQ(ValueAt(in2), 22u);
  ExpectSound();
  ASSERT_EQ(CloseDataStorage(false), 0);

  // A segment of another database in its place is refused.
  Create("Other.QZD");
  FileSpec otherSpec = Spec("Other_2.DAX");
  ASSERT_EQ(AddDataSegment(&otherSpec, &segment), 0);
  ASSERT_EQ(CloseDataStorage(false), 0);
  sandbox_.WriteFile("C/Base_2.DAX", Bytes("Other_2.DAX"));
  EXPECT_EQ(Open(), kErrForeign);
  EXPECT_FALSE(DataStorageOpen());
}

TEST_F(StorageTest, FreeDataBlocksGivesPagesBackForReuse) {
  Create();
  PageAddress a = AddValuePage(1);
  PageAddress b = AddValuePage(2);
  PageAddress c = AddValuePage(3);
  ASSERT_EQ(DataAddressPosition(b), DataAddressPosition(a) + kPageSize);
  // The range covers b's first byte only: b goes, a and c stay.
  ASSERT_EQ(FreeDataBlocks(b - 0 + 64 * 0, kPageSize), 0);
  EXPECT_EQ(PageMapState(a), kMapWhole);
  EXPECT_EQ(PageMapState(b), kMapFree);
  EXPECT_EQ(PageMapState(c), kMapWhole);
  // The head and the map page are never freed through this call.
  PageAddress head = SegmentPageAddress(1, 0);
  ASSERT_EQ(FreeDataBlocks(head, 2 * kPageSize), 0);
  EXPECT_EQ(PageMapState(head), kMapWhole);
  ExpectSound();
}

// The file grows only when no page below its last one is free: a freed
// page, or one a rolled-back scope took, is taken before any page above it.
TEST_F(StorageTest, LowestFreePageIsTakenFirst) {
  Create();
  PageAddress a = AddValuePage(1);
  PageAddress b = AddValuePage(2);
  AddValuePage(3);
  ASSERT_EQ(FreeDataBlocks(b, kPageSize), 0);
  ASSERT_EQ(FreeDataBlocks(a, kPageSize), 0);
  EXPECT_EQ(AddValuePage(4), a);
  EXPECT_EQ(AddValuePage(5), b);

  PageAddress taken = 0;
  ASSERT_NE(RunInCommitScope([&] {
              PinnedPage page;
              OSErr e = page.New(kPageOther, 0);
              taken = page.Address();
              return e ? e : OSErr(-1);
            }),
            0);
  EXPECT_EQ(PageMapState(taken), kMapFree);
  EXPECT_EQ(AddValuePage(6), taken);
  EXPECT_EQ(ValueAt(a), 4u);
  EXPECT_EQ(ValueAt(b), 5u);
  ExpectSound();
}

TEST_F(StorageTest, SegmentTableIsWrittenAndReadBack) {
  Create();
  ASSERT_EQ(DataSegmentCount, 1);
  const uint8_t* e = reinterpret_cast<const uint8_t*>(*DataSegmentTable);
  std::string path(reinterpret_cast<const char*>(e + 41), e[40]);
  EXPECT_NE(path.find("Base.QZD"), std::string::npos) << path;
  StoreLE32(*DataSegmentTable + 4, 0xABCDEF01);  // a field this layer does not own
  ASSERT_EQ(WriteDataSegmentTable(), 0);
  ASSERT_EQ(CloseDataStorage(false), 0);
  FreeHandle(DataSegmentTable);
  DataSegmentTable = nullptr;
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(LoadLE32(*DataSegmentTable + 4), 0xABCDEF01u);
}

}  // namespace
