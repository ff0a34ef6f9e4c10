/*
 * Converts between seconds and calendar fields by way of a day number that starts at 1 March of
 * year 0. Break splits seconds into days and a rest and turns the days into a date; Join goes back
 * through DaysFrom1904, which also does the carrying. The 32-bit and long forms share both
 * helpers, and kEpochDays shifts between the two day counts.
 */
#include "platform/time/date_records.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days from 0000-03-01 of a year counted from March (so the leap day is last).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February belong to the year before, which puts the leap day at the year's end.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1 and
  // year 399 within it.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The fraction yields the days before a month counted from March: 0 for March, 155 / 5 = 31 for
  // April, 308 / 5 = 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

void CivilFromDays(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = yoe + era * 400 + (*m <= 2);
}

const int64_t kEpochDays = DaysFromCivil(1904, 1, 1);

// Rounds down, so times before the epoch keep a rest of 0 or more: second -1 is day -1 with rest
// 86399, which is 23:59:59 on 31 December 1903.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

struct Broken {
  int64_t year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

Broken Break(int64_t seconds) {
  Broken b;
  const int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const int64_t rest = seconds - days * kSecondsPerDay;
  CivilFromDays(days + kEpochDays, &b.year, &b.month, &b.day);
  b.hour = rest / 3600;
  b.minute = rest % 3600 / 60;
  b.second = rest % 60;
  // 1904-01-01 was a Friday (6).
  b.dayOfWeek = (days % 7 + 7 + 5) % 7 + 1;
  b.dayOfYear = days + kEpochDays - DaysFromCivil(b.year, 1, 1) + 1;
  return b;
}

int64_t Join(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
             int64_t second) {
  return DaysFrom1904(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

}  // namespace

int64_t DaysFrom1904(int64_t year, int64_t month, int64_t day) {
  // Months outside 1..12 carry into the year; days carry through the months.
  const int64_t m0 = month - 1;
  // Month 13 has m0 = 12 and becomes month 1 a year later; month 0 has m0 = -1 and becomes month
  // 12 a year earlier.
  year += FloorDiv(m0, 12);
  month = m0 - FloorDiv(m0, 12) * 12 + 1;
  // The day is a plain offset from the first of the month, so day 0 of March is the last of
  // February in leap years too.
  return DaysFromCivil(year, month, 1) + day - 1 - kEpochDays;
}

void SecondsToDateRecord(uint32_t seconds, DateRecord* date) {
  const Broken b = Break(seconds);
  *date = DateRecord{int16_t(b.year), int16_t(b.month),  int16_t(b.day),      int16_t(b.hour),
                     int16_t(b.minute), int16_t(b.second), int16_t(b.dayOfWeek)};
}

void DateRecordToSeconds(const DateRecord* date, uint32_t* seconds) {
  *seconds = uint32_t(
      Join(date->year, date->month, date->day, date->hour, date->minute, date->second));
}

void LongSecondsToLongDate(int64_t seconds, LongDateRecord* date) {
  const Broken b = Break(seconds);
  *date = LongDateRecord{};
  date->year = int16_t(b.year);
  date->month = int16_t(b.month);
  date->day = int16_t(b.day);
  date->hour = int16_t(b.hour);
  date->minute = int16_t(b.minute);
  date->second = int16_t(b.second);
  date->dayOfWeek = int16_t(b.dayOfWeek);
  date->dayOfYear = int16_t(b.dayOfYear);
  const int64_t firstWeekday = Break(Join(b.year, 1, 1, 0, 0, 0)).dayOfWeek;
  // Shifting by the weekday of 1 January starts weeks on Sunday. In 1904, which began on a Friday
  // (6), 2 January gives (1 + 5) / 7 + 1 = 1 and Sunday the 3rd gives (2 + 5) / 7 + 1 = 2.
  date->weekOfYear = int16_t((b.dayOfYear - 1 + firstWeekday - 1) / 7 + 1);
  date->pm = b.hour >= 12;
}

void LongDateToLongSeconds(const LongDateRecord* date, int64_t* seconds) {
  *seconds = Join(date->year, date->month, date->day, date->hour, date->minute, date->second);
}
