#include "platform/text/number_text.h"

#include <gtest/gtest.h>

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
    int32_t value = -99;
    StringToNumber(text, &value);
    EXPECT_EQ(value, c.want) << '"' << c.text << '"';
  }
}
