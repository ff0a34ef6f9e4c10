/*
 * Tests reading, writing, positioning, sizing, locking and mapping of a file's contents through
 * small reference numbers. Each open reference has a mark, the position where its next read or
 * write starts, and most tests follow that mark from call to call, so the order of their steps
 * matters. Counts go in as the bytes wanted and come out as the bytes done, and have to be set
 * again before each call. The rest cover refused opens, lengths beyond 32 bits, failures injected
 * on purpose and views that outlive their file reference.
 */
#include "platform/fs/data_forks.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/errors.h"
#include "platform/testkit/sandbox.h"

class DataForks : public SandboxTest {
 protected:
  // Writes C/<name> with the bytes and opens it.
  int16_t Open(const std::string& name, const std::string& bytes, int8_t permission) {
    sandbox_.WriteFile("C/" + name, bytes);
    FileSpec spec;
    EXPECT_EQ(SpecFromNativePath(("C:\\" + name).c_str(), &spec), 0);
    int16_t ref = 0;
    EXPECT_EQ(OpenDataForkFromSpec(&spec, permission, &ref), 0);
    return ref;
  }
  FileSpec Spec(const std::string& name) {
    FileSpec spec;
    (void)SpecFromNativePath(("C:\\" + name).c_str(), &spec);  // -43 for a file still to be made
    return spec;
  }
};

TEST_F(DataForks, ReadingPastTheEndGivesEndOfFileWithTheCountRead) {
  int16_t ref = Open("a.txt", "hello", 1);
  char buffer[16] = {};
  int32_t count = 10;
  // Ten bytes are asked for and five exist. The five are delivered together with the error, so
  // callers must look at the count as well as at the result. The next read starts at the end and
  // gets none.
  EXPECT_EQ(FSRead(ref, &count, buffer), qzerr::kEndOfFile);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  count = 3;
  EXPECT_EQ(FSRead(ref, &count, buffer), qzerr::kEndOfFile);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(FSClose(ref), 0);
}

TEST_F(DataForks, SetFPosModesAndErrors) {
  int16_t ref = Open("ten", "0123456789", 1);
  // The rows run in order on one reference, each starting from the mark the row before it left.
  // With 10 bytes: 4 from the start, then 4 + 2 = 6, then 10 - 3 = 7. Next, 7 - 8 = -1 is refused
  // and the mark stays at 7, while 10 + 5 = 15 fails but moves it to 10. Modes other than 1, 2 and
  // 3 are refused and change nothing.
  struct Step {
    int16_t mode;
    int32_t offset;
    OSErr err;
    int32_t mark;
  } steps[] = {
      {1, 4, 0, 4},                       // from the start
      {3, 2, 0, 6},                       // from the mark
      {2, -3, 0, 7},                      // from the end
      {1, -1, qzerr::kPosition, 7},       // before the start: the mark stays
      {3, -8, qzerr::kPosition, 7},
      {2, 5, qzerr::kEndOfFile, 10},      // past the end: the mark goes to the end
      {1, 0, 0, 0},
      {4, 0, qzerr::kParam, 0},
      {0, 0, qzerr::kParam, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(SetFPos(ref, s.mode, s.offset), s.err) << s.mode << " " << s.offset;
    // No row expects -1, so a call that failed to fill in the mark would be noticed.
    int32_t mark = -1;
    ASSERT_EQ(GetFilePosition(ref, &mark), 0);
    EXPECT_EQ(mark, s.mark) << s.mode << " " << s.offset;
  }
  EXPECT_EQ(0, FSClose(ref));
}

TEST_F(DataForks, WritingAndLength) {
  int16_t ref = Open("w", "", 3);
  int32_t count = 6;
  ASSERT_EQ(FSWrite(ref, &count, "abcdef"), 0);
  int32_t length = 0;
  ASSERT_EQ(GetEOF(ref, &length), 0);
  EXPECT_EQ(length, 6);
  // Cutting the file to 2 bytes pulls the mark back to the new end.
  ASSERT_EQ(SetFileLength(ref, 2), 0);  // the mark was at 6
  int32_t mark = 0;
  ASSERT_EQ(0, GetFilePosition(ref, &mark));
  EXPECT_EQ(mark, 2);
  ASSERT_EQ(SetFileLength(ref, 4), 0);  // grows with zeros
  EXPECT_EQ(SegmentFileSync(ref, 1), 0);
  EXPECT_EQ(0, FSClose(ref));
  // The length of 4 keeps the two zero bytes in the comparison; the literal alone would end at
  // "ab".
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/w")), std::string("ab\0\0", 4));
}

// The writer keeps the length itself; a reader of the same file must still
// see each change the writer makes, and the writer its own.
TEST_F(DataForks, LengthChangesAreSeenByTheWriterAndAReader) {
  int16_t writer = Open("grow", "0123", 3);
  FileSpec spec = Spec("grow");
  int16_t reader = 0;
  ASSERT_EQ(OpenDataForkFromSpec(&spec, 1, &reader), 0);
  // Going 0 bytes from the end and asking for the mark shows the length as this reference sees it.
  // It also leaves the mark at the end.
  auto end = [](int16_t ref) {
    int32_t mark = -1;
    EXPECT_EQ(SetFPos(ref, 2, 0), 0);
    EXPECT_EQ(0, GetFilePosition(ref, &mark));
    return mark;
  };
  // This check matters for the write after it too: the mark now stands at 4, so "abc" is added at
  // the end and the length becomes 7.
  EXPECT_EQ(end(writer), 4);
  int32_t count = 3;
  ASSERT_EQ(FSWrite(writer, &count, "abc"), 0);
  EXPECT_EQ(end(writer), 7);
  EXPECT_EQ(end(reader), 7);
  ASSERT_EQ(SetFileLength(writer, 2), 0);
  for (int16_t ref : {writer, reader}) {
    // Position 3 lies past the new length of 2. Both references must know that, though just one of
    // them made the cut.
    EXPECT_EQ(SetFPos(ref, 1, 3), qzerr::kEndOfFile);
    EXPECT_EQ(end(ref), 2);
  }
  ASSERT_EQ(SetFPos(writer, 1, 5), qzerr::kEndOfFile);  // at 2: a write there grows the file
  count = 2;
  ASSERT_EQ(FSWrite(writer, &count, "yz"), 0);
  // The length is 4 again, and going exactly to the end is allowed.
  EXPECT_EQ(SetFPos(writer, 1, 4), 0);
  EXPECT_EQ(SetFPos(reader, 1, 4), 0);
  int32_t length = 0;
  EXPECT_EQ(GetEOF(writer, &length), 0);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(0, FSClose(reader));
  EXPECT_EQ(0, FSClose(writer));
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/grow")), "01yz");
}

TEST_F(DataForks, OpeningErrors) {
  sandbox_.WriteFile("C/x", "x");
  FileSpec missing = Spec("nope");
  // Each specification is spoiled in one part alone, so the error tells which part was looked at.
  FileSpec badVolume = Spec("x");
  badVolume.volume = -17;
  FileSpec noFolder = Spec("x");
  noFolder.folderId = 9999;
  int16_t ref = 0;
  EXPECT_EQ(OpenDataForkFromSpec(&missing, 1, &ref), qzerr::kFileNotFound);
  EXPECT_EQ(OpenDataForkFromSpec(&badVolume, 1, &ref), qzerr::kNoSuchVolume);
  EXPECT_EQ(OpenDataForkFromSpec(&noFolder, 1, &ref), qzerr::kDirNotFound);
  FileSpec x = Spec("x");
  EXPECT_EQ(OpenDataForkFromSpec(&x, 9, &ref), qzerr::kParam);

  int16_t writer = 0, reader = 0, second = 0;
  ASSERT_EQ(OpenDataForkFromSpec(&x, 3, &writer), 0);
  // One writer at a time: a second is refused even within the same program, while a reader may
  // join.
  EXPECT_EQ(OpenDataForkFromSpec(&x, 3, &second), qzerr::kOpenWrite);
  ASSERT_EQ(OpenDataForkFromSpec(&x, 1, &reader), 0);
  int32_t count = 1;
  EXPECT_EQ(FSWrite(reader, &count, "y"), qzerr::kWritePermission);
  EXPECT_EQ(FSClose(writer), 0);
  EXPECT_EQ(FSClose(writer), qzerr::kBadRefNum);
  // The closed reference is refused before the missing buffer matters.
  EXPECT_EQ(FSRead(writer, &count, nullptr), qzerr::kBadRefNum);
  EXPECT_EQ(0, FSClose(reader));

  chmod(sandbox_.Path("C/x").c_str(), 0444);  // locked
  EXPECT_EQ(OpenDataForkFromSpec(&x, 3, &ref), qzerr::kAccessDenied);
}

TEST_F(DataForks, LengthsPastTwoGigabytesAreRefusedNotWrapped) {
  std::string path = sandbox_.WriteFile("C/big", "");
  // 3 GiB is 3221225472 bytes, more than the 2147483647 an int32_t can hold. The shift needs the
  // LL, since it would overflow an int.
  ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0);  // sparse: no real space used
  FileSpec spec = Spec("big");
  int16_t ref = 0;
  ASSERT_EQ(OpenDataForkFromSpec(&spec, 3, &ref), 0);
  int32_t length = 0;
  EXPECT_EQ(GetEOF(ref, &length), qzerr::kDiskFull);
  // Along with the error the length is held at the largest value that fits, instead of turning
  // negative.
  EXPECT_EQ(length, 2147483647);
  ASSERT_EQ(SetFPos(ref, 1, 2147483640), 0);
  int32_t count = 16;
  char bytes[16] = {};
  // 2147483640 + 16 goes past the limit. The write is refused as a whole: the 7 bytes that would
  // still fit are not written, and the count is 0.
  EXPECT_EQ(FSWrite(ref, &count, bytes), qzerr::kDiskFull);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(0, FSClose(ref));
}

// Another program is stood in for by a descriptor of our own with its own lock.
TEST_F(DataForks, WritersOfAnotherProgramAreRefusedAsBusy) {
  std::string path = sandbox_.WriteFile("C/locked.dat", "abc");
  FileSpec spec = Spec("locked.dat");
  int other = open(path.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  // A flock lock belongs to the opened descriptor and not to the process, so this second open
  // clashes with ours as another program's would. Closing it frees the lock.
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  int16_t ref = 0;
  EXPECT_EQ(OpenDataForkFromSpec(&spec, 3, &ref), qzerr::kFileBusy);
  // Permission 2 asks for writing as well, so it meets the same lock.
  EXPECT_EQ(OpenDataForkFromSpec(&spec, 2, &ref), qzerr::kFileBusy);
  ASSERT_EQ(OpenDataForkFromSpec(&spec, 1, &ref), 0);  // readers are not refused
  EXPECT_EQ(FSClose(ref), 0);
  close(other);

  ASSERT_EQ(OpenDataForkFromSpec(&spec, 3, &ref), 0);
  other = open(path.c_str(), O_RDWR);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);  // our writer holds the lock
  EXPECT_EQ(FSClose(ref), 0);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);  // and gives it up on close
  close(other);
}

TEST_F(DataForks, InjectedFailuresTouchNothingAndRunOut) {
  int16_t ref = Open("f.dat", "abcd", 3);
  // The flag picks the calls that fail, false for reads and true for writes. Then come the error
  // and how many calls fail.
  FailFileCalls(ref, false, qzerr::kIO, 1);
  FailFileCalls(ref, true, qzerr::kDiskFull, 2);
  char buffer[4] = {};
  int32_t count = 4;
  EXPECT_EQ(FSRead(ref, &count, buffer), qzerr::kIO);
  EXPECT_EQ(count, 0);
  count = 4;
  // The failed read did not move the mark, so this one still finds all four bytes.
  EXPECT_EQ(FSRead(ref, &count, buffer), 0);
  for (OSErr expected : {qzerr::kDiskFull, qzerr::kDiskFull, OSErr(0)}) {
    // Puts the mark back to 0 before each try. The third write, the first to succeed, replaces
    // "ab" and leaves "cd".
    EXPECT_EQ(SetFPos(ref, 1, 0), 0);
    count = 2;
    EXPECT_EQ(FSWrite(ref, &count, "xy"), expected);
  }
  EXPECT_EQ(0, FSClose(ref));
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/f.dat")), "xycd");
}

TEST_F(DataForks, InjectedFailuresCanWaitForSomeCallsFirst) {
  int16_t ref = Open("g.dat", "", 3);
  // The last argument lets two calls through before the failures start. With 100 failures to come,
  // the other two writes both fail and the file ends as "ww".
  FailFileCalls(ref, true, qzerr::kIO, 100, 2);
  for (OSErr expected : {OSErr(0), OSErr(0), qzerr::kIO, qzerr::kIO}) {
    int32_t count = 1;
    EXPECT_EQ(FSWrite(ref, &count, "w"), expected);
  }
  EXPECT_EQ(0, FSClose(ref));
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/g.dat")), "ww");
}

TEST_F(DataForks, AFileViewShowsTheBytesAndStaysValidAfterTheClose) {
  int16_t ref = Open("v.dat", "journal bytes", 1);
  const uint8_t* view = nullptr;
  ASSERT_EQ(MapFileView(ref, 7, &view), 0);
  // Closed on purpose before the view is read: a view does not depend on its reference and lasts
  // until it is unmapped with the same length.
  EXPECT_EQ(FSClose(ref), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 7), "journal");
  UnmapFileView(view, 7);

  ref = Open("w.dat", "abc", 3);
  struct Case {
    int32_t length;
    bool readsFail;
    OSErr expected;
  };
  // The file has 3 bytes, so 4 reach past its end, and a length of 0 is refused. In the last case
  // the length is fine, but mapping is refused while a read is set to fail, since a view would get
  // round that failure.
  for (const Case& c : {Case{4, false, qzerr::kEndOfFile}, Case{0, false, qzerr::kParam},
                        Case{3, true, qzerr::kParam}}) {
    if (c.readsFail) FailFileCalls(ref, false, qzerr::kIO, 1);
    // Starts as something other than null, to show that a failed call clears the pointer.
    view = reinterpret_cast<const uint8_t*>(1);
    EXPECT_EQ(MapFileView(ref, c.length, &view), c.expected) << c.length;
    EXPECT_EQ(view, nullptr);
  }
  // The read set to fail is still the caller's to see.
  char buffer[3] = {};
  int32_t count = 3;
  EXPECT_EQ(FSRead(ref, &count, buffer), qzerr::kIO);
  EXPECT_EQ(MapFileView(0, 3, &view), qzerr::kBadRefNum);
  EXPECT_EQ(FSClose(ref), 0);
}
