/*
 * Checks a growing memory stream that writes at its end and reads from a separate position, so a
 * test can write and then read the same bytes back without rewinding. The bytes sit in a handle
 * whose capacity may exceed the stream's length. The first write error is kept in the stream and
 * answered by later writes, whereas a read past the end is reported without being kept. Shortages
 * are made by setting the memory budget to what is in use; the budget is process-wide and must be
 * lifted again with -1.
 */
#include "foundation/memory/mem_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/swap_templates.h"
#include "platform/base/errors.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"

namespace {

// Takes only the stream's length, since the handle behind it may be larger and its tail holds no
// written data.
std::string Contents(const MemStream& s) {
  return std::string(*s.handle, size_t(s.length));
}

// Ties a stream to a scope. The destructor also lifts the budget, so a test that stops early does
// not leave later ones short of memory.
struct OpenStream {
  MemStream s{};
  explicit OpenStream(uint8_t swap = 0, uint8_t allocate = 0) { MemStreamOpen(&s, swap, allocate); }
  ~OpenStream() {
    MemStreamDispose(&s);
    SetMemoryBudget(-1);
  }
};

TEST(MemStream, GrowsByTheCountRoundedUpToWholeBlocks) {
  struct Case {
    std::vector<int32_t> writes;
    int32_t capacity;
  } cases[] = {
      {{}, 4096},
      {{4096}, 4096},
      {{4097}, 12288},  // the old capacity plus the count, rounded up
      {{4097, 1}, 12288},
      {{4096, 1}, 8192},
  };
  for (const Case& c : cases) {
    OpenStream o;
    int32_t total = 0;
    for (int32_t n : c.writes) {
      std::vector<char> bytes(size_t(n), 'x');
      // From a capacity of 4096, writing 4097 asks for 8193, which rounds up to 12288, and the 1
      // that follows fits in the spare room. After exactly 4096 bytes, 1 more asks for 4097 and
      // gives 8192.
      ASSERT_EQ(MemStreamWrite(&o.s, bytes.data(), n), 0);
      total += n;
    }
    EXPECT_EQ(o.s.capacity, c.capacity) << c.writes.size();
    EXPECT_EQ(HandleByteSize(o.s.handle), c.capacity);
    EXPECT_EQ(MemStreamLength(&o.s), total);
  }
}

TEST(MemStream, NumbersFollowTheSwapFlag) {
  for (uint8_t swap : {0, 1}) {
    OpenStream o(swap);
    MemStreamWriteShort(&o.s, 0x1234);
    MemStreamWriteLong(&o.s, int32_t(0xA1B2C3D4));
    // With the flag set, numbers are stored high byte first; without it, low byte first. Reading
    // through the same stream undoes this, so both rounds give the same values back.
    EXPECT_EQ(Contents(o.s), swap ? std::string("\x12\x34\xA1\xB2\xC3\xD4", 6)
                                  : std::string("\x34\x12\xD4\xC3\xB2\xA1", 6));
    OSErr err = 1;
    EXPECT_EQ(MemStreamReadShort(&o.s, &err), 0x1234);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(MemStreamReadLong(&o.s, &err), int32_t(0xA1B2C3D4));
    // With nothing left, the value is 0 and only err tells this from a stored 0. The position
    // stays at 6.
    EXPECT_EQ(MemStreamReadLong(&o.s, &err), 0);
    EXPECT_EQ(err, qzerr::kQueueEmpty);
    EXPECT_EQ(MemStreamReadPos(&o.s), 6);
  }
}

TEST(MemStream, FirstWriteErrorIsStickyAndNothingMoreIsWritten) {
  OpenStream o;
  ASSERT_EQ(MemStreamWrite(&o.s, "ab", 2), 0);
  SetMemoryBudget(MemoryInUse());
  std::vector<char> big(5000, 'z');
  // 2 + 5000 bytes exceed the capacity of 4096, so the write must grow the handle, and the budget
  // leaves no room for that.
  EXPECT_EQ(MemStreamWrite(&o.s, big.data(), 5000), qzerr::kMemFull);
  SetMemoryBudget(-1);
  // The budget is already lifted and one byte would fit, so this error can only be the one the
  // stream kept.
  EXPECT_EQ(MemStreamWriteByte(&o.s, 'c'), qzerr::kMemFull);
  EXPECT_EQ(MemStreamWriteEscapedCString(&o.s, "d"), qzerr::kMemFull);
  EXPECT_EQ(Contents(o.s), "ab");
  EXPECT_EQ(o.s.capacity, 4096);
}

TEST(MemStream, AFailedOpenKeepsTheErrorAndStreamsWithoutHandleWriteNowhere) {
  MemStream s{};
  SetMemoryBudget(MemoryInUse());
  MemStreamOpen(&s, 0, 0);
  SetMemoryBudget(-1);
  EXPECT_EQ(s.handle, nullptr);
  EXPECT_EQ(s.capacity, 0);
  EXPECT_EQ(MemStreamWriteByte(&s, 1), qzerr::kMemFull);
  uint8_t b;
  // The error of the failed open answers reads too, not just writes.
  EXPECT_EQ(MemStreamRead(&s, &b, 1), qzerr::kMemFull);
  EXPECT_EQ(MemStreamLock(&s), nullptr);

  // Opened on no handle: reading finds no data, writing is refused.
  MemStreamOpenOnHandle(&s, 0, nullptr);
  EXPECT_EQ(MemStreamRead(&s, &b, 1), qzerr::kQueueEmpty);
  // The failed read before this was not kept, or the write would answer kQueueEmpty.
  EXPECT_EQ(MemStreamWriteByte(&s, 1), qzerr::kNilHandle);
  EXPECT_EQ(MemStreamWriteByte(&s, 1), qzerr::kNilHandle);
}

TEST(MemStream, OpensOnAHandleWithLengthOrPosition) {
  Handle h = AllocHandle(6);
  std::memcpy(*h, "abcdef", 6);
  MemStream s{};
  char out[8] = {};
  MemStreamOpenOnHandleWithLength(&s, 0, h, 3);
  // Four bytes are asked for and the stream has three. Nothing is consumed, so the next read still
  // starts at 'a'.
  EXPECT_EQ(MemStreamRead(&s, out, 4), qzerr::kQueueEmpty);
  EXPECT_EQ(MemStreamReadPos(&s), 0);
  EXPECT_EQ(MemStreamRead(&s, out, 3), 0);
  EXPECT_STREQ(out, "abc");

  MemStreamOpenOnHandleAt(&s, 0, h, 4);
  // The position does not shorten the stream: its length is the whole handle, and two bytes remain
  // after position 4.
  EXPECT_EQ(MemStreamLength(&s), 6);
  EXPECT_EQ(MemStreamRead(&s, out, 2), 0);
  EXPECT_EQ(std::string(out, 2), "ef");

  // Out-of-range lengths and positions are brought inside the handle.
  MemStreamOpenOnHandleWithLength(&s, 0, h, 99);
  EXPECT_EQ(MemStreamLength(&s), 6);
  MemStreamOpenOnHandleAt(&s, 0, h, -3);
  EXPECT_EQ(MemStreamReadPos(&s), 0);

  // Writing past the end grows the caller's handle, which the stream then
  // gives back through trimming.
  MemStreamOpenOnHandle(&s, 0, h);
  EXPECT_EQ(MemStreamWriteCString(&s, "g"), 0);
  // The same handle comes back, so h stays valid although its data grew, and its size is cut to
  // the stream's 7 bytes.
  EXPECT_EQ(MemStreamTrim(&s), h);
  EXPECT_EQ(HandleByteSize(h), 7);
  EXPECT_EQ(std::string(*h, 7), "abcdefg");
  MemStreamDispose(&s);
  EXPECT_EQ(s.handle, nullptr);
  EXPECT_EQ(s.length, 0);
}

TEST(MemStream, PStringsAndCStrings) {
  OpenStream o;
  MemStreamWritePString(&o.s, reinterpret_cast<ConstStringPtr>("\x03" "abc"));
  MemStreamWriteCString(&o.s, "");
  MemStreamWritePString(&o.s, reinterpret_cast<ConstStringPtr>("\x00"));
  MemStreamWriteByte(&o.s, 9);  // a length byte whose characters are missing
  // The empty C string adds no byte, not even a terminator, while the empty Pascal string adds its
  // length byte 0.
  EXPECT_EQ(Contents(o.s), std::string("\x03" "abc\x00\x09", 6));
  Str255 text;
  EXPECT_EQ(MemStreamReadPString(&o.s, text), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 4), "\x03" "abc");
  EXPECT_EQ(MemStreamReadPString(&o.s, text), 0);
  EXPECT_EQ(text[0], 0);
  // The 9 promises characters that are not there. The read fails and leaves an empty string
  // instead of the previous text.
  EXPECT_EQ(MemStreamReadPString(&o.s, text), qzerr::kQueueEmpty);
  EXPECT_EQ(text[0], 0);
}

TEST(MemStream, EscapesTextForHtml) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
      {"\t", "&#009;"},
      {std::string("x\x07y", 3), "xy"},
      {std::string("\x00\x0b\x0c\x1f", 4), ""},
      {"l\nm\rn", "l\nm\rn"},
      {"\x80\xff plain", "\x80\xff plain"},
      {"", ""},
  };
  for (const Case& c : cases) {
    OpenStream o;
    // The count is passed because the text may hold zero bytes. Control characters are dropped,
    // except that a tab becomes a numeric entity and line ends pass through; bytes from 0x80 up
    // are unchanged.
    EXPECT_EQ(MemStreamWriteEscaped(&o.s, c.in.data(), int32_t(c.in.size())), 0);
    EXPECT_EQ(Contents(o.s), c.out) << c.in;
  }
}

TEST(MemStream, HexPairs) {
  EXPECT_EQ(HexPairToByte('4', 'f'), 0x4F);
  EXPECT_EQ(HexPairToByte('A', '0'), 0xA0);
  // A character that is no hex digit counts as 0 and does not spoil the other half.
  EXPECT_EQ(HexPairToByte('z', '1'), 0x01);
  Str255 text;
  ByteToHexPString(0x0B, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 3), "\x02" "0B");
}

// Opens the program's resources for a test and closes every resource file afterwards, including
// those the test itself opened.
class MemStreamSwapped : public SandboxTest {
 protected:
  MemStreamSwapped() { program_ = OpenProgramResources(); }
  ~MemStreamSwapped() override {
    while (CurrentResourceFile() != -1) CloseResourceFile(CurrentResourceFile());
  }
  int16_t program_ = -1;
};

TEST_F(MemStreamSwapped, BytesGoThroughTheNumberedTemplate) {
  sandbox_.WriteFile("C/App/ByteSwap.TXT", "Pair 900\nshort a\nlong b\nend\n");
  sandbox_.WriteFile("C/App/probe", "");
  FileSpec folder{};
  ASSERT_EQ(SpecFromNativePath("C:\\App\\probe", &folder), 0);
  CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x0E" "C:\\App\\app.rsr"));
  ASSERT_GE(OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x0E" "C:\\App\\app.rsr")), 0);
  ASSERT_EQ(LoadSwapTemplates(&folder), 0);

  const uint8_t pair[6] = {0x34, 0x12, 0x04, 0x03, 0x02, 0x01};
  for (uint8_t swap : {0, 1}) {
    OpenStream o(swap);
    // Template 900 spans 2 + 4 bytes, and each field is reversed on its own: 34 12 becomes 12 34,
    // and 04 03 02 01 becomes 01 02 03 04.
    ASSERT_EQ(MemStreamWriteSwapped(&o.s, pair, 6, 900), 0);
    EXPECT_EQ(Contents(o.s), swap ? std::string("\x12\x34\x01\x02\x03\x04", 6)
                                  : std::string(reinterpret_cast<const char*>(pair), 6));
    uint8_t back[6];
    ASSERT_EQ(MemStreamReadSwapped(&o.s, back, 6, 900), 0);
    EXPECT_EQ(std::memcmp(back, pair, 6), 0);
  }
  // Fewer bytes than the template spans: a swapped stream keeps that as its
  // error, and a swapped read answers it.
  OpenStream shortWrite(1);
  EXPECT_EQ(MemStreamWriteSwapped(&shortWrite.s, pair, 4, 900), -193);
  EXPECT_EQ(shortWrite.s.firstError, -193);
  OpenStream shortRead(1);
  // The plain write takes four bytes without consulting the template, so the error below comes
  // from the read alone.
  ASSERT_EQ(MemStreamWrite(&shortRead.s, pair, 4), 0);
  uint8_t back[4];
  EXPECT_EQ(MemStreamReadSwapped(&shortRead.s, back, 4, 900), -193);
}

}  // namespace
