// Decimal numbers in length-prefixed text, the way the script calls read and
// write them: whole numbers, and decimal reals read from the start of a text.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Reads an optional '+' or '-' and the decimal digits that follow; reading
// stops at the first other character. Wraps around in 32 bits on overflow, as
// the layer always has; an empty text or one without digits gives 0.
void StringToNumber(ConstStringPtr text, int32_t* value);
// The decimal text of the value, "-" in front when negative (at most 11
// characters; the destination holds 12 bytes or more).
void NumberToString(int32_t value, StringPtr destination);

// A decimal real read from the front of a text: an optional sign, digits with
// an optional "." among or before them (one digit at least), and an optional
// exponent ("e" or "E", an optional sign, digits). An exponent marker without
// digits is not part of the number.
struct DecimalRecord {
  int8_t negative;
  int16_t exponent;    // power of ten applied to the digits
  uint8_t digits[21];  // length-prefixed significant digits, at most 20 kept
};
// Answers how many characters from the first make up the number (0 when the
// text does not start with one) and describes the number in *record (when not
// null); digits beyond the twentieth only move the exponent.
int16_t TextToDecimalRecord(ConstStringPtr text, DecimalRecord* record);
// The number at the front of the text in the x87 extended precision, rounded
// to nearest; 0 when the text does not start with one. Beyond the range it is
// an infinity, below it 0.
long double TextToExtended(ConstStringPtr text);  // x87 80-bit extended on x86-64
