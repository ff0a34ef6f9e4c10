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

}  // namespace win
