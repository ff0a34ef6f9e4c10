/*
 * Does fixed-point arithmetic by widening the operands, rounding the magnitude and clamping to 32
 * bits last. Rounding the magnitude and restoring the sign afterwards makes results symmetric
 * about zero.
 */
#include "platform/qd/fixed_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int32_t Saturate(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

// value / 2^shift, rounded to nearest with halves away from zero.
int32_t ShiftRounded(__int128 value, int shift) {
  // Needs a shift of at least 1. A right shift of a negative value would round downwards, hence
  // the separate magnitude.
  __int128 half = __int128(1) << (shift - 1);
  __int128 mag = value < 0 ? -value : value;
  __int128 q = (mag + half) >> shift;
  __int128 r = value < 0 ? -q : q;
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return int32_t(r);
}

// Adding half the divisor rounds: 7 / 2 is (7 + 1) / 2 = 4, and -7 / 2 gives -4. Zero over zero
// gives INT32_MAX.
int32_t DivideRounded(int64_t dividend, int64_t divisor) {
  if (divisor == 0) return dividend < 0 ? INT32_MIN : INT32_MAX;
  bool negative = (dividend < 0) != (divisor < 0);
  uint64_t n = uint64_t(dividend < 0 ? -dividend : dividend);
  uint64_t d = uint64_t(divisor < 0 ? -divisor : divisor);
  uint64_t q = (n + d / 2) / d;
  return Saturate(negative ? -int64_t(q) : int64_t(q));
}

Fract ToFract(double v) {
  return Saturate(std::llround(v * 1073741824.0));
}

}  // namespace

Fixed FixedMultiply(Fixed a, Fixed b) { return ShiftRounded(__int128(a) * b, 16); }

Fixed FixedDivide(Fixed dividend, Fixed divisor) {
  return DivideRounded(int64_t(dividend) * 65536, divisor);
}

Fixed FixedRatio(int16_t numerator, int16_t denominator) {
  return DivideRounded(int64_t(numerator) * 65536, denominator);
}

int32_t FractionMultiply(int32_t a, Fract b) { return ShiftRounded(__int128(a) * b, 30); }

Fract FractionSine(Fixed radians) { return ToFract(std::sin(FixedToDouble(radians))); }

Fract FractionCosine(Fixed radians) { return ToFract(std::cos(FixedToDouble(radians))); }

double FixedToDouble(Fixed value) { return double(value) / 65536.0; }

// -1.5 (-0x18000) gives -2. The largest Fixed rounds to 32768, which the clamp brings to 32767.
int16_t FixedToShortRounded(Fixed value) {
  const int64_t magnitude = (std::abs(int64_t(value)) + 0x8000) >> 16;
  const int64_t whole = value < 0 ? -magnitude : magnitude;
  return int16_t(std::clamp<int64_t>(whole, -32768, 32767));
}
