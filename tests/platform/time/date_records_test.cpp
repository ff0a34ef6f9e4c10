/*
 * Checks conversion between seconds counted from 1904 and calendar dates, with fixed dates and
 * with round trips that must give back what went in. The short record covers an unsigned 32-bit
 * count, and the long one reaches earlier and much later years.
 */
#include "platform/time/date_records.h"

#include <gtest/gtest.h>

#include "platform/time/clock.h"

TEST(DateRecords, KnownSecondsBreakIntoDates) {
  // dayOfWeek counts Sunday as 1, so a Friday is 6. The 3661 in the last row is one hour, one
  // minute and one second.
  struct Case {
    uint32_t seconds;
    DateRecord want;
  } cases[] = {
      {0, {1904, 1, 1, 0, 0, 0, 6}},                       // a Friday
      {kSecondsFrom1904To1970, {1970, 1, 1, 0, 0, 0, 5}},  // a Thursday
      {0xFFFFFFFFu, {2040, 2, 6, 6, 28, 15, 2}},
      {3160857600u + 3661, {2004, 2, 29, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    DateRecord d{};
    SecondsToDateRecord(c.seconds, &d);
    EXPECT_EQ(d.year, c.want.year) << c.seconds;
    EXPECT_EQ(d.month, c.want.month) << c.seconds;
    EXPECT_EQ(d.day, c.want.day) << c.seconds;
    EXPECT_EQ(d.hour * 3600 + d.minute * 60 + d.second,
              c.want.hour * 3600 + c.want.minute * 60 + c.want.second);
    EXPECT_EQ(d.dayOfWeek, c.want.dayOfWeek) << c.seconds;
    // Starts at 1 so that the row for 0 seconds passes only if the call writes its result.
    uint32_t back = 1;
    DateRecordToSeconds(&d, &back);
    EXPECT_EQ(back, c.seconds);
  }
}

TEST(DateRecords, LongSecondsReachBefore1904AndFarYears) {
  LongDateRecord d{};
  // 1460 is 4 x 365; counting a 29 February in 1900 would land on 2 January instead.
  LongSecondsToLongDate(-1460LL * 86400, &d);  // 1900 was no leap year
  EXPECT_EQ(d.year, 1900);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.dayOfYear, 1);
  EXPECT_EQ(d.weekOfYear, 1);

  for (int16_t year : {0, 1, 1582, 2000, 9999, 22000}) {
    for (int16_t month : {2, 12}) {
      LongDateRecord in{};
      in.year = year;
      in.month = month;
      in.day = 28;
      in.hour = 13;
      int64_t s = 0;
      LongDateToLongSeconds(&in, &s);
      LongDateRecord out{};
      LongSecondsToLongDate(s, &out);
      EXPECT_EQ(out.year, year);
      EXPECT_EQ(out.month, month);
      EXPECT_EQ(out.day, 28);
      EXPECT_EQ(out.hour, 13);
      EXPECT_EQ(out.pm, 1);
    }
  }
}

TEST(DateRecords, FieldsOutOfRangeCarry) {
  EXPECT_EQ(DaysFrom1904(1904, 13, 1), 366);  // 1904 was a leap year
  // Day 0 is the day before the first.
  EXPECT_EQ(DaysFrom1904(1904, 3, 0), DaysFrom1904(1904, 2, 29));
  EXPECT_EQ(DaysFrom1904(2000, 3, 1) - DaysFrom1904(2000, 2, 28), 2);
  EXPECT_EQ(DaysFrom1904(1900, 3, 1) - DaysFrom1904(1900, 2, 28), 1);
}
