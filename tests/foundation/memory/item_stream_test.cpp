// The item stream's header and typed values over a HandleItemStream, checked
// against the exact bytes.
#include "foundation/memory/item_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory/item_handle_stream.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

// A null handle and an empty one both give no bytes.
std::vector<uint8_t> BytesOf(Handle h) {
  if (h == nullptr || *h == nullptr) return {};
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + HandleByteSize(h));
}

Handle HandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// The bytes written by a stream; the stream is left empty.
std::vector<uint8_t> Written(HandleItemStream* stream) {
  // Taking the handle moves it out of the stream, so it has to be freed here once its bytes are
  // copied.
  Handle h = nullptr;
  stream->TakeHandle(&h);
  std::vector<uint8_t> bytes = BytesOf(h);
  FreeHandle(h);
  return bytes;
}

class ItemStreams : public ::testing::Test {
 protected:
  // A reading stream over the bytes; it frees them at the end of the test.
  HandleItemStream* Reader(const std::vector<uint8_t>& bytes) {
    // Each call reuses the same reader_, so a second one in a test replaces the bytes behind the
    // pointer returned earlier.
    reader_.SetHandle(HandleOf(bytes));
    return &reader_;
  }
  HandleItemStream reader_;
};

TEST_F(ItemStreams, AWrittenStreamIsLittleEndianBehindTheHeader) {
  HandleItemStream stream;
  stream.SetSwapFlag(1);  // a writer always produces machine order
  ASSERT_EQ(stream.WriteHeader(), 0);
  const int16_t s = 0x1234;
  const int32_t l = 0x0A0B0C0D;
  // The fields are top, left, bottom, right, each written as 2 bytes; -1 checks the sign as FF FF.
  const Rect r{1, 2, 0x0304, -1};
  const uint8_t text[] = {3, 'a', 'b', 'c'};
  ASSERT_EQ(stream.WriteShort(&s), 0);
  ASSERT_EQ(stream.WriteLong(&l), 0);
  ASSERT_EQ(stream.WriteRect(&r), 0);
  ASSERT_EQ(stream.WritePString(text), 0);
  EXPECT_EQ(stream.SwapFlag(), 0);
  EXPECT_EQ(Written(&stream),
            (std::vector<uint8_t>{0x00, 0x00, 0x05, 0x00,               // header
                                  0x34, 0x12, 0x0D, 0x0C, 0x0B, 0x0A,   // short, long
                                  1, 0, 2, 0, 0x04, 0x03, 0xFF, 0xFF,   // rectangle
                                  3, 0, 'a', 'b', 'c'}));               // text
}

TEST_F(ItemStreams, AStreamFlaggedOneReadsBigEndian) {
  // The header is two 16-bit values. The flag is always little-endian, 01 00 for 1, as it must be
  // known before the order is; the version after it already follows the flag, so 00 07 is 7.
  HandleItemStream* stream = Reader({0x01, 0x00, 0x00, 0x07, 0x12, 0x34, 0x0A, 0x0B, 0x0C, 0x0D,
                                     0, 1, 0, 2, 0, 3, 0, 4, 0, 2, 'h', 'i'});
  ASSERT_EQ(stream->ReadHeader(), 0);
  EXPECT_EQ(stream->SwapFlag(), 1);
  EXPECT_EQ(stream->Version(), 7);
  int16_t s = 0;
  int32_t l = 0;
  Rect r{};
  uint8_t text[256] = {};
  ASSERT_EQ(stream->ReadShort(&s), 0);
  ASSERT_EQ(stream->ReadLong(&l), 0);
  ASSERT_EQ(stream->ReadRect(&r), 0);
  // In the stream the text has a 2-byte length, but in memory a single length byte, so 0, 2, 'h',
  // 'i' becomes 2, 'h', 'i'.
  ASSERT_EQ(stream->ReadPString(text, 255), 0);
  EXPECT_EQ(s, 0x1234);
  EXPECT_EQ(l, 0x0A0B0C0D);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.bottom, 3);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(std::memcmp(text, "\x02hi", 3), 0);
}

TEST_F(ItemStreams, ATextLongerThanTheMaximumIsCutAndTheStreamLeftAfterIt) {
  HandleItemStream* stream = Reader({5, 0, 'a', 'b', 'c', 'd', 'e', 0x2A, 0x00});
  // The buffer needs one byte more than the maximum of 3, for the length in front.
  uint8_t text[4] = {};
  ASSERT_EQ(stream->ReadPString(text, 3), 0);
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the \x03 escape.
  EXPECT_EQ(std::memcmp(text, "\x03" "abc", 4), 0);
  int16_t next = 0;
  // The cut bytes d and e must be skipped, or this would read them as the number instead of 2A 00.
  ASSERT_EQ(stream->ReadShort(&next), 0);
  EXPECT_EQ(next, 0x2A);
}

TEST_F(ItemStreams, HandlesRoundTripAndAnEmptyOneIsFourZeroBytes) {
  HandleItemStream stream;
  Handle full = HandleOf({9, 8, 7});
  Handle empty = AllocHandle(0);
  Handle missing = nullptr;
  ASSERT_EQ(stream.WriteHandle(&full), 0);
  ASSERT_EQ(stream.WriteHandle(&empty), 0);
  // A null handle is written like an empty one, as a length of 0, so the two cannot be told apart
  // when read back.
  ASSERT_EQ(stream.WriteHandle(&missing), 0);
  // The stream holds its own copy of the bytes, so the sources can go before its contents are
  // read.
  FreeHandle(full);
  FreeHandle(empty);
  const std::vector<uint8_t> bytes = Written(&stream);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 0, 0, 0, 9, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0}));

  HandleItemStream* reader = Reader(bytes);
  Handle a = nullptr, b = nullptr;
  ASSERT_EQ(reader->ReadHandle(&a), 0);
  ASSERT_EQ(reader->ReadHandle(&b), 0);
  EXPECT_EQ(BytesOf(a), (std::vector<uint8_t>{9, 8, 7}));
  // A length of 0 reads back as a real handle with no bytes, which the caller must free.
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(HandleByteSize(b), 0);
  FreeHandle(a);
  FreeHandle(b);
}

// Damaged lengths: each answers -39 with nothing allocated, and the bytes
// behind the length are left unread.
TEST_F(ItemStreams, ALengthPastTheEndAnswersEndOfDataAndAllocatesNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The 4-byte lengths are 4 with 3 bytes behind it, the largest 32-bit value, and -2. None may
  // reach an allocation.
  const Case handles[] = {
      {"past the end", {4, 0, 0, 0, 1, 2, 3}},
      {"huge", {0xFF, 0xFF, 0xFF, 0x7F, 1}},
      {"negative", {0xFE, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : handles) {
    SCOPED_TRACE(c.name);
    HandleItemStream stream;
    stream.SetHandle(HandleOf(c.bytes));
    Handle h = reinterpret_cast<Handle>(&stream);  // overwritten with null
    EXPECT_EQ(stream.ReadHandle(&h), qzerr::kEndOfFile);
    EXPECT_EQ(h, nullptr);
    // Just the length has been consumed; the position stops right behind it.
    EXPECT_EQ(stream.Position(), 4);
  }
  // The length 00 01 is 256 in little-endian order, with one byte behind it.
  HandleItemStream* stream = Reader({0x00, 0x01, 'x'});
  uint8_t text[256] = {7, 'k'};
  EXPECT_EQ(stream->ReadPString(text, 255), qzerr::kEndOfFile);
  EXPECT_EQ(text[0], 7);  // the destination is untouched
  EXPECT_EQ(stream->Position(), 2);
}

// A medium that cannot tell how much it holds (BytesLeft -1).
class Unsized : public ItemStream {
 public:
  explicit Unsized(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}
  OSErr Read(void* destination, int32_t count) override {
    // A read is all or nothing: when too few bytes remain, neither the destination nor the
    // position changes.
    if (at + size_t(count) > data.size()) return qzerr::kEndOfFile;
    std::memcpy(destination, data.data() + at, size_t(count));
    at += size_t(count);
    return 0;
  }
  OSErr Write(const void*, int32_t) override { return -1; }
  std::vector<uint8_t> data;
  size_t at = 0;
};

// Without a size to check against, a handle grows with the bytes that come:
// a damaged length fails at the end of the data, not at an allocation.
TEST_F(ItemStreams, AMediumWithoutASizeReadsHandlesAsTheirBytesArrive) {
  std::vector<uint8_t> bytes = {0x00, 0x00, 0x01, 0x00};  // 65536 bytes follow
  for (int i = 0; i < 65536; ++i) bytes.push_back(uint8_t(i));
  bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x40, 1, 2, 3});  // 1 GiB claimed
  Unsized stream(bytes);
  // Taken before the first read, so the final count also shows that the failed read freed whatever
  // it had begun to fill.
  const int32_t handles = LiveHandleCount();
  Handle h = nullptr;
  ASSERT_EQ(stream.ReadHandle(&h), 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleByteSize(h), 65536);
  // Byte 65535 was stored as 65535 % 256 = 255, so the last byte arrived in its place.
  EXPECT_EQ(uint8_t((*h)[65535]), 0xFF);
  FreeHandle(h);
  // The length claims 1 GiB but 3 bytes follow, so the read runs out of data and must null h,
  // which still holds the freed handle's value.
  EXPECT_EQ(stream.ReadHandle(&h), qzerr::kEndOfFile);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(LiveHandleCount(), handles);
}

TEST_F(ItemStreams, AShortReadAnswersEndOfDataAndKeepsTheValue) {
  HandleItemStream* stream = Reader({0x01});
  int16_t value = 5;
  EXPECT_EQ(stream->ReadShort(&value), qzerr::kEndOfFile);
  EXPECT_EQ(value, 5);
  // Three bytes hold the flag but only half of the version, so the header as a whole fails.
  HandleItemStream* header = Reader({0x00, 0x00, 0x05});
  EXPECT_EQ(header->ReadHeader(), qzerr::kEndOfFile);
}

}  // namespace
