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
