#include "foundation/text/date_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/text/real_text.h"
#include "foundation/text/text_settings.h"
#include "platform/rsrc/resources.h"
#include "platform/text/intl_resources.h"
#include "platform/text/script_system.h"
#include "platform/time/date_texts.h"

namespace {

constexpr size_t kLongestText = 80;
constexpr int16_t kDateFormatsId = 2000;  // 'itl1' with the day and month names

void Store(const std::string& text, StringPtr destination) {
  const size_t n = text.size() < kLongestText ? text.size() : kLongestText;
  destination[0] = uint8_t(n);
  std::memcpy(destination + 1, text.data(), n);
}

std::string PlainText(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

struct DateSettings {
  int16_t order = 0;
  char separator = '/';
};

DateSettings ReadDateSettings() {
  DateSettings s;
  Handle itl0 = GetIntlResource(0);
  if (itl0 != nullptr && *itl0 != nullptr) {
    s.order = uint8_t((*itl0)[kIntlDateOrder]);
    s.separator = (*itl0)[kIntlDateSeparator];
  }
  return s;
}

// The pieces of each 'itl0' order: d day, m month, y year.
const char* OrderPieces(int16_t order) {
  static const char kOrders[6][4] = {"mdy", "dmy", "ymd", "myd", "dym", "ydm"};
  return order >= 0 && order <= 5 ? kOrders[order] : nullptr;
}

struct CenturyWindow {
  int32_t base;
  int32_t pivot;
};

CenturyWindow YearWindow() {
  if (DefaultCentury.century != 0) return {DefaultCentury.century * 100, DefaultCentury.pivot};
  DateRecord epoch{};
  SecondsToDateRecord(0, &epoch);
  if (epoch.year == 1321) return {1400, 0};
  if (epoch.year == 1282) return {1300, 0};
  const int32_t base = epoch.year / 100 * 100;
  return {base, base == 1900 ? 30 : 0};
}

std::string Padded(int32_t value) {
  std::string s = std::to_string(value);
  if (s.size() < 2) s.insert(0, 1, '0');
  return s;
}

std::string NumericDate(const DateRec* date, int16_t format, const DateSettings& intl) {
  const char* pieces = OrderPieces(intl.order);
  if (pieces == nullptr) return "";
  const CenturyWindow w = YearWindow();
  const bool twoDigits = (format == 0 || format == 4) && w.base + w.pivot <= date->year &&
                         date->year < w.base + w.pivot + 100;
  std::string text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) text += intl.separator;
    switch (pieces[i]) {
      case 'd': text += Padded(date->day); break;
      case 'm': text += Padded(date->month); break;
      default: text += twoDigits ? Padded(date->year % 100) : std::to_string(date->year);
    }
  }
  return text;
}

// The layer writes at most four digits of a year; a longer year is put back
// over the end of its text.
void PutBackLongYear(std::string& text, int16_t year) {
  const std::string y = std::to_string(year);
  const size_t l = y.size();
  if (l <= 4 || text.size() < l - 1) return;
  text.replace(text.size() - (l - 1), l - 1, y);
}

int16_t LayerForm(int16_t format) {
  return format == 1 ? kShortDateText : format == 2 ? kAbbreviatedDateText : kLongDateText;
}

std::string LayerDate(const DateRec* date, int16_t format) {
  unsigned char buffer[256];
  if (TextParameters.dates32Bit) {
    const DateRecord d{date->year, date->month, date->day, 0, 0, 0, 0};
    uint32_t seconds = 0;
    DateRecordToSeconds(&d, &seconds);
    DateText(seconds, LayerForm(format), buffer);
    return PlainText(buffer);
  }
  LongDateText(DateToLongSeconds(date), LayerForm(format), nullptr, buffer);
  std::string text = PlainText(buffer);
  if (format == 3) PutBackLongYear(text, date->year);
  return text;
}

std::string NamedDate(const DateRec* date, int16_t format) {
  unsigned char buffer[256];
  if (ScriptSystemVariable(kScriptSystemScript) == 1) {
    const DateRecord d{date->year, date->month, date->day, 0, 0, 0, 0};
    EnglishDateText(buffer, &d, format == 5);
    return PlainText(buffer);
  }
  Handle names = FetchResource(FourCC("itl1"), kDateFormatsId);
  LongDateText(DateToLongSeconds(date), format == 5 ? kLongDateText : kAbbreviatedDateText, names, buffer);
  std::string text = PlainText(buffer);
  PutBackLongYear(text, date->year);
  return text;
}

}  // namespace

void DateToText(const DateRec* date, StringPtr destination, int16_t format) {
  if (format == 8) {
    DateTimeToIsoText(date, destination, 0);
    return;
  }
  const DateSettings intl = ReadDateSettings();
  std::string text;
  if (date->year == 0 && date->month == 0) {
    text = std::string("00") + intl.separator + "00" + intl.separator + "00";
  } else if (format == 0 || format == 4 || format == 7 || format == 15) {
    text = NumericDate(date, format, intl);
  } else if (format >= 1 && format <= 3) {
    text = LayerDate(date, format);
  } else {
    text = NamedDate(date, format);
  }
  Store(text, destination);
}

int16_t ReadDigitRuns(ConstStringPtr text, int32_t values[3]) {
  const size_t n = text[0] < kLongestText ? text[0] : kLongestText;
  size_t i = 1;
  int16_t runs = 0;
  while (runs < 3) {
    while (i <= n && !IsDigitChar(text[i])) ++i;
    if (i > n) break;
    unsigned char run[21] = {0};
    for (; i <= n && IsDigitChar(text[i]); ++i) {
      if (run[0] < 20) ++run[0];
      run[run[0]] = text[i];
    }
    values[runs++] = PStrToLong(run);
  }
  return runs;
}

void TextToDate(ConstStringPtr text, DateRec* destination) {
  int32_t seconds = 0;
  if (IsoTextToDateTime(text, destination, &seconds)) return;
  *destination = DateRec{0, 0, 0};
  int32_t values[3] = {0, 0, 0};
  if (ReadDigitRuns(text, values) < 3) return;
  const char* pieces = OrderPieces(ReadDateSettings().order);
  if (pieces == nullptr) pieces = OrderPieces(0);
  int32_t day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) {
    int32_t& field = pieces[i] == 'd' ? day : pieces[i] == 'm' ? month : year;
    field = values[i];
  }
  if (year < 100 && !(day == 0 && month == 0 && year == 0)) {
    const CenturyWindow w = YearWindow();
    year += year < w.pivot ? w.base + 100 : w.base;
  }
  // Fields are 16-bit; numbers beyond cannot name a date.
  if (day > 0 && month > 0 && year >= 0 && day <= 32767 && month <= 32767 && year <= 32767) {
    *destination = DateRec{int16_t(day), int16_t(month), int16_t(year)};
  }
}

void EnglishDateText(StringPtr destination, const DateRecord* date, bool fullNames) {
  static const char* const kMonths[12] = {"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December"};
  std::string name;
  if (date->month >= 1 && date->month <= 12) name = kMonths[date->month - 1];
  if (!fullNames && name.size() > 4) name.resize(4);
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%s %d, %d", name.c_str(), date->day, date->year);
  Store(buffer, destination);
}

namespace {

int32_t PositiveModulo(int32_t value, int32_t modulus) {
  const int32_t r = value % modulus;
  return r < 0 ? r + modulus : r;
}

}  // namespace

void DateTimeToIsoText(const DateRec* date, StringPtr destination, int32_t seconds) {
  char buffer[32];
  const int32_t s = seconds;
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d",
                PositiveModulo(date->year, 10000), PositiveModulo(date->month, 100),
                PositiveModulo(date->day, 100), PositiveModulo(s / 3600, 24),
                PositiveModulo(s / 60, 60), PositiveModulo(s, 60));
  Store(buffer, destination);
}

bool IsoTextToDateTime(ConstStringPtr text, DateRec* date, int32_t* seconds) {
  *date = DateRec{0, 0, 0};
  *seconds = 0;
  if (text[0] != 19) return false;
  const uint8_t zero = DigitZeroChars[0];
  int32_t digits[20] = {0};
  for (int i = 1; i <= 19; ++i) {
    const uint8_t c = text[i];
    switch (i) {
      case 5: case 8: if (c != '-') return false; break;
      case 11: if (c != 'T') return false; break;
      case 14: case 17: if (c != ':') return false; break;
      default:
        if (c < zero || c > zero + 9) return false;
        digits[i] = c - zero;
    }
  }
  auto number = [&](int from, int to) {
    int32_t v = 0;
    for (int i = from; i <= to; ++i) v = v * 10 + digits[i];
    return v;
  };
  *date = DateRec{int16_t(number(9, 10)), int16_t(number(6, 7)), int16_t(number(1, 4))};
  *seconds = number(12, 13) * 3600 + number(15, 16) * 60 + number(18, 19);
  return true;
}
