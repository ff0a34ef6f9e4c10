// Comparing reals with the comparison precision (RealPrecision,
// text_settings.h), and the small numeric helpers of the language: larger and
// smaller values, the platform's tests for finite and NaN values, and the
// markers of a missing 16- or 32-bit number.
#pragma once

#include <cstdint>

// |b - a| <= RealPrecision.
bool RealEqual(const double* a, const double* b);
// b - a > RealPrecision, and a - b > RealPrecision.
bool RealLessByPrecision(const double* a, const double* b);
bool RealGreaterByPrecision(const double* a, const double* b);
// Exact; false when either is not a number.
bool RealLessOrEqual(const double* a, const double* b);
bool RealGreaterOrEqual(const double* a, const double* b);
// When one of the two is not a number the other is answered.
double RealMax(const double* a, const double* b);
double RealMin(const double* a, const double* b);
bool RealIsFinite(const double* value);
bool RealIsNaN(const double* value);

// 32767 and 2147483647 mark a missing number.
bool IsMaxShort(int16_t value);
bool IsMaxLong(int32_t value);
int16_t MaxShort(int16_t a, int16_t b);
int16_t MinShort(int16_t a, int16_t b);
int32_t MaxLong(int32_t a, int32_t b);
int32_t MinLong(int32_t a, int32_t b);
