/*
 * Exercises the writers that put changed data back into segment files, using real files in a
 * sandbox and the global segment table and directory. The fixture builds the table by hand, one
 * open file per record. Tests then set the globals, call a writer and read the files back from
 * disk. Those globals outlive a test, so its end has to clear them again.
 */
#include "foundation/resources/flush_writes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/data_segments.h"
#include "foundation/resources/swap_templates.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"

namespace {

// Two templates shaped like the segment entry and the data directory.
const char kFlushTemplates[] =
    "SegEntry 45\nlong end\nskip 292\nshort file\nbyte [28]\nend\n"
    "DirEntry 200\nlong [6]\nbyte [2]\nlong seq\nshort\nend\n"
    "Directory 48\nshort count\nbyte [6]\nlong mark\nskip 30\narray count DirEntry\nend\n";

class FlushWrites : public SandboxTest {
 protected:
  FlushWrites() { OpenProgramResources(); }
  // The closing loop is bounded by DataSegmentCount, so it runs before the count is cleared and
  // while the table that holds the file numbers still exists. A test that has already emptied the
  // table itself makes the loop run zero times.
  ~FlushWrites() override {
    for (int16_t s = 1; s <= DataSegmentCount; ++s) (void)FSClose(SegmentFileNumber(s));
    FreeHandle(DataSegmentTable);
    DataSegmentTable = nullptr;
    DataSegmentCount = 0;
    CurrentSegment = CurrentSegmentFile = 0;
    FreeHandle(DataDirectory);
    DataDirectory = nullptr;
    DataDirectoryAddress = DataSegmentTableAddress = 0;
    NativeByteOrder = 1;
    SegmentTableChanged = DirectoryChanged = 0;
    flushedBytes = 0;
    dataWritten = 0;
    while (CurrentResourceFile() != -1) CloseResourceFile(CurrentResourceFile());
  }
  // An ASSERT that fails in here leaves only this helper; the calling test goes on.
  void LoadTemplates() {
    sandbox_.WriteFile("C/App/ByteSwap.TXT", kFlushTemplates);
    sandbox_.WriteFile("C/App/probe", "");
    CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x0E" "C:\\App\\app.rsr"));
    ASSERT_GE(OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x0E" "C:\\App\\app.rsr")), 0);
    FileSpec folder{};
    // The spec names the empty probe file beside ByteSwap.TXT. The file is created first so that
    // the lookup answers 0 and not the error for a missing file.
    ASSERT_EQ(SpecFromNativePath("C:\\App\\probe", &folder), 0);
    ASSERT_EQ(LoadSwapTemplates(&folder), 0);
  }
  // `count` segments of 4096 zero bytes each.
  void MakeSegments(int16_t count) {
    // Zeroed records start with their changed and open flags clear, so a test marks just the
    // entries it wants written.
    DataSegmentTable = AllocZeroedHandle(count * kSegmentRecordSize);
    for (int16_t s = 0; s < count; ++s) {
      std::string name = "seg" + std::to_string(s + 1);
      sandbox_.WriteFile("C/" + name, std::string(4096, '\0'));
      FileSpec spec{};
      (void)SpecFromNativePath(("C:\\" + name).c_str(), &spec);  // -43 for a file still to be made
      int16_t file = 0;
      ASSERT_EQ(OpenDataForkFromSpec(&spec, 3, &file), 0);
      uint8_t* r = Entry(s + 1);
      // Records in memory are little-endian whatever NativeByteOrder says. The end of 4096 matches
      // the size of the file just written.
      StoreLE32(r + kSegmentEndOffset, 4096);
      StoreLE16(r + kSegmentFileNumberOffset, uint16_t(file));
    }
    DataSegmentCount = count;
  }
  // Segment numbers start at 1, so Entry(1) is the start of the block and Entry(2) lies one record
  // further.
  uint8_t* Entry(int16_t s) { return reinterpret_cast<uint8_t*>(*DataSegmentTable) + (s - 1) * kSegmentRecordSize; }
  std::string Bytes(const std::string& name) { return Sandbox::ReadFile(sandbox_.Path("C/" + name)); }
};

// The place in the file is the address's own offset plus the separate one: 128 + 4 puts the bytes
// at 132 of seg1. With two records in the table, segments 3 and 64 are refused, yet both counters
// still move.
TEST_F(FlushWrites, SegmentBlocksGoToTheirSegmentAndAreCountedEvenWhenRefused) {
  MakeSegments(2);
  struct Case {
    int32_t address, offset;
    OSErr result;
    const char* file;  // where the bytes land, null when refused
    size_t at;
  } cases[] = {
      {MakeDataAddress(128, 1), 4, 0, "seg1", 132},
      {MakeDataAddress(1024, 2), 0, 0, "seg2", 1024},
      {MakeDataAddress(64, 3), 0, qzerr::kEndOfFile, nullptr, 0},  // past the count
      {MakeDataAddress(64, 64), 0, qzerr::kEndOfFile, nullptr, 0},
  };
  // flushedBytes is not reset between cases, so the expected total runs 4, 8, 12, 16.
  int32_t expected = 0;
  for (const Case& c : cases) {
    // Cleared for each case, so the 1 checked below has to come from this call.
    dataWritten = 0;
    EXPECT_EQ(WriteSegmentBlock(c.address, c.offset, "ABCD", 4), c.result) << c.address;
    expected += 4;
    EXPECT_EQ(flushedBytes, expected);
    EXPECT_EQ(dataWritten, 1);
    if (c.file) {
      EXPECT_EQ(Bytes(c.file).substr(c.at, 4), "ABCD");
    }
  }
  EXPECT_EQ(Bytes("seg1").size(), 4096u);
  EXPECT_EQ(Bytes("seg2").size(), 4096u);
  // WriteCounted takes a file number instead of an address but adds to the same total, here 16 +
  // 2.
  EXPECT_EQ(WriteCounted("xy", 2, SegmentFileNumber(1)), 0);
  EXPECT_EQ(flushedBytes, expected + 2);
}

// INT32_MIN and INT32_MAX share a column, so a comparer that merely subtracts would overflow and
// sort them wrongly. No column holds a value twice, which leaves one possible order.
TEST_F(FlushWrites, TheListSortsAscendingByEachField) {
  int32_t list[4][3] = {{300, 1, 9}, {-5, 7, 2}, {INT32_MAX, 0, 5}, {INT32_MIN, 3, 1}};
  auto sorted = [&](int32_t (*compare)(const void*, const void*), int field) {
    std::vector<std::vector<int32_t>> rows;
    for (auto& r : list) rows.push_back({r[0], r[1], r[2]});
    std::sort(rows.begin(), rows.end(),
              [&](const auto& a, const auto& b) { return compare(a.data(), b.data()) < 0; });
    std::vector<int32_t> keys;
    for (auto& r : rows) keys.push_back(r[size_t(field)]);
    return keys;
  };
  EXPECT_EQ(sorted(CompareFlushFirst, 0), (std::vector<int32_t>{INT32_MIN, -5, 300, INT32_MAX}));
  EXPECT_EQ(sorted(CompareFlushSecond, 1), (std::vector<int32_t>{0, 1, 3, 7}));
  EXPECT_EQ(sorted(CompareFlushThird, 2), (std::vector<int32_t>{1, 2, 5, 9}));
}

// Changed open entries and the header go out in the file's order; memory
// keeps ours; dataWritten is put back.
TEST_F(FlushWrites, HeadersAreWrittenInTheDataFilesOrder) {
  LoadTemplates();
  for (uint8_t native : {1, 0}) {
    SCOPED_TRACE(int(native));
    MakeSegments(2);
    NativeByteOrder = native;
    // Table and directory both lie in segment 1, so reading seg1 back is enough to check them.
    DataSegmentTableAddress = MakeDataAddress(1024, 1);
    DataDirectoryAddress = MakeDataAddress(256, 1);
    DataDirectory = AllocZeroedHandle(kDirectoryHeadSize + 2 * kDirectoryEntrySize);
    uint8_t* dir = reinterpret_cast<uint8_t*>(*DataDirectory);
    // The Directory template repeats DirEntry by this count, so it has to match the two entries
    // allocated.
    StoreLE16(dir, 2);
    StoreLE32(dir + kDirectoryRandomMark, 0x11223344);
    // Offset 26 is the template's seq field: six longs take 24 bytes and byte [2] two more. Using
    // the second entry shows that the conversion goes past the first array element.
    StoreLE32(dir + kDirectoryHeadSize + kDirectoryEntrySize + 26, 0xA1B2C3D4);
    Entry(1)[kSegmentChangedOffset] = 1;
    Entry(1)[kSegmentOpenOffset] = 1;
    Entry(2)[kSegmentChangedOffset] = 1;  // not open: stays as it is
    SegmentTableChanged = 1;
    DirectoryChanged = 1;
    dataWritten = 0;

    ASSERT_EQ(WriteSegmentHeaders(), 0);
    EXPECT_EQ(dataWritten, 0);
    EXPECT_EQ(SegmentTableChanged, 0);
    EXPECT_EQ(DirectoryChanged, 0);
    EXPECT_EQ(Entry(1)[kSegmentChangedOffset], 0);
    EXPECT_EQ(Entry(2)[kSegmentChangedOffset], 1);
    EXPECT_EQ(LoadLE32(Entry(1)), 4096u) << "memory stays in machine order";
    EXPECT_EQ(LoadLE32(dir + kDirectoryRandomMark), 0x11223344u);

    std::string file = Bytes("seg1");
    const uint8_t* b = reinterpret_cast<const uint8_t*>(file.data());
    // Reads the file in the order under test, little-endian when native is 1 and big-endian when
    // it is 0. b is captured by reference, so pointing it at newly read bytes is enough.
    auto load32 = [&](size_t at) { return native ? LoadLE32(b + at) : LoadBE32(b + at); };
    EXPECT_EQ(load32(1024), 4096u);
    EXPECT_EQ(load32(1024 + kSegmentRecordSize), 0u) << "the closed entry is not written";
    EXPECT_EQ(load32(256 + kDirectoryRandomMark), 0x11223344u);
    EXPECT_EQ(load32(256 + kDirectoryHeadSize + kDirectoryEntrySize + 26), 0xA1B2C3D4u);

    // Unchanged header: the 42-byte head alone.
    StoreLE32(dir + kDirectoryHeadSize + kDirectoryEntrySize + 26, 5);
    // DirectoryChanged was cleared by the first write, so the 5 stays in memory and the file keeps
    // the earlier value.
    ASSERT_EQ(WriteSegmentHeaders(), 0);
    file = Bytes("seg1");
    b = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(load32(256 + kDirectoryHeadSize + kDirectoryEntrySize + 26), 0xA1B2C3D4u);

    // The next round's MakeSegments puts a new handle in DataSegmentTable, so this round's files
    // and handles must be given back first.
    for (int16_t s = 1; s <= DataSegmentCount; ++s) (void)FSClose(SegmentFileNumber(s));
    FreeHandle(DataSegmentTable);
    DataSegmentTable = nullptr;
    DataSegmentCount = 0;
    FreeHandle(DataDirectory);
    DataDirectory = nullptr;
  }
}

}  // namespace
