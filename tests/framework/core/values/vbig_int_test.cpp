/*
 * Tests signed integers of a chosen byte width, and the fixed-point class that stores a number
 * times 10000. Decimal text is the main way in and out, because the values exceed the built-in
 * types. Results too large for the width wrap, operands of different widths are sign-extended, and
 * division drops the fraction towards zero. Later tests cover the null flag, comparison, cloning
 * and the factory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/core/strings/vansi_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vbig_int.h"
#include "framework/core/values/vfixed_point.h"
#include "framework/core/values/vlong.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// ANSI text moves in and out of an ANSI string without the converter.
struct Ansi : VAnsiStr<255> {
  explicit Ansi(const char* text = "") { SetAnsiCString(text); }
};

std::string TextOf(const VValue& value) {
  Ansi text;
  value.GetString(&text, nullptr);
  // Takes the length from the string itself and so does not rely on a terminating zero.
  return std::string(static_cast<const char*>(text.LockText()), size_t(text.GetLength()));
}

// The width is in bytes and fixes where the number wraps.
VBigInt Parse(const char* text, int32_t width = 16) {
  VBigInt value(width, 0);
  Ansi source(text);
  value.SetFromString(&source);
  return value;
}

const char* const kTwoTo64 = "18446744073709551616";
const char* const kTenTo30 = "1000000000000000000000000000000";

TEST(VBigIntTest, TextInAndOut) {
  // Characters other than digits and '-' are skipped, so "12a3" reads as 123, and empty text gives
  // 0. A single byte holds 300 as 300 - 256 = 44. The two longest accepted numbers are the limits
  // of 16 signed bytes, 2^127 - 1 and -2^127.
  struct Case {
    const char* in;
    int32_t width;
    const char* out;
  } cases[] = {
      {"-1", 16, "-1"},
      {"1-2", 16, "-12"},  // a '-' anywhere makes the number negative
      {"12a3", 16, "123"},
      {"", 16, "0"},
      {kTenTo30, 16, kTenTo30},
      {"170141183460469231731687303715884105727", 16, "170141183460469231731687303715884105727"},
      {"-170141183460469231731687303715884105728", 16, "-170141183460469231731687303715884105728"},
      {"340282366920938463463374607431768211457", 16, "1"},  // 2^128 + 1 wraps
      {"79228162514264337593543950335", 12, "-1"},           // 2^96 - 1 in 12 bytes
      {"300", 1, "44"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOf(Parse(c.in, c.width)), c.out) << c.in << " in " << c.width << " bytes";
  }
}

TEST(VBigIntTest, ArithmeticPastSixtyFourBits) {
  // Dividing by zero gives an answer instead of failing: 5 / 0 is -1 and -5 / 0 is 1. The lowest
  // number divided by -1 comes back unchanged, since 2^127 does not fit in 16 signed bytes.
  enum Op { kAdd, kSubtract, kMultiply, kDivide };
  struct Case {
    Op op;
    const char* a;
    const char* b;
    const char* result;
  } cases[] = {
      {kAdd, "18446744073709551615", "1", kTwoTo64},
      {kSubtract, "0", "1", "-1"},
      {kSubtract, kTwoTo64, "1", "18446744073709551615"},
      {kMultiply, "1099511627776", "1099511627776", "1208925819614629174706176"},  // 2^40 x 2^40
      {kMultiply, kTwoTo64, kTwoTo64, "0"},                                        // truncated
      {kMultiply, "-3", "7", "-21"},
      {kDivide, kTenTo30, "7", "142857142857142857142857142857"},
      {kDivide, "-7", "2", "-3"},
      {kDivide, "7", "-2", "-3"},
      {kDivide, "-7", "-2", "3"},
      {kDivide, "5", "0", "-1"},
      {kDivide, "-5", "0", "1"},
      {kDivide, "-170141183460469231731687303715884105728", "-1", "-170141183460469231731687303715884105728"},
  };
  for (const Case& c : cases) {
    VBigInt a = Parse(c.a);
    VBigInt b = Parse(c.b);
    VBigInt result = c.op == kAdd        ? a.Add(b)
                     : c.op == kSubtract ? a.Subtract(b)
                     : c.op == kMultiply ? a.Multiply(b)
                                         : a.Divide(b);
    EXPECT_EQ(TextOf(result), c.result) << c.a << " op " << int(c.op) << " " << c.b;
  }
}

TEST(VBigIntTest, NarrowerOperandsKeepTheirSign) {
  VBigInt96 minusSeven(-7);
  // The 16-byte divisor is wider than the 12-byte number; the quotient -3.5 is cut to -3.
  minusSeven.DivideInPlace(VBigInt(16, 2));
  EXPECT_EQ(TextOf(minusSeven), "-3");

  VBigInt wide = Parse(kTwoTo64);
  VBigInt sum = wide.Add(VBigInt(4, -1));  // 4 bytes of -1 are -1, not 2^32 - 1
  EXPECT_EQ(sum.GetDataSize(), 16);
  EXPECT_EQ(TextOf(sum), "18446744073709551615");

  VBigInt product(4, 1000);
  product.MultiplyInPlace(VBigInt(16, 1000000));  // stays 4 bytes: wraps
  EXPECT_EQ(product.GetLong(), int32_t(1000000000));
  EXPECT_EQ(product.GetDataSize(), 4);
}

TEST(VBigIntTest, NumbersInAndOut) {
  VBigInt value(16, 0);
  value.SetLong(-1);
  uint8_t raw[16];
  value.WriteToPtr(raw);
  // The sign must fill the whole width; if the upper 12 bytes stayed zero, the value would read as
  // 4294967295.
  for (uint8_t byte : raw) EXPECT_EQ(byte, 0xFF);
  EXPECT_EQ(TextOf(value), "-1");
  EXPECT_EQ(value.GetLong8(), -1);

  VBigInt twoTo32 = Parse("4294967296");
  EXPECT_FALSE(twoTo32.GetBoolean());  // only the low 32 bits count
  EXPECT_EQ(twoTo32.GetLong(), 0);
  EXPECT_EQ(twoTo32.GetLong8(), int64_t(1) << 32);
  EXPECT_DOUBLE_EQ(Parse(kTenTo30).GetReal(), 1e30);
  EXPECT_DOUBLE_EQ(Parse("-12").GetReal(), -12.0);

  value.SetWord(-2);
  EXPECT_EQ(TextOf(value), "-2");
  value.SetLong8(INT64_MIN);
  EXPECT_EQ(TextOf(value), "-9223372036854775808");
  // The same 32 bits as a long of -1, but here the upper bytes are cleared and the number stays
  // positive.
  value.SetUnsigned32(4294967295u);
  EXPECT_EQ(TextOf(value), "4294967295");
  value.SetUnsigned64(0xFFFFFFFFu, 0xFFFFFFFFu);
  EXPECT_EQ(TextOf(value), "18446744073709551615");

  // Reals are truncated exactly, however large.
  struct RealCase {
    double in;
    // The long cases are 2^100 and -2^64, which a double holds exactly, so their digits can be
    // compared one for one.
    const char* out;
  } reals[] = {{2.9, "2"}, {-2.9, "-2"}, {1267650600228229401496703205376.0, "1267650600228229401496703205376"},
               {-18446744073709551616.0, "-18446744073709551616"}};
  for (const RealCase& c : reals) {
    value.SetReal(c.in);
    EXPECT_EQ(TextOf(value), c.out) << c.in;
  }

  uint8_t bytes[12] = {0x01, 0x02};
  VBigInt96 raw12;
  EXPECT_EQ(raw12.ReadFromPtr(bytes), bytes + 12);
  // The lowest byte is stored first: 01 02 reads as 0x0201. The pointer returned above stands just
  // past the 12 bytes, ready for a following read.
  EXPECT_EQ(raw12.GetLong(), 0x0201);
  // Works directly on the caller's bytes, as the two checks on the array show, so the array must
  // outlive it.
  VBigIntInMem inMem(12, bytes);
  inMem.SetLong(-2);
  EXPECT_EQ(bytes[0], 0xFE);
  EXPECT_EQ(bytes[11], 0xFF);
}

TEST(VBigIntTest, NullFlagFollowsOnlyTheCopiesAndText) {
  VBigInt value(16, 5);
  value.SetNull(1);
  value.SetLong(7);
  EXPECT_TRUE(value.IsNull());  // numeric setters leave the flag alone
  Ansi empty;
  // Empty text is still a value: it clears the null flag and stores 0, whereas a null string,
  // below, sets the flag and leaves the 3 in place.
  value.SetFromString(&empty);
  EXPECT_FALSE(value.IsNull());
  EXPECT_EQ(TextOf(value), "0");

  Ansi nullText("99");
  nullText.SetNull(1);
  value.SetLong(3);
  value.SetFromString(&nullText);
  EXPECT_TRUE(value.IsNull());
  EXPECT_EQ(value.GetLong(), 3);  // a null source keeps the bytes
}

TEST(VBigIntTest, CompareAcrossWidthsAndKinds) {
  VBigInt a = Parse("1180591620717411303424");  // 2^70
  VBigInt b = Parse("1180591620717411303425");
  // The two differ in the lowest bit alone. A double has 53 significant bits and would make them
  // equal, so the comparison has to use the integers themselves.
  EXPECT_EQ(a.CompareTo(&b, 0), -1);
  EXPECT_EQ(b.CompareTo(&a, 0), 1);
  EXPECT_EQ(a.CompareTo(&a, 0), 0);
  EXPECT_TRUE(Parse("-5").IsLess(Parse("3")));
  EXPECT_TRUE(Parse("-3").IsGreater(Parse("-5")));

  VBigInt96 minusOne(-1);
  VBigInt sixteen(16, -1);
  // Equal although one has 12 bytes and the other 16: the shorter is extended by its sign, not
  // with zeros.
  EXPECT_EQ(minusOne.CompareTo(&sixteen, 0), 0);
  VLong seven(7);
  EXPECT_EQ(VBigInt(16, 8).CompareTo(&seven, 0), 1);
  EXPECT_EQ(VBigInt(16, -8).CompareTo(&seven, 0), -1);
  Ansi text("123456789012345678901234567890");
  EXPECT_EQ(Parse("123456789012345678901234567890").CompareTo(&text, 0), 0);
}

TEST(VBigIntTest, ClonesAndConversionsBetweenValues) {
  // Declared before the clones so that it is destroyed after them.
  FrameworkMemory memory;
  VBigInt96 value(123, 0);  // low word, high word
  std::unique_ptr<VValue> clone(value.Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetValueKind(), kValueKindBigInt);
  EXPECT_EQ(clone->GetDataSize(), 12);
  EXPECT_EQ(clone->GetLong(), 123);

  VLong target(0);
  value.CopyToValue(&target);
  EXPECT_EQ(target.GetLong(), 123);
  VBigInt fromLong(&target);
  // The width is taken from the source, four bytes for a long, not the 16 that CreateByKind gives
  // below. The kind number alone therefore does not tell the size.
  EXPECT_EQ(fromLong.GetDataSize(), 4);
  EXPECT_EQ(fromLong.GetLong(), 123);

  std::unique_ptr<VValue> made(VValue::CreateByKind(kValueKindBigInt));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetValueKind(), kValueKindBigInt);
  EXPECT_EQ(made->GetDataSize(), 16);
  EXPECT_EQ(TextOf(*made), "0");
}

TEST(VFixedPointTest, KeepsTheNumberTimesTenThousand) {
  VLong five(5);
  VFixedPoint fixed(&five);
  EXPECT_EQ(fixed.GetValueKind(), kValueKindFixedPoint);
  EXPECT_EQ(fixed.GetDataSize(), 12);
  // 5 x 10000. The integer holds the scaled number, and its text shows no decimal point.
  EXPECT_EQ(TextOf(fixed), "50000");
  fixed.SetLong(3);
  EXPECT_EQ(TextOf(fixed), "30000");
  // The fraction is dropped before scaling: 2.9 becomes 2 and then 20000, not 29000.
  fixed.SetReal(2.9);
  EXPECT_EQ(TextOf(fixed), "20000");
  fixed.SetLong(-2);
  EXPECT_EQ(TextOf(fixed), "-20000");
  fixed.SetLong8(12345);  // not scaled
  EXPECT_EQ(TextOf(fixed), "12345");

  FrameworkMemory memory;
  std::unique_ptr<VValue> clone(fixed.Clone());
  ASSERT_NE(clone, nullptr);
  // Clone takes over the stored number; scaling it once more would give 123450000.
  EXPECT_EQ(TextOf(*clone), "12345");
  VLong other(12345);
  // The comparison also uses the stored number, so this equals a long of 12345 and not 1.2345.
  EXPECT_EQ(fixed.CompareTo(&other, 0), 0);
}

}  // namespace
