/*
 * Checks the stored form of a record by playing the encoder, decoder, validator, size function and
 * byte swapper against each other. Images are built in memory and encoded, and the bytes are then
 * compared with a hand-written form, decoded back, damaged or swapped. The tests share no state:
 * each makes its own bytes from the small builders below. Two rules run through them: an image has
 * one valid form, and validator and decoder must accept the same bytes.
 */
#include "engine/records/stored_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/structure/field_types.h"
#include "platform/base/endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

StoredRecordImage Child(const std::string& name, int32_t age) {
  return StoredRecordImage{{StoredField::Alpha(name), StoredField::Longint(age)}};
}

// Every type, a subtable with two subrecords one of which nests another.
StoredRecordImage EveryType() {
  StoredRecordImage nested = Child("Zoe", 1);
  StoredRecordImage second = Child("Yan", 4);
  second.fields.push_back(StoredField::Subtable({nested}));
  // Empty text and picture cover values of length zero. The blob is given its length 3 because a
  // string made from the literal alone would end at the leading zero byte.
  return StoredRecordImage{{
      StoredField::Alpha("Ada Lovelace"),
      StoredField::Real(1234.5),
      StoredField::Bytes(kFieldText, ""),
      StoredField::Date(10, 12, 1815),
      StoredField::Boolean(true),
      StoredField::Subtable({Child("Byron", 8), second}),
      StoredField::Integer(-7),
      StoredField::Bytes(kFieldText, "notes"),
      StoredField::Longint(-123456),
      StoredField::Time(3600),
      StoredField::Integer64(int64_t(1) << 40),
      StoredField::Bytes(kFieldBlob, std::string("\0\1\2", 3)),
      StoredField::Bytes(kFieldPicture, ""),
  }};
}

// EXPECT does not stop the test on a failed encode; the caller then goes on with whatever is in
// out.
Bytes Encode(const StoredRecordImage& image) {
  Bytes out;
  EXPECT_EQ(EncodeStoredRecord(image, &out), 0);
  return out;
}

TEST(StoredRecord, SmallRecordHasItsExactBytes) {
  StoredRecordImage image{{StoredField::Alpha("ab"), StoredField::Longint(7),
                           StoredField::Bytes(kFieldText, "xyz")}};
  // The data size 15 leaves out the head and the entries: alpha 1 + 2 + 1 padding = 4, longint 4,
  // text 4 + 3 = 7. With 8 bytes of head and 3 entries of 4 the form has 35 bytes.
  const Bytes expected = {
      1, 0, 3, 0, 15, 0, 0, 0,           // head: marker, field count, data size
      0, 0, 0, 0,                        // alpha at 0
      9, 0, 4, 0,                        // longint at 4
      2, 0, 8, 0,                        // text at 8, after the fixed part
      2, 'a', 'b', 0,                    // even-padded text
      7, 0, 0, 0,                        //
      3, 0, 0, 0, 'x', 'y', 'z'};        // length, bytes
  EXPECT_EQ(Encode(image), expected);
  EXPECT_EQ(StoredRecordSize(image), int32_t(expected.size()));
}

TEST(StoredRecord, EveryTypeRoundTrips) {
  StoredRecordImage image = EveryType();
  Bytes bytes = Encode(image);
  ASSERT_EQ(StoredRecordSize(image), int32_t(bytes.size()));
  StoredRecordImage back;
  ASSERT_EQ(DecodeStoredRecord(bytes.data(), int32_t(bytes.size()), &back), 0);
  EXPECT_EQ(back, image);
  EXPECT_DOUBLE_EQ(back.fields[1].AsReal(), 1234.5);
  EXPECT_EQ(back.fields[8].AsInt32(), -123456);
  // A real keeps its big-endian Extended80 form: 1234.5 = 2^10 x 1.2056...
  EXPECT_EQ(back.fields[1].value[0], 0x40);
  // The exponent is stored with 16383 added: 10 + 16383 = 16393 = 0x4009, hence the bytes 0x40 and
  // 0x09.
  EXPECT_EQ(back.fields[1].value[1], 0x09);
}

TEST(StoredRecord, OffsetsPastSixtyFourKAreWalked) {
  StoredRecordImage image{{StoredField::Bytes(kFieldBlob, std::string(70000, 'b')),
                           StoredField::Bytes(kFieldText, "after"), StoredField::Integer(5)}};
  Bytes bytes = Encode(image);
  // Entry i starts at 8 + 4 * i and has its offset in the last two bytes. The integer takes data
  // bytes 0 and 1 although it is the last field, so the blob starts at 2.
  EXPECT_EQ(LoadLE16(&bytes[8 + 4 * 0 + 2]), 2);       // after the integer
  // The text starts behind 70000 blob bytes, which 16 bits cannot hold. The entry has 0xFFFF
  // instead, and the decoder must step over the blob to find the text.
  EXPECT_EQ(LoadLE16(&bytes[8 + 4 * 1 + 2]), 0xFFFF);  // past 65535
  StoredRecordImage back;
  ASSERT_EQ(DecodeStoredRecord(bytes.data(), int32_t(bytes.size()), &back), 0);
  EXPECT_EQ(back, image);
}

TEST(StoredRecord, ImagesThatCannotBeStoredAreRefused) {
  StoredRecordImage tooMany;
  tooMany.fields.assign(512, StoredField::Integer(0));
  StoredRecordImage longAlpha{{StoredField::Alpha(std::string(81, 'a'))}};
  StoredRecordImage badSize{{StoredField::Bytes(kFieldLongint, "12")}};
  StoredRecordImage unknown{{StoredField::Bytes(5, "")}};
  StoredRecordImage deep = Child("x", 0);
  // One wrapping more than the limit; the nesting test below shows that kMaxStoredDepth wrappings
  // still pass.
  for (int i = 0; i < kMaxStoredDepth + 1; ++i) deep = StoredRecordImage{{StoredField::Subtable({deep})}};
  for (const StoredRecordImage* image : {&tooMany, &longAlpha, &badSize, &unknown, &deep}) {
    Bytes out;
    EXPECT_EQ(EncodeStoredRecord(*image, &out), kBadStoredRecord);
    // A refusal must not leave a half-written form behind.
    EXPECT_TRUE(out.empty());
  }
}

// Damaged forms, each made from a good one by one change.
TEST(StoredRecord, DamagedFormsAreRefused) {
  StoredRecordImage image{{StoredField::Alpha("ab"), StoredField::Longint(7),
                           StoredField::Subtable({Child("c", 1)}), StoredField::Bytes(kFieldText, "xyz")}};
  const Bytes good = Encode(image);
  // Past the head and four entries: 8 + 16 = 24. The alpha and the longint take 4 bytes each, so
  // sub is 32.
  const size_t data = 8 + 4 * 4;
  const size_t sub = data + 8;  // the subtable's count, after alpha and longint
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  };
  // At sub come the count, the length of the subrecords, the subrecords, and a two-byte end mark.
  // The text closes the form with 4 length bytes and "xyz", so its length is at size - 7. An alpha
  // of length 4 would need 5 bytes and run into the longint at data offset 4.
  const Case cases[] = {
      {"marker", [](Bytes& b) { b[0] = 2; }},
      {"other byte order", [](Bytes& b) { b[0] = 0; b[1] = 1; }},
      {"field count 512", [](Bytes& b) { StoreLE16(&b[2], 512); }},
      {"data size too big", [](Bytes& b) { b[4] += 1; }},
      {"data size too small", [](Bytes& b) { b[4] -= 1; }},
      {"data size huge", [](Bytes& b) { StoreLE32(&b[4], 0xFFFFFFF0u); }},
      {"unknown type", [](Bytes& b) { b[8] = 5; }},
      {"type changed", [](Bytes& b) { b[8 + 4] = kFieldInteger; }},
      {"offset wrong", [](Bytes& b) { b[8 + 4 + 2] = 2; }},
      {"alpha of 81", [=](Bytes& b) { b[data] = 81; }},
      {"alpha past its room", [=](Bytes& b) { b[data] = 4; }},
      {"alpha padding not 0", [=](Bytes& b) { b[data + 3] = 1; }},
      {"entry flag set", [](Bytes& b) { b[8 + 1] = 1; }},
      {"subrecord count too big", [=](Bytes& b) { StoreLE32(&b[sub], 2); }},
      {"subrecord count huge", [=](Bytes& b) { StoreLE32(&b[sub], 0x7FFFFFFF); }},
      {"subrecords length past the end", [=](Bytes& b) { StoreLE32(&b[sub + 4], 1000); }},
      {"subrecord head bad", [=](Bytes& b) { b[sub + 8] = 9; }},
      {"end mark missing", [=](Bytes& b) { b[sub + 8 + LoadLE32(&b[sub + 4])] = 1; }},
      {"text length past the end", [](Bytes& b) { StoreLE32(&b[b.size() - 7], 4); }},
      {"text length huge", [](Bytes& b) { StoreLE32(&b[b.size() - 7], 0xFFFFFFFFu); }},
      {"one byte short", [](Bytes& b) { b.pop_back(); }},
      {"one byte more", [](Bytes& b) { b.push_back(0); }},
      {"head only", [](Bytes& b) { b.resize(7); }},
  };
  // The undamaged form must pass first, or the refusals below would prove nothing about the
  // damage.
  ASSERT_EQ(ValidateStoredRecord(good.data(), int32_t(good.size())), 0);
  for (const Case& c : cases) {
    Bytes b = good;
    c.damage(b);
    StoredRecordImage out;
    EXPECT_EQ(DecodeStoredRecord(b.data(), int32_t(b.size()), &out), kBadStoredRecord) << c.name;
  }
}

TEST(StoredRecord, NestingDeeperThanThirtyTwoIsRefused) {
  // Built by hand: the encoder refuses such an image.
  Bytes inner = Encode(Child("x", 0));
  // Works from the inside out: each round wraps the previous form in a record with one subtable
  // field. Level 0 is one subtable around the child, so levels 0 to 31 pass and level 32 is
  // refused.
  for (int level = 0; level <= kMaxStoredDepth; ++level) {
    Bytes outer = {1, 0, 1, 0, 0, 0, 0, 0, kFieldSubtable, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    StoreLE32(&outer[16], uint32_t(inner.size()));
    outer.insert(outer.end(), inner.begin(), inner.end());
    outer.push_back(0);
    outer.push_back(0);
    // The data size counts all but the 8-byte head and the single 4-byte entry. It can be set only
    // now, when the subrecord and its end mark are in place.
    StoreLE32(&outer[4], uint32_t(outer.size() - 12));
    inner = outer;
    OSErr expected = level < kMaxStoredDepth ? OSErr(0) : kBadStoredRecord;
    ASSERT_EQ(ValidateStoredRecord(inner.data(), int32_t(inner.size())), expected) << level;
  }
}

TEST(StoredRecord, SwapGoesToTheOtherOrderAndBack) {
  const Bytes mine = Encode(EveryType());
  Bytes b = mine;
  // The flag is false for bytes in this machine's order and true for swapped ones. The result is
  // the number of bytes left after the record, here 0, or -1 for bytes that are no record.
  ASSERT_EQ(SwapStoredRecord(b.data(), int32_t(b.size()), false), 0);
  EXPECT_EQ(LoadLE16(b.data()), kStoredMarkerSwapped);
  EXPECT_NE(b, mine);
  EXPECT_EQ(ValidateStoredRecord(b.data(), int32_t(b.size())), kBadStoredRecord);
  // Bytes after the record are left and counted.
  b.push_back(0xAA);
  ASSERT_EQ(SwapStoredRecord(b.data(), int32_t(b.size()), true), 1);
  b.pop_back();
  EXPECT_EQ(b, mine);
  // The first two bytes, 1 and 1, are neither the marker 1, 0 nor its swapped form 0, 1.
  Bytes garbage(40, 0x01);
  EXPECT_EQ(SwapStoredRecord(garbage.data(), int32_t(garbage.size()), true), -1);
}

// Random damage never reads outside the bytes (the sanitizers watch), and a
// form that passes decodes to an image that encodes to the same bytes.
TEST(StoredRecord, RandomDamageIsRefusedOrCanonical) {
  const Bytes good = Encode(EveryType());
  // The fixed seed makes the same 4000 rounds in every run, so a reported round number can be
  // repeated.
  std::mt19937 rng(20240601);
  for (int round = 0; round < 4000; ++round) {
    Bytes b = good;
    int changes = 1 + int(rng() % 3);
    for (int k = 0; k < changes; ++k) b[rng() % b.size()] = uint8_t(rng());
    // One round in four, on average, also loses at least one byte from its end, and may be cut
    // down to nothing.
    if (rng() % 4 == 0) b.resize(rng() % b.size());
    StoredRecordImage image;
    OSErr decoded = DecodeStoredRecord(b.data(), int32_t(b.size()), &image);
    // The reads' quick check takes exactly the forms the decoder takes.
    ASSERT_EQ(ValidateStoredRecord(b.data(), int32_t(b.size())), decoded) << "round " << round;
    if (decoded == 0) {
      // A change can write the value that was already there or alter plain content, so some forms
      // still pass. Those must encode to the same bytes, which means that loose variants such as
      // nonzero padding have to be refused.
      ASSERT_EQ(Encode(image), b);
    }
    // The swapper runs on a copy, and its result is ignored: this call is made only for the reads
    // and writes it does on damaged lengths.
    Bytes swapped = b;
    SwapStoredRecord(swapped.data(), int32_t(swapped.size()), true);
  }
}

}  // namespace
