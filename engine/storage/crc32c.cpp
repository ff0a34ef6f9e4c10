#include "engine/storage/crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();

uint32_t TableCrc(const uint8_t* p, int32_t n, uint32_t c) {
  for (int32_t i = 0; i < n; ++i) c = kTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c;
}

#if defined(__x86_64__)
// Every page is checksummed when sealed, journalled and read back: the
// processor's own CRC-32C instruction, eight bytes at a time, keeps that off
// the profile.
__attribute__((target("sse4.2"))) uint32_t HardwareCrc(const uint8_t* p, int32_t n, uint32_t c) {
  uint64_t wide = c;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    wide = _mm_crc32_u64(wide, word);
  }
  c = uint32_t(wide);
  for (; n > 0; ++p, --n) c = _mm_crc32_u8(c, *p);
  return c;
}

bool HasHardwareCrc() {
  static const bool has = __builtin_cpu_supports("sse4.2");
  return has;
}
#endif

}  // namespace

uint32_t Crc32c(const void* data, int32_t byteCount, uint32_t seed) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (byteCount < 0) byteCount = 0;
#if defined(__x86_64__)
  if (HasHardwareCrc()) return ~HardwareCrc(p, byteCount, ~seed);
#endif
  return ~TableCrc(p, byteCount, ~seed);
}
