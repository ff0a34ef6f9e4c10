#include "engine/storage/page_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/storage/crc32c.h"
#include "engine/storage/data_root.h"
#include "engine/storage/storage_errors.h"
#include "platform/base/endian.h"

using namespace storage;

namespace {

TEST(Crc32cTest, KnownValueAndChaining) {
  EXPECT_EQ(Crc32c("123456789", 9, 0), 0xE3069283u);
  EXPECT_EQ(Crc32c("6789", 4, Crc32c("12345", 5, 0)), 0xE3069283u);
  // 32-byte blocks: zeros, ones, and the bytes 0..31 (eight bytes at a time,
  // and split at an odd place).
  uint8_t zeros[32] = {}, ones[32], rising[32];
  for (int i = 0; i < 32; ++i) ones[i] = 0xFF, rising[i] = uint8_t(i);
  EXPECT_EQ(Crc32c(zeros, 32, 0), 0x8A9136AAu);
  EXPECT_EQ(Crc32c(ones, 32, 0), 0x62A8AB43u);
  EXPECT_EQ(Crc32c(rising, 32, 0), 0x46DD794Eu);
  EXPECT_EQ(Crc32c(rising + 13, 19, Crc32c(rising, 13, 0)), 0x46DD794Eu);
}

// Long blocks are checksummed in three interleaved lanes, joined at the end:
// the same value as the block taken in short pieces, at and around a
// page's size and over several blocks of lanes.
TEST(Crc32cTest, LongBlocksAgreeWithShortPieces) {
  std::vector<uint8_t> bytes(20000);
  uint32_t x = 12345;
  for (uint8_t& b : bytes) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
  for (int32_t n : {8183, 8184, 8188, 8192, 16368, 16375, 20000}) {
    uint32_t pieces = 0;
    for (int32_t at = 0; at < n; at += 1000) pieces = Crc32c(bytes.data() + at, std::min(1000, n - at), pieces);
    EXPECT_EQ(Crc32c(bytes.data(), n, 0), pieces) << n;
    EXPECT_EQ(Crc32c(bytes.data(), n, 0x1234), Crc32c(bytes.data() + 7, n - 7, Crc32c(bytes.data(), 7, 0x1234))) << n;
  }
}

TEST(PageFormatTest, CheckPageCatchesEachKindOfFault) {
  constexpr PageAddress kAt = 0x12340;
  constexpr uint32_t kId = 0xCAFEF00D;
  std::vector<uint8_t> good(kPageSize, 0x5A);
  StampPageHeader(good.data(), kPageRecord, kAt, kId);
  SealPage(good.data());
  ASSERT_EQ(CheckPage(good.data(), kPageRecord, kAt, kId), 0);
  EXPECT_EQ(CheckPage(good.data(), kPageAny, kAt, kId), 0);

  struct Case {
    const char* name;
    void (*damage)(uint8_t*);
    PageKind kind;
    PageAddress address;
    uint32_t identity;
    OSErr expected;
  } cases[] = {
      {"payload bit", [](uint8_t* p) { p[5000] ^= 1; }, kPageRecord, kAt, kId, kErrDamaged},
      {"zeroed page", [](uint8_t* p) { std::memset(p, 0, kPageSize); }, kPageRecord, kAt, kId, kErrDamaged},
      {"moved page", [](uint8_t*) {}, kPageRecord, kAt + kPageSize, kId, kErrDamaged},
      {"other database", [](uint8_t*) {}, kPageRecord, kAt, kId + 1, kErrForeign},
      {"other kind", [](uint8_t*) {}, kPageIndexNode, kAt, kId, kErrWrongKind},
      {"unknown kind resealed", [](uint8_t* p) { p[6] = 77; SealPage(p); }, kPageAny, kAt, kId, kErrDamaged},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> page = good;
    c.damage(page.data());
    EXPECT_EQ(CheckPage(page.data(), c.kind, c.address, c.identity), c.expected) << c.name;
  }
}

TEST(DataRootTest, RoundTripAndRefusals) {
  DataRoot root{kStorageVersion, uint32_t(kPageSize), 0x10040, 0x1122334455667788ull, 3};
  uint8_t bytes[kRootResourceSize];
  EncodeDataRoot(root, bytes);
  EXPECT_EQ(LoadLE32(bytes), 0x52445A51u);
  EXPECT_EQ(LoadLE64(bytes + 16), 0x1122334455667788ull);
  DataRoot back{};
  ASSERT_EQ(DecodeDataRoot(bytes, kRootResourceSize, &back), 0);
  EXPECT_EQ(back.headAddress, root.headAddress);
  EXPECT_EQ(back.identity, root.identity);
  EXPECT_EQ(back.segment, 3);

  EXPECT_EQ(DecodeDataRoot(bytes, kRootResourceSize - 1, &back), kErrDamaged);
  for (int at : {0, 5, 9, 17, 29}) {
    uint8_t damaged[kRootResourceSize];
    std::memcpy(damaged, bytes, sizeof damaged);
    damaged[at] ^= 0x10;
    EXPECT_EQ(DecodeDataRoot(damaged, kRootResourceSize, &back), kErrDamaged) << at;
  }
  root.pageSize = 4096;  // sound checksum, size this engine does not read
  EncodeDataRoot(root, bytes);
  EXPECT_EQ(DecodeDataRoot(bytes, kRootResourceSize, &back), kErrDamaged);
}

}  // namespace
