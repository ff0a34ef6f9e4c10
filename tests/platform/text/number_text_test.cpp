/*
 * Checks conversions between numbers and Pascal strings, whose first byte holds the length. The
 * parsers read as far as the text makes sense and ignore the rest.
 */
#include "platform/text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(NumberText, StringToNumberReadsSignAndDigits) {
  struct Case {
    std::string text;
    int32_t want;
  } cases[] = {
      {"", 0},           {"42", 42},    {"-17", -17},   {"+8", 8},
      {"12ab3", 12},     {"x5", 0},     {"-", 0},       {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},       {"4294967297", 1},  // wraps in 32 bits
  };
  for (const Case& c : cases) {
    unsigned char text[256];
    text[0] = uint8_t(c.text.size());
    c.text.copy(reinterpret_cast<char*>(text + 1), c.text.size());
    // A value no case expects, so a call that stores nothing fails even where 0 is wanted.
    int32_t value = -99;
    StringToNumber(text, &value);
    EXPECT_EQ(value, c.want) << '"' << c.text << '"';
  }
}

namespace {
// The length must fit in one byte, so s may hold at most 255 characters.
std::string P(const std::string& s) { return std::string(1, char(s.size())) + s; }
// The result points into s and is valid only while s lives, so callers keep the string in a
// variable.
ConstStringPtr U(const std::string& s) { return reinterpret_cast<ConstStringPtr>(s.data()); }
}  // namespace

TEST(NumberText, NumberToStringWritesSignedDecimal) {
  for (int32_t v : {0, 7, -42, INT32_MAX, INT32_MIN}) {
    unsigned char text[16];
    NumberToString(v, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), std::to_string(v));
  }
}

TEST(NumberText, DecimalRecordReadsTheNumberAtTheFront) {
  struct Case {
    std::string text;
    int16_t length;
    double value;
  } cases[] = {
      {"", 0, 0},           {"abc", 0, 0},        {".", 0, 0},           {"-", 0, 0},
      {"--5", 0, 0},        {"-5", 2, -5},        {"1.2345", 6, 1.2345}, {".5", 2, 0.5},
      {"5.", 2, 5},         {"1e3", 3, 1000},     {"1E-2x", 4, 0.01},    {"2e", 1, 2},
      {"2e+", 1, 2},        {"5-3", 1, 5},        {"1.2.3", 3, 1.2},     {"007", 3, 7},
      {"1e99999", 7, HUGE_VAL},
  };
  for (const Case& c : cases) {
    const std::string text = P(c.text);
    // The result is the number of characters used: "2e" gives 1, since an exponent without digits
    // is not taken. The record may be null.
    EXPECT_EQ(TextToDecimalRecord(U(text), nullptr), c.length) << c.text;
    EXPECT_EQ(double(TextToExtended(U(text))), c.value) << c.text;
  }
  DecimalRecord d{};
  const std::string long_digits = P("-123456789012345678901234.5");
  // Sign, 24 digits, point and one more digit make 27 characters, though only 20 digits are kept.
  EXPECT_EQ(TextToDecimalRecord(U(long_digits), &d), 27);
  EXPECT_EQ(d.negative, 1);
  EXPECT_EQ(d.digits[0], 20);
  EXPECT_EQ(d.exponent, 4);  // four digits beyond the twentieth, before the point
}
