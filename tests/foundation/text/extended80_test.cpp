/*
 * Checks the conversions between double and a big-endian 80-bit extended number bit by bit. Ext
 * builds the stored form from a head, which is the sign and exponent, and a 64-bit significand.
 * Expected values come from fixed patterns and from the x87 unit through __float80, which ties the
 * file to x86 compilers that have that type. Results are compared as bits, because == on doubles
 * cannot tell -0 from 0 and never matches a NaN.
 */
#include "foundation/text/extended80.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

Extended80 Ext(uint16_t head, uint64_t significand) {
  Extended80 e;
  e.bytes[0] = uint8_t(head >> 8);
  e.bytes[1] = uint8_t(head);
  // High byte first: the shift goes from 56 down to 0, so kTop puts 0x80 in byte 2.
  for (int i = 0; i < 8; ++i) e.bytes[2 + i] = uint8_t(significand >> (56 - 8 * i));
  return e;
}

uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

double ToDouble(const Extended80& e) {
  double d;
  Extended80ToDouble(&e, &d);
  return d;
}

// The x87 unit's own conversions, for comparison: its 80-bit layout is the
// stored one with the bytes reversed.
double HardwareToDouble(const Extended80& e) {
  __float80 x = 0;
  uint8_t little[16] = {};
  // Byte 9 of the stored form is the lowest one and goes first in the little-endian layout.
  for (int i = 0; i < 10; ++i) little[i] = e.bytes[9 - i];
  std::memcpy(&x, little, 10);
  return double(x);
}

Extended80 HardwareToExtended(double d) {
  const __float80 x = d;
  uint8_t little[16];
  std::memcpy(little, &x, 16);
  Extended80 e;
  for (int i = 0; i < 10; ++i) e.bytes[i] = little[9 - i];
  return e;
}

// The leading 1 of the significand, which this format stores and a double leaves implied. Normal
// numbers must have it set.
constexpr uint64_t kTop = uint64_t(1) << 63;

}  // namespace

TEST(Extended80, DoublesWidenToExactBytesAndBack) {
  // The exponent bias is 16383, or 0x3FFF. -0.75 is -1.5 times 2 to the -1, so its head is 0x8000
  // | 0x3FFE and its significand is 1.5, with the top two bits set. The smallest denormal, 2 to
  // the -1074, gets exponent 16383 - 1074, or 0x3BCD.
  struct Case {
    double value;
    uint16_t head;
    uint64_t significand;
  } cases[] = {
      {1.0, 0x3FFF, kTop},
      {-0.0, 0x8000, 0},
      {0.0, 0x0000, 0},
      {2.0, 0x4000, kTop},
      {-0.75, 0xBFFE, 0xC000000000000000},
      {DBL_MAX, 0x43FE, 0xFFFFFFFFFFFFF800},
      {DBL_MIN, 0x3C01, kTop},
      {std::numeric_limits<double>::denorm_min(), 0x3BCD, kTop},  // a normal extended
      {std::bit_cast<double>(uint64_t(0x000C000000000000)), 0x3C00, 0xC000000000000000},
      {HUGE_VAL, 0x7FFF, kTop},
      {-HUGE_VAL, 0xFFFF, kTop},
  };
  for (const Case& c : cases) {
    Extended80 e;
    DoubleToExtended80(&c.value, &e);
    const Extended80 expected = Ext(c.head, c.significand);
    EXPECT_EQ(0, std::memcmp(e.bytes, expected.bytes, 10)) << c.value;
    // A double's 53 significant bits fit in 64, so the way back must give the very same bits.
    EXPECT_EQ(Bits(ToDouble(e)), Bits(c.value)) << c.value;
  }
}

TEST(Extended80, OneIsTheDocumentedBytes) {
  const double one = 1.0;
  Extended80 e;
  DoubleToExtended80(&one, &e);
  const uint8_t expected[10] = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(e.bytes, expected, 10));
}

TEST(Extended80, NaNPayloadsSurviveTheRoundTrip) {
  for (uint64_t bits : {uint64_t(0x7FF8000000000000), uint64_t(0xFFF8000000000123),
                        uint64_t(0x7FF4000000000001)}) {  // the last one signalling
    const double nan = std::bit_cast<double>(bits);
    Extended80 e;
    DoubleToExtended80(&nan, &e);
    const double back = ToDouble(e);
    EXPECT_TRUE(std::isnan(back));
    // Bit 51 marks a NaN as quiet. Narrowing sets it for a signalling NaN, so it is masked out on
    // both sides and the rest of the payload must match.
    EXPECT_EQ(Bits(back) & ~(uint64_t(1) << 51), bits & ~(uint64_t(1) << 51));
  }
}

TEST(Extended80, NarrowingRoundsSaturatesAndKeepsSpecials) {
  // A double keeps 53 of the 64 significand bits, so for normal results the low 11 are rounded off
  // and 0x400 is exactly half a step. From 1.0 a tie goes down to the even 1.0; 0xC00 is one and a
  // half steps and goes up to two.
  struct Case {
    const char* name;
    uint16_t head;
    uint64_t significand;
    uint64_t expectedBits;
  } cases[] = {
      {"exponent past the double range", 0x43FF, kTop, 0x7FF0000000000000},
      {"same, negative", 0xC3FF, kTop, 0xFFF0000000000000},
      {"far past", 0x7FFE, kTop, 0x7FF0000000000000},
      {"tie rounds to even (down)", 0x3FFF, kTop | 0x400, Bits(1.0)},
      {"tie rounds to even (up)", 0x3FFF, kTop | 0xC00, Bits(1.0) + 2},
      {"above the tie rounds up", 0x3FFF, kTop | 0x401, Bits(1.0) + 1},
      {"rounding carries into the next binade", 0x3FFF, 0xFFFFFFFFFFFFFC00, Bits(2.0)},
      {"just below the top rounds to infinity", 0x43FE, 0xFFFFFFFFFFFFFC00, 0x7FF0000000000000},
      {"below the double range gives a denormal", 0x3BCD, kTop, 1},
      {"half the smallest denormal ties to zero", 0x3BCC, kTop, 0},
      {"above half rounds up to it", 0x3BCC, kTop | 1, 1},
      {"denormal rounding into the smallest normal", 0x3C00, 0xFFFFFFFFFFFFFFFF, Bits(DBL_MIN)},
      {"extended denormal is zero", 0x0000, 0x00000000FFFFFFFF, 0},
      {"negative extended denormal is minus zero", 0x8000, 1, 0x8000000000000000},
      {"infinity", 0x7FFF, kTop, 0x7FF0000000000000},
      {"quiet NaN keeps its payload", 0x7FFF, 0xC000000000000800, 0x7FF8000000000001},
      {"signalling NaN is quieted", 0x7FFF, kTop | 1, 0x7FF8000000000000},
      {"unnormal gives the default NaN", 0x3FFF, 0x4000000000000000, 0xFFF8000000000000},
      {"pseudo-infinity gives the default NaN", 0x7FFF, 0, 0xFFF8000000000000},
  };
  for (const Case& c : cases) {
    const Extended80 e = Ext(c.head, c.significand);
    EXPECT_EQ(Bits(ToDouble(e)), c.expectedBits) << c.name;
    // The same table is held against the hardware, so a wrong expectation would show up here too.
    EXPECT_EQ(Bits(HardwareToDouble(e)), c.expectedBits) << c.name << " (x87)";
  }
}

TEST(Extended80, ConversionInPlace) {
  // Aligned because the same bytes are also used as a double, and large enough for the ten bytes
  // of the wider form.
  alignas(8) uint8_t buffer[16];
  const double value = -3.5;
  std::memcpy(buffer, &value, 8);
  Extended80* e = reinterpret_cast<Extended80*>(buffer);
  // Input and output start at the same address, so the conversion must have read what it needs
  // before it writes.
  DoubleToExtended80(reinterpret_cast<const double*>(buffer), e);
  double* d = reinterpret_cast<double*>(buffer);
  Extended80ToDouble(e, d);
  EXPECT_EQ(*d, -3.5);
}

TEST(Extended80, MatchesTheX87UnitOnRandomValues) {
  // The fixed seed gives the same values on each run, so a mismatch can be repeated.
  std::mt19937_64 random(20240517);
  for (int i = 0; i < 200000; ++i) {
    const uint64_t r = random();
    // Exponents around the double range, every significand pattern.
    const uint16_t exponent = uint16_t(0x3BB0 + (r % 0x0880));
    const uint16_t head = uint16_t(((r >> 20) & 1) << 15 | exponent);
    // The leading bit is forced on except at every seventh value, where it is random, so that some
    // unnormal numbers are tried too.
    const Extended80 e = Ext(head, random() | (i % 7 ? kTop : 0));
    ASSERT_EQ(Bits(ToDouble(e)), Bits(HardwareToDouble(e))) << std::hex << head;
    const double d = std::bit_cast<double>(random());
    if (std::isnan(d)) continue;  // the x87 unit quiets signalling NaNs; we keep them exact
    Extended80 mine;
    DoubleToExtended80(&d, &mine);
    const Extended80 theirs = HardwareToExtended(d);
    // ASSERT ends the test at the first mismatch instead of reporting up to 200000 of them.
    ASSERT_EQ(0, std::memcmp(mine.bytes, theirs.bytes, 10)) << d;
  }
}
