/*
 * Builds pairs of TaggedValue records and checks what TaggedValuesEqual answers for them. The
 * first test runs a table of strings, numbers, dates and other tags through it, including tags
 * that compare unequal even when both records are alike. The second covers text values, which
 * match by identity of the record and not by content. Both get their records from Make, whose
 * callback writes the payload once the tag is set.
 */
#include "foundation/text/value_equality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Zeroing the record first means that bytes the fill leaves alone don't hold stack garbage that
// could sway a comparison. A null fill leaves the tag as the one thing set.
TaggedValue Make(uint8_t tag, const std::function<void(TaggedValue*)>& fill = nullptr) {
  TaggedValue v;
  std::memset(&v, 0, sizeof v);
  v.tag = tag;
  if (fill) fill(&v);
  return v;
}

// Byte 0 holds the length and the characters follow without a terminator, so "abc" is stored as 3,
// a, b, c. The length must fit in that one byte.
void SetString(TaggedValue* v, uint16_t maximum, const char* text) {
  SetValueStringLength(v, maximum);
  StringPtr s = ValueString(v);
  s[0] = uint8_t(std::strlen(text));
  std::memcpy(s + 1, text, s[0]);
}

TEST(TaggedValuesEqual, ComparesScalarTagsByTheirPayload) {
  // In the fixed-string row the maximums 10 and 20 don't count, just the text. NaN is unequal to
  // itself, and 5 as a real differs from 5 as a longint because the tags differ.
  struct Case {
    const char* name;
    TaggedValue a, b;
    bool equal;
  } cases[] = {
      {"alpha same", Make(kTagAlpha, [](TaggedValue* v) { SetString(v, 3, "abc"); }),
       Make(kTagAlpha, [](TaggedValue* v) { SetString(v, 3, "abc"); }), true},
      {"alpha differs in case", Make(kTagAlpha, [](TaggedValue* v) { SetString(v, 3, "abc"); }),
       Make(kTagAlpha, [](TaggedValue* v) { SetString(v, 3, "ABC"); }), false},
      {"alpha prefix", Make(kTagAlpha, [](TaggedValue* v) { SetString(v, 3, "ab"); }),
       Make(kTagAlpha, [](TaggedValue* v) { SetString(v, 3, "abc"); }), false},
      {"fixed string, other maximum", Make(kTagFixedString, [](TaggedValue* v) { SetString(v, 10, "x"); }),
       Make(kTagFixedString, [](TaggedValue* v) { SetString(v, 20, "x"); }), true},
      {"real", Make(kTagReal, [](TaggedValue* v) { SetValueReal(v, 1.5); }),
       Make(kTagReal, [](TaggedValue* v) { SetValueReal(v, 1.5); }), true},
      {"real NaN", Make(kTagReal, [](TaggedValue* v) { SetValueReal(v, std::nan("")); }),
       Make(kTagReal, [](TaggedValue* v) { SetValueReal(v, std::nan("")); }), false},
      {"date", Make(kTagDate, [](TaggedValue* v) { SetValueDate(v, DateRec{1, 2, 2003}); }),
       Make(kTagDate, [](TaggedValue* v) { SetValueDate(v, DateRec{1, 2, 2003}); }), true},
      {"date other year", Make(kTagDate, [](TaggedValue* v) { SetValueDate(v, DateRec{1, 2, 2003}); }),
       Make(kTagDate, [](TaggedValue* v) { SetValueDate(v, DateRec{1, 2, 2004}); }), false},
      {"boolean", Make(kTagBoolean, [](TaggedValue* v) { SetValueBoolean(v, 1); }),
       Make(kTagBoolean, [](TaggedValue* v) { SetValueBoolean(v, 0); }), false},
      {"longint", Make(kTagLongint, [](TaggedValue* v) { SetValueLongint(v, -7); }),
       Make(kTagLongint, [](TaggedValue* v) { SetValueLongint(v, -7); }), true},
      {"time", Make(kTagTime, [](TaggedValue* v) { SetValueTime(v, 3600); }),
       Make(kTagTime, [](TaggedValue* v) { SetValueTime(v, 3601); }), false},
      {"eight-byte high half differs",
       Make(kTagEightByte, [](TaggedValue* v) { SetValueEightByteLow(v, 1); }),
       Make(kTagEightByte, [](TaggedValue* v) { SetValueEightByteLow(v, 1), SetValueEightByteHigh(v, 1); }),
       false},
      {"real and longint of one number", Make(kTagReal, [](TaggedValue* v) { SetValueReal(v, 5); }),
       Make(kTagLongint, [](TaggedValue* v) { SetValueLongint(v, 5); }), false},
      {"undefined", Make(kTagUndefined), Make(kTagUndefined), false},
      {"integer", Make(kTagInteger), Make(kTagInteger), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TaggedValuesEqual(&c.a, &c.b), c.equal);
    // The swapped call checks symmetry: for "ab" against "abc", a comparison bounded by the first
    // operand's length would fail in one order only.
    EXPECT_EQ(TaggedValuesEqual(&c.b, &c.a), c.equal);
  }
}

TEST(TaggedValuesEqual, TextIsEqualOnlyAsTheSameRecord) {
  char storage[] = "same";
  char* master = storage;
  TaggedValue a = Make(kTagText, [&](TaggedValue* v) {
    SetValueTextLength(v, 4);
    SetValueTextHandle(v, &master);
  });
  // The copy carries the same length and handle, yet must compare unequal, since the record's own
  // address decides.
  TaggedValue b = a;
  EXPECT_TRUE(TaggedValuesEqual(&a, &a));
  EXPECT_FALSE(TaggedValuesEqual(&a, &b));
  EXPECT_FALSE(TaggedValuesEqual(&a, nullptr));
  EXPECT_FALSE(TaggedValuesEqual(nullptr, &a));
}

}  // namespace
