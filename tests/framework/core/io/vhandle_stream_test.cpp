/*
 * Checks a byte stream that reads and writes through a pointer to a handle variable. Opening locks
 * the handle, writing enlarges it with 1024 spare bytes, and closing unlocks it and can trim it to
 * the logical size. Error codes are compared as plain numbers: a closed stream answers 201, and a
 * pending error may block further calls until the position is set or the stream is closed. The
 * tests therefore depend on the order of calls on one stream.
 */
#include "framework/core/io/vhandle_stream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/framework/core/io/stream_fixture.h"

namespace {

using VHandleStreamTest = StreamTest;

// The terminating zero is not copied, so the handle size equals the text length.
Handle HandleOf(const char* text) {
  Handle h = AllocHandle(int32_t(std::strlen(text)));
  std::memcpy(*h, text, std::strlen(text));
  return h;
}

TEST_F(VHandleStreamTest, AWriteGrowsWithSlackAndTheTrimmingCloseCutsIt) {
  VHandleStream stream(&handle_);
  ASSERT_NE(handle_, nullptr);  // the null variable received a new handle
  EXPECT_EQ(HandleByteSize(handle_), 0);
  EXPECT_EQ(stream.GetError(), 201);
  ASSERT_EQ(stream.OpenForWrite(), 0);
  EXPECT_EQ(stream.Write("abcde", 5), 0);
  // The needed end of 5 plus 1024 spare bytes gives 1029, while GetSize reports the 5 bytes in
  // use.
  EXPECT_EQ(HandleByteSize(handle_), 1029);
  EXPECT_NE(GetHandleFlags(handle_) & kHandleLocked, 0);
  EXPECT_EQ(stream.GetSize(), 5);
  EXPECT_EQ(stream.CloseWrite(true), 0);
  EXPECT_EQ(HandleBytes(handle_), (ByteList{'a', 'b', 'c', 'd', 'e'}));
  EXPECT_EQ(GetHandleFlags(handle_) & kHandleLocked, 0);
  EXPECT_EQ(stream.GetError(), 201);
  EXPECT_EQ(stream.GetPosition(), -1);

  // Without trim the slack stays.
  ASSERT_EQ(stream.OpenForWrite(), 0);
  EXPECT_EQ(stream.SetPosition(5), 0);
  EXPECT_EQ(stream.Write("f", 1), 0);
  EXPECT_EQ(stream.CloseWrite(false), 0);
  // The trimmed handle held 5 bytes, so writing one at position 5 forces growth to the new end
  // plus slack.
  EXPECT_EQ(HandleByteSize(handle_), 6 + 1024);
}

TEST_F(VHandleStreamTest, WritingLessKeepsTheFormerBytesAfterIt) {
  handle_ = HandleOf("old text");
  VHandleStream stream(&handle_);
  ASSERT_EQ(stream.OpenForWrite(), 0);
  EXPECT_EQ(stream.Write("NEW", 3), 0);
  // Opening for writing does not empty the handle: the size starts at 8, and writing 3 bytes at
  // the front leaves it there.
  EXPECT_EQ(stream.GetSize(), 8);
  EXPECT_EQ(stream.CloseWrite(true), 0);
  EXPECT_EQ(HandleBytes(handle_), (ByteList{'N', 'E', 'W', ' ', 't', 'e', 'x', 't'}));
}

TEST_F(VHandleStreamTest, ReadingDeliversWhatIsLeftAndStopsAtTheEnd) {
  handle_ = HandleOf("hello");
  VHandleStream stream(&handle_);
  ASSERT_EQ(stream.OpenForRead(), 0);
  EXPECT_EQ(stream.GetSize(), 5);
  char buffer[8] = {};
  int32_t count = 3;
  EXPECT_EQ(stream.Read(buffer, &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(stream.GetPosition(), 3);
  count = 8;
  // A short read still delivers the remaining bytes and stores their number in count, but it
  // leaves error 200 pending.
  EXPECT_EQ(stream.Read(buffer, &count), 200);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(buffer, 2), "lo");
  count = 4;
  EXPECT_EQ(stream.Read(buffer, &count), 200);  // refused while in error
  EXPECT_EQ(count, 4);
  EXPECT_EQ(stream.GetPosition(), 5);
  // Setting a position clears the pending end error, even when the position lies past the 5 bytes.
  // The next read then fails with a count of 0.
  EXPECT_EQ(stream.SetPosition(9), 0);  // no check against the size
  count = 1;
  EXPECT_EQ(stream.Read(buffer, &count), 200);
  EXPECT_EQ(count, 0);
  // Skip is relative and also clears the end error: 9 - 8 = 1.
  EXPECT_EQ(stream.Skip(-8), 0);
  EXPECT_EQ(stream.GetPosition(), 1);
  EXPECT_EQ(stream.SetPosition(-1), 200);
  // Closing hands back the pending error but still closes the stream, as the 201 afterwards shows.
  EXPECT_EQ(stream.CloseRead(), 200);
  EXPECT_EQ(stream.GetError(), 201);
}

TEST_F(VHandleStreamTest, OpeningAndClosingAnswerTheModeErrors) {
  handle_ = HandleOf("data");
  VHandleStream stream(&handle_);
  char byte;
  int32_t one = 1;
  EXPECT_EQ(stream.Read(&byte, &one), 201);
  EXPECT_EQ(stream.Write("x", 1), 201);
  EXPECT_EQ(stream.CloseRead(), 201);
  EXPECT_EQ(stream.CloseWrite(true), 201);

  ASSERT_EQ(stream.OpenForRead(), 0);
  EXPECT_EQ(stream.OpenForRead(), 202);
  EXPECT_EQ(stream.OpenForWrite(), 202);
  EXPECT_EQ(stream.Write("x", 1), 207);
  EXPECT_EQ(stream.Resize(10), 207);
  // The wrong kind of close is refused and leaves the stream open. These mode errors are not kept
  // either, so the matching close returns 0.
  EXPECT_EQ(stream.CloseWrite(true), 207);
  EXPECT_EQ(stream.CloseRead(), 0);

  ASSERT_EQ(stream.OpenForWrite(), 0);
  EXPECT_EQ(stream.Read(&byte, &one), 206);
  EXPECT_EQ(stream.CloseRead(), 206);
  EXPECT_EQ(stream.CloseWrite(false), 0);

  LockHandle(handle_);
  // A handle locked by its owner cannot be opened for writing, though it can be opened for
  // reading.
  EXPECT_EQ(stream.OpenForWrite(), 204);
  // Reading a handle its owner locked leaves it locked.
  ASSERT_EQ(stream.OpenForRead(), 0);
  EXPECT_EQ(stream.CloseRead(), 0);
  EXPECT_NE(GetHandleFlags(handle_) & kHandleLocked, 0);
  UnlockHandle(handle_);
}

// A manager that cannot lock.
class NoLockMgr : public VToolboxMemoryMgr {
 public:
  void* LockHandle(Handle) override { return nullptr; }
};

TEST_F(VHandleStreamTest, MissingHandlesAndFailedLocks) {
  VMemoryMgr* saved = gMemoryMgr;
  gMemoryMgr = nullptr;
  {
    VHandleStream stream(&handle_);
    EXPECT_EQ(handle_, nullptr);
    EXPECT_EQ(stream.OpenForRead(), 208);
    EXPECT_EQ(stream.OpenForWrite(), 208);
  }
  // Allocation still works under this manager, so the failure comes from locking alone. Reading
  // and writing report it with different codes, and the stream stays closed.
  NoLockMgr noLock;
  gMemoryMgr = &noLock;
  handle_ = HandleOf("data");
  {
    VHandleStream stream(&handle_);
    EXPECT_EQ(stream.OpenForRead(), 103);
    EXPECT_EQ(stream.OpenForWrite(), 100);
    EXPECT_EQ(stream.GetError(), 201);
  }
  // Restored before noLock goes out of scope, or the global would point to a dead object.
  gMemoryMgr = saved;
}

TEST_F(VHandleStreamTest, GrowingThatFailsIsSticky) {
  VHandleStream stream(&handle_);
  ASSERT_EQ(stream.OpenForWrite(), 0);
  EXPECT_EQ(stream.Write("ab", 2), 0);
  // A budget equal to current use blocks growth. The handle holds 2 + 1024 = 1026 bytes, and two
  // bytes at 1025 would end at 1027.
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(stream.SetPosition(1025), 0);
  EXPECT_EQ(stream.Write("cd", 2), 203);
  SetMemoryBudget(-1);
  // Memory is available again, yet the write fails: unlike the end error, this one is not cleared
  // by SetPosition and lasts until the close.
  EXPECT_EQ(stream.Write("cd", 2), 203);
  EXPECT_EQ(stream.SetPosition(0), 203);
  EXPECT_EQ(stream.GetPosition(), -1);
  EXPECT_EQ(stream.CloseWrite(true), 203);
  EXPECT_EQ(GetHandleFlags(handle_) & kHandleLocked, 0);
  // The close unlocks the handle but skips the requested trim after a failed growth.
  EXPECT_EQ(HandleByteSize(handle_), 1026);
}

TEST_F(VHandleStreamTest, ResizeSetsTheCapacityAndCutsTheSize) {
  VHandleStream stream(&handle_);
  ASSERT_EQ(stream.OpenForWrite(), 0);
  EXPECT_EQ(stream.Resize(16), 0);
  EXPECT_EQ(HandleByteSize(handle_), 16);
  EXPECT_EQ(stream.Write("0123456789", 10), 0);  // fits: no growth
  EXPECT_EQ(HandleByteSize(handle_), 16);
  EXPECT_EQ(stream.Resize(4), 0);
  EXPECT_EQ(stream.GetSize(), 4);
  // Cutting the size does not move the position, which now lies past the end.
  EXPECT_EQ(stream.GetPosition(), 10);
  EXPECT_EQ(stream.CloseWrite(true), 0);
  EXPECT_EQ(HandleBytes(handle_), (ByteList{'0', '1', '2', '3'}));
}

TEST_F(VHandleStreamTest, SearchesCompareRawBytesFromThePosition) {
  const uint8_t bytes[] = {7, 1, 2, 3, 4, 7, 0x34, 0x12};
  handle_ = AllocHandle(8);
  std::memcpy(*handle_, bytes, 8);
  VHandleStream stream(&handle_);
  EXPECT_EQ(stream.FindByte(7), 0);  // closed
  ASSERT_EQ(stream.OpenForRead(), 0);
  stream.SetByteOrder(1, 2);  // searches never convert
  // Results count from 1, with 0 for not found. The value's bytes are compared as they lie in
  // memory, so 0x1234 matches 34 12 at offset 6 and gives 7.
  EXPECT_EQ(stream.FindByte(7), 1);
  EXPECT_EQ(stream.FindShort(0x1234), 7);
  EXPECT_EQ(stream.FindLong(0x04030201), 2);
  EXPECT_EQ(stream.FindShort(0x0012), 0);  // would run past the end
  stream.Skip(1);
  // The result counts from the start of the data, not from the position: offset 5 gives 6 although
  // the search began at 1. Searching does not move the position.
  EXPECT_EQ(stream.FindByte(7), 6);
  EXPECT_EQ(stream.GetPosition(), 1);
  EXPECT_EQ(stream.FindByte(9), 0);
  EXPECT_EQ(stream.CloseRead(), 0);
}

TEST_F(VHandleStreamTest, AStreamWithoutAVariableFreesItsOwnHandle) {
  VHandleStream* stream = new VHandleStream(nullptr);
  ASSERT_NE(stream, nullptr);
  // Taken after construction, so it already includes the stream and its own handle; use after the
  // delete may be lower.
  int64_t before = MemoryInUse();
  ASSERT_EQ(stream->OpenForWrite(), 0);
  EXPECT_EQ(stream->Write("abc", 3), 0);
  delete stream;  // open, and its handle unreachable: both are released
  EXPECT_LE(MemoryInUse(), before);
}

}  // namespace
