/*
 * Tests the conversions between strings and numbers, times, dates and booleans, in both
 * directions, and the choice of the value kind that suits a text best. Reading depends on the
 * conventions in the global gSystem, so the fixture puts a system of its own there for each test
 * and restores the earlier one afterwards. Most inputs pass through one shared string, and bad
 * input shows up as zero, kInvalidTime, an empty date or plain text, depending on the kind. The
 * last tests cover running without a system and using a string through the value interface.
 */
#include "framework/core/strings/string_values.h"

#include <cmath>
#include <limits>

#include "framework/core/io/vsystem.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/value_kinds.h"
#include "tests/framework/core/strings/string_test_support.h"

namespace {

// A system whose conventions the test sets.
class ConventionsSystem : public VSystem {
 public:
  // Sets the conventions directly. The thousands separator and the AM and PM words are the same
  // for all tests; each word starts with a space, as in "2 PM".
  void Use(char16_t decimal, char16_t date, char16_t time, int32_t order) {
    decimalSeparator_ = decimal;
    thousandsSeparator_ = u',';
    dateSeparator_ = date;
    timeSeparator_ = time;
    dateOrder_ = order;
    amText_.SetAnsiCString(" AM");
    pmText_.SetAnsiCString(" PM");
  }
};

class StringValuesTest : public StringTest {
 protected:
  void SetUp() override {
    StringTest::SetUp();
    system_ = new ConventionsSystem();
    ASSERT_NE(system_, nullptr);
    system_->Use(u'.', u'/', u':', 0);
    saved_ = gSystem;
    gSystem = system_;
  }
  void TearDown() override {
    // The global is put back before the system is deleted, so it never points at a deleted object.
    gSystem = saved_;
    delete system_;
  }

  // Answers the fixture's single string, so a second call overwrites the text of the first.
  VStr<255>& Text(const char* text) {
    text_.SetAnsiCString(text);
    return text_;
  }

  ConventionsSystem* system_ = nullptr;
  VSystem* saved_ = nullptr;
  VStr<255> text_;
};

std::u16string Utf16(const char* ascii) { return std::u16string(ascii, ascii + strlen(ascii)); }

TEST_F(StringValuesTest, IntegersReadDigitsUpToTheDecimalSeparatorThenTheExponent) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12.7", 12},   {"12E3", 12000}, {"1.5E2", 100}, {"1,234", 1234}, {"-42", -42},
      {"abc", 0},     {"5-3", 53},     {"2E-1", 0},    {"2147483648", INT32_MIN},
      {"1E99", INT32_MAX},
  };
  // Digits after the decimal separator are dropped before the exponent applies, so "1.5E2" is 1 *
  // 100. A minus inside the number is skipped. 2147483648 wraps round to INT32_MIN, but a huge
  // exponent stops at INT32_MAX.
  for (const Case& c : cases) EXPECT_EQ(GetLong(&Text(c.text)), c.value) << c.text;
  // Only the low 16 bits remain: 70000 - 65536 = 4464.
  EXPECT_EQ(GetWord(&Text("70000")), 4464);
  // This is 2^53 + 1 with a minus sign, which a double can't hold, so the digits must not pass
  // through one.
  EXPECT_EQ(GetLong8(&Text("-9007199254740993")), -9007199254740993LL);
  // The 64-bit reader ignores the exponent, where GetLong gives 12000.
  EXPECT_EQ(GetLong8(&Text("12E3")), 12);
  system_->Use(u',', u'/', u':', 0);
  EXPECT_EQ(GetLong(&Text("12,7")), 12);
}

TEST_F(StringValuesTest, RealsReadWithTheGivenSeparator) {
  EXPECT_DOUBLE_EQ(GetReal(&Text("-1.25E2")), -125.0);
  EXPECT_DOUBLE_EQ(GetReal(&Text("1e-2")), 0.01);
  // The second separator is skipped and its digit still counts as a decimal.
  EXPECT_DOUBLE_EQ(GetReal(&Text("3.5.1")), 3.51);
  // The separator passed in overrides the system's, which is a point here.
  EXPECT_DOUBLE_EQ(GetRealWithSeparator(&Text("2,5"), u','), 2.5);
  EXPECT_TRUE(std::isinf(GetReal(&Text("1E999"))));
}

TEST_F(StringValuesTest, NumberKinds) {
  struct Case {
    int32_t value;
    int32_t kind;
    const char* text;
  } cases[] = {
      {255, 18, "FF"},           {-1, 17, "FFFFFFFF"},    {0, 17, ""},      {0x41424344, 16, "ABCD"},
      {INT32_MIN, 0, "-2147483648"}, {5, 21, "0000000000000005"}, {0x1234, 18, "34"},
      {0x1234, 19, "1234"},      {-7, 0, "-7"},           {3, 99, ""},
  };
  for (const Case& c : cases) {
    VStr<40> text;
    // Kinds 18 and 19 write the low one and two bytes in hexadecimal, so 0x1234 gives "34" and
    // "1234". Kind 16 writes the four bytes as characters. Zero in kind 17 and any value in kind
    // 99 add nothing.
    AppendNumber(&text, c.value, c.kind);
    EXPECT_EQ(TextOf(text), Utf16(c.text)) << c.value << " kind " << c.kind;
  }
  VStr<40> text;
  // Kind 20 writes only the low 32 bits, so the 2^32 disappears and 5 is left.
  AppendLong8(&text, (int64_t(1) << 32) + 5, 20);
  EXPECT_EQ(TextOf(text), u"00000005");
  // INT64_MIN has no positive counterpart in 64 bits, so it can't simply be negated before its
  // digits are written.
  SetLong8Formatted(&text, INT64_MIN, 0);
  EXPECT_EQ(TextOf(text), u"-9223372036854775808");
  SetUnsignedFormatted(&text, 4294967295u, 0);
  EXPECT_EQ(TextOf(text), u"4294967295");
  SetFourCharCodeText(&text, FourCC("QZ\xE9!"));
  FourCharCode code = 0;
  text.GetFourCharCode(&code);
  // The byte 0xE9 is outside ASCII and must still come back unchanged.
  EXPECT_EQ(code, FourCC("QZ\xE9!"));
  SetFormattedNumber(&text, 12, 1);
  EXPECT_EQ(TextOf(text), u"12.00000000000000");
}

TEST_F(StringValuesTest, RealKinds) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int32_t kind;
    char16_t decimal;
    int32_t precision;
    const char16_t* text;
  } cases[] = {
      {2.5, 1, u',', 2, u"2,50"},
      {std::nan(""), 3, u'.', -1, u"NaN"},
      {-inf, 1, u'.', -1, u"-\u221E"},
      {inf, 0, u'.', -1, u"+\u221E"},
      {1e12, 0, u'.', -1, u"1000000000000"},
      {-3.9, 0, u'.', -1, u"-3"},
      {1234.5, 2, u',', -1, u"1,234500E+03"},
      {0.1, 3, u'.', -1, u"0.1"},
      {255.9, 18, u'.', -1, u"FF"},
  };
  for (const Case& c : cases) {
    VStr<64> text;
    // Kind 0 cuts towards zero, so -3.9 gives "-3", and it is not limited to 32 bits, as 1e12
    // shows. Kind 18 also drops the fraction: 255.9 becomes 255, or "FF". A precision of -1 leaves
    // the number of decimals to the kind.
    AppendReal(&text, c.value, c.kind, c.decimal, c.precision);
    EXPECT_EQ(TextOf(text), c.text) << c.value << " kind " << c.kind;
  }
  VStr<64> text;
  SetReal(&text, 0.25);
  EXPECT_EQ(TextOf(text), u"0.25");
  AppendReal(&text, 1.0, 1, u'.', 100000);  // a huge precision is bounded, not a crash
  EXPECT_GT(text.GetLength(), 4);
}

TEST_F(StringValuesTest, Times) {
  struct Case {
    const char* text;
    int32_t seconds;
  } cases[] = {
      {"1:30", 5400},         {"1:60", kInvalidTime}, {"2 PM", 50400},       {"12 PM", 43200},
      {"12 AM", 0},           {"12:30 AM", 1800},     {"11:59 PM", 86340},   {"1:2:3", 3723},
      {"-1:00", -3600},       {"30:00", 108000},      {"5", kInvalidTime},   {"1:", kInvalidTime},
      {"1:2:3:4", kInvalidTime}, {":30", kInvalidTime}, {"1.30", kInvalidTime}, {"", kInvalidTime},
      {"99999999:00", kInvalidTime},
  };
  // A time needs a separator or an AM or PM word, so "5" alone is invalid. Hours may go past 24,
  // as 30 * 3600 = 108000, but minutes may not reach 60. 12 AM is 0 and 12 PM is 43200. Hours too
  // large for 32-bit seconds are invalid and do not wrap.
  for (const Case& c : cases) EXPECT_EQ(GetTime(&Text(c.text)), c.seconds) << c.text;
}

TEST_F(StringValuesTest, DatesFollowTheSystemOrder) {
  struct Case {
    int32_t order;
    const char* text;
    VDateRecord date;
  } cases[] = {
      {1, "31/12/1999", {31, 12, 1999}}, {1, "0/5/2000", {0, 0, 0}},    {0, "12/31/1999", {31, 12, 1999}},
      {2, "1999/12/31", {31, 12, 1999}}, {5, "1999/31/12", {31, 12, 1999}}, {1, "40/13/2000", {40, 13, 2000}},
      {1, "1999", {0, 0, 0}},            {1, "1/2/3/4", {0, 0, 0}},     {1, "a/b", {0, 0, 0}},
      {1, "1/2/-5", {0, 0, 0}},          {6, "1/2/2000", {0, 0, 0}},    {1, "1/2/99999", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    system_->Use(u'.', u'/', u':', c.order);
    // Order 0 reads month, day, year; 1 day, month, year; 2 year, month, day; 5 year, day, month;
    // and 6 is not known. Ranges are hardly checked: "40/13/2000" comes back as it stands, but a
    // zero day, a negative year or 99999 gives an all-zero date.
    VDateRecord date = GetDate(&Text(c.text));
    EXPECT_EQ(date.day, c.date.day) << c.text;
    EXPECT_EQ(date.month, c.date.month) << c.text;
    EXPECT_EQ(date.year, c.date.year) << c.text;
  }
}

TEST_F(StringValuesTest, TwoDigitYearsTakeTheCurrentCenturyWithoutAHost) {
  LocalDateTime now{};
  system_->GetLocalDateTime(&now);
  VDateRecord date = GetDate(&Text("5/3/29"));
  // Integer division drops the last two digits of the current year, so 2024 gives 2000 + 29 =
  // 2029.
  EXPECT_EQ(date.year, now.year / 100 * 100 + 29);
}

TEST_F(StringValuesTest, BooleansUseTheSystemWords) {
  EXPECT_TRUE(GetBoolean(&Text("True")));
  EXPECT_FALSE(GetBoolean(&Text("False")));
  // Only the system's own word counts as true; other text reads as false, not as an error.
  EXPECT_FALSE(GetBoolean(&Text("yes")));
  EXPECT_FALSE(GetBoolean(&Text("")));
  VStr<20> text;
  SetBoolean(&text, 1);
  EXPECT_EQ(TextOf(text), u"True");
  SetBoolean(&text, 0);
  EXPECT_EQ(TextOf(text), u"False");
}

TEST_F(StringValuesTest, DatesAndTimesAsTextReadBack) {
  VStr<80> text;
  SetDateText(&text, VDateRecord{31, 12, 1999}, 7);
  // Reading back works only if the text was written in the system's order and with its separator.
  VDateRecord date = GetDate(&text);
  EXPECT_EQ(date.day, 31);
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.year, 1999);
  SetTimeFormatted(&text, 3725, 0);
  // 3725 seconds are 1 * 3600 + 2 * 60 + 5, written as "01:02:05".
  EXPECT_EQ(GetTime(&text), 3725);
  VStr<80> more;
  more.SetAnsiCString(" and more");
  AppendValue(&text, &more);
  EXPECT_EQ(TextOf(text), u"01:02:05 and more");
}

TEST_F(StringValuesTest, BestValueKinds) {
  struct Case {
    const char* text;
    int32_t kind;
  } cases[] = {
      {"123", kValueKindLong},  {"-5", kValueKindLong},   {"123456789", kValueKindReal},
      {"1.5", kValueKindReal},  {"1E5", kValueKindReal},  {"12:30", kValueKindTime},
      {"2 PM", kValueKindTime}, {"12/31/1999", kValueKindDate}, {"True", kValueKindBoolean},
      {"False", kValueKindBoolean}, {"hello", kValueKindString}, {"1E", kValueKindString},
      {"13/45/2000", kValueKindString},
  };
  for (const Case& c : cases) {
    VStr<255>& text = Text(c.text);
    // Nine digits already choose a real, though 123456789 would fit in 32 bits. "1E" has no
    // exponent digits and "13/45/2000" has no valid month, so both stay text.
    VValue* best = ToBestValue(&text, false);
    ASSERT_NE(best, nullptr) << c.text;
    EXPECT_EQ(best->GetValueKind(), c.kind) << c.text;
    // For plain text the answer is the fixture's own string, which must not be deleted. Any other
    // answer belongs to the caller.
    if (best != &text) delete best;
  }
  VValue* number = ToBestValue(&Text("-5"), false);
  EXPECT_EQ(number->GetLong(), -5);
  delete number;
  VValue* flag = ToBestValue(&Text("True"), false);
  EXPECT_TRUE(flag->GetBoolean());
  delete flag;
  VValue* time = ToBestValue(&Text("12:30"), false);
  // 12 * 3600 + 30 * 60 = 45000 seconds.
  EXPECT_EQ(time->GetTime(), 45000);
  delete time;
}

TEST_F(StringValuesTest, BestValueOfTextAnswersItselfOrAClone) {
  VStr<255>& empty = Text("");
  EXPECT_EQ(ToBestValue(&empty, false), &empty);
  VStr<255>& word = Text("hello");
  // With true, the caller gets a copy to delete even when the text stays a string.
  VValue* clone = ToBestValue(&word, true);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, &word);
  EXPECT_EQ(clone->CompareTo(&word, 0), 0);
  delete clone;
}

TEST_F(StringValuesTest, NoSystemMeansDefaultConventions) {
  gSystem = nullptr;
  EXPECT_EQ(GetLong(&Text("3.9")), 3);
  EXPECT_EQ(GetTime(&Text("1:00")), 3600);
  // Without a system there is no PM word to recognize, while the colon in "1:00" still works.
  EXPECT_EQ(GetTime(&Text("1 PM")), kInvalidTime);
  EXPECT_FALSE(GetBoolean(&Text("True")));
  gSystem = system_;
}

TEST_F(StringValuesTest, FormatsApplyToTheText) {
  VStr<80> text;
  SetFormattedNumber(&text, 5, 0);
  VStr<80> none;
  // An empty format leaves the number as it was.
  ApplyFormat(&text, &none);
  EXPECT_EQ(TextOf(text), u"5");
}

}  // namespace

TEST_F(StringValuesTest, AStringAnswersTheValueInterfaceThroughItsText) {
  // The reference goes through VValue's virtual methods, yet the state is still the text: each
  // setter rewrites it and each getter parses it again.
  VValue& value = Text("42");
  EXPECT_EQ(value.GetLong(), 42);
  EXPECT_DOUBLE_EQ(value.GetReal(), 42.0);
  value.SetLong(-7);
  EXPECT_EQ(value.GetLong(), -7);
  VDateRecord date{};
  value.SetDate(VDateRecord{5, 3, 2001});
  value.GetDate(&date);
  EXPECT_EQ(date.day, 5);
  EXPECT_EQ(date.month, 3);
  EXPECT_EQ(date.year, 2001);
  VStr<255> copy;
  value.CopyToValue(&copy);
  EXPECT_EQ(copy.CompareTo(&value, 0), 0);
}
