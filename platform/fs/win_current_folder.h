// The process's current folder under its Windows-style names, over the
// layer's current folder (volumes.h), and the conversion of file times into
// calendar fields.
#pragma once

#include <cstdint>

#include "platform/fs/win_files.h"

namespace win {

// The current folder without its final backslash (a drive root keeps it:
// "C:\"). Answers the length written, or the room needed (with the zero)
// when bufferLength is too small.
uint32_t GetCurrentDirectoryA(uint32_t bufferLength, char* buffer);
// The folder must exist; errors 2/3 not found, 123 bad name.
BOOL SetCurrentDirectoryA(const char* path);

// Eight 16-bit fields in this order.
struct SYSTEMTIME {
  uint16_t year;
  uint16_t month;
  uint16_t dayOfWeek;  // 0 Sunday
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t milliseconds;
};

// Universal time, no zone applied. Times past the year 30827 give 87.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
// The reverse; the day of the week is not read. A field out of its range
// (or a date before 1601) gives 87.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// Between universal time and the local zone's time (the offset in force at
// that moment, daylight saving included).
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localTime, FILETIME* fileTime);

}  // namespace win
