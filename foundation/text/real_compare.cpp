/*
 * Compares reals passed by address, some within RealPrecision and some exactly, and picks the
 * larger or smaller of two numbers. For finite values and a precision of zero or more, exactly one
 * of equal, less and greater by precision holds.
 */
#include "foundation/text/real_compare.h"

#include <cmath>

#include "foundation/text/text_settings.h"

bool RealEqual(const double* a, const double* b) { return std::fabs(*b - *a) <= RealPrecision; }

bool RealLessByPrecision(const double* a, const double* b) { return *b - *a > RealPrecision; }

bool RealGreaterByPrecision(const double* a, const double* b) { return *a - *b > RealPrecision; }

bool RealLessOrEqual(const double* a, const double* b) { return *a <= *b; }

bool RealGreaterOrEqual(const double* a, const double* b) { return *a >= *b; }

double RealMax(const double* a, const double* b) {
  if (std::isnan(*a)) return *b;
  // Without this test a NaN in b would be answered, since comparisons with NaN are false.
  if (std::isnan(*b)) return *a;
  return *a >= *b ? *a : *b;
}

double RealMin(const double* a, const double* b) {
  if (std::isnan(*a)) return *b;
  if (std::isnan(*b)) return *a;
  return *a <= *b ? *a : *b;
}

bool RealIsFinite(const double* value) { return std::isfinite(*value); }

bool RealIsNaN(const double* value) { return std::isnan(*value); }

bool IsMaxShort(int16_t value) { return value == 32767; }

bool IsMaxLong(int32_t value) { return value == 2147483647; }

int16_t MaxShort(int16_t a, int16_t b) { return a >= b ? a : b; }

int16_t MinShort(int16_t a, int16_t b) { return a <= b ? a : b; }

int32_t MaxLong(int32_t a, int32_t b) { return a >= b ? a : b; }

int32_t MinLong(int32_t a, int32_t b) { return a <= b ? a : b; }
