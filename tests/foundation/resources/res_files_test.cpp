/*
 * Exercises the resource-file manager through its calls and compares the bytes on disk with
 * offsets and sizes worked out by hand. Added resources reach the disk when RFUpdateFile, or
 * RFCloseFile with true, writes them; the tests then read the bytes directly or reopen the file.
 * Failures show in a call's result and in RFError. RFFileAt and RFAllocSpace take a 1-based index
 * into the open files, while RFUpdateFile and RFCloseFile take a reference number.
 */
#include "foundation/resources/res_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_map.h"
#include "foundation/resources/res_space.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "platform/time/clock.h"
#include "res_fixture.h"

namespace {

constexpr ResType kFilesTest = FourCC("TEST");

using ResFiles = ResFileTest;

// The sizes follow from the parts: a 64-byte header, a page table of 1024 four-byte offsets (64 +
// 4096 = 4160), one 512-byte bitmap page (up to 4672) and a 1024-byte map block (up to 5696). The
// file is two bytes longer than this data length.
TEST_F(ResFiles, ANewFileHasTheExactLayoutAndIsClosedCleanly) {
  int16_t ref = Create("new.QZB");
  std::string b = Bytes("new.QZB");
  ASSERT_EQ(b.size(), 5698u);
  // In order: tag, data length, map position, page table position, map size, open flag and marker.
  // The map size is 2 because an empty map holds just its 16-bit type count.
  const uint32_t header[] = {0x44445556, 5696, 4672, 64, 2, 1, 0x4D676963};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(At32(b, 4 * i), header[i]) << "field " << i;
  EXPECT_EQ(b.substr(0, 4), "VUDD");  // a little-endian file: the letters reversed
  EXPECT_EQ(b.substr(24, 4), "cigM");
  EXPECT_EQ(At32(b, 64), 4160u);
  EXPECT_EQ(b.find_first_not_of('\0', 68), 4160u);  // the rest of the table is zero
  // One bit stands for one 64-byte unit, low bit first. 5696 / 64 = 89 units are taken: eleven
  // full bytes, then bit 0 of the twelfth.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(uint8_t(b[4160 + i]), 0xFF);
  EXPECT_EQ(uint8_t(b[4160 + 11]), 0x01);  // units 0..88
  EXPECT_EQ(b.find_first_not_of('\0', 4172), std::string::npos);
  EXPECT_EQ(RFCurrentFile(), ref);
  EXPECT_EQ(RFFileIsNative(ref), 1);

  EXPECT_EQ(RFCloseFile(ref, true), -1);  // no file left
  b = Bytes("new.QZB");
  EXPECT_EQ(At32(b, 20), 0u);
  EXPECT_EQ(b.size(), 5698u);
}

TEST_F(ResFiles, OneTenByteResourceLandsExactlyWhereTheFormatSays) {
  int16_t ref = Create("one.QZB");
  uint32_t now = 0;
  ASSERT_EQ(0, ReadClockSeconds(&now));
  ASSERT_EQ(RFAddResource(NewData("0123456789"), kFilesTest, 7), 0);
  ASSERT_EQ(RFUpdateFile(ref), 0);
  std::string b = Bytes("one.QZB");
  EXPECT_EQ(At32(b, 4), 5760u);  // 5696 + one unit
  EXPECT_EQ(At32(b, 8), 4672u);  // rewritten in place
  EXPECT_EQ(At32(b, 16), 28u);   // 2 + 6 + 20
  EXPECT_EQ(At32(b, 20), 1u);
  EXPECT_EQ(uint8_t(b[4160 + 11]), 0x03);
  // Data is stored behind an 8-byte header of two letters, the type and the 16-bit id. The type
  // reads reversed because it is a little-endian integer. The stored size is therefore 8 + 10 = 18
  // bytes, which takes one unit.
  EXPECT_EQ(b.substr(5696, 18), std::string("FD" "TSET" "\x07\x00" "0123456789", 18));
  // The map is a 16-bit type count, then for a type a 16-bit entry count and the type code, then
  // 20-byte entries: handle, position, stored size, attributes, id and time stamp.
  const std::string map = b.substr(4672, 28);
  EXPECT_EQ(At16(map, 0), 1);
  EXPECT_EQ(At16(map, 2), 1);
  EXPECT_EQ(At32(map, 4), kFilesTest);
  EXPECT_EQ(At32(map, 8), 0u);     // no address reaches the file
  EXPECT_EQ(At32(map, 12), 5696u);
  EXPECT_EQ(At32(map, 16), 18u);
  EXPECT_EQ(At16(map, 20), 0);     // attributes: written, so not changed
  EXPECT_EQ(At16(map, 22), 7);
  EXPECT_EQ(At32(map, 24), now);
  RFCloseFile(ref, true);
  EXPECT_EQ(At32(Bytes("one.QZB"), 20), 0u);
}

TEST_F(ResFiles, OnlyTheStoredAttributesAndNoHandleReachTheFile) {
  int16_t ref = Create("attr.QZB");
  Handle h = NewData("abc");
  ASSERT_EQ(0, RFAddResource(h, kFilesTest, 1));
  ResLocation at;
  ASSERT_TRUE(RFFindHandle(h, &at));
  BlockEntries(at.block)[at.entry].attributes |= kResAttrProtected | 5;  // held by process 5
  RFLockResource(h);
  RFMakePurgeable(h);
  ASSERT_EQ(RFUpdateFile(ref), 0);
  std::string b = Bytes("attr.QZB");
  // The first entry starts at 4672 + 8 = 4680 with its handle; its attributes are at 4692 and its
  // time stamp at 4696. Of the attribute bits set above, just the protected one may remain.
  EXPECT_EQ(At32(b, 4680), 0u);
  EXPECT_EQ(At16(b, 4692), kResAttrProtected);
  // In-memory bits someone else wrote, and an unknown time stamp, read as cleared and as now.
  StoreLE16(&b[4692], 0xFFFF);
  StoreLE32(&b[4680], 0xDEADBEEF);
  StoreLE32(&b[4696], 0xFFFFFFFF);
  // The file is closed before its altered copy is written, since closing rewrites the open flag
  // and would otherwise touch the new bytes.
  RFCloseFile(ref, false);
  sandbox_.WriteFile("C/attr.QZB", b);
  AdvanceClock(3000000);
  uint32_t now = 0;
  ASSERT_EQ(0, ReadClockSeconds(&now));
  ASSERT_GT(Open("attr.QZB"), 0);
  Handle map = RFFileAt(1)->map;
  const ResEntry& e = BlockEntries(MapBlock(map, 1))[0];
  EXPECT_EQ(e.attributes, kResAttrStored);
  EXPECT_EQ(e.handle, nullptr);
  EXPECT_EQ(e.timeStamp, now);
}

TEST_F(ResFiles, ALockedFileOpensReadOnlyAndIsNeverWritten) {
  RFCloseFile(Create("ro.QZB"), true);
  // Without write permission, a request to open for writing gives a read-only file instead of an
  // error.
  chmod(sandbox_.Path("C/ro.QZB").c_str(), 0444);
  const std::string before = Bytes("ro.QZB");
  int16_t ref = Open("ro.QZB");
  ASSERT_GT(ref, 0);
  EXPECT_TRUE(RFFileAt(1)->readOnly);
  EXPECT_EQ(RFCloseFile(ref, true), -1);
  EXPECT_EQ(Bytes("ro.QZB"), before);
}

TEST_F(ResFiles, FlagsReadOneOnDiskWhileOpenForWriting) {
  RFCloseFile(Create("f.QZB"), true);
  int16_t ref = RFOpenFileByPath("C:\\f.QZB");
  ASSERT_GT(ref, 0);
  EXPECT_EQ(At32(Bytes("f.QZB"), 20), 1u);
  RFCloseFile(ref, false);
  EXPECT_EQ(At32(Bytes("f.QZB"), 20), 0u);
  FileSpec spec = Spec("f.QZB");
  ref = RFOpenFile(&spec, true, true);  // read-only: the header is never written
  ASSERT_GT(ref, 0);
  EXPECT_EQ(At32(Bytes("f.QZB"), 20), 0u);
  RFCloseFile(ref, true);
  EXPECT_EQ(At32(Bytes("f.QZB"), 20), 0u);
  EXPECT_EQ(RFOpenFileByPath("Q:\\none.QZB"), -1);
  EXPECT_EQ(RFError, qzerr::kNoSuchVolume);
}

TEST_F(ResFiles, AHeaderWithoutTheMarkerOpensAsClosedAndGetsIt) {
  RFCloseFile(Create("m.QZB"), true);
  std::string b = Bytes("m.QZB");
  // Sets the open flag at offset 20 and spoils the marker at 24. The flag counts only beside a
  // valid marker, so this open succeeds even though its last argument refuses files marked open.
  b.replace(20, 8, std::string("\x01\x00\x00\x00" "xxxx", 8));
  sandbox_.WriteFile("C/m.QZB", b);
  FileSpec spec = Spec("m.QZB");
  int16_t ref = RFOpenFile(&spec, false, false);  // not refused as in use
  ASSERT_GT(ref, 0);
  EXPECT_EQ(Bytes("m.QZB").substr(20, 8), std::string("\x01\x00\x00\x00" "cigM", 8));
}

TEST_F(ResFiles, EachErrorCodeHasItsCase) {
  // -1: not a resource file, unchanged.
  sandbox_.WriteFile("C/text.txt", std::string(6000, 'x'));
  FileSpec text = Spec("text.txt");
  EXPECT_EQ(RFOpenFile(&text, false, true), -1);
  EXPECT_EQ(RFError, -1);
  EXPECT_EQ(Bytes("text.txt"), std::string(6000, 'x'));
  // -1 and 4: marked open and refused by an open that does not accept it.
  int16_t ref = Create("open.QZB");
  RFCloseFile(ref, false);
  std::string b = Bytes("open.QZB");
  // The marker is intact here, so the flag is believed. With the version 0 tag 0x44445555 the same
  // refusal gives 4 instead of -1.
  b[20] = 1;
  sandbox_.WriteFile("C/open.QZB", b);
  FileSpec open = Spec("open.QZB");
  EXPECT_EQ(RFOpenFile(&open, false, false), -1);
  EXPECT_EQ(RFError, -1);
  StoreLE32(&b[0], 0x44445555);
  sandbox_.WriteFile("C/open.QZB", b);
  EXPECT_EQ(RFOpenFile(&open, false, false), -1);
  EXPECT_EQ(RFError, 4);
  EXPECT_EQ(Bytes("open.QZB"), b);
  // -2: a map that runs past its bytes.
  StoreLE32(&b[0], 0x44445556);
  // Claims 32767 types in a map of 2 bytes. The open below accepts the flag, so the refusal comes
  // from the map.
  StoreLE16(&b[4672], 0x7FFF);
  sandbox_.WriteFile("C/open.QZB", b);
  EXPECT_EQ(RFOpenFile(&open, false, true), -1);
  EXPECT_EQ(RFError, -2);
  // -4: unknown reference numbers.
  EXPECT_EQ(RFUpdateFile(999), -4);
  RFCloseFile(999, true);
  EXPECT_EQ(RFError, -4);
  EXPECT_EQ(RFSetFileVersion(999, 0x44445557), -4);
  EXPECT_EQ(RFFileIsNative(999), 0);
  EXPECT_EQ(RFError, -4);
  // -6: nothing to add to.
  EXPECT_EQ(RFAddResource(NewData("x"), kFilesTest, 1), -6);
  // -43 passes through: no such file.
  FileSpec missing = Spec("none.QZB");
  EXPECT_EQ(RFOpenFile(&missing, false, true), -1);
  EXPECT_EQ(RFError, qzerr::kFileNotFound);
  // -48: create finds the file and opens it.
  RFCloseFile(Create("twice.QZB"), true);
  FileSpec twice = Spec("twice.QZB");
  ref = RFCreateFile(&twice, 0, 0);
  EXPECT_GT(ref, 0);
  EXPECT_EQ(RFError, -48);
  // -108: no memory for the file's structures.
  RFCloseFile(ref, true);
  SetMemoryBudget(MemoryInUse() + 8);
  EXPECT_EQ(RFOpenFile(&twice, false, true), -1);
  EXPECT_EQ(RFError, qzerr::kMemFull);
  SetMemoryBudget(-1);
  EXPECT_EQ(RFFileCount(), 0);
}

TEST_F(ResFiles, AnotherProgramWritingTheFileMakesItBusy) {
  RFCloseFile(Create("busy.QZB"), true);
  // A flock lock belongs to the open file description, so a second open in this same process
  // conflicts as another program would. LOCK_NB makes a lock that cannot be had fail at once
  // instead of hanging the test.
  int other = open(sandbox_.Path("C/busy.QZB").c_str(), O_RDWR);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  std::string before = Bytes("busy.QZB");
  EXPECT_EQ(Open("busy.QZB"), -1);
  EXPECT_EQ(RFError, qzerr::kFileBusy);
  EXPECT_EQ(Bytes("busy.QZB"), before);
  FileSpec spec = Spec("busy.QZB");
  EXPECT_GT(RFOpenFile(&spec, true, true), 0);  // reading beside it is allowed
  close(other);
}

// RFUseFile returns the index of the file that is current after the call: 2 for b, the default
// chosen by 0, and 1 for a, which stays current when -1 is refused. Closing a later moves b from
// index 2 to 1 and c from 3 to 2.
TEST_F(ResFiles, UseFileFallsBackToTheDefaultAndRefusesMinusOne) {
  int16_t a = Create("a.QZB");
  int16_t b = Create("b.QZB");
  int16_t c = Create("c.QZB");
  EXPECT_EQ(RFCurrentFile(), c);
  RFSetDefaultFile(b);
  EXPECT_EQ(RFUseFile(0), 2);
  EXPECT_EQ(RFCurrentFile(), b);
  RFUseFile(a);
  EXPECT_EQ(RFUseFile(-1), 1);
  EXPECT_EQ(RFError, -4);
  EXPECT_EQ(RFCurrentFile(), a);
  // Closing a file below the current and the default keeps both on their files.
  RFUseFile(c);
  RFCloseFile(a, true);
  EXPECT_EQ(RFCurrentFile(), c);
  EXPECT_EQ(RFFileIndex(b), RFDefaultIndex());
  // Closing the current file makes the one below it current.
  RFCloseFile(c, true);
  EXPECT_EQ(RFCurrentFile(), b);
  RFSetDefaultFile(12345);
  EXPECT_EQ(RFDefaultIndex(), -1);
}

// Lengths are rounded up to units: 100 bytes take 2 units (128), 200 take 4 (256) and 64 take 1.
// Freed units are clear in memory at once but are not handed out before an update; otherwise a
// stopped update could leave the old map pointing at new data.
TEST_F(ResFiles, AllocationTakesTheLowestFreeRunOnceTheOldMapNoLongerUsesIt) {
  int16_t ref = Create("alloc.QZB");
  int32_t a = RFAllocSpace(1, 100);
  int32_t b = RFAllocSpace(1, 200);
  int32_t c = RFAllocSpace(1, 64);
  EXPECT_EQ(a, 5696);
  EXPECT_EQ(b, 5696 + 128);
  EXPECT_EQ(c, 5696 + 128 + 256);
  RFFreeSpace(1, b, 200);
  EXPECT_FALSE(SpaceUnitInUse(1, b / 64));
  // Until an update the freed units may still be named by the map on disk.
  EXPECT_EQ(RFAllocSpace(1, 64), c + 64);
  ASSERT_EQ(RFUpdateFile(ref), 0);
  EXPECT_EQ(RFAllocSpace(1, 100), b);        // the lowest run that fits
  EXPECT_EQ(RFAllocSpace(1, 200), c + 128);  // the rest of b's run is too short
  EXPECT_EQ(RFAllocSpace(1, 64), b + 128);
  EXPECT_EQ(RFAllocSpace(1, 0), -1);
  // Past 1024 bitmap pages (256 MB) nothing is allocated.
  int32_t length = RFFileAt(1)->dataLength;
  EXPECT_EQ(RFAllocSpace(1, 300 * 1024 * 1024), -1);
  EXPECT_EQ(RFError, qzerr::kDiskFull);
  EXPECT_EQ(RFFileAt(1)->dataLength, length);
  EXPECT_EQ(SpacePageCount(RFFileAt(1)), 1);
}

// A bitmap page covers 512 * 8 = 4096 units, or 262144 bytes, so this resource reaches past the
// first page. With its 8-byte header it runs to at least 5696 + 300008 = 305704, and the next
// 512-byte boundary is 306176.
TEST_F(ResFiles, SpacePastTheLastPageAddsAPageOnA512ByteBoundary) {
  int16_t ref = Create("big.QZB");
  std::string big(300000, 'b');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
  ASSERT_EQ(RFAddResource(NewData(big), kFilesTest, 1), 0);
  ResFileRec* rec = RFFileAt(1);
  ASSERT_EQ(SpacePageCount(rec), 2);
  int32_t page1 = SpacePagePosition(rec, 1);
  EXPECT_EQ(page1 % 512, 0);
  EXPECT_EQ(rec->dataLength, page1 + 512);
  EXPECT_GE(page1, 5696 + 300008);
  EXPECT_TRUE(SpaceUnitInUse(1, page1 / 64 + 7));
  ASSERT_EQ(RFUpdateFile(ref), 0);
  std::string b = Bytes("big.QZB");
  EXPECT_EQ(At32(b, 68), uint32_t(page1));  // the page table names the new page
  EXPECT_EQ(At32(b, 4), uint32_t(page1 + 512));
  RFCloseFile(ref, true);
  ASSERT_GT(Open("big.QZB"), 0);
  EXPECT_EQ(Data(RFGetResource(kFilesTest, 1, true)), big);
}

TEST_F(ResFiles, TheMapIsRewrittenInPlaceWhileItFitsItsBlocks) {
  int16_t ref = Create("map.QZB");
  // The map takes 2 + 6 + 20 * 50 = 1008 bytes and fits one 1024-byte block; the 51st entry makes
  // it 1028. The block cannot grow where it is, because resource data starts right behind it at
  // 5696, so the map moves.
  for (int16_t id = 1; id <= 50; ++id) ASSERT_EQ(0, RFAddResource(NewData("x"), kFilesTest, id));  // 1008 bytes
  ASSERT_EQ(RFUpdateFile(ref), 0);
  EXPECT_EQ(At32(Bytes("map.QZB"), 8), 4672u);
  EXPECT_EQ(At32(Bytes("map.QZB"), 16), 1008u);
  ASSERT_EQ(0, RFAddResource(NewData("y"), kFilesTest, 51));  // 1028 bytes: two blocks
  ASSERT_EQ(RFUpdateFile(ref), 0);
  std::string b = Bytes("map.QZB");
  int32_t moved = int32_t(At32(b, 8));
  EXPECT_NE(moved, 4672);
  EXPECT_EQ(At32(b, 16), 1028u);
  EXPECT_FALSE(SpaceUnitInUse(1, 4672 / 64));  // the old block is free
  EXPECT_EQ(uint8_t(b[4160 + 4672 / 512]) & (1 << ((4672 / 64) % 8)), 0);
  RFCloseFile(ref, true);
  ASSERT_GT(Open("map.QZB"), 0);
  EXPECT_EQ(RFCountResources(kFilesTest, 0), 51);
  EXPECT_EQ(Data(RFGetResource(kFilesTest, 51, true)), "y");
}

TEST_F(ResFiles, AFailedDataWriteKeepsTheChangeAndTheFileOnDisk) {
  int16_t ref = Create("fail.QZB");
  ASSERT_EQ(0, RFAddResource(NewData("first"), kFilesTest, 1));
  ASSERT_EQ(RFUpdateFile(ref), 0);
  std::string before = Bytes("fail.QZB");
  ASSERT_EQ(0, RFAddResource(NewData("second"), kFilesTest, 2));
  // Fails a single write, so a later attempt goes through. Data is written before a map that names
  // it, and a failure at that point therefore leaves the old file untouched.
  FailFileCalls(ref, true, qzerr::kDiskFull, 1);
  EXPECT_EQ(RFUpdateFile(ref), qzerr::kDiskFull);
  EXPECT_EQ(Bytes("fail.QZB"), before);  // no map names the unwritten data
  ResLocation at;
  ASSERT_TRUE(RFFindHandle(RFFindLoadedResource(kFilesTest, 2), &at));
  EXPECT_TRUE(BlockEntries(at.block)[at.entry].attributes & kResAttrChanged);
  // Detaching writes the change first, and keeps the resource when it cannot.
  Handle second = RFFindLoadedResource(kFilesTest, 2);
  FailFileCalls(ref, true, qzerr::kIO, 1);
  EXPECT_EQ(RFDetachResource(second), qzerr::kIO);
  EXPECT_EQ(RFFindLoadedResource(kFilesTest, 2), second);
  ASSERT_EQ(RFDetachResource(second), 0);
  FreeHandle(second);
  ASSERT_EQ(RFUpdateFile(ref), 0);
  RFCloseFile(ref, true);
  ASSERT_GT(Open("fail.QZB"), 0);
  EXPECT_EQ(Data(RFGetResource(kFilesTest, 2, true)), "second");
}

TEST_F(ResFiles, AFailedUpdateOnCloseIsReported) {
  int16_t ref = Create("close.QZB");
  ASSERT_EQ(0, RFAddResource(NewData("data"), kFilesTest, 1));
  FailFileCalls(ref, true, qzerr::kIO, 1);
  // A clean close of the last file returns -1 as well, so RFError is what reports the failed
  // write.
  EXPECT_EQ(RFCloseFile(ref, true), -1);
  EXPECT_EQ(RFError, qzerr::kIO);
  ASSERT_GT(Open("close.QZB"), 0);  // the file as last written: empty and whole
  EXPECT_EQ(RFCountTypes(), 0);
}

// Setting a version puts the tag on disk without an update. RFOpenVersion0File accepts the tag
// 0x44445555 and changes it in memory to 0x44445556; once the update has written that, a second
// such open is refused.
TEST_F(ResFiles, VersionTagsAreWrittenAndCheckedAndVersionZeroConverts) {
  int16_t ref = Create("v.QZB");
  EXPECT_EQ(RFSetFileVersion(ref, 0x44445559), 0);
  EXPECT_EQ(At32(Bytes("v.QZB"), 0), 0x44445559u);
  EXPECT_EQ(RFSetFileVersion(ref, 0x12345678), qzerr::kParam);
  EXPECT_EQ(RFSetFileVersion(ref, 0x44445555), 0);
  ASSERT_EQ(0, RFAddResource(NewData("old"), kFilesTest, 3));
  RFCloseFile(ref, true);
  FileSpec spec = Spec("v.QZB");
  ref = RFOpenVersion0File(&spec);
  ASSERT_GT(ref, 0);
  EXPECT_EQ(RFFileAt(1)->tag, 0x44445556u);
  ASSERT_EQ(RFUpdateFile(ref), 0);
  EXPECT_EQ(At32(Bytes("v.QZB"), 0), 0x44445556u);
  EXPECT_EQ(Data(RFGetResource(kFilesTest, 3, true)), "old");
  RFCloseFile(ref, true);
  EXPECT_EQ(RFOpenVersion0File(&spec), -1);  // no longer version 0
  EXPECT_EQ(RFError, -1);
}

TEST_F(ResFiles, PurgingFreesOnlyPurgeableUnchangedResources) {
  int16_t ref = Create("p.QZB");
  ASSERT_EQ(0, RFAddResource(NewData(std::string(100, 'a')), kFilesTest, 1));
  ASSERT_EQ(0, RFAddResource(NewData(std::string(100, 'b')), kFilesTest, 2));
  ASSERT_EQ(0, RFUpdateFile(ref));
  Forget(kFilesTest, 1);
  Forget(kFilesTest, 2);
  Handle a = RFGetResource(kFilesTest, 1, true);
  Handle b = RFGetResource(kFilesTest, 2, true);
  RFMakePurgeable(a);
  RFMakePurgeable(b);
  ASSERT_EQ(0, RFChangedResource(b));
  // Counts the 100 data bytes of a, without the stored header. b is purgeable too, but its change
  // is not yet on disk and would be lost.
  EXPECT_EQ(RFPurge(1), 100);
  EXPECT_EQ(RFFindLoadedResource(kFilesTest, 1), nullptr);
  EXPECT_EQ(RFFindLoadedResource(kFilesTest, 2), b);
  EXPECT_EQ(Data(RFGetResource(kFilesTest, 1, true)), std::string(100, 'a'));  // read again
}

TEST_F(ResFiles, TheMapSummaryListsIdsThenStampsPerType) {
  int16_t ref = Create("s.QZB");
  ASSERT_EQ(0, RFAddResource(NewData("a"), kFilesTest, 5));
  ASSERT_EQ(0, RFAddResource(NewData("b"), kFilesTest, -2));
  ASSERT_EQ(0, RFAddResource(NewData("c"), FourCC("STR "), 9));
  Handle h = RFMapSummary(ref);
  ASSERT_NE(h, nullptr);
  std::string s = Data(h);
  // After the 2-byte type count, a type takes 6 bytes (entry count and code) and an entry 6
  // (2-byte id, 4-byte stamp): 2 + 18 + 12 = 32. The two ids sit at 8 and 10, so the stamps start
  // at 12 and the second type's code is at 22.
  ASSERT_EQ(s.size(), 2u + (6 + 12) + (6 + 6));
  EXPECT_EQ(At16(s, 0), 2);
  EXPECT_EQ(At16(s, 2), 2);
  EXPECT_EQ(At32(s, 4), kFilesTest);
  EXPECT_EQ(int16_t(At16(s, 8)), 5);
  EXPECT_EQ(int16_t(At16(s, 10)), -2);
  EXPECT_EQ(At32(s, 12), RFGetStampByID(kFilesTest, 5, true));
  EXPECT_EQ(At32(s, 22), FourCC("STR "));
  FreeHandle(h);
  EXPECT_EQ(RFMapSummary(999), nullptr);
}

// A damaged file: every structure read from it is checked first, and a
// refused open writes nothing.
TEST_F(ResFiles, DamagedFilesAreRefusedAndLeftAsTheyAre) {
  int16_t ref = Create("good.QZB");
  ASSERT_EQ(0, RFAddResource(NewData("payload"), kFilesTest, 1));
  RFCloseFile(ref, true);
  const std::string good = Bytes("good.QZB");
  // A case overwrites a few bytes of the good file at one offset. In the map at 4672, 4684 is the
  // first entry's data position and 4688 its stored size; 0x1641 = 5697 is one byte past a unit
  // boundary.
  struct Damage {
    const char* what;
    size_t at;
    std::string bytes;
  } cases[] = {
      {"tag", 0, "ABCD"},
      {"data length not a unit", 4, std::string("\x41\x00\x00\x00", 4)},
      {"data length past 256 MB", 4, std::string("\x00\x00\x00\x7F", 4)},
      {"map past the end", 8, std::string("\x00\x00\x10\x00", 4)},
      {"map inside the header", 8, std::string("\x04\x00\x00\x00", 4)},
      {"page table past the end", 12, std::string("\x00\x00\x10\x00", 4)},
      {"map size zero", 16, std::string(4, '\0')},
      {"map size of other blocks", 16, std::string("\x00\x10\x00\x00", 4)},
      {"page offset zero", 64, std::string(4, '\0')},
      {"page offset past the end", 64, std::string("\x00\x00\x01\x00", 4)},
      {"negative type count", 4672, std::string("\xFF\xFF", 2)},
      {"entry count past the map", 4674, std::string("\x00\x10", 2)},
      {"data position past the end", 4684, std::string("\x00\x00\x20\x00", 4)},
      {"data position not a unit", 4684, std::string("\x41\x16\x00\x00", 4)},
      {"stored size past the end", 4688, std::string("\xFF\xFF\x00\x00", 4)},
      {"stored size below a data header", 4688, std::string("\x03\x00\x00\x00", 4)},
  };
  for (const Damage& d : cases) {
    std::string bad = good;
    bad.replace(d.at, d.bytes.size(), d.bytes);
    sandbox_.WriteFile("C/bad.QZB", bad);
    EXPECT_EQ(Open("bad.QZB"), -1) << d.what;
    EXPECT_NE(RFError, 0) << d.what;
    // The good file was closed with its open flag at 0, so an open that set the flag before
    // finishing its checks would show here.
    EXPECT_EQ(Bytes("bad.QZB"), bad) << d.what;
  }
  // The lengths end the file at zero bytes, in the tag, header, page table, bitmap page and type
  // count, right after the 28-byte map (4700) and inside the data (5700).
  for (size_t length : {0, 3, 20, 100, 4200, 4673, 4700, 5700}) {
    sandbox_.WriteFile("C/short.QZB", good.substr(0, length));
    EXPECT_EQ(Open("short.QZB"), -1) << length;
    EXPECT_NE(RFError, 0) << length;
    EXPECT_EQ(Bytes("short.QZB"), good.substr(0, length)) << length;
  }
  EXPECT_EQ(RFFileCount(), 0);
  ASSERT_GT(Open("good.QZB"), 0);
  EXPECT_EQ(Data(RFGetResource(kFilesTest, 1, true)), "payload");
}

}  // namespace
