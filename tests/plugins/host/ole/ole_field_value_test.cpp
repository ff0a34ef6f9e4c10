// The stored form of an OLE object: exact bytes, the round trip, and values
// that are short or damaged holding no object (and leaking nothing).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/host/ole/ole_field_value.h"

namespace {

// Copies the bytes into a new handle that the caller must free. An empty vector gives a handle of
// size 0 and skips the copy, since its data() may be null.
Handle OleTestHandle(const std::vector<uint8_t>& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// The length comes from the handle itself, so a surplus or missing byte fails a comparison as
// surely as a wrong one. The handle must not be null.
std::vector<uint8_t> OleTestBytes(Handle h) {
  const auto* at = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(at, at + HandleByteSize(h));
}

// Shifts put the lowest byte first whatever the machine's own byte order: 0x0102 is appended as 02
// 01 00 00.
void OleTestLE32(std::vector<uint8_t>* v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v->push_back(uint8_t(x >> (8 * i)));
}

// A trailer as the layout gives it.
std::vector<uint8_t> OleTestTrailer(uint32_t picture, uint32_t storage, uint32_t block, uint32_t bits,
                                    uint32_t kind, uint32_t magic = kOleFieldMagic) {
  // Six words of 4 bytes and six zero bytes make 30. The magic is the sixth word, at offset 20,
  // which is why the tests look for it 10 bytes before the end.
  std::vector<uint8_t> t;
  for (uint32_t x : {picture, storage, block, bits, kind, magic}) OleTestLE32(&t, x);
  t.insert(t.end(), 6, 0);
  return t;
}

}  // namespace

TEST(OleFieldValueCodec, PacksPartsThenTheTrailerByteForByte) {
  // Taken before the first allocation, so the comparison at the end also counts the handles the
  // test makes itself.
  const int32_t handles = LiveHandleCount();
  Handle picture = OleTestHandle({0x00, 0x0A, 0x11, 0x01, 0xFF});
  Handle storage = OleTestHandle({'D', 'O', 'C', 'F', 'I', 'L', 'E'});
  Handle bits = OleTestHandle({0xB1, 0xB2, 0xB3});

  OleFieldContents plain{storage, 0, {0, 0, 0}, nullptr, kOleEmbeddedObject};
  Handle value = OlePackFieldValue(picture, plain);
  ASSERT_NE(value, nullptr);
  std::vector<uint8_t> expected = {0x00, 0x0A, 0x11, 0x01, 0xFF, 'D', 'O', 'C', 'F', 'I', 'L', 'E'};
  // With hasIcon 0 the zeroed icon structure adds no bytes and its size is recorded as 0. The
  // whole value is 5 + 7 + 30 = 42 bytes.
  std::vector<uint8_t> trailer = OleTestTrailer(5, 7, 0, 0, 1);
  expected.insert(expected.end(), trailer.begin(), trailer.end());
  EXPECT_EQ(OleTestBytes(value), expected);
  // The magic stands 10 bytes before the end, as "~ELO".
  const std::vector<uint8_t> bytes = OleTestBytes(value);
  EXPECT_EQ(LoadLE32(bytes.data() + bytes.size() - 10), kOleFieldMagic);
  EXPECT_EQ(std::string(bytes.end() - 10, bytes.end() - 6), "~ELO");
  FreeHandle(value);

  // An icon: its block (the handle word always 0) and its bits follow the
  // storage; a static object records kind 2.
  OleFieldContents icon{storage, 1, {8, 1270, -635}, bits, kOleStaticObject};
  // No picture means a picture size of 0 and a storage that starts at byte 0. The same storage
  // handle is packed a second time here, after the first value was freed, so packing must copy its
  // inputs and leave them to the caller.
  value = OlePackFieldValue(nullptr, icon);
  ASSERT_NE(value, nullptr);
  expected = {'D', 'O', 'C', 'F', 'I', 'L', 'E'};
  // Negative extents are stored in two's complement: -635 becomes 0xFFFFFD85, written 85 FD FF FF.
  // These four words are the 16 that the trailer gives as the block's size.
  for (uint32_t x : {8u, 1270u, uint32_t(-635), 0u}) OleTestLE32(&expected, x);
  expected.insert(expected.end(), {0xB1, 0xB2, 0xB3});
  trailer = OleTestTrailer(0, 7, 16, 3, 2);
  expected.insert(expected.end(), trailer.begin(), trailer.end());
  EXPECT_EQ(OleTestBytes(value), expected);
  FreeHandle(value);

  for (Handle h : {picture, storage, bits}) FreeHandle(h);
  EXPECT_EQ(LiveHandleCount(), handles);
}

TEST(OleFieldValueCodec, UnpacksWhatItPackedUnchanged) {
  const int32_t handles = LiveHandleCount();
  Handle picture = OleTestHandle({1, 2, 3, 4, 5, 6, 7, 8, 9});
  std::vector<uint8_t> storageBytes(3000);
  // Since 31 is odd, 256 neighbouring bytes all differ, so a storage read from a slightly wrong
  // offset cannot compare equal.
  for (size_t i = 0; i < storageBytes.size(); ++i) storageBytes[i] = uint8_t(i * 31 + 7);
  Handle storage = OleTestHandle(storageBytes);
  Handle bits = OleTestHandle({9, 8, 7, 6});
  struct Case {
    const char* name;
    OleFieldContents contents;
  };
  const Case cases[] = {
      {"embedded", {storage, 0, {0, 0, 0}, nullptr, kOleEmbeddedObject}},
      {"static with an icon", {storage, 1, {8, 2000, 1500}, bits, kOleStaticObject}},
      {"icon without bits", {storage, 1, {1, 2, 3}, nullptr, kOleEmbeddedObject}},
  };
  for (const Case& c : cases) {
    Handle value = OlePackFieldValue(picture, c.contents);
    ASSERT_NE(value, nullptr) << c.name;
    OleFieldContents read;
    // Fatal on failure, because the checks below dereference the storage handle that only a
    // successful unpack provides.
    ASSERT_EQ(OleUnpackFieldValue(reinterpret_cast<const uint8_t*>(*value), HandleByteSize(value), &read),
              kOleValueHoldsObject)
        << c.name;
    EXPECT_EQ(OleTestBytes(read.storage), storageBytes) << c.name;
    EXPECT_EQ(read.objectKind, c.contents.objectKind) << c.name;
    EXPECT_EQ(read.hasIcon, c.contents.hasIcon) << c.name;
    EXPECT_EQ(read.icon.mappingMode, c.contents.icon.mappingMode) << c.name;
    EXPECT_EQ(read.icon.xExtent, c.contents.icon.xExtent) << c.name;
    EXPECT_EQ(read.icon.yExtent, c.contents.icon.yExtent) << c.name;
    // An icon packed without bits must come back with a null handle, not with a handle of size 0.
    if (c.contents.iconBits) EXPECT_EQ(OleTestBytes(read.iconBits), OleTestBytes(bits)) << c.name;
    else EXPECT_EQ(read.iconBits, nullptr) << c.name;
    // The unpacked contents have handles of their own, apart from the packed value, so both are
    // released on each pass or the final count is off.
    OleFreeFieldContents(&read);
    FreeHandle(value);
  }
  for (Handle h : {picture, storage, bits}) FreeHandle(h);
  EXPECT_EQ(LiveHandleCount(), handles);
}

// Whatever a field holds, reading it never runs past its bytes and makes
// no object of a value whose trailer does not add up.
TEST(OleFieldValueCodec, ShortOrDamagedValuesHoldNoObject) {
  const std::vector<uint8_t> picture = {0xAA, 0xBB};
  const std::vector<uint8_t> storage = {1, 2, 3, 4};
  // Here parts is the number of bytes before the trailer. Picture and storage fill 6; a larger
  // number pads with 0x55, so 9 leaves three bytes for icon bits or for nothing the trailer
  // mentions.
  auto value = [&](const std::vector<uint8_t>& trailer, size_t parts) {
    std::vector<uint8_t> v = picture;
    v.insert(v.end(), storage.begin(), storage.end());
    v.resize(parts, 0x55);
    v.insert(v.end(), trailer.begin(), trailer.end());
    return v;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int16_t answer;
  };
  // A value that is too short, lacks the magic or records no storage is empty; one that has both
  // but breaks another rule is damaged. Several rows add up on purpose, so that only one rule can
  // reject them: 2 + 4 + 12 = 18 with a block that is not 16 bytes. In the wrapping row 2 +
  // 0xFFFFFFFF + 5 is 0x100000006, which 32-bit arithmetic would cut to 6, exactly the bytes
  // present.
  const Case cases[] = {
      {"30 bytes: a trailer and nothing else", OleTestTrailer(0, 0, 0, 0, 1), kOleValueEmpty},
      {"fewer than 30 bytes", std::vector<uint8_t>(29, 0), kOleValueEmpty},
      {"nothing", {}, kOleValueEmpty},
      {"no magic", value(OleTestTrailer(2, 4, 0, 0, 1, 0x4F4C457F), 6), kOleValueEmpty},
      {"no storage", value(OleTestTrailer(6, 0, 0, 0, 1), 6), kOleValueEmpty},
      {"storage past the trailer", value(OleTestTrailer(2, 40, 0, 0, 1), 6), kOleValueDamaged},
      {"sizes that wrap", value(OleTestTrailer(2, 0xFFFFFFFF, 0, 5, 1), 6), kOleValueDamaged},
      {"picture size past the end", value(OleTestTrailer(0x7FFFFFFF, 4, 0, 0, 1), 6), kOleValueDamaged},
      {"bytes no size accounts for", value(OleTestTrailer(2, 4, 0, 0, 1), 9), kOleValueDamaged},
      {"an icon block of 12 bytes", value(OleTestTrailer(2, 4, 12, 0, 1), 18), kOleValueDamaged},
      {"icon bits without a block", value(OleTestTrailer(2, 4, 0, 3, 1), 9), kOleValueDamaged},
      {"kind 3", value(OleTestTrailer(2, 4, 0, 0, 3), 6), kOleValueDamaged},
      {"kind 0", value(OleTestTrailer(2, 4, 0, 0, 0), 6), kOleValueDamaged},
  };
  const int32_t handles = LiveHandleCount();
  for (const Case& c : cases) {
    OleFieldContents read{};
    read.storage = reinterpret_cast<Handle>(1);  // cleared by every answer
    // The row without bytes may pass a null pointer with length 0, so the length has to be checked
    // before anything is read.
    EXPECT_EQ(OleUnpackFieldValue(c.bytes.data(), int32_t(c.bytes.size()), &read), c.answer) << c.name;
    // The preset 1 is no real handle and is only compared. Null here proves that a refusal writes
    // the field, so a caller cannot free a stale handle afterwards.
    EXPECT_EQ(read.storage, nullptr) << c.name;
    EXPECT_EQ(read.iconBits, nullptr) << c.name;
  }
  EXPECT_EQ(LiveHandleCount(), handles);
  // The same trailer over the right bytes holds the object.
  const std::vector<uint8_t> good = value(OleTestTrailer(2, 4, 0, 0, 1), 6);
  OleFieldContents read;
  // Guards the table above: were the helper's layout wrong, the rows could be refused for that
  // reason alone. Here 2 + 4 matches the 6 bytes before the trailer and the kind is 1.
  ASSERT_EQ(OleUnpackFieldValue(good.data(), int32_t(good.size()), &read), kOleValueHoldsObject);
  EXPECT_EQ(OleTestBytes(read.storage), storage);
  OleFreeFieldContents(&read);
}
