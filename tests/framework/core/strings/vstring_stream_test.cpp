/*
 * Checks the exact bytes strings leave in a handle-backed stream and how they read back, including
 * into another character set, into too small a string and from damaged data. The fixture owns one
 * handle. Write fills it through a stream, or SetBytes plants hand-made bytes, and Reader then
 * opens a stream over the same handle. SetBytes overwrites the handle pointer without freeing it,
 * so a second call needs a FreeHandle first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/values/value_kinds.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/strings/string_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

class StringPersistence : public StringTest {
 protected:
  void TearDown() override {
    if (data_) FreeHandle(data_);
  }

  // Writes the strings into the handle with the given data order.
  Bytes Write(std::initializer_list<VString*> strings, FourCharCode tag, int16_t dataOrder = kOrderLittle) {
    // The stream gets the address of data_, so it can store a new handle there when data_ starts
    // out null.
    VHandleStream out(&data_);
    EXPECT_EQ(out.OpenForWrite(), 0);
    out.SetByteOrder(kOrderLittle, dataOrder);
    for (VString* s : strings) EXPECT_EQ(s->WriteToStream(&out, tag), 0);
    out.CloseWrite(true);
    int32_t size = HandleByteSize(data_);
    return Bytes(reinterpret_cast<uint8_t*>(*data_), reinterpret_cast<uint8_t*>(*data_) + size);
  }

  // A stream over the written bytes, reading in the given data order.
  std::unique_ptr<VHandleStream> Reader(int16_t dataOrder = kOrderLittle) {
    auto in = std::make_unique<VHandleStream>(&data_);
    EXPECT_EQ(in->OpenForRead(), 0);
    // The source's order comes first and the destination's second, so the data order is the first
    // argument here and the last one in Write.
    in->SetByteOrder(dataOrder, kOrderLittle);
    return in;
  }

  void SetBytes(const Bytes& bytes) {
    data_ = AllocHandle(int32_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(*data_));
  }

  Handle data_ = nullptr;
};

TEST_F(StringPersistence, TaggedFormatIsByteExactInBigEndianOrder) {
  VStr<255> uni;
  VMacString mac;
  SetText(uni, "ab");
  SetText(mac, "ab");
  // Each record has two header numbers, the length in characters, the character set (2 for UTF-16,
  // 0 for Mac), then the text and a terminator as wide as one character.
  Bytes expected = {0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 'a', 0, 'b', 0, 0,
                    0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0, 'a', 'b', 0};
  EXPECT_EQ(Write({&uni, &mac}, kValueTag, kOrderBig), expected);
  // Untagged: no kind header.
  Bytes untagged = {2, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', 0};
  VAnsiStr<8> ansi;
  SetText(ansi, "ab");
  FreeHandle(data_);
  data_ = nullptr;
  EXPECT_EQ(Write({&ansi}, 0), untagged);
}

TEST_F(StringPersistence, EmptyStringWritesOnlyItsLengthAndReadsBackAsMinus3) {
  VUniString empty;
  Bytes expected = {8, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Write({&empty}, kValueTag), expected);
  auto in = Reader();
  // Steps over the two 4-byte header numbers, so the read starts at the length.
  in->Skip(8);
  VMacStr<15> back;
  SetText(back, "old");
  EXPECT_EQ(back.ReadFromStream(in.get(), 0), -3);
  EXPECT_EQ(back.GetLength(), 0);
}

TEST_F(StringPersistence, TextSurvivesTheOtherByteOrderAndOtherCharacterSets) {
  VUniString uni;
  uni.SetUniCString(u"\u00E9t\u00E9 \u20AC");
  VMacStr<31> mac;
  mac.SetMacCString("\x8E");
  Write({&uni, &mac}, 0, kOrderBig);

  auto in = Reader(kOrderBig);
  VStr<31> uniBack;
  VAnsiString ansiBack;
  EXPECT_EQ(uniBack.ReadFromStream(in.get(), 0), 0);
  EXPECT_EQ(TextOf(uniBack), u"\u00E9t\u00E9 \u20AC");
  EXPECT_EQ(ansiBack.ReadFromStream(in.get(), 0), 0);  // Mac data into ANSI
  EXPECT_EQ(BytesOf(ansiBack), "\xE9");
}

TEST_F(StringPersistence, AStringWithoutRoomSkipsItsTextAndAnswers100) {
  VStr<31> longText;
  VStr<31> next;
  SetText(longText, "0123456789");
  SetText(next, "ok");
  Write({&longText, &next}, 0);

  auto in = Reader();
  VStr<4> small;
  // The stream must still move past the ten characters and their terminator, or the next read
  // would take text for a length.
  EXPECT_EQ(small.ReadFromStream(in.get(), 0), 100);
  VMacStr<4> smallMac;  // skips by the data's width, not its own
  VStr<31> after;
  EXPECT_EQ(after.ReadFromStream(in.get(), 0), 0);
  EXPECT_EQ(TextOf(after), u"ok");

  auto again = Reader();
  // The text takes (10 + 1) * 2 = 22 bytes; counting in Mac characters would pass only 11.
  EXPECT_EQ(smallMac.ReadFromStream(again.get(), 0), 100);
  EXPECT_EQ(after.ReadFromStream(again.get(), 0), 0);
  EXPECT_EQ(TextOf(after), u"ok");
}

TEST_F(StringPersistence, ALengthBeyondTheDataIsNotTrusted) {
  // Length 2^31 - 1 in UTF-16 with four bytes after it.
  SetBytes({0xFF, 0xFF, 0xFF, 0x7F, 2, 0, 0, 0, 'a', 0, 0, 0});
  auto in = Reader();
  VUniString s;
  EXPECT_EQ(s.ReadFromStream(in.get(), 0), 200);
  EXPECT_EQ(s.GetLength(), 0);
  // Three characters announced, two bytes there.
  FreeHandle(data_);
  SetBytes({3, 0, 0, 0, 1, 0, 0, 0, 'a', 'b'});
  auto cut = Reader();
  VAnsiString t;
  // The two bytes that are there are not kept as a partial text.
  EXPECT_NE(t.ReadFromStream(cut.get(), 0), 0);
  EXPECT_EQ(t.GetLength(), 0);
}

}  // namespace
