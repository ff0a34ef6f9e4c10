// Day numbers: the calendar in which every fourth year leaps, stepping by
// days, weeks, months and years, and reading typed dates by the date order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/engine/chart_dates.h"

namespace {

// Year 0 is a leap year of 366 days, so 1 January of year 1 is day 367. Years 0 to 3 make 366 + 3
// x 365 = 1461 days, and leap year 4 ends on 1461 + 366 = 1827. The century years 1900 and 2100
// also have a 29 February here, unlike in the Gregorian calendar.
TEST(ChartDatesTest, DayNumbersBothWays) {
  struct Case {
    int16_t day, month, year;
    int32_t number;
  };
  for (const Case& c : {Case{1, 1, 0, 1}, Case{1, 1, 1, 367}, Case{31, 12, 4, 1827}, Case{31, 12, 3, 1461},
                        Case{1, 3, 0, 61}, Case{29, 2, 1900, DayNumberFromDate(nullptr, 28, 2, 1900) + 1},
                        Case{29, 2, 2100, DayNumberFromDate(nullptr, 1, 3, 2100) - 1}}) {
    // Dates of year 0 are tested only from number to date, because in the other direction a year
    // of 0 answers 1 whatever the day and month.
    if (c.year > 0) {
      EXPECT_EQ(DayNumberFromDate(nullptr, c.day, c.month, c.year), c.number) << c.year;
    }
    int16_t d = 0, m = 0, y = 0;
    DateFromDayNumber(nullptr, c.number, &d, &m, &y);
    EXPECT_EQ(d, c.day) << c.number;
    EXPECT_EQ(m, c.month) << c.number;
    EXPECT_EQ(y, c.year) << c.number;
  }
  EXPECT_EQ(DayNumberFromDate(nullptr, 0, 5, 2000), 1);
  EXPECT_EQ(DayNumberFromDate(nullptr, 5, 0, 2000), 1);
  EXPECT_EQ(DayNumberFromDate(nullptr, 5, 5, 0), 1);
  int16_t d = 9, m = 9, y = 9;
  DateFromDayNumber(nullptr, -4, &d, &m, &y);
  // A number below 1 gives day 1, month 1, year 0, which packs into 100 + 10 + 0 = 110. The
  // starting nines prove that all three were written.
  EXPECT_EQ(d * 100 + m * 10 + y, 110);
  // Every day of a few blocks comes back as itself.
  for (int32_t n = 1; n < 1461 * 3; ++n) {
    DateFromDayNumber(nullptr, n, &d, &m, &y);
    // Days 1 to 366 fall in year 0, whose dates turn back into 1 and not into n.
    ASSERT_EQ(DayNumberFromDate(nullptr, d, m, y), n < 367 ? (y == 0 ? 1 : n) : n) << n;
  }
}

TEST(ChartDatesTest, StepsByUnit) {
  const int32_t nov2003 = DayNumberFromDate(nullptr, 15, 11, 2003);
  const int32_t jan2005 = DayNumberFromDate(nullptr, 15, 1, 2005);
  // Month 11 + 14 = 25, which is two years and month 1: January 2005.
  EXPECT_EQ(AddDateInterval(nullptr, nov2003, kDateUnitMonths, 14), jan2005);
  EXPECT_EQ(SubtractDateInterval(nullptr, jan2005, kDateUnitMonths, 2), DayNumberFromDate(nullptr, 15, 11, 2004));
  EXPECT_EQ(SubtractDateInterval(nullptr, jan2005, kDateUnitMonths, 14), nov2003);
  EXPECT_EQ(AddDateInterval(nullptr, 100, kDateUnitDays, 5), 105);
  EXPECT_EQ(AddDateInterval(nullptr, 100, kDateUnitWeeks, 2), 114);
  // 5 - 10 would be -5, but subtraction stops at day 1.
  EXPECT_EQ(SubtractDateInterval(nullptr, 5, kDateUnitDays, 10), 1);
  EXPECT_EQ(SubtractDateInterval(nullptr, 5, kDateUnitWeeks, 1), 1);
  // 31 January plus a month is "31 February": 3 March, 2 March in a leap year.
  EXPECT_EQ(AddDateInterval(nullptr, DayNumberFromDate(nullptr, 31, 1, 2003), kDateUnitMonths, 1),
            DayNumberFromDate(nullptr, 3, 3, 2003));
  EXPECT_EQ(AddDateInterval(nullptr, DayNumberFromDate(nullptr, 31, 1, 2004), kDateUnitMonths, 1),
            DayNumberFromDate(nullptr, 2, 3, 2004));
  // Units 5, 0 and 9 all step by years.
  for (int16_t unit : {int16_t(5), int16_t(0), int16_t(9)}) {
    EXPECT_EQ(AddDateInterval(nullptr, nov2003, unit, 2), DayNumberFromDate(nullptr, 15, 11, 2005)) << unit;
    EXPECT_EQ(SubtractDateInterval(nullptr, nov2003, unit, 1), DayNumberFromDate(nullptr, 15, 11, 2002)) << unit;
  }
  // Landing on year 0 gives 1, as any date with year 0 does.
  EXPECT_EQ(SubtractDateInterval(nullptr, nov2003, kDateUnitYears, 2003), 1);
}

// Writes a Pascal string without the closing zero, so the text must be at most 255 bytes.
void DateText(const char* s, uint8_t* out) {
  out[0] = uint8_t(std::strlen(s));
  std::memcpy(out + 1, s, out[0]);
}

TEST(ChartDatesTest, TypedDatesByOrder) {
  struct Case {
    const char* text;
    int16_t order;
    bool ok;
    int16_t day = 0, month = 0, year = 0;
  };
  // Orders 0 to 5 read month-day-year, day-month-year, year-month-day, month-year-day,
  // day-year-month and year-day-month. Parts are not checked against the calendar: order 1 accepts
  // month 31. A two-digit year gains its century, 99 becoming 1999, but 099 stays 99. Exactly
  // three numbers are needed, with nothing empty or left over, not even a trailing space.
  for (const Case& c : {Case{"12/31/2004", 0, true, 31, 12, 2004}, Case{"12/31/2004", 1, true, 12, 31, 2004},
                        Case{"5/3/99", 0, true, 3, 5, 1999}, Case{"5/3/099", 0, true, 3, 5, 99},
                        Case{"2004/12/31", 2, true, 31, 12, 2004}, Case{"12/2004/31", 3, true, 31, 12, 2004},
                        Case{"31/2004/12", 4, true, 31, 12, 2004}, Case{"2004/31/12", 5, true, 31, 12, 2004},
                        Case{"", 0, false}, Case{"1/2", 0, false}, Case{"1/2/3/4", 0, false},
                        Case{"1//3", 0, false}, Case{"1/2/", 0, false}, Case{"1/2/3 ", 0, false},
                        Case{"a/2/3", 0, false}}) {
    uint8_t text[256];
    DateText(c.text, text);
    int16_t d = -7, m = -7, y = -7;
    EXPECT_EQ(ParseDateTextInOrder(c.order, text, &d, &m, &y), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(d, c.day) << c.text;
      EXPECT_EQ(m, c.month) << c.text;
      EXPECT_EQ(y, c.year) << c.text;
    } else {
      EXPECT_EQ(d, -7) << c.text;  // untouched
    }
  }
}

}  // namespace
