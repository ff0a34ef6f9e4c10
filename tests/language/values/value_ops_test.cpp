/*
 * Checks how single values are read, set, copied and converted. A TaggedValue carries a tag that
 * says how its contents are to be read, and a text, pointer or array keeps its data in a handle,
 * so many tests also follow who owns that handle. The plain TaggedValue locals have no destructor
 * to release anything, which is why a value holding a handle is cleared by hand. Two settings, the
 * rounding mode and RealTolerance, are global and are put back by the tests that change them.
 */
#include "language/values/value_ops.h"

#include <gtest/gtest.h>

#include "tests/language/values/value_fixture.h"

#include <string>

#include "foundation/text/real_math.h"
#include "language/values/array_value.h"

namespace {



std::string TextOf(const TaggedValue* v) {
  unsigned char out[256];
  GetValueString(v, out);
  return Str(out);
}

// Stores the number as two 32-bit halves: 1 << 40 gives low 0 and high 256, while -5 gives low -5
// and high -1.
TaggedValue EightByte(int64_t n) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  v.tag = kTagEightByte;
  SetValueEightByteLow(&v, int32_t(uint32_t(uint64_t(n))));
  SetValueEightByteHigh(&v, int32_t(uint64_t(n) >> 32));
  return v;
}

TEST(ValueToLongint, ReadsLongintsAndRoundsRealsOnly) {
  TaggedValue v;
  struct Case {
    const char* name;
    TaggedValue value;
    int32_t expected;
  };
  std::vector<Case> cases;
  MakeLongintValue(&v, -123456);
  cases.push_back({"longint", v, -123456});
  MakeRealValue(&v, 3.6);
  cases.push_back({"real up", v, 4});
  MakeRealValue(&v, -2.5);
  // Halves go to the even neighbour, so -2.5 becomes -2.
  cases.push_back({"real half to even", v, -2});
  MakeRealValue(&v, 3.4);
  cases.push_back({"real down", v, 3});
  MakeRealValue(&v, 1e12);
  // 1e12 does not fit 32 bits; the answer is INT32_MIN rather than a wrapped number.
  cases.push_back({"real out of range", v, INT32_MIN});
  MakeIntegerValue(&v, 7);
  // Integers, times, booleans and eight-byte numbers give 0 here even though they hold a number.
  // Callers must convert them some other way.
  cases.push_back({"integer", v, 0});
  MakeTimeValue(&v, 3600);
  cases.push_back({"time", v, 0});
  MakeBooleanValue(&v, true);
  cases.push_back({"boolean", v, 0});
  cases.push_back({"eight-byte", EightByte(42), 0});
  MakeUndefinedValue(&v);
  cases.push_back({"undefined", v, 0});
  MakeAlphaValue(&v, PStr("12"));
  cases.push_back({"alpha digits", v, 0});
  for (const Case& c : cases) EXPECT_EQ(ValueToLongint(&c.value), c.expected) << c.name;
  EXPECT_EQ(ValueToLongint(nullptr), 0);
}

TEST(ValueToLongint, FollowsTheCurrentRounding) {
  TaggedValue v;
  MakeRealValue(&v, 3.6);
  SetRealRounding(kRoundDownward);
  EXPECT_EQ(ValueToLongint(&v), 3);
  // Puts back rounding to nearest, which the other tests in this program rely on.
  SetRealRounding(kRoundToNearest);
  EXPECT_EQ(ValueToLongint(&v), 4);
}

TEST(SetLongintValue, KeepsLongintAndEightByteElseMakesAReal) {
  TaggedValue v;
  MakeLongintValue(&v, 1);
  SetLongintValue(-5, &v);
  EXPECT_EQ(v.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&v), -5);

  // The old number has a high half of 256. Setting -5 must replace that half with the sign as
  // well, or the 64-bit number would be wrong.
  v = EightByte(int64_t(1) << 40);
  SetLongintValue(-5, &v);
  EXPECT_EQ(v.tag, kTagEightByte);
  EXPECT_EQ(ValueEightByteLow(&v), -5);
  EXPECT_EQ(ValueEightByteHigh(&v), -1);  // the 64-bit number is -5

  for (uint8_t tag : {kTagReal, kTagInteger, kTagTime, kTagBoolean, kTagUndefined}) {
    MakeUndefinedValue(&v);
    v.tag = tag;
    // Marks the value as declared before the change, since replacing the tag must not lose the
    // mark.
    v.flag = 1;
    SetLongintValue(77, &v);
    EXPECT_EQ(v.tag, kTagReal) << int(tag);
    EXPECT_EQ(ValueReal(&v), 77.0);
    EXPECT_EQ(v.flag, 1) << "the declared mark stays";
  }
  // A text is released on the way (the sanitizer sees a leak otherwise).
  MakeUndefinedValue(&v);
  SetValueText(&v, PStr("abc"));
  SetLongintValue(9, &v);
  EXPECT_EQ(v.tag, kTagReal);
}

TEST(ValueText, FixedStringKeepsItsLengthOthersBecomeText) {
  TaggedValue fixed;
  MakeFixedStringValue(&fixed, PStr(""), 5);
  SetValueText(&fixed, PStr("abcdefgh"));
  EXPECT_EQ(fixed.tag, kTagFixedString);
  EXPECT_EQ(ValueStringLength(&fixed), 5);
  EXPECT_EQ(TextOf(&fixed), "abcde");

  TaggedValue v;
  MakeLongintValue(&v, 3);
  SetValueText(&v, PStr("hello"));
  EXPECT_EQ(v.tag, kTagText);
  EXPECT_EQ(ValueTextLength(&v), 5);
  EXPECT_EQ(TextOf(&v), "hello");
  SetValueText(&v, PStr(""));
  EXPECT_EQ(v.tag, kTagText);
  // An empty text has no handle at all, so code that follows the handle has to allow for null.
  EXPECT_EQ(ValueTextHandle(&v), nullptr);
  ClearValue(&v);
}

TEST(ValueText, ItsOwnCharactersCanBeSetAgain) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueText(&v, PStr("again"));
  // The source points into the value's own handle. The characters must be taken over before that
  // handle is released or resized, or they would be read from freed memory. Skipping the "a" of
  // "again" and taking three gives "gai".
  SetValueTextBytes(&v, *ValueTextHandle(&v) + 1, 3);
  EXPECT_EQ(TextOf(&v), "gai");
  ClearValue(&v);
  MakeFixedStringValue(&v, PStr("fixed"), 9);
  SetValueText(&v, ValueString(&v));
  EXPECT_EQ(TextOf(&v), "fixed");
}

TEST(ValueText, StringAndAlphaReadsCutAndIgnoreOtherTags) {
  const std::string long300(300, 'x');
  TaggedValue text;
  MakeUndefinedValue(&text);
  // 300 characters do not fit a length byte: the string read cuts them to 255 and the alpha read
  // to 80.
  SetValueTextBytes(&text, long300.data(), int32_t(long300.size()));
  unsigned char out[256];
  GetValueString(&text, out);
  EXPECT_EQ(out[0], 255);
  GetValueAlpha(&text, out);
  EXPECT_EQ(out[0], 80);
  ClearValue(&text);

  TaggedValue alpha;
  MakeAlphaValue(&alpha, PStr(std::string(100, 'a')));
  EXPECT_EQ(TextOf(&alpha).size(), 80u);

  TaggedValue number;
  MakeRealValue(&number, 1.5);
  // A number is not formatted as text; the read gives an empty string.
  EXPECT_EQ(TextOf(&number), "");
}

TEST(CopyValue, DuplicatesHandlesAndShallowSharesThem) {
  TaggedValue a, b, c;
  MakeUndefinedValue(&a);
  MakeLongintValue(&b, 1);
  SetValueText(&a, PStr("shared?"));
  CopyValue(&a, &b);
  EXPECT_EQ(b.tag, kTagText);
  EXPECT_NE(ValueTextHandle(&b), ValueTextHandle(&a));
  EXPECT_EQ(TextOf(&b), "shared?");
  // Now a and c point to one handle, so just one of them may be cleared. Clearing a leaves c with
  // a stale handle that must not be used again.
  CopyValueShallow(&a, &c);
  EXPECT_EQ(ValueTextHandle(&c), ValueTextHandle(&a));
  ClearValue(&a);
  ClearValue(&b);
  EXPECT_EQ(b.tag, kTagUndefined);

  // Arrays copy their storage and each element's handle.
  TaggedValue arr, copy;
  MakeUndefinedValue(&arr);
  MakeUndefinedValue(&copy);
  ASSERT_TRUE(DeclareArray(&arr, kTagText, 2, true, 0));
  ASSERT_EQ(ValueArrayAppendText(&arr, PStr("three")), 0);
  CopyValue(&arr, &copy);
  ASSERT_EQ(ValueArraySize(&copy), 3);
  // The source goes first, so a copy that still shared an element's handle would fail at the read
  // below.
  ClearValue(&arr);
  unsigned char out[256];
  ValueArrayGetText(&copy, 3, 255, out);
  EXPECT_EQ(Str(out), "three");
  ClearValue(&copy);
}

TEST(ConvertValue, WithinNumbersAndWithinTextsOnly) {
  TaggedValue src, dst;
  MakeRealValue(&src, 2.5);
  MakeLongintValue(&dst, 0);
  ASSERT_TRUE(ConvertValue(&src, &dst));
  EXPECT_EQ(dst.tag, kTagLongint);
  // 2.5 lies halfway and goes to the even 2.
  EXPECT_EQ(ValueLongint(&dst), 2);

  MakeLongintValue(&src, 70000);
  MakeIntegerValue(&dst, 0);
  ASSERT_TRUE(ConvertValue(&src, &dst));
  // 70000 is too large for 16 bits. The conversion still reports success, so its result says
  // nothing about range.
  EXPECT_EQ(dst.tag, kTagInteger);

  MakeIntegerValue(&src, -3);
  dst = EightByte(0);
  ASSERT_TRUE(ConvertValue(&src, &dst));
  // Widening -3 must fill the high half with the sign, hence -1.
  EXPECT_EQ(ValueEightByteHigh(&dst), -1);

  MakeAlphaValue(&src, PStr("abcdef"));
  MakeFixedStringValue(&dst, PStr(""), 3);
  ASSERT_TRUE(ConvertValue(&src, &dst));
  EXPECT_EQ(TextOf(&dst), "abc");

  MakeUndefinedValue(&dst);
  // The destination's tag picks the target type, so an otherwise empty value is marked as text to
  // ask for one.
  dst.tag = kTagText;
  ASSERT_TRUE(ConvertValue(&src, &dst));
  EXPECT_EQ(TextOf(&dst), "abcdef");

  // Incompatible pairs leave the destination as it was.
  TaggedValue date;
  MakeDateValue(&date, DateRec{1, 2, 2003});
  EXPECT_FALSE(ConvertValue(&date, &dst));
  EXPECT_EQ(TextOf(&dst), "abcdef");
  MakeLongintValue(&src, 1);
  EXPECT_FALSE(ConvertValue(&dst, &src));
  EXPECT_EQ(ValueLongint(&src), 1);
  ClearValue(&dst);
}

TEST(ConvertToDeclaredType, FollowsTheDeclarationTable) {
  TaggedValue out, real, text, longint, fixed;
  MakeRealValue(&real, 3.6);
  MakeUndefinedValue(&text);
  SetValueText(&text, PStr("abc"));
  MakeLongintValue(&longint, 12);
  MakeFixedStringValue(&fixed, PStr("xyz"), 10);

  ConvertToDeclaredType(&real, kTagLongint, 0, &out);
  EXPECT_EQ(out.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&out), 4);
  ConvertToDeclaredType(&longint, kTagReal, 0, &out);
  EXPECT_EQ(ValueReal(&out), 12.0);
  ConvertToDeclaredType(&text, kTagFixedString, 2, &out);
  EXPECT_EQ(TextOf(&out), "ab");
  EXPECT_EQ(ValueStringLength(&out), 2);
  // Unlike ConvertValue, a pair that does not convert gives an empty value of the declared type:
  // false here, an empty text for the longint below.
  ConvertToDeclaredType(&text, kTagBoolean, 0, &out);
  EXPECT_EQ(out.tag, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&out), 0);
  ConvertToDeclaredType(&fixed, kTagText, 0, &out);
  EXPECT_EQ(TextOf(&out), "xyz");
  ClearValue(&out);
  ConvertToDeclaredType(&longint, kTagText, 0, &out);
  EXPECT_EQ(out.tag, kTagText);
  EXPECT_EQ(ValueTextLength(&out), 0);
  ClearValue(&out);
  ConvertToDeclaredType(&text, kTagPointer, 0, &out);
  // The text does not convert, yet the pointer comes with a handle, which out owns and must
  // release.
  ASSERT_NE(ValuePointerHandle(&out), nullptr);
  ClearValue(&out);
  ConvertToDeclaredType(&real, kTagEightByte, 0, &out);
  // 3.6 is not rounded to 4 here; a real declared as eight-byte gives 0.
  EXPECT_EQ(ValueEightByteLow(&out), 0);
  ClearValue(&text);
}

TEST(RealTolerance, ComparesWithinTheServerTolerance) {
  // A difference of 0.0000005 is accepted and one of 0.00001 is not.
  EXPECT_TRUE(RealsWithinTolerance(1.0, 1.0000005));
  EXPECT_FALSE(RealsWithinTolerance(1.0, 1.00001));
  const double saved = RealTolerance;
  RealTolerance = 0.01;
  EXPECT_TRUE(RealsWithinTolerance(1.0, 1.005));
  // The tolerance is shared by later comparisons, so the saved number goes back.
  RealTolerance = saved;
}

}  // namespace
