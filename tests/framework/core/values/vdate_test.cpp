/*
 * Checks calendar arithmetic on dates held as day, month and year. SetDate and Add roll values
 * outside the calendar into real dates, while VDateInMem lies directly over a record, so a test
 * can put in an impossible date and have it judged as it stands. Day numbers and seconds are
 * checked both as differences and against fixed values.
 */
#include "framework/core/values/vdate.h"

#include <gtest/gtest.h>

#include "tests/framework/core/object/framework_memory.h"

namespace {

VDateRecord Record(int16_t day, int16_t month, int16_t year) { return VDateRecord{day, month, year}; }

void ExpectDate(const VDate& date, int16_t day, int16_t month, int16_t year) {
  VDateRecord got = date.GetDate(nullptr);
  EXPECT_EQ(got.day, day);
  EXPECT_EQ(got.month, month);
  EXPECT_EQ(got.year, year);
}

TEST(VDate, SettingADateNormalizesIt) {
  // Day 0 is the last day of the month before, so 0/3 gives 29 February in 2000 but 28 in 2001.
  // Month 13 becomes January of the next year. 1900 is no leap year, so its 29 February turns into
  // 1 March.
  const struct {
    VDateRecord given;
    VDateRecord expected;
  } cases[] = {
      {Record(32, 1, 2000), Record(1, 2, 2000)},
      {Record(0, 3, 2001), Record(28, 2, 2001)},
      {Record(0, 3, 2000), Record(29, 2, 2000)},
      {Record(13, 13, 1999), Record(13, 1, 2000)},
      {Record(0, 1, 2000), Record(31, 12, 1999)},
      {Record(15, 0, 2000), Record(15, 12, 1999)},  // month 0 borrows from the year
      {Record(0, 0, 0), Record(0, 0, 0)},           // the empty date stays empty
      {Record(29, 2, 1900), Record(1, 3, 1900)},
  };
  for (const auto& c : cases) {
    VDate date;
    date.SetDate(c.given);
    SCOPED_TRACE(testing::Message() << c.given.day << "/" << c.given.month << "/" << c.given.year);
    ExpectDate(date, c.expected.day, c.expected.month, c.expected.year);
    EXPECT_FALSE(date.IsNull());
  }
}

TEST(VDate, AddCarriesThroughTheCalendar) {
  VDate date;
  date.SetDate(Record(31, 1, 2000));
  // The arguments are years, months and days. The month moves first: 31 January becomes 31
  // February, and with 29 days in February 2000 that is 2 March.
  date.Add(0, 1, 0);
  ExpectDate(date, 2, 3, 2000);
  // March 2001 less 3 months is month 0, hence December 2000.
  date.Add(1, -3, 0);
  ExpectDate(date, 2, 12, 2000);
  date.Add(0, 0, 30);
  ExpectDate(date, 1, 1, 2001);
}

TEST(VDate, DayNumbersCountLeapDaysByTheGregorianRule) {
  VDate a;
  VDate b;
  a.SetDate(Record(1, 3, 2000));
  b.SetDate(Record(28, 2, 2000));
  EXPECT_EQ(a.ToDayNumber() - b.ToDayNumber(), 2);
  a.SetDate(Record(1, 3, 1900));
  b.SetDate(Record(28, 2, 1900));
  EXPECT_EQ(a.ToDayNumber() - b.ToDayNumber(), 1);
  a.SetDate(Record(1, 1, 2000));
  // Fixes the starting point of the count, which differences alone would not show.
  EXPECT_EQ(a.ToDayNumber(), 2451544);
}

TEST(VDate, FromDayNumberUndoesToDayNumberForEveryDateFromYearOne) {
  FrameworkMemory memory;
  VDateRecord record{0, 0, 0};
  VDateInMem date(&record, false);
  int32_t mismatches = 0;
  for (int16_t year = 1; year <= 2500; ++year) {
    for (int16_t month = 1; month <= 12; ++month) {
      for (int16_t day = 1; day <= 31; ++day) {
        // Writing the record changes the date under test without SetDate, so 31/4 stays as it is
        // and IsValid rejects it. FromDayNumber writes into the same record, which is then
        // compared with the loop values.
        record = Record(day, month, year);
        if (!date.IsValid()) continue;
        int32_t dayNumber = date.ToDayNumber();
        date.FromDayNumber(dayNumber);
        if (record.day != day || record.month != month || record.year != year) ++mismatches;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(VDate, Validity) {
  const struct {
    VDateRecord date;
    bool valid;
  } cases[] = {{Record(29, 2, 1900), false}, {Record(29, 2, 2000), true}, {Record(29, 2, 2004), true},
               {Record(31, 4, 2004), false}, {Record(1, 1, 0), false},    {Record(1, 13, 2004), false},
               {Record(0, 1, 2004), false},  {Record(31, 12, 1), true}};
  for (const auto& c : cases) {
    // Laid over the raw record, because SetDate would turn 29/2/1900 into the valid 1/3/1900.
    VDateRecord record = c.date;
    VDateInMem date(&record, false);
    EXPECT_EQ(date.IsValid(), c.valid) << record.day << "/" << record.month << "/" << record.year;
  }
}

TEST(VDate, SecondsCountFromTheFirstDayOfYearZero) {
  VDate date;
  date.SetDate(Record(2, 1, 0));
  EXPECT_EQ(date.ToSeconds(), 86400);
  VDate later;
  later.SetDate(Record(1, 3, 2000));
  VDate earlier;
  earlier.SetDate(Record(28, 2, 2000));
  EXPECT_EQ(later.SecondsBetween(earlier), 2 * 86400);

  VDate back;
  back.SetFromSeconds(later.ToSeconds() + 86399);  // part days are dropped
  ExpectDate(back, 1, 3, 2000);
  // The seconds count from 1 January, so 59 days on (31 + 28) is 1 March in 2001.
  back.SetFromYearAndSeconds(59 * 86400, 2001);
  ExpectDate(back, 1, 3, 2001);
}

TEST(VDate, DayOfWeekAndComparisons) {
  const struct {
    VDateRecord date;
    int16_t weekday;
  } cases[] = {{Record(1, 1, 2000), 6}, {Record(24, 12, 1999), 5}, {Record(1, 1, 1970), 4}, {Record(15, 10, 1582), 5}};
  for (const auto& c : cases) {
    VDateRecord record = c.date;
    VDateInMem date(&record, false);
    EXPECT_EQ(date.GetDayOfWeek(), c.weekday) << record.year;
  }

  VDate date;
  date.SetDate(Record(10, 5, 2001));
  // The 10th is after the 11th here because the month weighs more than the day.
  EXPECT_TRUE(date.IsAfter(Record(11, 4, 2001)));
  EXPECT_TRUE(date.IsBefore(Record(1, 1, 2002)));
  EXPECT_TRUE(date.IsEqual(Record(10, 5, 2001)));
  EXPECT_TRUE(date.IsNotBefore(Record(10, 5, 2001)));
  EXPECT_TRUE(date.IsNotAfter(Record(11, 5, 2001)));
}

TEST(VDate, AssignNormalizesOnlyWhatIsNotNull) {
  VDate source;
  source.SetNull(0);
  VDateRecord raw = Record(40, 1, 2000);
  VDateInMem over(&raw, false);
  over.SetNull(1);
  VDate target;
  // A null source is copied as it stands, day 40 included. Once it is not null, the same record is
  // normalized: 40 January less 31 days is 9 February.
  target.Assign(&over);
  EXPECT_TRUE(target.IsNull());
  ExpectDate(target, 40, 1, 2000);
  over.SetNull(0);
  target.Assign(&over);
  EXPECT_FALSE(target.IsNull());
  ExpectDate(target, 9, 2, 2000);

  // Shared storage: the in-memory date lays over another date value.
  VDateInMem shared(&target);
  shared.SetDate(Record(1, 1, 2010));
  ExpectDate(target, 1, 1, 2010);
}

}  // namespace
