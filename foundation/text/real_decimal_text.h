// A real as decimal text, in one of two styles:
//   floating: digits significant digits in exponent form, "-1.2345e+2"
//             (digits brought into 1..19);
//   fixed:    digits places after the point, "-123.45" (digits below 0 count
//             as 0). A fixed text that would pass 80 characters is given in
//             floating form with 19 digits instead.
// Infinities give "INF" and "-INF", NaNs "NAN". The text never passes 80
// characters, so an 81-byte destination always holds it; the point is always
// "." whatever the locale.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kFloatingDecimal = 0;
constexpr int16_t kFixedDecimal = 1;

struct DecimalForm {
  int16_t style;   // kFloatingDecimal or kFixedDecimal
  int16_t digits;
};

void RealToDecimalText(DecimalForm form, const double* value, StringPtr destination);
