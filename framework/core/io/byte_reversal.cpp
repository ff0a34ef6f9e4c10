/*
 * Reverses, splits and converts values where they lie in memory. The run functions step through
 * the bytes by a fixed stride and apply the same swap or conversion to each element, so a count of
 * 0 or less touches nothing.
 */
#include "framework/core/io/byte_reversal.h"

#include <cstring>

#include "foundation/text/extended80.h"
#include "platform/base/endian.h"

// Bits 24-31 appear only in the answer: 0x12345678 stores 0x78, 0x56 and 0x34.
int32_t Split24(int32_t value, uint8_t* low, uint8_t* middle, uint8_t* high) {
  *low = uint8_t(value);
  *middle = uint8_t(value >> 8);
  *high = uint8_t(value >> 16);
  return value;
}

void SwapBytes16(void* address) { Swap16InPlace(address); }
void SwapBytes32(void* address) { Swap32InPlace(address); }
void ReverseBytes8(void* address) { Swap64InPlace(address); }

void SwapRun16(void* address, int32_t n) {
  for (int32_t i = 0; i < n; ++i) Swap16InPlace(static_cast<uint8_t*>(address) + 2 * i);
}
void SwapRun32(void* address, int32_t n) {
  for (int32_t i = 0; i < n; ++i) Swap32InPlace(static_cast<uint8_t*>(address) + 4 * i);
}
void ReverseRun8(void* address, int32_t n) {
  for (int32_t i = 0; i < n; ++i) Swap64InPlace(static_cast<uint8_t*>(address) + 8 * i);
}

void RealToExtendedBE(const double* real, uint8_t* extended) {
  Extended80 e;
  DoubleToExtended80(real, &e);
  std::memcpy(extended, e.bytes, sizeof e.bytes);
}

void ExtendedBEToReal(const uint8_t* extended, double* real) {
  Extended80 e;
  std::memcpy(e.bytes, extended, sizeof e.bytes);
  Extended80ToDouble(&e, real);
}

void RealsToExtendedBE(const double* reals, uint8_t* extendeds, int32_t n) {
  // Packed elements of 10 bytes, with no padding between them: element 2 starts at byte 20.
  for (int32_t i = 0; i < n; ++i) RealToExtendedBE(reals + i, extendeds + 10 * i);
}

void ExtendedBEToReals(const uint8_t* extendeds, double* reals, int32_t n) {
  for (int32_t i = 0; i < n; ++i) ExtendedBEToReal(extendeds + 10 * i, reals + i);
}

double FixedToReal(int32_t value) {
  // The cast to unsigned keeps the shift from spreading a sign: 0x00018000 gives 32768 / 65535 +
  // 1, a little over 1.5, and -1 gives 1 + 65535 = 65536.
  return double(uint32_t(value) & 0xFFFF) / 65535.0 + double(uint32_t(value) >> 16);
}
