// The calendar of the layer: seconds since 1904-01-01 00:00 (the clock's
// epoch, clock.h) broken into date records and back, in the Gregorian
// calendar carried back before 1582 (year 0 exists and is a leap year).
//
// Two widths: the 32-bit form counts unsigned seconds and covers 1904 to
// 2040; the long form counts 64-bit seconds (negative before 1904) and covers
// any 16-bit year. Building seconds from a record accepts fields outside their
// ranges and carries them (month 13 is January of the next year, day 0 the
// last day of the month before), as the clock's arithmetic always has.
#pragma once

#include <cstdint>

struct DateRecord {
  int16_t year;
  int16_t month;      // 1..12
  int16_t day;        // 1..31
  int16_t hour;       // 0..23
  int16_t minute;
  int16_t second;
  int16_t dayOfWeek;  // 1 Sunday .. 7 Saturday
};

struct LongDateRecord {
  int16_t era;        // always 0: years are counted on one line
  int16_t year;
  int16_t month;
  int16_t day;
  int16_t hour;
  int16_t minute;
  int16_t second;
  int16_t dayOfWeek;  // 1 Sunday .. 7 Saturday
  int16_t dayOfYear;  // 1..366
  int16_t weekOfYear; // 1..53, weeks starting on Sunday, week 1 holding 1 January
  int16_t pm;         // 1 from noon on
  int16_t reserved[3];
};

void SecondsToDateRecord(uint32_t seconds, DateRecord* date);
// Seconds outside the 32-bit range wrap, as the clock's seconds do. The day
// of the week is ignored.
void DateRecordToSeconds(const DateRecord* date, uint32_t* seconds);

void LongSecondsToLongDate(int64_t seconds, LongDateRecord* date);
// Reads era 0 only (other eras count as 0); the derived fields are ignored.
void LongDateToLongSeconds(const LongDateRecord* date, int64_t* seconds);

// Days from 1904-01-01 to the given date (negative before it), with the
// carrying rules above.
int64_t DaysFrom1904(int64_t year, int64_t month, int64_t day);
