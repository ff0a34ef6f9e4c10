#include "platform/fs/win_current_folder.h"

#include <cstring>
#include <string>

#include "platform/fs/volumes.h"

namespace win {

uint32_t GetCurrentDirectoryA(uint32_t bufferLength, char* buffer) {
  std::string current = CurrentFolder();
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
  int64_t era = z / 146097;
  int64_t dayOfEra = z - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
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

}  // namespace win
