#include "foundation/text/date_rec.h"

#include <cmath>

#include "foundation/text/message_strings.h"
#include "foundation/text/real_math.h"
#include "foundation/text/text_settings.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

namespace {

int32_t Key(const DateRec* d) { return d->day + d->month * 100 + d->year * 10000; }

DateRecord ClockDate(const DateRec* d) { return DateRecord{d->year, d->month, d->day, 0, 0, 0, 0}; }

bool IsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int32_t DaysInMonth(int32_t month, int32_t year) {
  static const int8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool IsNullDate(const DateRec* date) { return date->day == 0 && date->month == 0 && date->year == 0; }

bool IsCompleteDate(const DateRec* date) {
  return date->day != 0 && date->month > 0 && date->year != 0;
}

bool IsValidDate(const DateRec* date) {
  if (DoubleByteSystem) {
    DateRecord in = ClockDate(date);
    uint32_t seconds = 0;
    DateRecordToSeconds(&in, &seconds);
    DateRecord out{};
    SecondsToDateRecord(seconds, &out);
    return out.day == date->day && out.month == date->month && out.year == date->year;
  }
  if (IsNullDate(date)) return true;
  if (date->month < 1 || date->month > 12) return false;
  if (date->year < 0 || date->year > 22000) return false;
  return date->day >= 1 && date->day <= DaysInMonth(date->month, date->year);
}

bool DateEqual(const DateRec* a, const DateRec* b) {
  return a->day == b->day && a->month == b->month && a->year == b->year;
}
bool DateLessOrEqual(const DateRec* a, const DateRec* b) { return Key(a) <= Key(b); }
bool DateGreaterOrEqual(const DateRec* a, const DateRec* b) { return Key(a) >= Key(b); }
bool DateLess(const DateRec* a, const DateRec* b) { return Key(a) < Key(b); }
bool DateGreater(const DateRec* a, const DateRec* b) { return Key(a) > Key(b); }

bool DateMatches(const DateRec* pattern, const DateRec* date) {
  return (pattern->day == -1 || pattern->day == date->day) &&
         (pattern->month == -1 || pattern->month == date->month) &&
         (pattern->year == -1 || pattern->year == date->year);
}

void DateToDays(const DateRec* date, double* days) {
  double seconds;
  if (TextParameters.dates32Bit) {
    const DateRecord d = ClockDate(date);
    uint32_t s = 0;
    DateRecordToSeconds(&d, &s);
    seconds = s;
  } else {
    seconds = double(DateToLongSeconds(date));
  }
  SetRealRounding(kRoundToNearest);
  *days = std::nearbyint(seconds * (1.0 / 86400));
}

void DaysToDate(double days, DateRec* date) {
  // Beyond the calendar's 16-bit years a day count means nothing: the seconds
  // stay within about 30,000 years of the epoch, so the year never wraps.
  const double limit = 9.7e11;
  double seconds = days * 86400;
  seconds = std::isnan(seconds) ? 0 : std::fmax(-limit, std::fmin(limit, seconds));
  if (TextParameters.dates32Bit) {
    DateRecord d{};
    SecondsToDateRecord(uint32_t(int64_t(std::nearbyint(seconds))), &d);
    *date = DateRec{d.day, d.month, d.year};
    return;
  }
  LongDateRecord d{};
  LongSecondsToLongDate(int64_t(seconds), &d);  // cut toward zero
  *date = DateRec{d.day, d.month, d.year};
}

int64_t DateToLongSeconds(const DateRec* date) {
  LongDateRecord d{};
  d.year = date->year;
  d.month = date->month;
  d.day = date->day;
  int64_t seconds = 0;
  LongDateToLongSeconds(&d, &seconds);
  return seconds;
}

void CurrentDateStamp(DateStamp16* stamp) {
  uint32_t seconds = 0;
  (void)ReadClockSeconds(&seconds);  // the clock cannot fail
  DateRecord d{};
  SecondsToDateRecord(seconds, &d);
  *stamp = DateStamp16((d.year % 128) | (d.month << 7) | (d.day << 11));
}
