/*
 * Writes a count of seconds as a date text with a leading length byte. DateText widens its seconds
 * and passes them to LongDateText, which breaks them into fields and hands these to Compose.
 * Compose reads the international settings afresh on each call, so a changed setting shows in the
 * next text, and takes its words from Name.
 */
#include "platform/time/date_texts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/mem/handles.h"
#include "platform/text/intl_resources.h"
#include "platform/time/date_records.h"

namespace {

const char* const kEnglishNames[19] = {
    "Sunday",  "Monday",   "Tuesday", "Wednesday", "Thursday", "Friday",  "Saturday",
    "January", "February", "March",   "April",     "May",      "June",    "July",
    "August",  "September", "October", "November", "December"};

// Entry k (0-based) of the names record, or the English name when the
// record is missing, cut short or holds an empty name there.
std::string Name(Handle names, int k) {
  if (names != nullptr && *names != nullptr) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*names);
    const int32_t size = HandleByteSize(names);
    int32_t at = 0;
    // Entries have no index, so reaching entry k means stepping over the length byte and text of
    // those before it, stopping at the record's end.
    for (int i = 0; i < k && at < size; ++i) at += 1 + p[at];
    // The whole text must lie inside the record: a length of 6 at offset 10 needs 17 bytes.
    if (at < size && p[at] != 0 && at + 1 + p[at] <= size) {
      return std::string(reinterpret_cast<const char*>(p + at + 1), p[at]);
    }
  }
  return kEnglishNames[k];
}

struct IntlDate {
  int order = 0;
  char separator = '/';
};

// Without the resource the defaults stand: month first, separated by slashes.
IntlDate DateSettings() {
  IntlDate s;
  Handle itl0 = GetIntlResource(0);
  if (itl0 != nullptr && *itl0 != nullptr) {
    // Read as unsigned, so a byte above 127 cannot turn into a negative index that passes the
    // upper check in Compose.
    s.order = uint8_t((*itl0)[kIntlDateOrder]);
    s.separator = (*itl0)[kIntlDateSeparator];
  }
  return s;
}

// Cuts at 255 bytes, the most a length byte can tell and a 256-byte destination can hold. No
// terminator is written.
void Store(const std::string& text, StringPtr destination) {
  const size_t n = text.size() < 255 ? text.size() : 255;
  destination[0] = uint8_t(n);
  std::memcpy(destination + 1, text.data(), n);
}

void Compose(const LongDateRecord& d, int16_t form, Handle names, StringPtr destination) {
  const IntlDate intl = DateSettings();
  // Year 12004 is written 2004, and 10005 is written 5, without padding.
  const int year = d.year % 10000;
  char buffer[128];
  if (form == kShortDateText) {
    // Pieces by order: month-day-year, day-month-year, year-month-day,
    // month-year-day, day-year-month, year-day-month.
    static const char kOrders[6][4] = {"mdy", "dmy", "ymd", "myd", "dym", "ydm"};
    // An order above 5 counts as month-day-year.
    const char* order = kOrders[intl.order <= 5 ? intl.order : 0];
    std::string text;
    for (int i = 0; i < 3; ++i) {
      const int value = order[i] == 'm' ? d.month : order[i] == 'd' ? d.day : year;
      if (i > 0) text += intl.separator;
      text += std::to_string(value);
    }
    Store(text, destination);
    return;
  }
  // Weekdays and months count from 1 but entries from 0: Sunday is entry 0, January 7, December
  // 18.
  std::string day = Name(names, d.dayOfWeek - 1);
  std::string month = Name(names, 7 + d.month - 1);
  if (form == kAbbreviatedDateText) {
    day = day.substr(0, 3);
    month = month.substr(0, 3);
  }
  // Orders 1 and 4 are the two that begin with the day; the rest, year-first ones included, use
  // the month-first wording.
  const bool dayFirst = intl.order == 1 || intl.order == 4;
  if (dayFirst) {
    // A names record may hold texts up to 255 bytes long, so the result is bounded by the buffer
    // and cut at 127 characters.
    std::snprintf(buffer, sizeof buffer, "%s %d %s %d", day.c_str(), d.day, month.c_str(), year);
  } else {
    std::snprintf(buffer, sizeof buffer, "%s, %s %d, %d", day.c_str(), month.c_str(), d.day, year);
  }
  Store(buffer, destination);
}

}  // namespace

void DateText(uint32_t seconds, int16_t form, StringPtr destination) {
  LongDateText(int64_t(seconds), form, nullptr, destination);
}

void LongDateText(int64_t seconds, int16_t form, Handle names, StringPtr destination) {
  LongDateRecord d{};
  LongSecondsToLongDate(seconds, &d);
  Compose(d, form, names, destination);
}
