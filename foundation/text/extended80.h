// The 80-bit extended real as it is stored and exchanged: 10 bytes, big-endian.
//
// Byte 0 holds the sign (bit 7) and the high bits of the 15-bit exponent
// (bias 16383), byte 1 its low bits, bytes 2..9 the 64-bit significand with
// its explicit integer bit, most significant byte first. The language's reals
// are doubles in memory and take this form in records, saved queries, streams
// and real arrays. The conversions are done in software, bit for bit as the
// x87 unit loads and stores: exact in one direction, rounded to nearest even
// in the other.
#pragma once

#include <cstdint>

struct Extended80 {
  uint8_t bytes[10];
};

// Rounds to the nearest double (ties to even): beyond the double range gives
// an infinity of the same sign, below it a denormal or a signed zero. NaNs stay
// NaNs (quieted, payload kept as far as it fits) and infinities stay. Encodings
// the x87 unit refuses (integer bit clear with a non-zero exponent) give its
// default NaN. source and destination may share bytes.
void Extended80ToDouble(const Extended80* source, double* destination);

// Exact for every double, denormals, infinities and NaN payloads included.
// source and destination may share bytes.
void DoubleToExtended80(const double* source, Extended80* destination);
