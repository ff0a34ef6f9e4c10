/*
 * Checks streams from both ends: a handle stream writes values whose bytes are compared one by
 * one, and a block stream reads known bytes or those just written. The fixture's Writer and Reader
 * take a source and a target order code: 2 is little-endian, 1 big-endian, and 0 big-endian with
 * reals in 10-byte extended form. Only the codes decide whether bytes are swapped. A stream also
 * carries an error from one call to the next, so the order of calls within a test is part of what
 * it checks.
 */
#include "framework/core/object/vstream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "framework/core/io/byte_reversal.h"
#include "framework/core/values/value_kinds.h"
#include "platform/base/endian.h"
#include "tests/framework/core/io/stream_fixture.h"

namespace {

using VStreamTest = StreamTest;

TEST_F(VStreamTest, IntegersReadInEachPairOfOrders) {
  // A 32-bit 1, a 64-bit 2 and a 16-bit 3, all big-endian. With equal codes nothing is swapped, so
  // a little-endian machine sees 0 0 0 1 as 0x01000000, which is 16777216, and 0 3 as 0x0300.
  const ByteList bytes = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 3};
  struct Case {
    int16_t source, target;
    int32_t long32;
    int64_t long64;
    int16_t short16;
  } cases[] = {
      {1, 2, 1, 2, 3},
      {0, 2, 1, 2, 3},
      {2, 1, 1, 2, 3},
      {1, 1, 16777216, int64_t(0x0200000000000000), 0x0300},
      {2, 2, 16777216, int64_t(0x0200000000000000), 0x0300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << "->" << c.target);
    VBlockStream& in = Reader(bytes, c.source, c.target);
    EXPECT_EQ(in.ReadLong(), c.long32);
    EXPECT_EQ(in.ReadLong8(), c.long64);
    EXPECT_EQ(in.ReadShortValue(), c.short16);
    EXPECT_EQ(in.GetError(), 0);
  }
}

TEST_F(VStreamTest, IntegersWrittenInEachPairOfOrders) {
  struct Case {
    int16_t source, target;
    ByteList bytes;
  } cases[] = {
      {2, 1, {0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3}},
      {2, 0, {0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3}},
      {1, 2, {0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3}},
      {2, 2, {1, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
      {1, 1, {1, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << "->" << c.target);
    VHandleStream& out = Writer(c.source, c.target);
    out.WriteLong(1);
    out.WriteShort(2);
    out.WriteLong8(3);
    EXPECT_EQ(Written(), c.bytes);
    // The handle outlives the stream that filled it, so it is freed here and cleared before the
    // next case writes into a new one.
    FreeHandle(handle_);
    handle_ = nullptr;
  }
}

TEST_F(VStreamTest, RealsKeepTheirValueAcrossOrdersAndExtendedForm) {
  // The fraction is 9/16, so the number is exact in binary and no rounding can blur the
  // comparisons.
  const double value = -1234.5625;
  uint8_t extended[10];
  RealToExtendedBE(&value, extended);
  uint8_t big[8];
  StoreBE64(big, std::bit_cast<uint64_t>(value));
  uint8_t little[8];
  StoreLE64(little, std::bit_cast<uint64_t>(value));
  struct Case {
    int16_t machine, data;
    ByteList bytes;
  } cases[] = {
      {2, 0, ByteList(extended, extended + 10)},
      {1, 0, ByteList(extended, extended + 10)},
      {2, 1, ByteList(big, big + 8)},
      {1, 2, ByteList(little, little + 8)},
      {2, 2, ByteList(little, little + 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "machine " << c.machine << " data " << c.data);
    // The machine side holds the real in its own order: reversed for order 1.
    double inMachine = c.machine == 1 ? std::bit_cast<double>(ByteSwap64(std::bit_cast<uint64_t>(value))) : value;
    VHandleStream& out = Writer(c.machine, c.data);
    EXPECT_EQ(out.WriteReal(inMachine), 0);
    double both[2] = {inMachine, inMachine};
    EXPECT_EQ(out.WriteReals(both, 2), 0);
    EXPECT_EQ(both[0], inMachine);  // the caller's array is untouched
    // One real from WriteReal and two from WriteReals make three copies: 30 bytes in extended
    // form, 24 otherwise.
    ByteList expected = c.bytes;
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    ByteList written = Written();
    EXPECT_EQ(written, expected);
    FreeHandle(handle_);
    handle_ = nullptr;

    VBlockStream& in = Reader(written, c.data, c.machine);
    // Bits are compared instead of values, since a byte-reversed real means nothing as a number.
    EXPECT_EQ(std::bit_cast<uint64_t>(in.ReadReal()), std::bit_cast<uint64_t>(inMachine));
    double back[2] = {0, 0};
    EXPECT_EQ(in.ReadReals(back, 2), 0);
    EXPECT_EQ(std::bit_cast<uint64_t>(back[1]), std::bit_cast<uint64_t>(inMachine));
    EXPECT_EQ(in.GetPosition(), int32_t(written.size()));
  }
}

TEST_F(VStreamTest, ArraysConvertPerElementAndLeaveTheCallersArray) {
  const int16_t shorts[3] = {1, -2, 0x0304};
  const int32_t longs[2] = {5, 0x01020304};
  VHandleStream& out = Writer(2, 1);
  EXPECT_EQ(out.WriteShorts(shorts, 3), 0);
  EXPECT_EQ(out.PutLongs(longs, 2), 0);
  EXPECT_EQ(shorts[1], -2);
  EXPECT_EQ(longs[1], 0x01020304);
  ByteList written = Written();
  // The swap works on each element by its own width: -2 is 0xFFFE and gives FF FE, while the
  // 32-bit 5 gives 0 0 0 5.
  EXPECT_EQ(written, (ByteList{0, 1, 0xFF, 0xFE, 3, 4, 0, 0, 0, 5, 1, 2, 3, 4}));

  VBlockStream& in = Reader(written, 1, 2);
  int16_t shortsBack[3];
  int32_t longsBack[2];
  EXPECT_EQ(in.ReadShorts(shortsBack, 3), 0);
  EXPECT_EQ(in.ReadLongs(longsBack, 2), 0);
  EXPECT_EQ(std::memcmp(shortsBack, shorts, sizeof shorts), 0);
  EXPECT_EQ(std::memcmp(longsBack, longs, sizeof longs), 0);
}

TEST_F(VStreamTest, SwappedArrayWritesNeedATemporaryBlock) {
  const int16_t shorts[64] = {};
  VHandleStream& out = Writer(2, 1);
  EXPECT_EQ(out.WriteByte(9), 0);  // the handle has its room now
  // With the budget set to what is already in use, any further allocation fails. The 128 bytes of
  // shorts would fit in the handle's spare room, so it is the block for the swapped copy that
  // can't be had.
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(out.WriteShorts(shorts, 64), 100);
  SetMemoryBudget(-1);
  // Memory is available again, yet the first error still stands and stops the write.
  EXPECT_EQ(out.WriteByte(9), 100);
  EXPECT_EQ(out.CloseWrite(true), 100);
  // Closing with error 100 still trims the handle to the one good byte, unlike the close after 206
  // in a later test.
  EXPECT_EQ(HandleBytes(handle_), ByteList{9});
}

TEST_F(VStreamTest, HandlesTravelWithTheirLength) {
  Handle h = AllocHandle(3);
  std::memcpy(*h, "xyz", 3);
  Handle empty = AllocHandle(0);
  VHandleStream& out = Writer(2, 1);
  EXPECT_EQ(out.WriteHandle(h), 0);
  EXPECT_EQ(out.PutHandle(empty), 0);
  EXPECT_EQ(out.PutHandle(h), 0);
  EXPECT_EQ(GetHandleFlags(h) & kHandleLocked, 0);
  ByteList written = Written();
  // Each handle becomes a 32-bit length and then its bytes, so an empty one leaves just four zero
  // bytes. WriteHandle and PutHandle give the same form.
  EXPECT_EQ(written, (ByteList{0, 0, 0, 3, 'x', 'y', 'z', 0, 0, 0, 0, 0, 0, 0, 3, 'x', 'y', 'z'}));
  FreeHandle(h);
  FreeHandle(empty);

  VBlockStream& in = Reader(written, 1, 2);
  Handle read = in.ReadHandle();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(HandleBytes(read), (ByteList{'x', 'y', 'z'}));
  FreeHandle(read);
  Handle two[3] = {};
  int32_t count = 3;
  // Three handles are asked for but two are left. The call reports the end of data, sets the count
  // to the two it did read, and leaves those for the caller to free.
  EXPECT_EQ(in.ReadHandles(two, &count), 200);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(HandleByteSize(two[0]), 0);
  EXPECT_EQ(HandleBytes(two[1]), (ByteList{'x', 'y', 'z'}));
  FreeHandle(two[0]);
  FreeHandle(two[1]);
}

TEST_F(VStreamTest, AHandleLengthBeyondTheDataIsRefusedBeforeAllocating) {
  struct Case {
    const char* name;
    ByteList bytes;
  } cases[] = {
      {"huge", {0x7F, 0xFF, 0xFF, 0xF0, 1, 2}},
      {"one short", {0, 0, 0, 3, 1, 2}},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFE, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VBlockStream& in = Reader(c.bytes, 1, 2);
    int64_t before = MemoryInUse();
    // A non-null marker, so that storing null on failure would be noticed too.
    Handle out = reinterpret_cast<Handle>(&in);
    EXPECT_EQ(in.GetHandle(&out), 200);
    EXPECT_EQ(out, reinterpret_cast<Handle>(&in));  // not stored on error
    EXPECT_EQ(MemoryInUse(), before);
  }
}

TEST_F(VStreamTest, TheFirstFailureStopsTheSequenceUntilRepositioned) {
  VBlockStream& in = Reader({1, 2, 3}, 2, 2);
  int32_t value = 77;
  // Four bytes are wanted and three are there: the variable keeps its 77 and the position ends up
  // at 3. Later reads then do nothing until SetPosition clears the error.
  EXPECT_EQ(in.GetLong(&value), 200);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(in.ReadByte(), 0);
  uint8_t byte = 5;
  EXPECT_EQ(in.ReadChecked(&byte), 200);
  EXPECT_EQ(byte, 5);
  EXPECT_EQ(in.GetPosition(), 3);
  EXPECT_EQ(in.SetPosition(1), 0);
  int16_t word = 0;
  EXPECT_EQ(in.GetWord(&word), 0);
  // Bytes 2 and 3 from position 1, taken as little-endian.
  EXPECT_EQ(word, 0x0302);

  VHandleStream& out = Writer(2, 2);
  EXPECT_EQ(out.PutByte(1), 0);
  int32_t count = 1;
  EXPECT_EQ(out.Read(&byte, &count), 206);  // mode errors answer, never stick
  EXPECT_EQ(out.ReadLong(), 0);              // typed operations keep them
  EXPECT_EQ(out.GetError(), 206);
  EXPECT_EQ(out.PutLong(5), 206);
  EXPECT_EQ(out.WriteLong8(5), 206);
  // Above 200 the close does not trim, but it always lets the handle go.
  EXPECT_EQ(out.CloseWrite(true), 206);
  // One byte was written; the rest is spare room that the untrimmed close leaves in place. Anyone
  // using such a handle can't take its size as the length of the data.
  EXPECT_EQ(HandleByteSize(handle_), 1025);
  EXPECT_EQ(GetHandleFlags(handle_) & kHandleLocked, 0);
}

// Negative errors come from subclasses reporting system errors.
class SystemErrorStream : public VBlockStream {
 public:
  using VBlockStream::VBlockStream;
  // Puts a code straight into the stream's error state, so a test can begin from an error that
  // reading a small block would not produce.
  void Fail(int16_t code) { error_ = code; }
};

TEST_F(VStreamTest, NegativeErrorsSkipOnlyTheBlockAndArrayTransfers) {
  const uint8_t bytes[] = {1, 0, 0, 0, 2, 0};
  SystemErrorStream in(bytes, 6);
  ASSERT_EQ(in.OpenForRead(), 0);
  in.Fail(-39);
  uint8_t buffer[2] = {};
  // Block, array and handle reads hand the negative code back and don't move, which is why the
  // position is still 0 afterwards. ReadLong goes ahead, takes 1 0 0 0 as 1 and leaves the error
  // at 0.
  EXPECT_EQ(in.ReadBytes(buffer, 2), -39);
  int16_t shorts[1];
  EXPECT_EQ(in.ReadShorts(shorts, 1), -39);
  EXPECT_EQ(in.ReadHandle(), nullptr);
  EXPECT_EQ(in.GetPosition(), 0);
  EXPECT_EQ(in.ReadLong(), 1);  // scalars go on; the block stream accepts them
  EXPECT_EQ(in.GetError(), 0);
  in.Fail(-39);
  EXPECT_EQ(in.WriteByte(1), -39);
  // The write of a short is attempted in spite of -39, and a stream opened for reading answers it
  // with 205.
  EXPECT_EQ(in.WriteShort(1), 205);
}

TEST_F(VStreamTest, TheSizeGuardIsAskedBeforeEveryTransfer) {
  LimitGuard guard(8);
  VHandleStream& out = Writer(2, 0);
  out.SetSizeGuard(&guard);
  const uint8_t hex[2] = {0xA5, 0x0F};
  out.WriteLong(1);
  out.WriteHex(hex, 2);
  out.WriteCString("ok");
  out.WriteByte(7);
  EXPECT_EQ(out.WriteReal(1.0), 218);
  // The limit holds for a single request, not for the sum: 4, 4 and 1 pass although they exceed 8
  // together. Two bytes in hex are four characters, hence the second 4, and the extended real asks
  // for 10 and is refused. The list has no entry for the string's two bytes.
  EXPECT_EQ(guard.asked, (std::vector<int32_t>{4, 4, 1, 10}));
  EXPECT_EQ(out.WriteByte(1), 218);
  EXPECT_EQ(out.GetSize(), 11);
  EXPECT_EQ(out.CloseWrite(true), 218);
  ByteList written = HandleBytes(handle_);
  // The close after 218 doesn't trim, so the copy is cut to the 11 bytes written (4 + 4 + 2 + 1)
  // before comparing.
  written.resize(11);
  EXPECT_EQ(written, (ByteList{0, 0, 0, 1, 'A', '5', '0', 'F', 'o', 'k', 7}));
}

TEST_F(VStreamTest, CharactersMoveOnlyBetweenEqualWidths) {
  VHandleStream& out = Writer(2, 1);
  const char16_t wide = u'\u0142';
  out.SetCharWidths(2, 2);
  EXPECT_EQ(out.PutChar(&wide), 0);
  // kKeepCharWidth leaves that side as it was, so the widths go from 2 and 2 to 1 and 2, then to 1
  // and 1. The character gives 01 42, then nothing, then its low byte 42.
  out.SetCharWidths(1, kKeepCharWidth);
  EXPECT_EQ(out.PutChar(&wide), 0);  // widths 1 and 2: nothing
  out.SetCharWidths(kKeepCharWidth, 1);
  EXPECT_EQ(out.PutChar(&wide), 0);
  int16_t source, target;
  out.GetCharWidths(&source, &target);
  EXPECT_EQ(source + target, 2);
  ByteList written = Written();
  EXPECT_EQ(written, (ByteList{0x01, 0x42, 0x42}));

  VBlockStream& in = Reader(written, 1, 2);
  char16_t c = 0;
  in.SetCharWidths(2, 2);
  EXPECT_EQ(in.GetChar(&c), 0);
  EXPECT_EQ(c, wide);
  in.SetCharWidths(1, 1);
  // A non-zero high byte shows that a one-byte read leaves that half alone.
  c = 0x1100;
  EXPECT_EQ(in.GetChar(&c), 0);
  EXPECT_EQ(c, 0x1142);  // one byte into the low byte
}

TEST_F(VStreamTest, ByteOrderArgumentsMapToCodes) {
  struct Case {
    int16_t source, target, wantSource, wantTarget;
  } cases[] = {
      {-1, -2, 2, 1}, {-3, 0, 2, 0}, {1, -3, 1, 2}, {7, -1, 7, 2},
  };
  for (const Case& c : cases) {
    VBlockStream s(nullptr, 0);
    s.SetByteOrder(c.source, c.target);
    int16_t source = -9, target = -9;
    s.GetByteOrders(&source, &target);
    EXPECT_EQ(source, c.wantSource);
    EXPECT_EQ(target, c.wantTarget);
  }
  VBlockStream s(nullptr, 0);
  EXPECT_FALSE(s.NeedsSwap());
  s.SetByteOrder(kSetOrderBig, kKeepOrder);
  EXPECT_TRUE(s.NeedsSwap());
  // Two different codes, yet both are big-endian, so no swap is needed.
  s.SetByteOrder(kOrderBigExtended, kOrderBig);
  EXPECT_FALSE(s.NeedsSwap());
  EXPECT_EQ(s.GetError(), 201);
}

// Writes a 32-bit marker and reports the tag it was given.
class Tagged : public VObject {
 public:
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override {
    seenTag = tag;
    return stream->GetLong(&read);
  }
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override {
    seenTag = tag;
    // The tag itself is the data, so the written bytes reveal which tag the object was given.
    return stream->PutLong(int32_t(tag));
  }
  // Starts at 1, which is neither of the tags passed in, so an object that was never called can be
  // recognised.
  FourCharCode seenTag = 1;
  int32_t read = 0;
};

TEST_F(VStreamTest, ObjectsAreAskedToStreamThemselves) {
  Tagged object;
  VHandleStream& out = Writer(2, 1);
  EXPECT_EQ(out.WriteObject(&object, true), 0);
  EXPECT_EQ(object.seenTag, kValueTag);
  // Passes tag 0 and returns the stream itself, not an error code.
  EXPECT_EQ(out.WriteObjectUntagged(&object), &out);
  EXPECT_EQ(object.seenTag, 0u);
  ByteList written = Written();
  EXPECT_EQ(written, (ByteList{'V', 'V', 'A', 'L', 0, 0, 0, 0}));

  VBlockStream& in = Reader(written, 1, 2);
  object.seenTag = 1;
  EXPECT_EQ(in.ReadObject(&object), 0);
  EXPECT_EQ(object.seenTag, 0u);
  EXPECT_EQ(object.read, int32_t(kValueTag));
  // Only four bytes are left, so skipping ten puts the stream in error. ReadObject then returns
  // without calling the object, and seenTag stays 1.
  in.Skip(10);
  object.seenTag = 1;
  EXPECT_EQ(in.ReadObject(&object), 200);
  EXPECT_EQ(object.seenTag, 1u);
}

}  // namespace
