// Day numbers of the chart's date scales: day 1 is 1 January of year 0, and
// every fourth year (year 0 included, no century rule) is a leap year, so
// four years make a block of 1461 days. Dates read from the host become day
// numbers only through these calls, and day numbers become dates only
// through them.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

// Interval units.
constexpr int16_t kDateUnitDays = 2;
constexpr int16_t kDateUnitWeeks = 3;
constexpr int16_t kDateUnitMonths = 4;
constexpr int16_t kDateUnitYears = 5;  // and any other value

// 1 when the day, the month or the year is below 1.
int32_t DayNumberFromDate(ChartDocument* document, int16_t day, int16_t month, int16_t year);
// A day number below 1 gives 1 January of year 0.
void DateFromDayNumber(ChartDocument* document, int32_t dayNumber, int16_t* day, int16_t* month, int16_t* year);
int32_t AddDateInterval(ChartDocument* document, int32_t dayNumber, int16_t unit, int32_t count);
int32_t SubtractDateInterval(ChartDocument* document, int32_t dayNumber, int16_t unit, int32_t count);
// Exactly three runs of digits between two slashes, assigned by the
// system's date order; a year under 100 written with at most two digits
// gets 1900 added. False (outputs untouched) for anything else.
bool ParseDateText(ChartDocument* document, ConstStringPtr text, int16_t* day, int16_t* month, int16_t* year);
// The same under a given date order (0 m/d/y, 1 d/m/y, 2 y/m/d, 3 m/y/d,
// 4 d/y/m, 5 y/d/m).
bool ParseDateTextInOrder(int16_t order, ConstStringPtr text, int16_t* day, int16_t* month, int16_t* year);
// The system's date order (the international resource's; 0 without one).
int16_t ChartDateOrder();
