// Fixed-point arithmetic: Fixed is 16.16, Fract 2.30 (qd_types.h). Products
// and quotients round to nearest with halves away from zero and saturate at
// the type's limits (0x7FFFFFFF, -0x7FFFFFFF - 1) instead of wrapping;
// division by zero gives the limit with the dividend's sign.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"

Fixed FixedMultiply(Fixed a, Fixed b);
Fixed FixedDivide(Fixed dividend, Fixed divisor);
// numerator / denominator as a Fixed.
Fixed FixedRatio(int16_t numerator, int16_t denominator);
// a x b / 2^30: a Fract times anything keeps the other's type.
int32_t FractionMultiply(int32_t a, Fract b);
// Sine and cosine of an angle in radians (Fixed), as Fract.
Fract FractionSine(Fixed radians);
Fract FractionCosine(Fixed radians);
double FixedToDouble(Fixed value);
// The nearest whole number, halves away from zero, kept within 16 bits.
int16_t FixedToShortRounded(Fixed value);
