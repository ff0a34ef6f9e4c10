/*
 * Reads, writes and searches files through a buffered stream laid over a VFile, then checks the
 * bytes on disk. A stream opens its file when the file is closed and closes it again at the end; a
 * file that was already open stays open. The states the tests compare are therefore part of the
 * contract: 3 is present but closed, 4 is open for reading, and 5 or more allows writing. Written
 * bytes may wait in the buffer, so the disk is compared after the writer or the file has been
 * closed.
 */
#include "framework/core/files/vfile_stream.h"

#include <cstring>
#include <string>

#include "framework/core/files/file_errors.h"
#include "framework/core/files/vfile.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/files/file_fixture.h"

namespace {

// Byte i holds i % 251. The period shares no factor with power-of-two buffer sizes, so a block
// read from the wrong place shows: byte 256 holds 5, not 0.
std::string Counting(int32_t size) {
  std::string bytes(size_t(size), '\0');
  for (int32_t i = 0; i < size; ++i) bytes[size_t(i)] = char(i % 251);
  return bytes;
}

class VFileStreamTest : public FileTest {};

TEST_F(VFileStreamTest, ReadingPastTheEndDeliversWhatIsThere) {
  std::string bytes = Counting(100);
  Put("f.bin", bytes);
  VFile file("C:\\f.bin", kUnknownFileType, 0, 0);
  VFileStream stream(&file, 0);
  ASSERT_EQ(stream.OpenForRead(), 0);
  EXPECT_EQ(file.GetState(), 4);
  EXPECT_EQ(stream.GetSize(), 100);
  // Five bytes remain after position 95, so a request for ten delivers five, reports the end and
  // leaves the position at 100.
  EXPECT_EQ(stream.SetPosition(95), 0);
  char buffer[10];
  int32_t count = 10;
  EXPECT_EQ(stream.Read(buffer, &count), verr::kEndOfData);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::string(buffer, 5), bytes.substr(95));
  EXPECT_EQ(stream.GetPosition(), 100);
  // End of data is soft: repositioning clears it.
  EXPECT_EQ(stream.SetPosition(10), 0);
  count = 4;
  EXPECT_EQ(stream.Read(buffer, &count), 0);
  EXPECT_EQ(std::string(buffer, 4), bytes.substr(10, 4));
  // A reader cannot be placed beyond the last byte; a writer can, and the file grows.
  EXPECT_EQ(stream.SetPosition(101), verr::kEndOfData);
  EXPECT_EQ(stream.CloseRead(), 0);  // it opened the file: the close result
  EXPECT_EQ(file.GetState(), 3);
  EXPECT_EQ(stream.GetError(), verr::kNotOpen);
  count = 1;
  EXPECT_EQ(stream.Read(buffer, &count), verr::kNotOpen);
}

TEST_F(VFileStreamTest, PositioningAWriterPastTheEndGrowsTheFile) {
  Put("f.bin", Counting(100));
  VFile file("C:\\f.bin", kUnknownFileType, 0, 0);
  VFileStream stream(&file, 0);
  ASSERT_EQ(stream.OpenForWrite(), 0);
  EXPECT_EQ(stream.GetSize(), 100);
  EXPECT_EQ(stream.SetPosition(200), 0);
  // The file grows as soon as the writer is positioned, before a byte is written. Bytes 100 to 199
  // become zeros and "end" follows at 200.
  EXPECT_EQ(file.GetSize(), 200);
  EXPECT_EQ(stream.Write("end", 3), 0);
  EXPECT_EQ(stream.CloseWrite(true), 0);
  std::string bytes = Get("f.bin");
  ASSERT_EQ(bytes.size(), 203u);
  EXPECT_EQ(bytes.substr(100, 100), std::string(100, '\0'));
  EXPECT_EQ(bytes.substr(200), "end");
}

TEST_F(VFileStreamTest, WritesThroughTheBufferAndAroundIt) {
  VFile file("C:\\w.bin", kUnknownFileType, 0, 0);
  ASSERT_EQ(file.Create(false), 0);
  VFileStream stream(&file, 0);
  ASSERT_EQ(stream.OpenForWrite(), 0);
  ASSERT_EQ(stream.SetBufferSize(16), 0);
  std::string big = Counting(40);
  // The file reaches 4 + 40 + 4 = 48 bytes. "XY" then replaces bytes 2 and 3, and the cut to 46
  // removes "il" from "tail".
  EXPECT_EQ(stream.Write("abcd", 4), 0);
  EXPECT_EQ(stream.Write(big.data(), 40), 0);  // larger than the buffer
  EXPECT_EQ(stream.Write("tail", 4), 0);
  EXPECT_EQ(stream.SetPosition(2), 0);  // back into written bytes
  EXPECT_EQ(stream.Write("XY", 2), 0);
  EXPECT_EQ(stream.GetPosition(), 4);
  EXPECT_EQ(stream.Resize(46), 0);
  EXPECT_EQ(stream.CloseWrite(true), 0);
  EXPECT_EQ(file.GetStream(), nullptr);
  // Create left the file open, so closing the stream only detached it and the file needs its own
  // Close.
  EXPECT_EQ(file.Close(false), 0);
  EXPECT_EQ(Get("w.bin"), "abXY" + big + "ta");
}

TEST_F(VFileStreamTest, ReadersOfTheSameFileSeeTheWritersBytes) {
  Put("rw.bin", "0123456789");
  VFile file("C:\\rw.bin", kUnknownFileType, 0, 0);
  ASSERT_EQ(file.Open(3), 0);
  VFileStream writer(&file, 0);
  VFileStream reader(&file, 0);
  ASSERT_EQ(writer.OpenForWrite(), 0);
  VFileStream second(&file, 0);
  // A file takes one writer at a time, while readers may join it.
  EXPECT_EQ(second.OpenForWrite(), verr::kAlreadyOpen);
  EXPECT_EQ(writer.SetPosition(8), 0);
  EXPECT_EQ(writer.Write("abcd", 4), 0);
  ASSERT_EQ(reader.OpenForRead(), 0);
  EXPECT_EQ(reader.SetPosition(6), 0);
  char buffer[8];
  int32_t count = 8;
  // The writer has made the file 12 bytes long without being closed. From position 6 the reader
  // gets six of the eight bytes asked for, including the four new ones.
  EXPECT_EQ(reader.Read(buffer, &count), verr::kEndOfData);
  EXPECT_EQ(std::string(buffer, size_t(count)), "67abcd");
  // The stream did not open this file, so closing it answers the error left by the last read
  // instead of a close result.
  EXPECT_EQ(reader.CloseRead(), verr::kEndOfData);
  EXPECT_EQ(writer.CloseWrite(false), 0);
  EXPECT_EQ(file.GetState(), 6);  // the streams did not open it
  EXPECT_EQ(file.Close(false), 0);
  EXPECT_EQ(Get("rw.bin"), "01234567abcd");
}

TEST_F(VFileStreamTest, ModeAndOpeningErrors) {
  Put("m.bin", "xyz");
  VFile file("C:\\m.bin", kUnknownFileType, 0, 0);
  VFileStream none(nullptr, 0);
  // Without a file the two openings fail with different codes.
  EXPECT_EQ(none.OpenForRead(), verr::kNoHandle);
  EXPECT_EQ(none.OpenForWrite(), verr::kCannotOpen);
  VFile missing("C:\\none.bin", kUnknownFileType, 0, 0);
  VFileStream lost(&missing, 0);
  EXPECT_EQ(lost.OpenForRead(), verr::kCannotOpen);

  VFileStream reader(&file, 0);
  ASSERT_EQ(reader.OpenForRead(), 0);
  EXPECT_EQ(reader.OpenForRead(), verr::kAlreadyOpen);
  EXPECT_EQ(reader.Write("a", 1), verr::kOpenForReading);
  EXPECT_EQ(reader.Resize(0), verr::kOpenForReading);
  EXPECT_EQ(reader.CloseWrite(false), verr::kOpenForReading);
  // The file is open read-only now.
  VFileStream writer(&file, 0);
  EXPECT_EQ(writer.OpenForWrite(), verr::kReadOnlyAccess);
  // The reader opened the file, so this closes it and lets the same writer object open it again
  // for writing.
  EXPECT_EQ(reader.CloseRead(), 0);

  ASSERT_EQ(writer.OpenForWrite(), 0);
  char c;
  int32_t count = 1;
  EXPECT_EQ(writer.Read(&c, &count), verr::kOpenForWriting);
  EXPECT_EQ(writer.CloseRead(), verr::kOpenForWriting);
  // Searching on a writer answers 0, the same as not found, and gives no error code.
  EXPECT_EQ(writer.FindByte('x'), 0);
  EXPECT_EQ(writer.CloseWrite(false), 0);
  EXPECT_EQ(file.GetState(), 3);
}

TEST_F(VFileStreamTest, SearchesAnswerOneBasedOffsets) {
  std::string bytes(3000, '.');
  bytes[0] = 'A';
  bytes.replace(1022, 4, "WXYZ");  // across the search's chunk boundary
  bytes[2999] = 'Q';
  Put("s.bin", bytes);
  VFile file("C:\\s.bin", kUnknownFileType, 0, 0);
  VFileStream stream(&file, 0);
  ASSERT_EQ(stream.OpenForRead(), 0);
  EXPECT_EQ(stream.FindByte('A'), 1);
  EXPECT_EQ(stream.FindByte('Q'), 3000);
  int16_t shortValue;
  // Copying the bytes builds the value in the machine's own byte order, so it matches the file on
  // any host.
  std::memcpy(&shortValue, "YZ", 2);
  // "YZ" starts at zero-based offset 1024, so the answer is 1025. Finding 'Q' at the end did not
  // move the place where this search starts.
  EXPECT_EQ(stream.FindShort(shortValue), 1025);
  int32_t longValue;
  std::memcpy(&longValue, "WXYZ", 4);
  EXPECT_EQ(stream.FindLong(longValue), 1023);
  // Searches start at the current position. 1023 is one byte past the 'W', so the whole pattern is
  // no longer ahead, and neither is the 'A'.
  EXPECT_EQ(stream.SetPosition(1023), 0);
  EXPECT_EQ(stream.FindLong(longValue), 0);
  EXPECT_EQ(stream.FindByte('A'), 0);
  EXPECT_EQ(stream.CloseRead(), 0);
}

TEST_F(VFileStreamTest, DestroyingAnOpenWriterKeepsItsBytes) {
  VFile file("C:\\d.bin", kUnknownFileType, 0, 0);
  ASSERT_EQ(file.Create(false), 0);
  // With the file closed, the stream has to open it, and its destructor must both write the buffer
  // out and close the file again.
  EXPECT_EQ(file.Close(false), 0);
  {
    VFileStream stream(&file, 0);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    EXPECT_EQ(stream.Write("kept", 4), 0);
  }
  EXPECT_EQ(file.GetState(), 3);
  EXPECT_EQ(file.GetStream(), nullptr);
  EXPECT_EQ(Get("d.bin"), "kept");
}

TEST_F(VFileStreamTest, ClosingTheFileUnderAWriterKeepsItsBytes) {
  VFile file("C:\\c.bin", kUnknownFileType, 0, 0);
  ASSERT_EQ(file.Create(false), 0);
  VFileStream stream(&file, 0);
  ASSERT_EQ(stream.OpenForWrite(), 0);
  EXPECT_EQ(stream.Write("pending", 7), 0);
  // Closing the file writes out what its attached stream still holds, before the stream itself is
  // closed.
  EXPECT_EQ(file.Close(true), 0);
  EXPECT_EQ(Get("c.bin"), "pending");
  stream.CloseWrite(false);
}

TEST_F(VFileStreamTest, TypedValuesTakeTheStreamsByteOrder) {
  VFile file("C:\\t.bin", kUnknownFileType, 0, 0);
  ASSERT_EQ(file.Create(false), 0);
  VFileStream stream(&file, 0);
  stream.SetByteOrder(kSetOrderLittle, kSetOrderBig);
  ASSERT_EQ(stream.OpenForWrite(), 0);
  EXPECT_EQ(stream.WriteLong(0x01020304), 0);
  EXPECT_EQ(stream.CloseWrite(true), 0);
  EXPECT_EQ(file.Close(false), 0);
  // The high byte comes first; a little-endian layout would give 4, 3, 2, 1.
  EXPECT_EQ(Get("t.bin"), std::string("\1\2\3\4", 4));
}

}  // namespace

namespace {

// Limits memory to what is in use now plus the given extra, until the scope ends. The destructor
// sets -1 and not the earlier budget, so guards must not be nested.
class BudgetGuard {
 public:
  explicit BudgetGuard(int64_t extra) { SetMemoryBudget(MemoryInUse() + extra); }
  ~BudgetGuard() { SetMemoryBudget(-1); }
};

TEST_F(VFileStreamTest, ShortMemoryHalvesTheBufferOrStopsTheStream) {
  std::string bytes = Counting(100000);
  Put("m.bin", bytes);
  VFile file("C:\\m.bin", kUnknownFileType, 0, 0);
  VFileStream stream(&file, 0);
  {
    BudgetGuard budget(20000);
    ASSERT_EQ(stream.OpenForRead(), 0);
  }
  // With 20000 bytes to spare, halving 65536 passes 32768 and stops at 16384. The buffer keeps
  // that size after the budget is lifted.
  EXPECT_EQ(stream.GetBufferSize(), 16384) << "64 KB and 32 KB were refused";
  std::string back(bytes.size(), '\0');
  int32_t count = 1000;
  // 16384 is no multiple of 1000, so some reads cross a refill; the first is the one from 16000 to
  // 17000.
  for (int32_t at = 0; at < 100000; at += count) {
    ASSERT_EQ(stream.Read(&back[size_t(at)], &count), 0);
  }
  EXPECT_EQ(back, bytes);
  stream.CloseRead();
  ASSERT_EQ(file.Open(1), 0);  // opening needs memory for the path
  {
    BudgetGuard none(0);
    // The file is already open, so the refusal comes from the stream's own memory, and a later
    // read repeats the same code.
    EXPECT_EQ(stream.OpenForRead(), verr::kNoMemory);
    char c;
    count = 1;
    EXPECT_EQ(stream.Read(&c, &count), verr::kNoMemory);
  }
  stream.CloseRead();
}

TEST_F(VFileStreamTest, CloseRefusesAWriterAndEndsAReader) {
  Put("c.bin", "0123456789");
  VFile file("C:\\c.bin", kUnknownFileType, 0, 0);
  VFileStream writer(&file, 0);
  ASSERT_EQ(writer.OpenForWrite(), 0);
  // Close is for readers. A writer needs CloseWrite, and the refused call leaves it writing.
  EXPECT_EQ(writer.Close(), verr::kOpenForWriting);
  EXPECT_TRUE(writer.IsWriting());
  EXPECT_GE(file.GetState(), 5) << "the file stays open for writing under the writer";
  EXPECT_EQ(writer.CloseWrite(false), 0);

  VFileStream reader(&file, 0);
  ASSERT_EQ(reader.OpenForRead(), 0);
  ASSERT_EQ(reader.SetPosition(3), 0);
  EXPECT_EQ(reader.SetPositionRelative(4), 0);
  EXPECT_EQ(reader.GetPosition(), 7);
  // Position 3 plus 4 is 7, and minus 5 is 2, where the digit '2' stands.
  EXPECT_EQ(reader.SetPositionRelative(-5), 0);
  char c = 0;
  int32_t count = 1;
  ASSERT_EQ(reader.Read(&c, &count), 0);
  EXPECT_EQ(c, '2');
  EXPECT_EQ(reader.Close(), 0);
  EXPECT_EQ(file.GetState(), 3) << "the stream opened the file and closes it";
  EXPECT_EQ(reader.GetPosition(), -1);
  EXPECT_EQ(reader.Close(), verr::kNotOpen) << "closed streams answer their error";
}

}  // namespace
