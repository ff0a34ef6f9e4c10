/*
 * Adapts the layer's current folder and its file times to the Windows calls. The folder itself is
 * held by volumes; the calls here only reshape its text and its errors. A FILETIME counts
 * 100-nanosecond ticks since 1601, and the calendar conversions split it into days and a time of
 * day, then use whole-number arithmetic on years that start on 1 March. The zone conversions go
 * through seconds since 1970 to ask the C library for an offset. A conversion that fails leaves
 * its output untouched.
 */
#include "platform/fs/win_current_folder.h"

#include <time.h>

#include <cstring>
#include <string>

#include "platform/fs/volumes.h"

namespace win {

// For "C:\Data\" the text is "C:\Data", 7 long: a buffer of 7 gets 8 back and nothing is written,
// while a buffer of 8 gets the text and the answer 7.
uint32_t GetCurrentDirectoryA(uint32_t bufferLength, char* buffer) {
  std::string current = CurrentFolder();
  // Three characters are a drive root such as "C:\", which keeps its backslash.
  if (current.size() > 3 && current.back() == '\\') current.pop_back();
  uint32_t length = uint32_t(current.size());
  if (buffer == nullptr || bufferLength <= length) return length + 1;
  std::memcpy(buffer, current.c_str(), length + 1);
  return length;
}

BOOL SetCurrentDirectoryA(const char* path) {
  if (path == nullptr) {
    SetLastError(87);
    return 0;
  }
  OSErr err = SetCurrentFolder(path);
  if (err == 0) return 1;
  SetLastError(err == qzerr::kBadName ? 123 : err == qzerr::kNoSuchVolume ? 3 : 2);
  return 0;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (fileTime == nullptr || systemTime == nullptr) {
    SetLastError(87);
    return 0;
  }
  uint64_t ticks = (uint64_t(fileTime->highDateTime) << 32) | fileTime->lowDateTime;
  if (ticks >= 0x8000000000000000ull) {
    SetLastError(87);
    return 0;
  }
  int64_t days = int64_t(ticks / 864000000000ull);
  uint64_t rest = ticks % 864000000000ull;
  // 1601-01-01 was a Monday.
  systemTime->dayOfWeek = uint16_t((days + 1) % 7);
  // Civil date from the day count, with years starting on 1 March of year 0
  // (134774 days lie between 1601 and 1970, 719468 between 0000-03-01 and 1970).
  int64_t z = days - 134774 + 719468;
  // An era is 400 years, always 146097 days. For 1970-01-01 z is 719468, which gives era 4 and day
  // 135080 of it; the lines below then reach year 369 of the era, day 306, month index 10, and so
  // 1 January 1970.
  int64_t era = z / 146097;
  int64_t dayOfEra = z - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // January and February close a year that began in March, so they belong to the next calendar
  // year.
  int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  systemTime->year = uint16_t(year);
  systemTime->month = uint16_t(month);
  systemTime->day = uint16_t(day);
  uint64_t milliseconds = rest / 10000;
  systemTime->hour = uint16_t(milliseconds / 3600000);
  systemTime->minute = uint16_t(milliseconds / 60000 % 60);
  systemTime->second = uint16_t(milliseconds / 1000 % 60);
  systemTime->milliseconds = uint16_t(milliseconds % 1000);
  return 1;
}

namespace {

constexpr uint64_t kTicksPerSecond = 10000000ull;
// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kSecondsTo1970 = 11644473600ll;

// The local zone's offset from universal time, in seconds, at a moment given
// in seconds since 1970.
int64_t ZoneOffsetAt(int64_t unixSeconds) {
  time_t t = time_t(unixSeconds);
  struct tm local;
  // A moment the C library cannot convert counts as having no offset.
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

uint64_t TicksOf(const FILETIME* f) { return (uint64_t(f->highDateTime) << 32) | f->lowDateTime; }

BOOL StoreTicks(int64_t ticks, FILETIME* out) {
  if (ticks < 0) {
    SetLastError(87);
    return 0;
  }
  out->lowDateTime = uint32_t(uint64_t(ticks));
  out->highDateTime = uint32_t(uint64_t(ticks) >> 32);
  return 1;
}

}  // namespace

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  if (systemTime == nullptr || fileTime == nullptr) {
    SetLastError(87);
    return 0;
  }
  const SYSTEMTIME& s = *systemTime;
  // February has 29 here; the leap year test below refuses that day in common years.
  static const uint8_t kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (s.year < 1601 || s.year > 30827 || s.month < 1 || s.month > 12 || s.day < 1 ||
      s.day > kDays[s.month - 1] || s.hour > 23 || s.minute > 59 || s.second > 59 ||
      s.milliseconds > 999) {
    SetLastError(87);
    return 0;
  }
  const bool leap = (s.year % 4 == 0 && s.year % 100 != 0) || s.year % 400 == 0;
  if (s.month == 2 && s.day == 29 && !leap) {
    SetLastError(87);
    return 0;
  }
  // Days since 1970 of a civil date (years starting on 1 March).
  const int64_t y = int64_t(s.year) - (s.month <= 2 ? 1 : 0);
  const int64_t era = y / 400;
  const int64_t yearOfEra = y - era * 400;
  // Counting months from March puts the leap day last, so (153 * monthIndex + 2) / 5 gives the
  // days before a month in every year: 0 for March, 31 for April, 61 for May.
  const int64_t monthIndex = s.month > 2 ? s.month - 3 : s.month + 9;
  const int64_t dayOfYear = (153 * monthIndex + 2) / 5 + s.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const int64_t days = era * 146097 + dayOfEra - 719468;
  const int64_t seconds = days * 86400 + s.hour * 3600 + s.minute * 60 + s.second + kSecondsTo1970;
  return StoreTicks(seconds * int64_t(kTicksPerSecond) + int64_t(s.milliseconds) * 10000, fileTime);
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localTime) {
  if (fileTime == nullptr || localTime == nullptr) {
    SetLastError(87);
    return 0;
  }
  const int64_t ticks = int64_t(TicksOf(fileTime));
  const int64_t unixSeconds = ticks / int64_t(kTicksPerSecond) - kSecondsTo1970;
  return StoreTicks(ticks + ZoneOffsetAt(unixSeconds) * int64_t(kTicksPerSecond), localTime);
}

BOOL LocalFileTimeToFileTime(const FILETIME* localTime, FILETIME* fileTime) {
  if (fileTime == nullptr || localTime == nullptr) {
    SetLastError(87);
    return 0;
  }
  const int64_t ticks = int64_t(TicksOf(localTime));
  const int64_t localSeconds = ticks / int64_t(kTicksPerSecond) - kSecondsTo1970;
  // The offset in force at the universal moment the local time stands for.
  const int64_t guess = localSeconds - ZoneOffsetAt(localSeconds);
  // With a change from -5 to -4 hours at 07:00 universal time, local 03:30 first gives the guess
  // 08:30; the offset there is -4, so 07:30 is stored.
  return StoreTicks(ticks - ZoneOffsetAt(guess) * int64_t(kTicksPerSecond), fileTime);
}

}  // namespace win
