// The language's date value and what is done with it apart from text: tests,
// comparisons, patterns, day counts and the 16-bit date stamp.
//
// A DateRec's fields are day, month and year in that order; all three 0 is
// the null date. A field of -1 in a pattern matches any value. Day counts are
// days since 1 January 1904 (the clock's epoch), through the 32-bit clock
// seconds when the database asks for 32-bit dates, else through the 64-bit
// ones.
#pragma once

#include <cstdint>

struct DateRec {
  int16_t day;
  int16_t month;
  int16_t year;
};

bool IsNullDate(const DateRec* date);
// Day, month and year all non-zero and the month positive.
bool IsCompleteDate(const DateRec* date);
// Months 1 to 12, days within the month (leap years by the Gregorian rule),
// years 0 to 22000; the null date is valid.
bool IsValidDate(const DateRec* date);

// Ordered by day + month * 100 + year * 10000; DateEqual compares the fields.
bool DateEqual(const DateRec* a, const DateRec* b);
bool DateLessOrEqual(const DateRec* a, const DateRec* b);
bool DateGreaterOrEqual(const DateRec* a, const DateRec* b);
bool DateLess(const DateRec* a, const DateRec* b);
bool DateGreater(const DateRec* a, const DateRec* b);
// Each pattern field is -1 or equals the date's.
bool DateMatches(const DateRec* pattern, const DateRec* date);

void DateToDays(const DateRec* date, double* days);
void DaysToDate(double days, DateRec* date);
// The layer's 64-bit clock seconds of the date at midnight.
int64_t DateToLongSeconds(const DateRec* date);

// Bits 0-6 the year modulo 128, bits 7-10 the month, bits 11-15 the day.
using DateStamp16 = uint16_t;
void CurrentDateStamp(DateStamp16* stamp);
