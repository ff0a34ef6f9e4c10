// HTTP dates in the RFC 1123 form ("Sun, 06 Nov 1994 08:49:37 GMT"): read at
// fixed positions, and written for the Date, Last-Modified and Expires lines.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct HttpDate {
  int16_t year;
  int16_t month;    // 1-12
  int16_t day;
  int16_t hour;
  int16_t minute;
  int16_t second;
  int16_t weekday;  // 1 Sunday .. 7 Saturday
};

// True when a weekday and a month name were found, day and year are above 0
// and the time fields are 0 or more. RFC 850 and asctime forms are refused.
bool ParseHttpDate(ConstStringPtr text, HttpDate* date);

// Writes the date of a Unix time (UTC seconds) as "Www, DD Mon YYYY HH:MM:SS
// GMT" into a PString.
void FormatHttpDateAt(int64_t unixSeconds, StringPtr destination);

// Offsets of FormatHttpDate from now: a day back, none, the session time-out,
// a day on.
constexpr int16_t kHttpDateDayBack = -1;
constexpr int16_t kHttpDateNow = 0;
constexpr int16_t kHttpDateSessionEnd = 1;
constexpr int16_t kHttpDateDayOn = 2;
// The session time-out that never runs out, in ticks.
constexpr int32_t kNoSessionTimeout = 0x7FFFFFFE;

// Now plus the offset of `kind`; `sessionTimeout` (ticks) is the current web
// process's. With kinds 1 and 2 and no time-out the text is empty.
void FormatHttpDate(StringPtr destination, int16_t kind, int32_t sessionTimeout);

// Local time minus GMT now, in seconds (daylight saving included).
int32_t LocalUtcOffset();
