/*
 * Checks the conversion of doubles to 32-bit integers, the elementary functions and powers,
 * including infinities, NaN and results out of range. The rounding direction set by
 * SetRealRounding stays in force between calls. Tests that change it therefore use the
 * RealRounding fixture, whose TearDown goes back to rounding to nearest.
 */
#include "foundation/text/real_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Puts the default direction back whatever a test does.
class RealRounding : public ::testing::Test {
 protected:
  void TearDown() override { SetRealRounding(kRoundToNearest); }
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// INT32_MIN is also the answer for whatever does not fit, and the range is judged after rounding:
// 2147483647.6 becomes 2147483648, one too many, while -2147483648.4 becomes -2147483648 and fits.
TEST_F(RealRounding, RealToLongUnderTheDefaultDirection) {
  struct Case {
    double value;
    int32_t expected;
  } cases[] = {
      {2.4, 2},           {2.6, 3},           {2.5, 2},  // ties to even
      {3.5, 4},           {-2.5, -2},         {-2.6, -3},
      {0.0, 0},           {2147483647.0, 2147483647},   {-2147483648.4, INT32_MIN},
      {1e12, INT32_MIN},  {-1e12, INT32_MIN}, {2147483647.6, INT32_MIN},  // rounds out of range
      {kNaN, INT32_MIN},  {HUGE_VAL, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(RealToLong(&c.value), c.expected) << c.value;
}

TEST_F(RealRounding, DirectionsApplyToTheIntegralPart) {
  struct Case {
    int16_t direction;
    double value;
    int32_t expected;
  } cases[] = {
      {kRoundUpward, 2.1, 3},    {kRoundUpward, -2.9, -2},   {kRoundDownward, 2.9, 2},
      {kRoundDownward, -2.1, -3}, {kRoundTowardZero, -2.9, -2}, {kRoundTowardZero, 2.9, 2},
      {kRoundToNearest, 2.9, 3},
  };
  for (const Case& c : cases) {
    SetRealRounding(c.direction);
    EXPECT_EQ(RealToLong(&c.value), c.expected) << c.direction << " " << c.value;
  }
  SetRealRounding(kRoundDownward);
  SetRealRounding(9);  // ignored
  const double x = 2.9;
  // Still rounding down: 2.9 gives 2, where a fall back to nearest would give 3.
  EXPECT_EQ(RealToLong(&x), 2);
}

TEST_F(RealRounding, TranscendentalFunctions) {
  using Fn = ExtendedReal (*)(const double*);
  struct Case {
    const char* name;
    Fn fn;
    double x;
    double expected;
  } cases[] = {
      {"ln 1", RealLn, 1.0, 0.0},
      {"ln e", RealLn, M_E, 1.0},
      {"ln 0", RealLn, 0.0, -HUGE_VAL},
      {"exp 0", RealExp, 0.0, 1.0},
      {"exp 1", RealExp, 1.0, M_E},
      {"exp -1", RealExp, -1.0, 1 / M_E},
      {"exp 700", RealExp, 700.0, std::exp(700.0)},
      {"exp huge", RealExp, 1e6, HUGE_VAL},
      {"exp -huge", RealExp, -1e6, 0.0},
      {"exp inf", RealExp, HUGE_VAL, HUGE_VAL},
      {"exp -inf", RealExp, -HUGE_VAL, 0.0},
      {"sin 0", RealSin, 0.0, 0.0},
      {"sin pi/2", RealSin, M_PI_2, 1.0},
      {"cos 0", RealCos, 0.0, 1.0},
      {"tan pi/4", RealTan, M_PI_4, 1.0},
      {"atan 1", RealArcTan, 1.0, M_PI_4},
      {"atan inf", RealArcTan, HUGE_VAL, M_PI_2},
      {"atan -inf", RealArcTan, -HUGE_VAL, -M_PI_2},
  };
  for (const Case& c : cases) {
    const double result = double(c.fn(&c.x));
    // Infinities need an exact comparison, because the difference of two equal infinities is NaN
    // and would fail a nearness check. For finite values the tolerance is relative, and the added
    // 1e-300 keeps it above zero when 0 is expected.
    if (std::isinf(c.expected))
      EXPECT_EQ(result, c.expected) << c.name;
    else
      EXPECT_NEAR(result, c.expected, std::fabs(c.expected) * 1e-15 + 1e-300) << c.name;
  }
  const double minus = -1.0;
  // The logarithm of a negative number is NaN, which equals nothing and so cannot stand in the
  // table.
  EXPECT_TRUE(std::isnan(double(RealLn(&minus))));
}

TEST_F(RealRounding, ExpDoesNotDependOnTheDirection) {
  // Rounding to nearest is left out here, as the test before this one runs under it.
  for (int16_t direction : {kRoundUpward, kRoundDownward, kRoundTowardZero}) {
    SetRealRounding(direction);
    for (double x : {2.0, -3.3, 0.5}) EXPECT_NEAR(double(RealExp(&x)), std::exp(x), std::exp(x) * 1e-15);
  }
}

TEST(RealPower, RaisesTheBase) {
  struct Case {
    double base, exponent, expected;
  } cases[] = {{2, 10, 1024}, {2, -1, 0.5}, {9, 0.5, 3}, {0, 0, 1}, {-2, 3, -8}, {10, 400, HUGE_VAL}};
  // 10 to the power 400 lies beyond the largest double, about 1.8e308, and so arrives as infinity.
  for (const Case& c : cases) EXPECT_EQ(double(RealPower(&c.base, &c.exponent)), c.expected);
  const double base = -8, third = 1.0 / 3;
  // 1.0 / 3 is not a whole number, so a negative base has no real result here: NaN, and not the
  // cube root -2.
  EXPECT_TRUE(std::isnan(double(RealPower(&base, &third))));
}
