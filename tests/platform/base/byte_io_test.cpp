/*
 * Checks that ByteReader gives back what ByteWriter wrote, and that a read or seek past the end
 * marks the reader as failed for good.
 */
#include "platform/base/byte_io.h"

#include <gtest/gtest.h>

TEST(ByteIO, WriterAndReaderRoundTrip) {
  ByteWriter w;
  w.BE16(0x1234);
  w.LE32(0xDEADBEEF);
  w.PString("abc");
  w.BE64(0x0102030405060708ull);
  w.BE32(0);
  // Size() - 4 is the offset of the zero just written, which becomes 77.
  w.PatchBE32(w.Size() - 4, 77);

  ByteReader r(w.Data().data(), w.Size());
  EXPECT_EQ(r.BE16(), 0x1234);
  EXPECT_EQ(r.LE32(), 0xDEADBEEFu);
  EXPECT_EQ(r.PString(), "abc");
  EXPECT_EQ(r.BE64(), 0x0102030405060708ull);
  EXPECT_EQ(r.BE32(), 77u);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_FALSE(r.Failed());
}

TEST(ByteIO, ReadingPastTheEndFailsAndStaysFailed) {
  const uint8_t data[3] = {0x00, 0x05, 0x41};
  ByteReader r(data, sizeof data);
  EXPECT_EQ(r.BE16(), 5);
  EXPECT_EQ(r.BE32(), 0u);  // only one byte left
  EXPECT_TRUE(r.Failed());
  // One byte is still left, but the earlier failure makes this read answer 0 too.
  EXPECT_EQ(r.U8(), 0);  // still failed, position unchanged
  EXPECT_EQ(r.Position(), 2u);

  // A length byte that claims more than is there.
  ByteReader s(data + 1, 2);  // length 5, one byte of text
  EXPECT_EQ(s.PString(), "");
  EXPECT_TRUE(s.Failed());

  ByteReader t(data, 3);
  EXPECT_FALSE(t.Seek(4));
  EXPECT_TRUE(t.Failed());
}

TEST(ByteIO, PStringIsCutTo255Bytes) {
  ByteWriter w;
  w.PString(std::string(300, 'x'));
  // One length byte and 255 of the 300 characters.
  ASSERT_EQ(w.Size(), 256u);
  EXPECT_EQ(w.Data()[0], 255);
}
