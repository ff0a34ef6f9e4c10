// The language's real arithmetic beyond + - * /: rounding to a 32-bit integer
// in a selectable direction, and the transcendental functions of the math
// commands, computed in the x87 extended precision. Callers store the
// extended results as doubles.
//
// The rounding direction is one setting for the whole program, to nearest at
// start; only the rounding to integral values here obeys it (the machine's own
// floating-point environment is never changed).
#pragma once

#include <cstdint>

// The x87 80-bit extended type: long double on x86-64 (g++ and clang alike).
using ExtendedReal = long double;

// Rounding directions.
constexpr int16_t kRoundToNearest = 0;  // ties to even
constexpr int16_t kRoundUpward = 1;
constexpr int16_t kRoundDownward = 2;
constexpr int16_t kRoundTowardZero = 3;

// Callers set kRoundDownward just before taking an integral part and put back
// kRoundToNearest. Other values are ignored.
void SetRealRounding(int16_t direction);

// Rounds *value to an integral value in the current direction and answers it
// as a 32-bit integer; NaNs and values outside the 32-bit range answer
// -2147483648.
int32_t RealToLong(const double* value);

// *value rounded to an integral value in the current direction, as a real
// (infinities and NaNs as they are).
double RoundToIntegral(double x);

// ln x as ln 2 × log2 x: a negative x gives a NaN, 0 gives minus infinity.
ExtendedReal RealLn(const double* x);
// e^x as 2^(x log2 e): the integral part of the exponent (rounded in the
// current direction) by scaling, the fraction f by 2^f - 1, plus 1.
ExtendedReal RealExp(const double* x);
// Angles in radians; an operand of magnitude 2^63 or more comes back
// unchanged, as the processor gives it.
ExtendedReal RealSin(const double* x);
ExtendedReal RealCos(const double* x);
ExtendedReal RealTan(const double* x);
// The arc tangent as the two-argument arc tangent of (x, 1).
ExtendedReal RealArcTan(const double* x);
ExtendedReal RealPower(const double* base, const double* exponent);
