/*
 * Reads HTTP dates by cutting fields at fixed 1-based positions of a PString, and writes them with
 * the English names of two tables that both directions share. The writer that works from now adds
 * an offset to the Unix clock and hands the sum to the writer that takes a given time. Reading
 * checks that the names and numbers are there, not that they agree or lie in a calendar range.
 */
#include "web/http/http_date.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "foundation/text/real_text.h"
#include "foundation/text/text_compare.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "web/http/web_text_search.h"

namespace {

const char kDayNames[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char kMonthNames[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number at 1-based positions first..last of the text (what of it there
// is); an absent field reads as 0.
int16_t NumberAt(ConstStringPtr text, int32_t first, int32_t last) {
  if (last > text[0]) last = text[0];
  Str255 field;
  BytesSliceToPStr(text + 1, first - 1, last - 1, field);
  return int16_t(PStrToLong(field));
}

// 1-based index of the three-letter name at `first` among `names`, or 0.
int16_t NameAt(ConstStringPtr text, int32_t first, const char (*names)[4], int16_t count) {
  if (text[0] < first + 2) return 0;
  for (int16_t i = 0; i < count; ++i) {
    if (CompareTextMode1(text + first, names[i], 3, 3) == kTextsEqual) return int16_t(i + 1);
  }
  return 0;
}

}  // namespace

// In "Sun, 06 Nov 1994 08:49:37 GMT" the day stands at 6-7, the month at 9 and the year at 13-16.
// A text that ends after the year still passes, as midnight, because absent time fields read as 0.
// The zone is not looked at.
bool ParseHttpDate(ConstStringPtr text, HttpDate* date) {
  date->weekday = NameAt(text, 1, kDayNames, 7);
  date->day = NumberAt(text, 6, 7);
  date->month = NameAt(text, 9, kMonthNames, 12);
  date->year = NumberAt(text, 13, 16);
  date->hour = NumberAt(text, 18, 19);
  date->minute = NumberAt(text, 21, 22);
  date->second = NumberAt(text, 24, 25);
  return date->weekday > 0 && date->month > 0 && date->day > 0 && date->year > 0 &&
         date->hour >= 0 && date->minute >= 0 && date->second >= 0;
}

void FormatHttpDateAt(int64_t unixSeconds, StringPtr destination) {
  LongDateRecord date;
  // The calendar routine counts from 1904, so the Unix time is shifted first.
  LongSecondsToLongDate(unixSeconds + int64_t(kSecondsFrom1904To1970), &date);
  char text[64];
  // dayOfWeek 1 gives (1 + 6) % 7 = 0, "Sun"; month 11 gives (11 + 11) % 12 = 10, "Nov".
  int count = std::snprintf(text, sizeof text, "%s, %02d %s %d %02d:%02d:%02d GMT",
                            kDayNames[(date.dayOfWeek + 6) % 7], date.day,
                            kMonthNames[(date.month + 11) % 12], date.year, date.hour,
                            date.minute, date.second);
  if (count < 0) count = 0;
  if (count > 255) count = 255;
  destination[0] = uint8_t(count);
  std::memcpy(destination + 1, text, size_t(count));
}

void FormatHttpDate(StringPtr destination, int16_t kind, int32_t sessionTimeout) {
  destination[0] = 0;
  if ((kind == kHttpDateSessionEnd || kind == kHttpDateDayOn) && sessionTimeout == kNoSessionTimeout) {
    return;
  }
  int64_t seconds = ReadUnixSeconds();
  // There are 60 ticks to a second: a time-out of 36000 adds 600 seconds.
  if (kind == kHttpDateSessionEnd) seconds += sessionTimeout / 60;
  if (kind == kHttpDateDayOn) seconds += 86400;
  if (kind == kHttpDateDayBack) seconds -= 86400;
  FormatHttpDateAt(seconds, destination);
}

int32_t LocalUtcOffset() {
  const time_t now = time_t(ReadUnixSeconds());
  struct tm local;
  // tm_gmtoff counts seconds east of UTC, so UTC+1 gives 3600.
  localtime_r(&now, &local);
  return int32_t(local.tm_gmtoff);
}
