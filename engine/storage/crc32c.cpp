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
__attribute__((target("sse4.2"))) uint32_t SerialCrc(const uint8_t* p, int32_t n, uint32_t c) {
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

// The instruction takes three cycles but starts one every cycle: three
// independent streams over thirds of a block keep it busy. A page's checked
// bytes (8188) hold one block of three lanes.
constexpr int32_t kLaneBytes = 2728;
static_assert(kLaneBytes % 8 == 0);

// The register after `kLaneBytes` zero bytes, as a linear map of the register
// before them (raw CRC: no inversions), one table per byte of the register.
struct LaneShift {
  uint32_t table[4][256];
  LaneShift() {
    static const uint8_t zeros[kLaneBytes] = {};
    uint32_t basis[32];
    for (int b = 0; b < 32; ++b) basis[b] = SerialCrc(zeros, kLaneBytes, 1u << b);
    for (int k = 0; k < 4; ++k)
      for (uint32_t v = 0; v < 256; ++v) {
        uint32_t out = 0;
        for (int b = 0; b < 8; ++b)
          if (v & (1u << b)) out ^= basis[8 * k + b];
        table[k][v] = out;
      }
  }
  uint32_t operator()(uint32_t c) const {
    return table[0][c & 0xFF] ^ table[1][(c >> 8) & 0xFF] ^ table[2][(c >> 16) & 0xFF] ^ table[3][c >> 24];
  }
};

__attribute__((target("sse4.2"))) uint32_t HardwareCrc(const uint8_t* p, int32_t n, uint32_t c) {
  static const LaneShift shift;
  for (; n >= 3 * kLaneBytes; p += 3 * kLaneBytes, n -= 3 * kLaneBytes) {
    uint64_t a = c, b = 0, d = 0;
    for (int32_t i = 0; i < kLaneBytes; i += 8) {
      uint64_t wa, wb, wd;
      std::memcpy(&wa, p + i, 8);
      std::memcpy(&wb, p + kLaneBytes + i, 8);
      std::memcpy(&wd, p + 2 * kLaneBytes + i, 8);
      a = _mm_crc32_u64(a, wa);
      b = _mm_crc32_u64(b, wb);
      d = _mm_crc32_u64(d, wd);
    }
    // crc(A B D) = shift(shift(crc(A)) ^ crc(B)) ^ crc(D), the lanes' own
    // registers started at 0.
    c = shift(shift(uint32_t(a)) ^ uint32_t(b)) ^ uint32_t(d);
  }
  return SerialCrc(p, n, c);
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
