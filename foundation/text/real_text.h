// Numbers as text: reals written for people and read back, whole numbers in
// decimal and hexadecimal, and four-character codes.
//
// A real's text carries the real itself: RealToText puts the 8 bytes of the
// double (machine order) right behind the text's last character, where the
// display formats read the exact value. Its destination therefore holds
// 81 + 8 bytes. The decimal separator is the system's (text_settings.h)
// unless the use-period flag asks for ".".
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Bytes a RealToText destination needs: 81 for the text, 8 for the value.
constexpr int32_t kRealTextBytes = 89;

// NaN gives the empty text with nothing behind it. Exponents beyond +-15 give
// the floating form with 6 digits ("1.00000e+20"); other values are written
// out and cleaned of the noise of their 19th digits (0.1 gives "0.1").
void RealToText(const double* value, StringPtr destination, uint8_t usePeriod);
// Keeps only digits, "-", "E", "e" and the separator, reads the first valid
// number from there; the result is always a number (0 for nothing readable).
void TextToReal(ConstStringPtr text, double* destination, uint8_t usePeriod);

// Each digit of the first 80 characters accumulates (wrapping in 32 bits),
// each "-" anywhere reverses the sign, anything else is skipped.
int32_t PStrToLong(ConstStringPtr text);
// Decimal text of a signed 32-bit value (12-byte destination at least).
void LongToPStr(int32_t value, StringPtr destination);
void PStrFromLong(StringPtr destination, int32_t value);

// Upper-case hexadecimal digits without leading zeros (at least one); padded:
// "0x" and 4 digits for values up to 0xFFFF, else 8.
void LongToHexPStr(uint32_t value, StringPtr destination, bool padded);
// Each hexadecimal digit (either case) adds value * 16 + digit; every other
// character is skipped.
uint32_t HexPStrToLong(ConstStringPtr text);

// The bytes of the value from its most significant non-zero byte down (for a
// four-character code, its characters); 0 gives the empty text. 6-byte
// destination.
void FourCharCodeToPStr(StringPtr destination, uint32_t value);
