/*
 * Runs the data file layer against real files in a sandbox: retried reads and writes, byte order,
 * packed addresses, growth, the directory, the stamp, write probes and volume queries. The layer
 * keeps its state in globals, namely the segment table, the current segment, the directory and the
 * log file reference, so the fixture builds what a test needs and TearDown puts the globals back.
 * Segment tests call MakeSegments before they seek, read or write by address. Where the bytes on
 * disk matter, the test reads the file back from the sandbox instead of asking the layer.
 */
#include "foundation/resources/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "foundation/resources/data_segments.h"
#include "foundation/resources/os_error.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"

namespace {

class DataFile : public SandboxTest {
 protected:
  void TearDown() override {
    // The files are closed while the table still exists, because their numbers come from it.
    // Clearing the pointers and the count afterwards lets TearDown run twice in one test.
    for (int16_t s = 1; s <= DataSegmentCount; ++s) (void)FSClose(SegmentFileNumber(s));
    if (DataSegmentTable) FreeHandle(DataSegmentTable);
    DataSegmentTable = nullptr;
    DataSegmentCount = 0;
    CurrentSegment = CurrentSegmentFile = 0;
    if (DataDirectory) FreeHandle(DataDirectory);
    DataDirectory = nullptr;
    LogFileReference = 0;
    NativeByteOrder = 1;
  }
  FileSpec Spec(const std::string& name) {
    FileSpec spec;
    (void)SpecFromNativePath(("C:\\" + name).c_str(), &spec);  // -43 for a file still to be made
    return spec;
  }
  // Creates the file with the given bytes and returns it open for reading and writing. The caller
  // closes it, except for segment files, which TearDown closes through the table.
  int16_t Open(const std::string& name, const std::string& bytes) {
    sandbox_.WriteFile("C/" + name, bytes);
    FileSpec spec = Spec(name);
    int16_t file = 0;
    EXPECT_EQ(OpenDataForkFromSpec(&spec, 3, &file), 0);
    return file;
  }
  // Segments whose files hold the given bytes; each segment ends at its length.
  void MakeSegments(std::initializer_list<std::string> contents) {
    DataSegmentTable = AllocZeroedHandle(int32_t(contents.size()) * kSegmentRecordSize);
    int16_t s = 0;
    for (const std::string& bytes : contents) {
      uint8_t* r = reinterpret_cast<uint8_t*>(*DataSegmentTable) + s * kSegmentRecordSize;
      StoreLE32(r + kSegmentEndOffset, uint32_t(bytes.size()));
      // Records count from 0 but segments from 1, so record 0 gets the file seg1.
      StoreLE16(r + kSegmentFileNumberOffset, uint16_t(Open("seg" + std::to_string(s + 1), bytes)));
      ++s;
    }
    DataSegmentCount = s;
  }
  std::string Bytes(const std::string& name) { return Sandbox::ReadFile(sandbox_.Path("C/" + name)); }
};

TEST_F(DataFile, ReadsAndWritesRetryOnceAfterTenTicksOnInputOutputErrors) {
  int16_t file = Open("r.dat", "0123456789");
  for (bool write : {false, true}) {
    int32_t retries = RetryCount;
    char buffer[4] = {};
    // Both passes start at offset 2, so the read must give "2345" and the write must replace
    // exactly those four bytes.
    ASSERT_EQ(0, SetFPos(file, 1, 2));
    // One planned failure hits the first attempt and leaves the retry to succeed.
    FailFileCalls(file, write, qzerr::kIO, 1);
    uint32_t t0 = CurrentTicks();
    OSErr err = write ? FileWrite("abcd", 4, file) : FileRead(buffer, 4, file);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(LastOSError, 0);
    EXPECT_GE(CurrentTicks() - t0, 10u);
    EXPECT_EQ(RetryCount, retries + 1);
    if (!write) {
      EXPECT_EQ(std::string(buffer, 4), "2345");
    }

    // Two failures use up the first attempt and its retry, so the error reaches the caller.
    // RetryCount stays where it was, which shows that a retry that fails is not counted.
    FailFileCalls(file, write, qzerr::kIO, 2);
    err = write ? FileWrite("abcd", 4, file) : FileRead(buffer, 4, file);
    EXPECT_EQ(err, qzerr::kIO);
    EXPECT_EQ(LastOSError, qzerr::kIO);
    EXPECT_EQ(RetryCount, retries + 1);
    // Other errors are not retried.
    FailFileCalls(file, write, qzerr::kDiskFull, 1);
    err = write ? FileWrite("abcd", 4, file) : FileRead(buffer, 4, file);
    EXPECT_EQ(err, qzerr::kDiskFull);
  }
  ASSERT_EQ(0, FSClose(file));
  EXPECT_EQ(Bytes("r.dat"), "01abcd6789");  // the retried write went to the same place
}

TEST_F(DataFile, IntegersAreWrittenInTheFilesOrder) {
  int16_t file = Open("i.dat", "");
  // The last argument picks the order: false puts the high byte first, true the low byte.
  ASSERT_EQ(0, FileWriteLong(0x01020304, file, false));
  ASSERT_EQ(0, FileWriteLong(0x01020304, file, true));
  ASSERT_EQ(0, FileWriteShort(0x0506, file, false));
  ASSERT_EQ(0, FileWriteShort(0x0506, file, true));
  // A write of no bytes accepts a null buffer and adds nothing, so the file holds 4 + 4 + 2 + 2 =
  // 12 bytes.
  EXPECT_EQ(FileWrite(nullptr, 0, file), 0);
  ASSERT_EQ(0, FSClose(file));
  EXPECT_EQ(Bytes("i.dat"), std::string("\x01\x02\x03\x04\x04\x03\x02\x01\x05\x06\x06\x05", 12));
}

TEST_F(DataFile, AddressesHoldTheSegmentInTheirLowSixBits) {
  // The low six bits hold the segment number less one: 0x12340 with segment 3 gives 0x12340 | 2 =
  // 0x12342. Positions must therefore be multiples of 64, and segment 64, stored as 63, is the
  // highest that fits.
  int32_t a = MakeDataAddress(0x12340, 3);
  EXPECT_EQ(a, 0x12342);
  EXPECT_EQ(DataAddressSegment(a), 3);
  EXPECT_EQ(DataAddressPosition(a), 0x12340);
  EXPECT_EQ(DataAddressSegment(MakeDataAddress(64, 64)), 64);

  MakeSegments({std::string(256, 'a'), "0123456789abcdefghijklmnopqrstuvwxyz" + std::string(60, 'z')});
  char buffer[4] = {};
  // With true the call seeks first: offset 10 in segment 2 is the "a" after the ten digits. The
  // mark is then at 14, where the next call, with false, goes on reading.
  EXPECT_EQ(ReadDataAt(buffer, 4, MakeDataAddress(0, 2), 10, true), 0);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(CurrentSegment, 2);
  EXPECT_EQ(ReadDataAt(buffer, 4, MakeDataAddress(0, 2), 0, false), 0);  // from the mark
  EXPECT_EQ(std::string(buffer, 4), "efgh");

  // Low bits 2 name segment 3 of two: no move.
  EXPECT_EQ(SeekDataAddress(0x40 | 2, 0), qzerr::kEndOfFile);
  EXPECT_EQ(LastOSError, qzerr::kEndOfFile);
  EXPECT_EQ(CurrentSegment, 2);
}

TEST_F(DataFile, PositioningJustPastTheCurrentSegmentGrowsIt) {
  MakeSegments({std::string(1000, 'x')});
  // The seek makes segment 1 current and sets CurrentSegmentFile, which the growth below depends
  // on.
  ASSERT_EQ(SeekDataAddress(MakeDataAddress(0, 1), 0), 0);
  int16_t file = CurrentSegmentFile;
  // 1100 lies 100 bytes past the end at 1000, so the file grows by 512 to 1512. The later request
  // for 2512 is 1000 bytes past the new end and is refused without growth.
  EXPECT_EQ(FileSetPos(1100, file), 0);
  int32_t length = 0;
  ASSERT_EQ(0, GetEOF(file, &length));
  EXPECT_EQ(length, 1512);
  EXPECT_EQ(FileSetPos(1000 + 1512, file), qzerr::kEndOfFile);
  EXPECT_EQ(LastOSError, qzerr::kEndOfFile);
  ASSERT_EQ(0, GetEOF(file, &length));
  EXPECT_EQ(length, 1512);
}

TEST_F(DataFile, ExtendingCoversTheGapWithZerosToTheExactSize) {
  int16_t file = Open("e.dat", "abc");
  // Goes from 3 to 100 and on to 1700 bytes; the request for 50 succeeds but leaves the length
  // alone.
  for (int32_t size : {100, 1700, 50}) {
    EXPECT_EQ(FileExtendTo(file, size), 0);
  }
  ASSERT_EQ(0, FSClose(file));
  std::string bytes = Bytes("e.dat");
  EXPECT_EQ(bytes.size(), 1700u);  // never shrinks
  EXPECT_EQ(bytes.substr(0, 3), "abc");
  EXPECT_EQ(bytes.find_first_not_of('\0', 3), std::string::npos);
}

class DataDirectoryTest : public DataFile {
 protected:
  void SetUp() override {
    // Room for two tables only, so table 3 lies outside the block.
    DataDirectory = AllocZeroedHandle(kDirectoryHeadSize + 2 * kDirectoryEntrySize);
    // A bare pointer into the handle's block, good only while the block is neither resized nor
    // freed.
    dir = reinterpret_cast<uint8_t*>(*DataDirectory);
  }
  uint8_t* dir = nullptr;
};

TEST_F(DataDirectoryTest, WritesCountTheCounterAndClearTheFreshLogByte) {
  StoreLE32(dir + kDirectoryRandomMark, 777);
  dir[kDirectoryMarkDue] = 1;
  dir[kDirectoryFreshLog] = 1;
  LogFileReference = 5;  // a log file is open: the mark stays
  NoteDataWrite();
  NoteDataWrite();
  EXPECT_EQ(LoadLE32(dir + kDirectoryRandomMark), 777u);
  EXPECT_EQ(dir[kDirectoryMarkDue], 1);
  EXPECT_EQ(dir[kDirectoryFreshLog], 0);
  // The counter is stored high half first, at +0, and low half at +4, each half with its low byte
  // first.
  EXPECT_EQ(LoadLE32(dir + kDirectoryWriteCounter), 0u);
  EXPECT_EQ(LoadLE32(dir + kDirectoryWriteCounter + 4), 2u);

  // The next write must carry: low 0xFFFFFFFF becomes 0 and high goes from 0 to 1.
  StoreLE32(dir + kDirectoryWriteCounter + 4, 0xFFFFFFFF);
  // The due byte is still 1 from above, so with no log file open the next write sets a new mark
  // and clears the byte.
  LogFileReference = 0;
  AdvanceClock(1000000);
  NoteDataWrite();
  EXPECT_EQ(LoadLE32(dir + kDirectoryWriteCounter), 1u);
  EXPECT_EQ(LoadLE32(dir + kDirectoryWriteCounter + 4), 0u);
  EXPECT_EQ(dir[kDirectoryMarkDue], 0);
  EXPECT_NE(LoadLE32(dir + kDirectoryRandomMark), 777u);
}

TEST_F(DataDirectoryTest, MarkingATableSetsItsByteAndBothCacheFlags) {
  DirectoryChanged = UnsavedChanges = 0;
  EXPECT_EQ(MarkTableChanged(2), 1);
  // Tables count from 1, so table 2 owns the second entry, one entry size past the head.
  EXPECT_EQ(dir[kDirectoryHeadSize + kDirectoryEntrySize + kDirectoryEntryChanged], 1);
  EXPECT_EQ(DirectoryChanged, 1);
  EXPECT_EQ(UnsavedChanges, 1);
  MarkTableChanged(3);  // beyond the directory: nothing written
  MarkTableChanged(0);
}

TEST_F(DataDirectoryTest, TheDirectoryIsWrittenAtItsAddress) {
  MakeSegments({std::string(256, '.')});
  dir[0] = 2;
  StoreLE32(dir + kDirectoryRandomMark, 0x11223344);
  DataDirectoryAddress = MakeDataAddress(128, 1);
  ASSERT_EQ(WriteDataDirectory(), 0);
  std::string bytes = Bytes("seg1");
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes.substr(128, 2), std::string("\x02\x00", 2));
  // 136 is 128 + 8: the mark sits eight bytes into the directory, low byte first.
  EXPECT_EQ(bytes.substr(136, 4), "\x44\x33\x22\x11");
}

TEST_F(DataFile, TheStampIsRefusedOnAResourceFileAndWrittenElsewhere) {
  MakeSegments({"\x56\x55\x44\x44" + std::string(60, '\0')});
  EXPECT_EQ(WriteDataStamp(1, 2), qzerr::kParam);
  EXPECT_EQ(Bytes("seg1").substr(4, 4), std::string(4, '\0'));
  // Closes seg1 before MakeSegments writes a new file under the same name.
  TearDown();
  MakeSegments({std::string(64, '\0')});
  NativeByteOrder = 0;
  EXPECT_EQ(WriteDataStamp(1, 2), 0);
  // The value 1 is stored low byte first as 01 00, the value 2 high byte first as 00 02.
  EXPECT_EQ(Bytes("seg1").substr(4, 4), std::string("\x01\x00\x00\x02", 4));
}

TEST_F(DataFile, TheProbeRewritesTheFirstByteAndReportsFilesThatCannotBeWritten) {
  sandbox_.WriteFile("C/base.QZB", "Zdata");
  sandbox_.WriteFile("C/base.RSR", "");
  FileSpec spec = Spec("base.QZB");
  // True means the file cannot be written, so false is the good result here.
  EXPECT_FALSE(ProbeFileWrite(&spec, false));
  EXPECT_FALSE(ProbeFileWrite(&spec, true));  // the empty companion is fine too
  EXPECT_EQ(Bytes("base.QZB"), "Zdata");
  // Only the companion becomes read-only. The base file can still be written, so the failure shows
  // that passing true makes the probe try both.
  chmod(sandbox_.Path("C/base.RSR").c_str(), 0444);
  EXPECT_TRUE(ProbeFileWrite(&spec, true));
  EXPECT_EQ(LastOSError, qzerr::kAccessDenied);
  FileSpec missing = Spec("none.QZB");
  EXPECT_TRUE(ProbeFileWrite(&missing, false));
  EXPECT_EQ(LastOSError, qzerr::kFileNotFound);
  EXPECT_FALSE(ProbeFileWriteByName(reinterpret_cast<ConstStringPtr>("\x0C" "C:\\base.QZB"), 0, false));
}

TEST_F(DataFile, VolumePathsAndFreeSpace) {
  Str255 text;
  EXPECT_EQ(VolumePathText(VolumeOfDrive('C'), text), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "C:\\");
  EXPECT_EQ(FullPathOfName(text, reinterpret_cast<ConstStringPtr>("\x04" "a.QZ"), VolumeOfDrive('C')), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "C:\\a.QZ");
  EXPECT_EQ(VolumePathText(VolumeOfDrive('Q'), text), qzerr::kNoSuchVolume);
  // On failure the length byte is zero, so the path left from the call before does not survive.
  EXPECT_EQ(text[0], 0);

  FileSpec spec = Spec("p.dat");
  EXPECT_EQ(GetFullPathPStr(text, &spec), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "C:\\p.dat");

  uint32_t blockBytes = 0, total = 0, free = 0;
  ASSERT_EQ(GetVolumeBlocks(VolumeOfDrive('C'), &blockBytes, &total, &free), 0);
  // Multiplied in 64 bits, since the product can pass 32: 4096 * 1000000 is already 4096000000.
  // VolumeFreeBytes returns an int32_t and stops at 2147483646.
  uint64_t expected = uint64_t(blockBytes) * free;
  int32_t bytes = 0;
  EXPECT_EQ(VolumeFreeBytes(VolumeOfDrive('C'), &bytes), 0);
  EXPECT_EQ(bytes, expected > 2147483646u ? 2147483646 : int32_t(expected));
}

}  // namespace
