// VSystem: the clock in ticks and seconds, the zone offset and the shift
// between local and universal time.
#include <ctime>

#include "framework/core/io/vsystem.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

namespace {

// From 1601-01-01 (file times) to 1970-01-01, in seconds.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr int64_t kFileTimeUnitsPerSecond = 10000000;

uint32_t LocalClockSeconds() {
  uint32_t seconds = 0;
  (void)ReadClockSeconds(&seconds);  // the clock cannot fail
  return seconds;
}

// The layer's local clock as local seconds since 1970.
int64_t LocalUnixSeconds() { return int64_t(LocalClockSeconds()) - int64_t(kSecondsFrom1904To1970); }

// Local minus universal seconds at the local time given.
int64_t ZoneOffsetAt(int64_t localSeconds) {
  time_t asIfUniversal = time_t(localSeconds);
  tm wall{};
  if (!gmtime_r(&asIfUniversal, &wall)) return 0;
  wall.tm_isdst = -1;
  time_t universal = mktime(&wall);
  if (universal == time_t(-1)) return 0;
  return localSeconds - int64_t(universal);
}

// The date and time shifted by seconds through the C calendar; false when it
// cannot express the result.
bool ShiftDateTime(VDate* date, VHour* time, int64_t seconds) {
  VDateRecord day = date->GetDate(nullptr);
  tm when{};
  when.tm_year = day.year - 1900;
  when.tm_mon = day.month - 1;
  when.tm_mday = day.day;
  const int64_t second = int64_t(time->GetTime()) + seconds;
  if (second < INT32_MIN || second > INT32_MAX) return false;
  when.tm_sec = int(second);
  when.tm_isdst = 0;
  time_t shifted = mktime(&when);
  if (shifted == time_t(-1)) return false;
  tm local{};
  if (!localtime_r(&shifted, &local)) return false;
  date->SetDate(VDateRecord{int16_t(local.tm_mday), int16_t(local.tm_mon + 1), int16_t(local.tm_year + 1900)});
  time->SetTime(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  return true;
}

int64_t OffsetOrCurrent(const VHour* offset) {
  return offset ? offset->GetTime() : ZoneOffsetAt(LocalUnixSeconds());
}

}  // namespace

uint32_t VSystem::TicksFromMilliseconds(uint32_t milliseconds) {
  // The product wraps first, as the 32-bit original did.
  return uint32_t(milliseconds * 6u) / 100u;
}

uint32_t VSystem::GetTicks() const { return TicksFromMilliseconds(CurrentMilliseconds()); }

int64_t VSystem::LocalSecondsOf(const LocalDateTime& when) {
  int64_t month = when.month;
  int64_t days = ((int64_t(when.year) * 1461 - 2878169) >> 2) + when.day - 1;
  if (month > 2) {
    month -= 2;
    days += when.year % 4 == 0 ? 60 : 59;
  }
  days += (month * 3917 - 3865) >> 7;
  return days * 86400 + int64_t(when.hour) * 3600 + int64_t(when.minute) * 60 + when.second;
}

int64_t VSystem::GetLocalSeconds() const {
  LocalDateTime now{};
  GetLocalDateTime(&now);
  return LocalSecondsOf(now);
}

void VSystem::GetLocalDateTime(LocalDateTime* out) const {
  if (!out) return;
  DateRecord now{};
  SecondsToDateRecord(LocalClockSeconds(), &now);
  // The layer's clock counts whole seconds.
  *out = LocalDateTime{now.year,   int16_t(now.month),  now.day,   int16_t(now.dayOfWeek - 1),
                       now.hour,   now.minute,          now.second, 0};
}

void VSystem::GetSystemFileTime(uint32_t* high, uint32_t* low) const {
  const int64_t local = LocalUnixSeconds();
  const int64_t universal = local - ZoneOffsetAt(local);
  const uint64_t units = uint64_t(universal + kSecondsFrom1601To1970) * uint64_t(kFileTimeUnitsPerSecond);
  if (high) *high = uint32_t(units >> 32);
  if (low) *low = uint32_t(units);
}

void VSystem::GetCurrentDateTime(VDate* date, VHour* time) const {
  LocalDateTime now{};
  GetLocalDateTime(&now);
  if (date) date->SetDate(VDateRecord{now.day, now.month, now.year});
  if (time) time->SetTime(now.hour * 3600 + now.minute * 60 + now.second);
}

void VSystem::GetZoneOffset(VHour* offset) const {
  if (offset) offset->SetTime(int32_t(ZoneOffsetAt(LocalUnixSeconds())));
}

void VSystem::LocalToUniversal(VDate* date, VHour* time, const VHour* offset) const {
  if (date && time) ShiftDateTime(date, time, -OffsetOrCurrent(offset));
}

void VSystem::UniversalToLocal(VDate* date, VHour* time, const VHour* offset) const {
  if (date && time) ShiftDateTime(date, time, OffsetOrCurrent(offset));
}
