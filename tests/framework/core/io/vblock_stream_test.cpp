/*
 * Reads a block of the caller's memory as a stream and checks the codes it answers: 201 while
 * closed, 202 for a second open, 200 past the end and 205 for writing. Some calls just return a
 * code while others also keep it as the stream's error, and the kept error decides how CloseRead
 * ends.
 */
#include "framework/core/io/vblock_stream.h"

#include <gtest/gtest.h>

#include "tests/framework/core/io/stream_fixture.h"

namespace {

using VBlockStreamTest = StreamTest;

TEST_F(VBlockStreamTest, ReadingPastTheEndDeliversWhatIsThere) {
  const char data[] = "12345";
  VBlockStream stream(data, 5);
  EXPECT_EQ(stream.GetError(), 201);
  ASSERT_EQ(stream.OpenForRead(), 0);
  EXPECT_EQ(stream.OpenForRead(), 202);
  char buffer[8] = {};
  // Goes in as the number wanted and comes back as the number delivered: 8 asked, 5 there.
  int32_t count = 8;
  EXPECT_EQ(stream.Read(buffer, &count), 200);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::string(buffer, 5), "12345");
  count = 2;
  EXPECT_EQ(stream.Read(buffer, &count), 200);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stream.SetPosition(0), 0);
  EXPECT_EQ(stream.GetError(), 0);
  // A position past the end is reported but still taken. Skip(-2) then leads from 6 to 4, where
  // the last byte '5' lies.
  EXPECT_EQ(stream.SetPosition(6), 200);
  EXPECT_EQ(stream.GetPosition(), 6);
  EXPECT_EQ(stream.Skip(-2), 0);
  EXPECT_EQ(stream.ReadByte(), '5');
  // That byte has just been read, so nothing is left to search and the answer is 0.
  EXPECT_EQ(stream.FindByte('5'), 0);
  EXPECT_EQ(stream.SetPosition(-1), 200);
  // The close answers 0 even after an end of data.
  EXPECT_EQ(stream.CloseRead(), 0);
  EXPECT_EQ(stream.GetError(), 201);
  EXPECT_EQ(stream.GetPosition(), -1);
  EXPECT_EQ(stream.SetPosition(0), 201);
  EXPECT_EQ(stream.CloseRead(), 201);
}

TEST_F(VBlockStreamTest, EveryWritingOperationIsNotSupported) {
  const char data[] = "abc";
  VBlockStream stream(data, 3);
  EXPECT_EQ(stream.OpenForWrite(), 205);
  ASSERT_EQ(stream.OpenForRead(), 0);
  EXPECT_EQ(stream.Write("x", 1), 205);
  EXPECT_EQ(stream.Resize(10), 205);
  EXPECT_EQ(stream.CloseWrite(true), 205);
  // The refused calls above returned 205 without keeping it, unlike the typed write that follows.
  EXPECT_EQ(stream.GetError(), 0);
  EXPECT_EQ(stream.WriteLong(1), 205);  // a typed write keeps the answer
  // An error above 200 keeps the stream open.
  EXPECT_EQ(stream.CloseRead(), 205);
  EXPECT_EQ(stream.OpenForRead(), 202);
}

TEST_F(VBlockStreamTest, SearchesAndEmptyBlocks) {
  const uint8_t data[] = {9, 8, 9, 8};
  VBlockStream stream(data, 4);
  ASSERT_EQ(stream.OpenForRead(), 0);
  // On a little-endian machine 0x0809 lies in memory as 9, 8. Answers count from 1 at the start of
  // the block, so the pair at offset 2 gives 3 and 0 is free to mean not found.
  EXPECT_EQ(stream.FindShort(int16_t(0x0809)), 1);
  stream.Skip(1);
  EXPECT_EQ(stream.FindShort(int16_t(0x0809)), 3);
  // The same four bytes do stand at the start, but the position is past it and fewer than four
  // bytes remain.
  EXPECT_EQ(stream.FindLong(0x08090809), 0);

  // A negative size counts as empty even with a valid pointer.
  for (int32_t size : {0, -4}) {
    VBlockStream empty(size ? data : nullptr, size);
    ASSERT_EQ(empty.OpenForRead(), 0);
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.ReadLong(), 0);
    EXPECT_EQ(empty.GetError(), 200);
  }
}

}  // namespace
