#include "foundation/text/extended80.h"

#include <bit>

#include "platform/base/endian.h"

namespace {

constexpr uint64_t kIntegerBit = uint64_t(1) << 63;
constexpr uint64_t kDoubleFraction = (uint64_t(1) << 52) - 1;
constexpr uint64_t kDoubleQuietBit = uint64_t(1) << 51;
constexpr uint64_t kDoubleInfinity = uint64_t(0x7FF) << 52;
constexpr uint64_t kDefaultNaN = 0xFFF8000000000000u;  // the x87 "indefinite"
constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;

// Rounds significand / 2^shift to an integer, nearest even (shift >= 1).
uint64_t ShiftRoundEven(uint64_t significand, int shift) {
  if (shift > 64) return 0;  // below half of the last place
  const uint64_t kept = shift == 64 ? 0 : significand >> shift;
  const uint64_t half = uint64_t(1) << (shift - 1);
  const uint64_t rest = significand & (half | (half - 1));
  if (rest > half || (rest == half && (kept & 1))) return kept + 1;
  return kept;
}

uint64_t ExtendedToDoubleBits(bool negative, int exponent, uint64_t significand) {
  const uint64_t sign = negative ? uint64_t(1) << 63 : 0;
  if (exponent != 0 && !(significand & kIntegerBit)) return kDefaultNaN;
  if (exponent == 0x7FFF) {
    if ((significand << 1) == 0) return sign | kDoubleInfinity;
    return sign | kDoubleInfinity | kDoubleQuietBit | ((significand >> 11) & kDoubleFraction);
  }
  if (significand == 0) return sign;
  // Extended denormals (exponent 0) count as exponent 1, far below any double.
  const int unbiased = (exponent == 0 ? 1 : exponent) - kExtendedBias;
  if (unbiased > kDoubleBias) return sign | kDoubleInfinity;
  if (unbiased >= 1 - kDoubleBias) {
    uint64_t mantissa = ShiftRoundEven(significand, 11);
    int biased = unbiased + kDoubleBias;
    if (mantissa >> 53) {  // rounding carried into a new binade
      mantissa >>= 1;
      ++biased;
    }
    if (biased > 2 * kDoubleBias) return sign | kDoubleInfinity;
    return sign | (uint64_t(biased) << 52) | (mantissa & kDoubleFraction);
  }
  // A double denormal counts units of 2^-1074; rounding up into the smallest
  // normal gives exactly its bits.
  return sign | ShiftRoundEven(significand, -unbiased - 1011);
}

}  // namespace

void Extended80ToDouble(const Extended80* source, double* destination) {
  const uint16_t head = LoadBE16(source->bytes);
  const uint64_t significand = LoadBE64(source->bytes + 2);
  *destination = std::bit_cast<double>(ExtendedToDoubleBits(head >> 15, head & 0x7FFF, significand));
}

void DoubleToExtended80(const double* source, Extended80* destination) {
  const uint64_t bits = std::bit_cast<uint64_t>(*source);
  const uint16_t sign = uint16_t((bits >> 63) << 15);
  const int exponent = int(bits >> 52) & 0x7FF;
  const uint64_t fraction = bits & kDoubleFraction;
  int outExponent = 0;
  uint64_t significand = 0;
  if (exponent == 0x7FF) {
    outExponent = 0x7FFF;
    significand = kIntegerBit | (fraction << 11);
  } else if (exponent != 0) {
    outExponent = exponent - kDoubleBias + kExtendedBias;
    significand = kIntegerBit | (fraction << 11);
  } else if (fraction != 0) {  // a double denormal becomes a normal extended
    const int shift = std::countl_zero(fraction);
    significand = fraction << shift;
    // fraction × 2^-1074 = significand × 2^(outExponent - bias - 63)
    outExponent = kExtendedBias + 63 - 1074 - shift;
  }
  StoreBE16(destination->bytes, uint16_t(sign | outExponent));
  StoreBE64(destination->bytes + 2, significand);
}
