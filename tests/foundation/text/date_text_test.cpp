/*
 * Checks dates and times in both directions, from values to text and from typed text back to
 * values. The results depend on shared state: the order and separator bytes in the 'itl0'
 * resource, the century window and the text parameters. The fixture saves or resets these, so
 * tests may change them freely in between. The plain tests at the end cover date arithmetic,
 * comparison and the packed stamp of today.
 */
#include "foundation/text/date_text.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/date_rec.h"
#include "foundation/text/text_settings.h"
#include "foundation/text/time_text.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/text/intl_resources.h"
#include "platform/time/clock.h"
#include "tests/foundation/text/text_case_strings.h"

namespace {

// The program's resources (time words, date names) and the 'itl0' date
// settings, put back after each test.
class DatesAndTimes : public ::testing::Test {
 protected:
  DatesAndTimes() {
    program_ = OpenProgramResources();
    itl0_ = GetIntlResource(0);
    // The settings are edited in place through the handle, so the two bytes are saved before a
    // test can touch them.
    order_ = (*itl0_)[kIntlDateOrder];
    separator_ = (*itl0_)[kIntlDateSeparator];
  }
  // The bytes go back before the resource file is closed, while the handle can still be used.
  ~DatesAndTimes() override {
    (*itl0_)[kIntlDateOrder] = order_;
    (*itl0_)[kIntlDateSeparator] = separator_;
    DefaultCentury = {0, 0};
    TextParameters = {0, 0, 0};
    if (program_ >= 0) CloseResourceFile(program_);
  }
  void SetOrder(int order, char separator) {
    (*itl0_)[kIntlDateOrder] = char(order);
    (*itl0_)[kIntlDateSeparator] = separator;
  }
  static std::string DateText(DateRec d, int16_t format) {
    // Room for a length byte and 80 characters.
    unsigned char text[81];
    DateToText(&d, text, format);
    return S(text);
  }
  static DateRec ReadDate(const std::string& text) {
    // The -5 values make a field that the parser failed to write stand out, as no case expects
    // them.
    DateRec d{-5, -5, -5};
    const std::string p = P(text);
    TextToDate(U(p), &d);
    return d;
  }
  static std::string TimeText(int32_t seconds, int16_t format) {
    unsigned char text[81];
    TimeToText(seconds, text, format);
    return S(text);
  }
  static int32_t ReadTime(const std::string& text) {
    int32_t seconds = -5;
    const std::string p = P(text);
    // The function both returns and stores the seconds. EXPECT_EQ takes the variable by reference,
    // so it is compared after the call has filled it.
    EXPECT_EQ(TextToTime(U(p), &seconds), seconds);
    return seconds;
  }

  int16_t program_ = -1;
  Handle itl0_ = nullptr;
  char order_ = 0, separator_ = '/';
};

bool Same(DateRec a, DateRec b) { return DateEqual(&a, &b); }

}  // namespace

TEST_F(DatesAndTimes, NumericDatesFollowTheOrderAndTheYearWindow) {
  // Dates are written day, month, year. With the default window, 1930 to 2029 print two year
  // digits, so 2029 ends in "29" while 2030 and 1929 stay whole. Format 7 prints four digits in
  // any case.
  struct Case {
    DateRec date;
    int16_t format;
    const char* want;
  } cases[] = {
      {{7, 3, 1930}, 0, "03/07/30"},   {{7, 3, 2029}, 4, "03/07/29"},
      {{7, 3, 2030}, 0, "03/07/2030"}, {{7, 3, 1929}, 0, "03/07/1929"},
      {{7, 3, 2004}, 7, "03/07/2004"}, {{17, 11, 2004}, 15, "11/17/2004"},
      {{7, 3, 2004}, 8, "2004-03-07T00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateText(c.date, c.format), c.want) << c.want;
  // The null date in every format but the XML one.
  for (int16_t format : {0, 1, 2, 3, 4, 5, 7, 9, 15}) EXPECT_EQ(DateText({0, 0, 0}, format), "00/00/00");

  // The order code arranges the fields: 0 is month first, 1 day first, 2 year-month-day and 5
  // year-day-month.
  SetOrder(1, '.');
  EXPECT_EQ(DateText({7, 3, 2004}, 0), "07.03.04");
  EXPECT_EQ(DateText({0, 0, 0}, 3), "00.00.00");
  SetOrder(2, '-');
  EXPECT_EQ(DateText({7, 3, 2004}, 7), "2004-03-07");
  SetOrder(5, '/');
  EXPECT_EQ(DateText({7, 3, 2004}, 7), "2004/07/03");
  SetOrder(9, '/');
  EXPECT_EQ(DateText({7, 3, 2004}, 0), "");  // no such order

  DefaultCentury = {19, 0};  // 1900 to 1999
  // Still empty, because the order is 9 until the next line; the window plays no part yet.
  EXPECT_EQ(DateText({7, 3, 2004}, 0), "");
  SetOrder(0, '/');
  // 2004 now falls outside 1900 to 1999 and prints in full, while 1905 below shrinks to "05".
  EXPECT_EQ(DateText({7, 3, 2004}, 0), "03/07/2004");
  EXPECT_EQ(DateText({7, 3, 1905}, 0), "03/07/05");
}

TEST_F(DatesAndTimes, NamedDatesComeFromTheLayerAndTheNamesResource) {
  EXPECT_EQ(DateText({7, 3, 2004}, 1), "3/7/2004");
  EXPECT_EQ(DateText({7, 3, 2004}, 2), "Sun, Mar 7, 2004");
  EXPECT_EQ(DateText({7, 3, 2004}, 3), "Sunday, March 7, 2004");
  EXPECT_EQ(DateText({7, 3, 2004}, 5), "Sunday, March 7, 2004");
  EXPECT_EQ(DateText({7, 3, 2004}, 6), "Sun, Mar 7, 2004");
  // Years longer than four digits are put back whole.
  EXPECT_EQ(DateText({2, 1, 12345}, 3).substr(DateText({2, 1, 12345}, 3).size() - 7), ", 12345");
  EXPECT_EQ(DateText({2, 1, 12345}, 9).substr(DateText({2, 1, 12345}, 9).size() - 7), ", 12345");
  TextParameters.dates32Bit = 1;
  EXPECT_EQ(DateText({7, 3, 2004}, 3), "Sunday, March 7, 2004");
}

TEST_F(DatesAndTimes, EnglishDatesCutNamesToFourLetters) {
  unsigned char text[81];
  DateRecord d{2004, 1, 7, 0, 0, 0, 0};
  EnglishDateText(text, &d, false);
  // "January" is cut to "Janu", while "May" is shorter than four letters and stays whole. Month 13
  // has no name, so only the space before the day remains.
  EXPECT_EQ(S(text), "Janu 7, 2004");
  EnglishDateText(text, &d, true);
  EXPECT_EQ(S(text), "January 7, 2004");
  d.month = 5;
  EnglishDateText(text, &d, false);
  EXPECT_EQ(S(text), "May 7, 2004");
  d.month = 13;
  EnglishDateText(text, &d, true);
  EXPECT_EQ(S(text), " 7, 2004");
}

TEST_F(DatesAndTimes, TypedDatesAreReadInTheOrderWithTheWindow) {
  // The month comes first in this order, so "5/3" means 3 May. The window then puts 29 in 2029 and
  // 30 in 1930.
  EXPECT_TRUE(Same(ReadDate("5/3/29"), {3, 5, 2029}));
  EXPECT_TRUE(Same(ReadDate("5/3/30"), {3, 5, 1930}));
  // Only the runs of digits count; the words around them are passed over.
  EXPECT_TRUE(Same(ReadDate("on 12-25-2004 at noon"), {25, 12, 2004}));
  EXPECT_TRUE(Same(ReadDate("2004-03-07T10:00:00"), {7, 3, 2004}));
  EXPECT_TRUE(Same(ReadDate("0/0/0"), {0, 0, 0}));
  EXPECT_TRUE(Same(ReadDate("5/3"), {0, 0, 0}));        // fewer than three runs
  EXPECT_TRUE(Same(ReadDate("abc"), {0, 0, 0}));
  EXPECT_TRUE(Same(ReadDate("0/3/2004"), {0, 0, 0}));   // no day
  EXPECT_TRUE(Same(ReadDate("2/31/2004"), {31, 2, 2004}));  // the calendar is not asked
  EXPECT_TRUE(Same(ReadDate("5/3/99999"), {0, 0, 0}));  // beyond a 16-bit year
  EXPECT_TRUE(Same(ReadDate(std::string(300, '7')), {0, 0, 0}));
  SetOrder(1, '.');
  EXPECT_TRUE(Same(ReadDate("7.3.04"), {7, 3, 2004}));
  SetOrder(7, '.');  // beyond the orders: month, day, year
  EXPECT_TRUE(Same(ReadDate("7.3.04"), {3, 7, 2004}));
  // The window now runs from 2050 to 2149, so 50 is its first year and 49 its last.
  DefaultCentury = {20, 50};
  SetOrder(0, '/');
  EXPECT_TRUE(Same(ReadDate("1/2/49"), {2, 1, 2149}));
  EXPECT_TRUE(Same(ReadDate("1/2/50"), {2, 1, 2050}));
}

TEST_F(DatesAndTimes, IsoFormIsExact) {
  unsigned char text[81];
  DateRec d{7, 3, 2004};
  DateTimeToIsoText(&d, text, 3661);
  EXPECT_EQ(S(text), "2004-03-07T01:01:01");
  DateRec none{0, 0, 0};
  DateTimeToIsoText(&none, text, 0);
  EXPECT_EQ(S(text), "0000-00-00T00:00:00");
  // Fields too large for their places lose the front: 131 becomes 31, 112 becomes 12 and 12345
  // becomes 2345. The 25 hours wrap to 01.
  DateRec big{131, 112, 12345};
  DateTimeToIsoText(&big, text, 25 * 3600);
  EXPECT_EQ(S(text), "2345-12-31T01:00:00");

  int32_t seconds = -1;
  DateRec back{1, 1, 1};
  const std::string odd = P("2004-13-45T99:00:07");
  EXPECT_TRUE(IsoTextToDateTime(U(odd), &back, &seconds));  // not range-checked
  EXPECT_TRUE(Same(back, {45, 13, 2004}));
  EXPECT_EQ(seconds, 99 * 3600 + 7);
  // Each text departs from the pattern in one way: a missing T, too few or too many digits, a
  // wrong separator or a letter O for a zero.
  for (const char* bad : {"2004-03-07 01:01:01", "2004-03-07T01:01:0", "2004-03-07T01:01:011",
                          "2004/03/07T01:01:01", "2004-03-07T01-01:01", "2O04-03-07T01:01:01"}) {
    const std::string p = P(bad);
    // Both outputs are set to other values in each round, so the zeros checked below must come
    // from the failed call.
    back = {1, 1, 1};
    seconds = -1;
    EXPECT_FALSE(IsoTextToDateTime(U(p), &back, &seconds)) << bad;
    EXPECT_TRUE(Same(back, {0, 0, 0}));
    EXPECT_EQ(seconds, 0);
  }
}

TEST_F(DatesAndTimes, TimesInEachFormat) {
  // 3725 is 3600 + 2 * 60 + 5. Format 0 lets hours pass 24, so 90000 is "25:00:00", while format 5
  // wraps it to 1:00 AM. In words, format 3 leaves out zero hours and minutes but keeps the
  // seconds, and 0 takes the singular.
  struct Case {
    int32_t seconds;
    int16_t format;
    const char* want;
  } cases[] = {
      {3725, 0, "01:02:05"},  {3725, 1, "01:02:05"},  {3725, 2, "01:02"},
      {3725, 5, "1:02 AM"},   {90000, 0, "25:00:00"}, {3725, 9, "1:2:5"},
      {0, 5, "12:00 AM"},     {43200, 5, "12:00 PM"}, {90000, 5, "1:00 AM"},
      {46800 + 300, 5, "1:05 PM"},
      {3725, 3, "1 hour 2 minutes 5 seconds"},  {7261, 3, "2 hours 1 minute 1 second"},
      {5, 3, "5 seconds"},                      {3600, 3, "1 hour 0 second"},
      {3725, 4, "1 hour 2 minutes "},           {59, 4, "0 minute "},
      {3661, 6, "0000-00-00T01:01:01"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeText(c.seconds, c.format), c.want) << c.want;
}

TEST_F(DatesAndTimes, TypedTimesWithMorningAndAfternoon) {
  // Minutes or seconds of 60 and more are flagged invalid but still added: "10:75:00" gives 36000
  // + 4500 = 40500. Twelve counts as 0 in the morning and as 12 in the afternoon, and a lone
  // letter is enough to choose.
  struct Case {
    const char* text;
    int32_t want;
    int16_t valid;
  } cases[] = {
      {"12:15 a", 900, 1},      {"1:15 pm", 47700, 1},     {"10:75:00", 40500, 0},
      {"12 AM", 0, 1},          {"12 PM", 43200, 1},       {"12:00 PM Saturday", 43200, 1},
      {"1:15 P", 47700, 1},     {"", 0, 1},                {"7", 25200, 1},
      {"01:02:60", 3780, 0},    {"0000-00-00T01:01:01", 3661, 1},
  };
  for (const Case& c : cases) {
    TimeParseValid = -1;
    EXPECT_EQ(ReadTime(c.text), c.want) << c.text;
    // Only the ISO row contains a capital T, so that row alone skips the check of the flag.
    if (std::string(c.text).find('T') == std::string::npos) {
      EXPECT_EQ(TimeParseValid, c.valid) << c.text;
    }
  }
}

TEST(DateValues, ValidityComparisonsAndPatterns) {
  // 1900 is no leap year but 2000 is, by the century rule. The null date counts as valid, and
  // 22000 is the last year accepted.
  struct Case {
    DateRec date;
    bool valid;
  } cases[] = {
      {{29, 2, 1900}, false}, {{29, 2, 2000}, true},  {{29, 2, 2004}, true},
      {{1, 1, 22001}, false}, {{1, 1, 22000}, true},  {{0, 0, 0}, true},
      {{31, 4, 2004}, false}, {{31, 12, 2004}, true}, {{0, 1, 2004}, false},
      {{1, 13, 2004}, false}, {{1, 1, -1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidDate(&c.date), c.valid);

  const DateRec a{31, 12, 2003}, b{1, 1, 2004}, a2{31, 12, 2003};
  EXPECT_TRUE(DateLess(&a, &b));
  EXPECT_TRUE(DateLessOrEqual(&a, &a2));
  EXPECT_TRUE(DateGreater(&b, &a));
  EXPECT_TRUE(DateGreaterOrEqual(&b, &a));
  EXPECT_TRUE(DateEqual(&a, &a2));
  EXPECT_FALSE(DateEqual(&a, &b));
  // A field of -1 matches any value, so only the month is compared.
  const DateRec anyDecember{-1, 12, -1};
  EXPECT_TRUE(DateMatches(&anyDecember, &a));
  EXPECT_FALSE(DateMatches(&anyDecember, &b));

  // A date with only the day missing is neither null nor complete.
  const DateRec none{0, 0, 0}, partial{0, 3, 2004};
  EXPECT_TRUE(IsNullDate(&none));
  EXPECT_FALSE(IsNullDate(&partial));
  EXPECT_FALSE(IsCompleteDate(&partial));
  EXPECT_TRUE(IsCompleteDate(&b));
}

TEST(DateValues, DaysCountFrom1904InBothWidths) {
  for (int16_t dates32Bit : {0, 1}) {
    TextParameters.dates32Bit = dates32Bit;
    const DateRec epoch{1, 1, 1904}, later{7, 3, 2004};
    double days = -1;
    DateToDays(&epoch, &days);
    EXPECT_EQ(days, 0);
    DateToDays(&later, &days);
    // The century from 1904 has 36525 days, 25 of them leap days; January, February 2004 and six
    // days of March add 31 + 29 + 6 = 66.
    EXPECT_EQ(days, 36591);
    DateRec back{};
    DaysToDate(days, &back);
    EXPECT_TRUE(DateEqual(&back, &later));
  }
  // Puts the global back to 0 after the loop, so the rest runs in the narrower mode.
  TextParameters.dates32Bit = 0;
  const DateRec old{1, 1, 1800};
  double days = 0;
  DateToDays(&old, &days);
  // Dates before 1904 have negative counts, and they must still convert back to the same day.
  EXPECT_LT(days, 0);
  DateRec back{};
  DaysToDate(days, &back);
  EXPECT_TRUE(DateEqual(&back, &old));
  // Day counts past the calendar end at its edges instead of wrapping the year.
  DaysToDate(1e300, &back);
  EXPECT_GT(back.year, 30000);
  DaysToDate(2.0e9, &back);
  EXPECT_GT(back.year, 30000);
  DaysToDate(-2.0e9, &back);
  EXPECT_LT(back.year, -25000);
}

TEST(DateValues, TodayAsAStamp) {
  UseVirtualClock(true);
  SetVirtualUnixTime(1078660800);  // 2004-03-07 12:00 UTC: the same day in every zone but the farthest
  DateStamp16 stamp = 0;
  CurrentDateStamp(&stamp);
  UseVirtualClock(false);
  // The stamp packs the year modulo 128 in the low 7 bits, the month in the next 4 and the day
  // above them. For 7 March 2004 that is 84 + 3 * 128 + 7 * 2048 = 14804.
  EXPECT_EQ(stamp & 0x7F, 2004 % 128);
  EXPECT_EQ((stamp >> 7) & 0xF, 3);
  EXPECT_EQ(stamp >> 11, 7);
}
