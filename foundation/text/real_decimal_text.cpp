/*
 * Writes a real as a length-prefixed string, formatting with std::to_chars, which ignores the
 * locale. NaNs and infinities are settled first, so both formatting helpers see finite values
 * only. Fixed form falls back on the floating one when its text is too long.
 */
#include "foundation/text/real_decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int kLongestText = 80;

// Exponent form with the exponent's leading zeros dropped ("e+05" -> "e+5").
int FloatingText(double value, int digits, char* out) {
  char text[64];
  // The precision counts places after the point, and one digit stands before it.
  const int precision = std::clamp(digits, 1, 19) - 1;
  const std::to_chars_result r =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision);
  char* mark = std::find(text, r.ptr, 'e');
  // Steps over the "e" and the exponent's sign. The loop below stops at the last digit, so "e+00"
  // becomes "e+0".
  char* firstDigit = std::min(mark + 2, r.ptr);
  char* digit = firstDigit;
  while (digit + 1 < r.ptr && *digit == '0') ++digit;
  const int head = int(firstDigit - text);
  std::memcpy(out, text, head);
  std::memcpy(out + head, digit, r.ptr - digit);
  return head + int(r.ptr - digit);
}

int FixedText(double value, int digits, char* out) {
  char text[400];  // 309 integral digits, a sign, a point and 80 places fit
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                               std::clamp(digits, 0, kLongestText));
  const int length = int(r.ptr - text);
  // 1e100 with 0 places takes 101 characters and so goes to the floating form.
  if (r.ec != std::errc() || length > kLongestText) return FloatingText(value, 19, out);
  std::memcpy(out, text, length);
  return length;
}

}  // namespace

void RealToDecimalText(DecimalForm form, const double* value, StringPtr destination) {
  char* out = reinterpret_cast<char*>(destination + 1);
  const double x = *value;
  int length;
  if (std::isnan(x)) {
    length = 3;
    std::memcpy(out, "NAN", 3);
  } else if (std::isinf(x)) {
    const char* text = x < 0 ? "-INF" : "INF";
    length = int(std::strlen(text));
    std::memcpy(out, text, length);
  } else if (form.style == kFixedDecimal) {
    length = FixedText(x, form.digits, out);
  } else {
    // Any style other than kFixedDecimal ends up here.
    length = FloatingText(x, form.digits, out);
  }
  destination[0] = uint8_t(length);
}
