#include "platform/text/intl_resources.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

Handle UnitedStatesNumbers() {
  Handle h = AllocZeroedHandle(kIntlNumbersBytes);
  if (!h) return nullptr;
  KeepHandleResident(h);
  uint8_t* p = reinterpret_cast<uint8_t*>(*h);
  p[0] = '.';
  p[1] = ',';
  p[2] = ';';
  p[3] = '$';
  p[6] = 0x60;  // symbol leads, minus sign for negatives
  p[7] = 0;     // month-day-year
  p[8] = 0;     // no century, no leading zeros
  p[9] = '/';
  p[10] = 255;  // 12-hour clock
  p[11] = 0x80; // leading zero of minutes and seconds
  std::memcpy(p + 12, "AM", 2);
  std::memcpy(p + 16, "PM", 2);
  p[20] = ':';
  p[29] = 0;    // not metric
  StoreBE16(p + 30, 1);
  return h;
}

}  // namespace

Handle GetIntlResource(int16_t id) {
  if (id != 0) return nullptr;
  // Built once and kept: callers hold the handle across calls.
  static Handle numbers = UnitedStatesNumbers();
  return numbers;
}
