/*
 * Checks doubles formatted as decimal text, in a floating and a fixed style, first against exact
 * expected texts and then for length alone at extreme digit counts.
 */
#include "foundation/text/real_decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// In the floating style digits counts significant digits, so 6 turns 12345.678 into 1.23457e+4. In
// the fixed style it counts decimals, and -3 acts like 0: 12.7 gives 13. The tie 2.5 goes to the
// even 2.
TEST(RealToDecimalText, FloatingAndFixedStyles) {
  struct Case {
    int16_t style, digits;
    double value;
    const char* expected;
  } cases[] = {
      {kFloatingDecimal, 6, 12345.678, "1.23457e+4"},
      {kFloatingDecimal, 3, -0.00012345, "-1.23e-4"},
      {kFloatingDecimal, 19, 0.1, "1.000000000000000056e-1"},
      {kFloatingDecimal, 19, 0.3, "2.999999999999999889e-1"},
      {kFloatingDecimal, 6, 1e20, "1.00000e+20"},
      {kFloatingDecimal, 6, 0.0, "0.00000e+0"},
      {kFloatingDecimal, 0, 7.0, "7e+0"},           // digits brought up to 1
      {kFloatingDecimal, 40, 1.0, "1.000000000000000000e+0"},  // and down to 19
      {kFloatingDecimal, 6, 1e-300, "1.00000e-300"},
      {kFixedDecimal, 2, 3.14159, "3.14"},
      {kFixedDecimal, 0, 2.5, "2"},
      {kFixedDecimal, -3, 12.7, "13"},
      {kFixedDecimal, 3, -1.5, "-1.500"},
      {kFixedDecimal, 6, 1e300, "1.000000000000000053e+300"},  // too wide for fixed
      {kFixedDecimal, 1, HUGE_VAL, "INF"},
      {kFloatingDecimal, 6, -HUGE_VAL, "-INF"},
      {kFloatingDecimal, 6, std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const Case& c : cases) {
    unsigned char text[81];
    RealToDecimalText({c.style, c.digits}, &c.value, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), c.expected) << c.value;
  }
}

TEST(RealToDecimalText, NeverPasses80Characters) {
  for (int16_t digits : {0, 6, 19, 80, 32767}) {
    // The largest double alone has 309 digits before the point, and 32767 decimals would be far
    // too many for the 81-byte buffer.
    for (double value : {-1.7976931348623157e308, 4.9e-324, 123456789.123}) {
      unsigned char text[81];
      RealToDecimalText({kFixedDecimal, digits}, &value, text);
      EXPECT_LE(text[0], 80) << digits << " " << value;
    }
  }
}
