#include "foundation/text/real_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/text/real_compare.h"
#include "foundation/text/text_settings.h"
#include "tests/foundation/text/text_case_strings.h"

namespace {

std::string RealText(double x, bool period = true) {
  unsigned char buffer[kRealTextBytes];
  RealToText(&x, buffer, period);
  return S(buffer);
}

double ReadText(const std::string& text, bool period = true) {
  double x = -999;
  const std::string p = P(text);
  TextToReal(U(p), &x, period);
  return x;
}

// Restores the settings a test changes.
class NumberTextSettings : public ::testing::Test {
 protected:
  ~NumberTextSettings() override {
    SystemDecimalSeparator[1] = '.';
    TextParameters = {0, 0, 0};
    RealPrecision = 0.000001;
  }
};

}  // namespace

TEST(RealToText, WritesShortestCleanTexts) {
  struct Case {
    double value;
    const char* want;
  } cases[] = {
      {0.1, "0.1"},       // 0.1000000000000000055: the "0" rule
      {0.3, "0.3"},       // 0.2999999999999999889: the "9" rule with carry
      {0.7, "0.7"},       {1.1, "1.1"},         {123.456, "123.456"},  {-2.5, "-2.5"},
      {0.0, "0"},         {-0.0, "0"},          {1.0, "1"},            {1234.0, "1234"},
      {1e15, "1000000000000000"},               {0.999999999999999999, "1"},
      {9.9999999999999999, "10"},               {1e-15, "0.000000000000001"},
      {1e20, "1.00000e+20"},                    {-1e-20, "-1.00000e-20"},
      // No more digits than a double holds.
      {1.0 / 3, "0.33333333333333331"},         {-2.0 / 3, "-0.66666666666666663"},
      {123456.789, "123456.789"},               {1e15 + 0.5, "1000000000000000.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealText(c.value), c.want) << c.value;
}

TEST(RealToText, PutsTheValueBehindTheText) {
  unsigned char buffer[kRealTextBytes];
  std::memset(buffer, 0xEE, sizeof buffer);
  const double x = -2.5;
  RealToText(&x, buffer, 1);
  ASSERT_EQ(S(buffer), "-2.5");
  double behind = 0;
  std::memcpy(&behind, buffer + 1 + buffer[0], 8);
  EXPECT_EQ(behind, -2.5);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memset(buffer, 0xEE, sizeof buffer);
  RealToText(&nan, buffer, 1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 0xEE);  // nothing behind a NaN's empty text
}

TEST_F(NumberTextSettings, RealTextUsesTheSystemSeparatorUnlessAskedForThePeriod) {
  SystemDecimalSeparator[1] = ',';
  EXPECT_EQ(RealText(2.5, false), "2,5");
  EXPECT_EQ(RealText(0.3, false), "0,3");
  EXPECT_EQ(RealText(2.5, true), "2.5");
  EXPECT_EQ(RealText(1e20, false), "1,00000e+20");
}

TEST_F(NumberTextSettings, MoreTrailingDigitsLeaveNoiseThatFewerClean) {
  TextParameters.realDigits = 1;  // the last digit alone is looked at
  EXPECT_EQ(RealText(0.1), "0.10000000000000001");
  TextParameters.realDigits = 0;  // counts as 4
  EXPECT_EQ(RealText(0.1), "0.1");
}

TEST_F(NumberTextSettings, TextToRealFiltersAndReadsFromTheFirstValidPlace) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"abc", 0},       {"", 0},        {".", 0},        {"--5", -5},     {"12.5", 12.5},
      {"$ 1 234.5", 1234.5},            {"-3e2", -300},  {"e5", 5},       {"5e", 5},
      {"1-2", 1},       {"- 7", -7},    {"..5", 0.5},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadText(c.text), c.want) << c.text;

  SystemDecimalSeparator[1] = ',';
  EXPECT_EQ(ReadText("1,234.50", false), 1.2345);  // "." is foreign, "," the point
  EXPECT_EQ(ReadText("1,234.50", true), 1234.50);  // "," is foreign
}

TEST(RealToText, RoundTripsThroughTextToReal) {
  for (double x : {0.1, 0.3, 1.0 / 3, -2.0 / 3, 123456.789, 1e-10, 6.02e23, -1.5e-300}) {
    const double back = ReadText(RealText(x));
    EXPECT_TRUE(RealEqual(&x, &back) || std::fabs(back / x - 1) < 1e-5) << x << " " << back;
  }
}

TEST(WholeNumberText, DecimalAndHexadecimal) {
  EXPECT_EQ(PStrToLong(U(P("12-3"))), -123);
  EXPECT_EQ(PStrToLong(U(P("1a2"))), 12);
  EXPECT_EQ(PStrToLong(U(P("--7"))), 7);
  EXPECT_EQ(PStrToLong(U(P(""))), 0);
  EXPECT_EQ(PStrToLong(U(P(std::string(80, '1') + "9"))),
            PStrToLong(U(P(std::string(80, '1')))));  // only 80 characters count

  unsigned char text[16];
  LongToPStr(-2147483647 - 1, text);
  EXPECT_EQ(S(text), "-2147483648");
  PStrFromLong(text, 305);
  EXPECT_EQ(S(text), "305");

  struct Hex {
    uint32_t value;
    bool padded;
    const char* want;
  } hex[] = {{255, true, "0x00FF"},     {65536, true, "0x00010000"}, {0, false, "0"},
             {0xABCDEF, false, "ABCDEF"}, {0xFFFF, true, "0xFFFF"},  {0, true, "0x0000"}};
  for (const Hex& h : hex) {
    LongToHexPStr(h.value, text, h.padded);
    EXPECT_EQ(S(text), h.want);
  }
  EXPECT_EQ(HexPStrToLong(U(P("0x00fF"))), 0xFFu);  // the "x" is skipped
  EXPECT_EQ(HexPStrToLong(U(P("g1 2"))), 0x12u);

  FourCharCodeToPStr(text, FourCC("TEXT"));
  EXPECT_EQ(S(text), "TEXT");
  FourCharCodeToPStr(text, 0x41);
  EXPECT_EQ(S(text), "A");
  FourCharCodeToPStr(text, 0x41000000);
  EXPECT_EQ(S(text), std::string("A\0\0\0", 4));
  FourCharCodeToPStr(text, 0);
  EXPECT_EQ(S(text), "");
}

TEST_F(NumberTextSettings, RealComparisonsUseThePrecision) {
  const double one = 1.0, near = 1.0000005, far = 1.000002;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(RealEqual(&near, &one));
  EXPECT_FALSE(RealEqual(&far, &one));
  EXPECT_TRUE(RealLessByPrecision(&one, &far));
  EXPECT_FALSE(RealLessByPrecision(&one, &near));
  EXPECT_TRUE(RealGreaterByPrecision(&far, &one));
  EXPECT_TRUE(RealLessOrEqual(&one, &near));
  EXPECT_FALSE(RealLessOrEqual(&nan, &one));
  EXPECT_FALSE(RealGreaterOrEqual(&one, &nan));
  EXPECT_EQ(RealMax(&nan, &one), 1.0);
  EXPECT_EQ(RealMin(&far, &nan), far);
  EXPECT_EQ(RealMax(&one, &far), far);
  RealPrecision = 0;
  EXPECT_FALSE(RealEqual(&near, &one));
}
