/*
 * Packs index entries into byte buffers and unpacks them again, checking the size, the byte order
 * and the values that come back. A descriptor picks the key width and the record width, and the
 * layout table drives one round-trip test over its six combinations. Pack and unpack take the
 * address of a byte pointer and move it on by the entry size, so successive calls lay entries side
 * by side in a page.
 */
#include "engine/indexes/index_entry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Layout {
  const char* name;
  IndexDescriptor descriptor;
  int32_t size;
};

// The size is key bytes plus record bytes. Kind 1 has a 4-byte key, kind 2 a 2-byte key, and kinds
// 0 and 7 have none; a second member of 1 shortens the record from 4 bytes to 3. So {2, 1} takes 2
// + 3 = 5.
const Layout kLayouts[] = {
    {"key32_rec4", {1, 0}, 8}, {"key32_rec3", {1, 1}, 7}, {"key16_rec4", {2, 0}, 6},
    {"key16_rec3", {2, 1}, 5}, {"nokey_rec4", {0, 0}, 4}, {"nokey_rec3", {7, 1}, 3},
};

// The values stop at 0xFFFFFF, the largest a 3-byte record can hold, because the same list runs
// through the short layouts too.
const int32_t kRecordNumbers[] = {0, 1, 255, 256, 65535, 65536, 0x123456, 0xFFFFFF};
const int32_t kKeys32[] = {0, 1, -1, 32767, -32768, 0x7FFFFFFF, INT32_MIN, 0x01020304};
const int32_t kKeys16[] = {0, 1, -1, 32767, -32768, 0x1234};

class IndexEntryLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(IndexEntryLayouts, RoundTripsAndAdvancesByTheEntrySize) {
  const Layout& layout = GetParam();
  const int32_t keyKind = layout.descriptor.keyKind;
  std::vector<int32_t> keys = keyKind == 1 ? std::vector<int32_t>(std::begin(kKeys32), std::end(kKeys32))
                              : keyKind == 2 ? std::vector<int32_t>(std::begin(kKeys16), std::end(kKeys16))
                                             : std::vector<int32_t>{12345};
  EXPECT_EQ(IndexEntrySize(layout.descriptor), layout.size);
  for (int32_t key : keys) {
    for (int32_t record : kRecordNumbers) {
      uint8_t buffer[kMaxIndexEntryBytes + 1];
      std::memset(buffer, 0xEE, sizeof buffer);
      uint8_t* w = buffer;
      PackIndexEntry(&w, layout.descriptor, IndexEntry{key, record});
      ASSERT_EQ(w - buffer, layout.size);
      EXPECT_EQ(buffer[layout.size], 0xEE) << "wrote past the entry";
      const uint8_t* r = buffer;
      // 99 is in neither value list, so a member that unpacking leaves alone shows up. A layout
      // without a key must set the key to -1, although 12345 was packed.
      IndexEntry out{99, 99};
      UnpackIndexEntry(&r, layout.descriptor, &out);
      EXPECT_EQ(r - buffer, layout.size);
      EXPECT_EQ(out.record, record);
      EXPECT_EQ(out.key, keyKind == 1 || keyKind == 2 ? key : -1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, IndexEntryLayouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IndexEntry, BytesAreInMachineOrderKeyFirst) {
  uint8_t buffer[8];
  uint8_t* w = buffer;
  PackIndexEntry(&w, IndexDescriptor{1, 1}, IndexEntry{0x0A0B0C0D, 0x00112233});
  // Low byte first. The record's top byte, 0x00, is not stored, which makes 4 + 3 = 7 bytes.
  const uint8_t expected[] = {0x0D, 0x0C, 0x0B, 0x0A, 0x33, 0x22, 0x11};
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);
}

TEST(IndexEntry, ThreeByteRecordsDropTheHighByte) {
  uint8_t buffer[8];
  uint8_t* w = buffer;
  PackIndexEntry(&w, IndexDescriptor{0, 1}, IndexEntry{0, 0x7F000005});
  const uint8_t* r = buffer;
  IndexEntry out{};
  UnpackIndexEntry(&r, IndexDescriptor{0, 1}, &out);
  EXPECT_EQ(out.record, 5);
}

TEST(IndexEntry, EntriesFollowEachOtherInAPage) {
  const IndexDescriptor d{2, 1};
  uint8_t page[3 * 5];
  uint8_t* w = page;
  // The keys are 0, -1 and -2, so the 2-byte form has to bring the sign back.
  for (int32_t i = 0; i < 3; ++i) PackIndexEntry(&w, d, IndexEntry{-i, 1000 + i});
  const uint8_t* r = page;
  for (int32_t i = 0; i < 3; ++i) {
    IndexEntry e{};
    UnpackIndexEntry(&r, d, &e);
    EXPECT_EQ(e.key, -i);
    EXPECT_EQ(e.record, 1000 + i);
  }
  EXPECT_EQ(r, page + sizeof page);
}

}  // namespace
