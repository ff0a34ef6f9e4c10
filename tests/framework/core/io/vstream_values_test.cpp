/*
 * Writes values with their kind in front and lets a stream create the matching objects again. A
 * 32-bit kind comes first and selects the class; the new object then reads its own body, and the
 * caller owns and deletes it. A kind or storage form that can't be built gives a null pointer with
 * no error, so callers have to test the pointer as well as the error code.
 */
#include <gtest/gtest.h>

#include "framework/core/object/vstream.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vnull_value.h"
#include "tests/framework/core/io/stream_fixture.h"

namespace {

using VStreamValuesTest = StreamTest;

TEST_F(VStreamValuesTest, TheNullValueRoundTripsThroughItsKind) {
  VNullValue null;
  VHandleStream& out = Writer(2, 1);
  EXPECT_EQ(out.WriteObject(&null, true), 0);
  EXPECT_EQ(out.WriteLong(0x55), 0);
  ByteList written = Written();
  // The null value is nothing but its kind, 0. The number behind it shows that reading the value
  // back takes exactly those four bytes.
  EXPECT_EQ(written, (ByteList{0, 0, 0, 0, 0, 0, 0, 0x55}));

  VBlockStream& in = Reader(written, 1, 2);
  VValue* value = nullptr;
  EXPECT_EQ(in.GetNewValue(&value), 0);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetValueKind(), kValueKindNone);
  EXPECT_TRUE(value->IsNull());
  delete value;
  EXPECT_EQ(in.ReadLong(), 0x55);
}

TEST_F(VStreamValuesTest, StringsKeepTheirTaggedFormAndReadBack) {
  VUniString uni;
  uni.AppendUniCString(u"ab");
  VMacString mac;
  mac.AppendCString("hi", 0);
  VMacString empty;
  VHandleStream& out = Writer(2, 1);
  EXPECT_EQ(out.WriteObject(&uni, true), 0);
  EXPECT_EQ(out.WriteObject(&mac, true), 0);
  EXPECT_EQ(out.WriteObject(&empty, true), 0);
  ByteList written = Written();
  // After kind 8 come the storage kind (2 for UTF-16, 4 for Mac), the length in characters and one
  // more number, then the text with a closing zero of its own character width. An empty string
  // ends right after its length, 0.
  EXPECT_EQ(written, (ByteList{0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 'a', 0, 'b', 0, 0,  // UTF-16
                               0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0, 'h', 'i', 0,           // Mac
                               0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 0}));

  VBlockStream& in = Reader(written, 1, 2);
  const char16_t* texts[] = {u"ab", u"hi"};
  for (const char16_t* text : texts) {
    VValue* value = in.ReadNewValue();
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->GetValueKind(), kValueKindString);
    auto* string = static_cast<VString*>(value);
    EXPECT_EQ(string->GetLength(), 2);
    // GetUniChar counts from 1 and gives UTF-16 for either storage, so the Mac text can be
    // compared with a wide literal.
    EXPECT_EQ(string->GetUniChar(1), text[0]);
    EXPECT_EQ(string->GetUniChar(2), text[1]);
    delete value;
  }
  // An empty string reads as empty and the stream stays good.
  VValue* value = in.ReadNewValue();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(static_cast<VString*>(value)->GetLength(), 0);
  delete value;
  EXPECT_EQ(in.GetError(), 0);
  EXPECT_EQ(in.GetPosition(), int32_t(written.size()));
}

TEST_F(VStreamValuesTest, AnUnknownStorageKindGivesNoString) {
  // A string whose storage kind is 9: both numbers are read, no object is made, and the error
  // stays 0.
  VBlockStream& in = Reader({0, 0, 0, 8, 0, 0, 0, 9}, 1, 2);
  EXPECT_EQ(in.ReadNewValue(), nullptr);
  EXPECT_EQ(in.GetError(), 0);
}

TEST_F(VStreamValuesTest, KindsWithoutAClassHereGiveNoValue) {
  struct Case {
    const char* name;
    ByteList bytes;
    int32_t position;  // after the header
  } cases[] = {
      {"large integer", {0, 0, 0, 4, 9, 9, 9, 9}, 4},
      {"binary", {0, 0, 0, 9, 9, 9, 9, 9}, 4},
      {"fixed point", {0, 0, 0, 11, 9, 9, 9, 9}, 4},
      {"unknown", {0, 0, 0, 77, 9, 9, 9, 9}, 4},
      {"picture of a kind without a class", {0, 0, 0, 10, 0, 0, 0, 3}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VBlockStream& in = Reader(c.bytes, 1, 2);
    EXPECT_EQ(in.ReadNewValue(), nullptr);
    EXPECT_EQ(in.GetError(), 0);
    EXPECT_EQ(in.GetPosition(), c.position);
  }
}

TEST_F(VStreamValuesTest, AStreamInErrorOrARefusedKindGivesNoValue) {
  VBlockStream& in = Reader({0, 0}, 1, 2);
  EXPECT_EQ(in.ReadNewValue(), nullptr);  // the kind is cut short
  EXPECT_EQ(in.GetError(), 200);
  // The error from the cut-off kind persists, so a second try fails too.
  EXPECT_EQ(in.ReadNewValue(), nullptr);

  // The kind takes four bytes and the guard allows two, so the read is refused before any value
  // exists. After this refusal the position is reported as -1, not as an offset.
  LimitGuard guard(2);
  VBlockStream& guarded = Reader({0, 0, 0, 0}, 2, 2);
  guarded.SetSizeGuard(&guard);
  VValue* value = nullptr;
  EXPECT_EQ(guarded.GetNewValue(&value), 218);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(guarded.GetPosition(), -1);
}

TEST_F(VStreamValuesTest, ObjectsPersistThroughTheInstalledStreams) {
  VNullValue null;
  Handle h = nullptr;
  // Starting from null, the call allocates the handle, and the caller frees it.
  EXPECT_EQ(null.WriteToHandle(&h, kValueTag), 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleBytes(h), (ByteList{0, 0, 0, 0}));  // trimmed to the data
  EXPECT_EQ(null.ReadFromHandle(h, 0), 0);
  // A null handle to read from, like a null handle pointer to write to below, counts as nothing to
  // do and gives 0.
  EXPECT_EQ(null.ReadFromHandle(nullptr, 0), 0);
  EXPECT_EQ(null.ReadFromBlock(*h, HandleByteSize(h), 0), 0);
  FreeHandle(h);
  EXPECT_EQ(null.WriteToHandle(nullptr, kValueTag), 0);
}

}  // namespace
