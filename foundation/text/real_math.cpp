#include "foundation/text/real_math.h"

#include <cmath>

namespace {

int16_t gRoundingDirection = kRoundToNearest;

constexpr ExtendedReal kLn2 = 0.693147180559945309417232121458176568L;
constexpr ExtendedReal kLog2E = 1.442695040888963407359924681001892137L;

ExtendedReal RoundExtendedToIntegral(ExtendedReal x) {
  switch (gRoundingDirection) {
    case kRoundUpward:
      return std::ceil(x);
    case kRoundDownward:
      return std::floor(x);
    case kRoundTowardZero:
      return std::trunc(x);
    default: {
      // Ties to even, without touching the machine's rounding mode.
      const ExtendedReal r = std::round(x);
      return std::fabs(r - x) == 0.5L ? 2 * std::round(x / 2) : r;
    }
  }
}

}  // namespace

void SetRealRounding(int16_t direction) {
  if (direction >= kRoundToNearest && direction <= kRoundTowardZero) gRoundingDirection = direction;
}

int32_t RealToLong(const double* value) {
  const ExtendedReal r = RoundExtendedToIntegral(*value);
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) return INT32_MIN;
  return int32_t(r);
}

ExtendedReal RealLn(const double* x) { return kLn2 * std::log2(ExtendedReal(*x)); }

ExtendedReal RealExp(const double* x) {
  const ExtendedReal t = *x * kLog2E;
  if (!std::isfinite(t)) return std::exp2(t);
  const ExtendedReal whole = RoundExtendedToIntegral(t);
  const ExtendedReal fraction = t - whole;
  // Past ±20000 the result is 0 or infinite either way; the clamp keeps the
  // scale within an int.
  const int scale = int(std::fmax(-20000.0L, std::fmin(20000.0L, whole)));
  return std::scalbn(std::expm1(fraction * kLn2) + 1, scale);
}

double RoundToIntegral(double x) { return double(RoundExtendedToIntegral(x)); }

// The x87 unit's fsin, fcos and fptan leave an operand of 2^63 or more
// unchanged; reals beyond it come back as they are.
constexpr ExtendedReal kTrigonometricLimit = 9223372036854775808.0L;

ExtendedReal RealSin(const double* x) {
  if (std::fabs(ExtendedReal(*x)) >= kTrigonometricLimit) return *x;
  return std::sin(ExtendedReal(*x));
}

ExtendedReal RealCos(const double* x) {
  if (std::fabs(ExtendedReal(*x)) >= kTrigonometricLimit) return *x;
  return std::cos(ExtendedReal(*x));
}

ExtendedReal RealTan(const double* x) {
  if (std::fabs(ExtendedReal(*x)) >= kTrigonometricLimit) return *x;
  return std::tan(ExtendedReal(*x));
}

ExtendedReal RealArcTan(const double* x) { return std::atan2(ExtendedReal(*x), ExtendedReal(1)); }

ExtendedReal RealPower(const double* base, const double* exponent) {
  return std::pow(ExtendedReal(*base), ExtendedReal(*exponent));
}
