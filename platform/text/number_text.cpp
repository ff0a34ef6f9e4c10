/*
 * Reads and writes decimal numbers in text whose first byte is its length. TextToDecimalRecord is
 * the one scanner for reals; TextToExtended uses it to find where the number ends and leaves the
 * value to strtold.
 */
#include "platform/text/number_text.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

void StringToNumber(ConstStringPtr text, int32_t* value) {
  int32_t length = text[0];
  int32_t i = 1;
  bool negative = false;
  if (i <= length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Unsigned, so that overflow wraps in a defined way: "4294967295" gives -1.
  uint32_t n = 0;
  for (; i <= length && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + uint32_t(text[i] - '0');
  *value = int32_t(negative ? 0u - n : n);
}

void NumberToString(int32_t value, StringPtr destination) {
  char* text = reinterpret_cast<char*>(destination + 1);
  // Eleven characters hold the longest value, "-2147483648"; to_chars adds no terminator.
  const std::to_chars_result r = std::to_chars(text, text + 11, value);
  destination[0] = uint8_t(r.ptr - text);
}

namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

int16_t TextToDecimalRecord(ConstStringPtr text, DecimalRecord* record) {
  const int n = text[0];
  const uint8_t* s = text + 1;
  DecimalRecord d{};
  int i = 0;
  if (i < n && (s[i] == '-' || s[i] == '+')) d.negative = s[i++] == '-';
  int digitsSeen = 0;
  int exponent = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (s[i] == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(s[i])) break;
    ++digitsSeen;
    if (d.digits[0] == 0 && s[i] == '0') {  // leading zeros carry no digit
      // "0.05" counts -1 for the zero after the point and -1 for the 5: digits "5", exponent -2.
      if (point) --exponent;
      continue;
    }
    if (d.digits[0] < 20) {
      d.digits[++d.digits[0]] = s[i];
      if (point) --exponent;
    } else if (!point) {
      // A dropped digit before the point still multiplies the number by ten; one after it changes
      // nothing.
      ++exponent;
    }
  }
  if (digitsSeen == 0) return 0;
  int end = i;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    int j = i + 1;
    bool minus = false;
    if (j < n && (s[j] == '-' || s[j] == '+')) minus = s[j++] == '-';
    if (j < n && IsDigit(s[j])) {
      int value = 0;
      // The value stops growing once it reaches 100000, so a long exponent cannot overflow.
      for (; j < n && IsDigit(s[j]); ++j) value = value < 100000 ? value * 10 + (s[j] - '0') : value;
      exponent += minus ? -value : value;
      end = j;
    }
  }
  if (d.digits[0] == 0) {
    d.digits[0] = 1;
    d.digits[1] = '0';
    exponent = 0;
  }
  d.exponent = int16_t(exponent < -32000 ? -32000 : exponent > 32000 ? 32000 : exponent);
  if (record != nullptr) *record = d;
  return int16_t(end);
}

long double TextToExtended(ConstStringPtr text) {
  const int16_t length = TextToDecimalRecord(text, nullptr);
  if (length == 0) return 0;
  char buffer[256];
  // Copies just the scanned part, so strtold cannot read more: "0x10" is cut to "0".
  std::memcpy(buffer, text + 1, length);
  buffer[length] = 0;
  return std::strtold(buffer, nullptr);
}
