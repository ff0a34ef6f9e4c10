/*
 * Turns dates into day numbers and back through four-year blocks, then the year inside the block,
 * then its months. Intervals of days or weeks are added to the number itself; months and years go
 * through a date, are carried there and come back by DayNumberFromDate. Date text is split at its
 * slashes before the date order assigns the parts.
 */
#include "chart/engine/chart_dates.h"

#include "platform/text/intl_resources.h"

namespace {

constexpr int16_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t kYearStarts[4] = {0, 366, 731, 1096};

int32_t MonthLength(int32_t month, int32_t year) {
  return month == 2 && year % 4 == 0 ? 29 : kMonthDays[month - 1];
}

// Years added from a month past 12: the carry and the month it leaves.
void CarryMonths(int32_t* month, int32_t* years) {
  if (*month > 12) {
    // Month 12 must stay 12, hence the 13: month 25 gives a carry of 2 and leaves 1, month 24 a
    // carry of 1 and leaves 12.
    const int32_t carry = (*month - 13) / 12 + 1;
    *years += carry;
    *month -= 12 * carry;
  }
}

}  // namespace

int32_t DayNumberFromDate(ChartDocument*, int16_t day, int16_t month, int16_t year) {
  if (day < 1 || month < 1 || year < 1 || month > 12) return 1;
  // 1 March of year 4 is 1461 + 0 + 31 + 29 + 1 = 1522. The day is not checked against the month's
  // length, so a surplus runs on: 31 February of year 1 gets the number of 3 March.
  int32_t n = 1461 * (year / 4) + kYearStarts[year % 4];
  for (int32_t m = 1; m < month; ++m) n += MonthLength(m, year);
  return n + day;
}

void DateFromDayNumber(ChartDocument*, int32_t dayNumber, int16_t* day, int16_t* month, int16_t* year) {
  if (dayNumber < 1) {
    *day = 1;
    *month = 1;
    *year = 0;
    return;
  }
  int32_t n = dayNumber;
  const int32_t blocks = (n - 1) / 1461;
  n -= 1461 * blocks;
  int32_t y = 4 * blocks;
  if (n > 366) {
    if (n - 366 <= 365) {
      y += 1;
      n -= 366;
    } else {
      // Here n is 732 to 1461, the last two years of the block: 732 gives day 1 of year 2, and
      // 1461 gives day 365 of year 3.
      y += (n - 732) / 365 + 2;
      n = (n - 732) % 365 + 1;
    }
  }
  int32_t m = 1;
  while (m < 12 && n > MonthLength(m, y)) {
    n -= MonthLength(m, y);
    ++m;
  }
  *day = int16_t(n);
  *month = int16_t(m);
  *year = int16_t(y);
}

int32_t AddDateInterval(ChartDocument* document, int32_t n, int16_t unit, int32_t count) {
  if (unit == kDateUnitDays) return n + count;
  if (unit == kDateUnitWeeks) return n + 7 * count;
  int16_t d, m, y;
  DateFromDayNumber(document, n, &d, &m, &y);
  int32_t month = m;
  int32_t year = y;
  if (unit == kDateUnitMonths) month += count;
  else year += count;
  CarryMonths(&month, &year);
  return DayNumberFromDate(document, d, int16_t(month), int16_t(year));
}

int32_t SubtractDateInterval(ChartDocument* document, int32_t n, int16_t unit, int32_t count) {
  if (unit == kDateUnitDays || unit == kDateUnitWeeks) {
    const int32_t r = n - (unit == kDateUnitWeeks ? 7 * count : count);
    return r < 1 ? 1 : r;
  }
  int16_t d, m, y;
  DateFromDayNumber(document, n, &d, &m, &y);
  int32_t months = unit == kDateUnitMonths ? count : 0;
  int32_t years = unit == kDateUnitMonths ? 0 : count;
  // Leaves 1 to 12 months of a positive count, so one borrowed year below is enough: 30 months
  // become 2 years and 6 months.
  CarryMonths(&months, &years);
  int32_t month = m - months;
  int32_t year = y - years;
  if (month < 1) {
    month += 12;
    year -= 1;
  }
  if (year < 1) return 1;
  return DayNumberFromDate(document, d, int16_t(month), int16_t(year));
}

bool ParseDateTextInOrder(int16_t order, ConstStringPtr text, int16_t* day, int16_t* month, int16_t* year) {
  if (text == nullptr || text[0] == 0) return false;
  int32_t values[3] = {0, 0, 0};
  int32_t digits[3] = {0, 0, 0};
  int32_t run = 0;
  for (int32_t i = 1; i <= text[0]; ++i) {
    const uint8_t c = text[i];
    if (c == '/') {
      if (digits[run] == 0 || run == 2) return false;
      ++run;
    } else if (c >= '0' && c <= '9') {
      // Growth stops before the value can overflow 32 bits, while the digits are still counted.
      if (values[run] < 100000) values[run] = values[run] * 10 + (c - '0');
      ++digits[run];
    } else {
      return false;
    }
  }
  if (run != 2 || digits[2] == 0) return false;
  // Positions of day, month and year by the order.
  static constexpr int8_t kPlaces[6][3] = {{1, 0, 2}, {0, 1, 2}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}, {1, 2, 0}};
  const int8_t* place = kPlaces[order >= 0 && order < 6 ? order : 0];
  int32_t y = values[place[2]];
  // The digit count separates 05, which becomes 1905, from 0005, which stays year 5.
  if (y < 100 && digits[place[2]] <= 2) y += 1900;
  *day = int16_t(values[place[0]]);
  *month = int16_t(values[place[1]]);
  *year = int16_t(y);
  return true;
}

int16_t ChartDateOrder() {
  Handle intl = GetIntlResource(0);
  if (intl == nullptr || *intl == nullptr) return 0;
  return int16_t(reinterpret_cast<const uint8_t*>(*intl)[kIntlDateOrder]);
}

bool ParseDateText(ChartDocument*, ConstStringPtr text, int16_t* day, int16_t* month, int16_t* year) {
  return ParseDateTextInOrder(ChartDateOrder(), text, day, month, year);
}
