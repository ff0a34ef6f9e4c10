// Display formats applied to values: the text a cell shows for its value,
// by the value's kind and the format fields of its attributes.
#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "plugins/qzview/model/cx_attributes.h"
#include "plugins/qzview/model/cx_lists.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

// The format text of an id: none for -1 (and for 0 when asked), the
// plug-in's built-in formats for 1 to 255, the document's own from 256.
bool FormatTextOf(const CXSheetDocument* document, int16_t id, bool zeroIsNone, VString* format) {
  // Clearing first means that a lookup ending in false hands back an empty text, not what the
  // caller's string held before.
  format->Clear();
  if (id == -1 || (zeroIsNone && id == 0) || !document) return false;
  if (id >= FormatList::kFirstId) {
    if (!document->Formats() || !document->Formats()->TextOf(id, format)) return false;
  } else if (id > 0) {
    document->PluginString(kCXBuiltInFormats, id, format);
  } else {
    return false;
  }
  // An empty format counts as no format, so the callers keep the plain text and never apply an
  // empty pattern.
  return format->GetLength() > 0;
}

// The sign is that of the number itself; a NaN fails both comparisons and answers 1.
int16_t SignOf(double x) { return x < 0 ? -1 : x == 0 ? 0 : 1; }

// The buffer becomes a Pascal string, its length in byte 0 and the characters after it. It is
// zeroed on each call because FormatNumber may convert twice into the same buffer.
void NumberText(double number, uint8_t buffer[kRealTextBytes], uint8_t usePeriod) {
  std::memset(buffer, 0, kRealTextBytes);
  RealToText(&number, buffer, usePeriod);
}

// Day 0 Sunday .. 6 of a date (the proleptic Gregorian calendar).
int32_t DayOfWeek(const VDateRecord& date) {
  // This is Zeller's congruence: January and February count as months 13 and 14 of the year
  // before, which puts the leap day at the end of the counted year. For 1 January 2000, m is 13
  // and y 1999, so k = 99, j = 19 and the sum is 1 + 36 + 99 + 24 + 4 + 95 = 259. That leaves 0
  // modulo 7, Saturday, and (0 + 6) % 7 gives 6.
  int32_t y = date.year, m = date.month;
  if (m < 3) {
    m += 12;
    y -= 1;
  }
  const int32_t k = y % 100, j = y / 100;
  const int32_t h = (date.day + 13 * (m + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 Saturday
  return (h + 6) % 7;
}

void DateForm(const VDateRecord& date, int16_t form, VString* text) {
  DateRec record{date.day, date.month, date.year};
  uint8_t buffer[256] = {};
  DateToText(&record, buffer, form);
  text->SetMacPString(buffer);
}

void TimeForm(int32_t seconds, int16_t form, VString* text) {
  uint8_t buffer[256] = {};
  TimeToText(seconds, buffer, form);
  text->SetMacPString(buffer);
}

// Two numberings of the same forms meet here, so codes 1 and 14 both give form 1 and codes 3 and
// 12 both give form 3. Codes 0 and -1 are the default, form 1 when the date is shown with a time
// and form 0 when it stands alone. A code outside the list leaves the text empty.
void DateByCode(const VDateRecord& date, int16_t code, bool zeroIsShort, VString* text) {
  text->Clear();
  switch (code) {
    case 0:
    case -1: DateForm(date, zeroIsShort ? 1 : 0, text); break;
    case 1:
    case 14: DateForm(date, 1, text); break;
    case 2:
    case 13: DateForm(date, 2, text); break;
    case 3:
    case 12: DateForm(date, 3, text); break;
    case 4:
    case 16: DateForm(date, 7, text); break;
    case 5:
    case 15: DateForm(date, 5, text); break;
    case 6: DateForm(date, 6, text); break;
    case 7:
      if (gSystem) gSystem->GetDayName(DayOfWeek(date), false, text);
      break;
    case 8: text->SetLong(date.day); break;
    case 9:
      if (gSystem) gSystem->GetMonthName(date.month, false, text);
      break;
    case 10: text->SetLong(date.month); break;
    case 11: text->SetLong(date.year); break;
    default: break;
  }
}

}  // namespace

int16_t CXFormatIds::FormatValue(const CXSheetDocument* document, const VValue* value, VString* text) const {
  text->Clear();
  if (!value) return 1;
  const int32_t kind = value->GetValueKind();
  // A cell formatted as text turns its value into a plain string and uses the string format, so
  // the numeric, boolean and date formats have no effect. Empty values and pictures are kept out
  // and reach the default case below, which leaves the text empty.
  if (asText == 1 && kind != kValueKindNone && kind != kValueKindPicture) {
    VUniString plain;
    value->GetString(&plain, nullptr);
    FormatText(document, &plain, text);
    return 1;
  }
  switch (kind) {
    case kValueKindBoolean: FormatBoolean(document, value, text); break;
    case kValueKindWord:
    case kValueKindLong:
    case kValueKindBigInt: FormatNumber(document, value->GetReal(), text); break;
    case kValueKindReal:
      // A real can hold a time of day; this flag decides which of the two readings is shown.
      if (realsAsTimes == 0) FormatNumber(document, value->GetReal(), text);
      else FormatTime(document, value, text);
      break;
    case kValueKindTime: FormatTime(document, value, text); break;
    case kValueKindDate: FormatDate(document, value, text); break;
    case kValueKindString: FormatText(document, static_cast<const VString*>(value), text); break;
    case kValueKindLong8: FormatDateTime(document, value, text); break;
    default: break;
  }
  return 1;
}

int16_t CXFormatIds::FormatNumber(const CXSheetDocument* document, double number, VString* text) const {
  uint8_t buffer[kRealTextBytes];
  NumberText(number, buffer, 0);
  VStr<255> format;
  if (FormatTextOf(document, numeric, false, &format)) {
    // The display format is applied to the converted text, not to the number. When that text came
    // out with an exponent, the number is converted again with the last argument set before the
    // pattern is applied.
    if (std::memchr(buffer + 1, 'E', buffer[0]) || std::memchr(buffer + 1, 'e', buffer[0])) NumberText(number, buffer, 1);
    uint8_t pattern[256] = {};
    format.GetPString(pattern, 255, kCharSetMac);
    ApplyDisplayFormat(buffer, pattern);
  }
  text->SetMacPString(buffer);
  return SignOf(number);
}

int16_t CXFormatIds::FormatInteger(const CXSheetDocument* document, int32_t number, VString* text) const {
  uint8_t buffer[kRealTextBytes] = {};
  const double real = number;
  RealToText(&real, buffer, 0);
  VStr<255> format;
  if (FormatTextOf(document, numeric, false, &format)) {
    uint8_t pattern[256] = {};
    format.GetPString(pattern, 255, kCharSetMac);
    ApplyDisplayFormat(buffer, pattern);
  }
  text->SetMacPString(buffer);
  return SignOf(number);
}

void CXFormatIds::FormatBoolean(const CXSheetDocument* document, const VValue* value, VString* text) const {
  VStr<255> yes, no;
  VBoolean(1).GetString(&yes, nullptr);
  VBoolean(0).GetString(&no, nullptr);
  VStr<255> format;
  if (FormatTextOf(document, boolean, true, &format)) {
    // The format holds the true text, a semicolon and the false text. With "On;Off" p is 3, so
    // characters 1 to 2 become yes and 4 to 6 become no. Without a semicolon, or with one in first
    // place, the standard words stay.
    const int32_t p = format.FindChar(u';', 1, false);
    if (p > 1) {
      yes.Clear();
      no.Clear();
      for (int32_t i = 1; i < p; ++i) yes.AppendUniChar(format.GetUniChar(i));
      for (int32_t i = p + 1; i <= format.GetLength() && i <= 1000; ++i) no.AppendUniChar(format.GetUniChar(i));
    }
  }
  text->SetString(value->GetBoolean() ? &yes : &no);
}

void CXFormatIds::FormatText(const CXSheetDocument* document, const VString* value, VString* text) const {
  // The whole value is the answer when there is no format. With one, the text passes through Mac
  // Pascal strings, which hold at most 255 bytes.
  text->SetString(value);
  VStr<255> format;
  if (!FormatTextOf(document, string, true, &format)) return;
  uint8_t buffer[256] = {};
  uint8_t pattern[256] = {};
  value->GetPString(buffer, 255, kCharSetMac);
  format.GetPString(pattern, 255, kCharSetMac);
  ApplyAlphaFormat(buffer, pattern);
  text->SetMacPString(buffer);
}

void CXFormatIds::FormatDate(const CXSheetDocument*, const VValue* value, VString* text) const {
  DateByCode(value->GetDate(nullptr), dateTime, false, text);
}

void CXFormatIds::FormatTime(const CXSheetDocument*, const VValue* value, VString* text) const {
  // Codes 17 to 21 select time forms 1 to 5, and every other code falls back to form 0.
  const int16_t form = dateTime >= 17 && dateTime <= 21 ? int16_t(dateTime - 16) : 0;
  TimeForm(value->GetTime(), form, text);
}

int16_t CXFormatIds::FormatDateTime(const CXSheetDocument* document, const VValue* value, VString* text) const {
  const int64_t seconds = value->GetLong8();
  VDate date;
  date.SetFromSeconds(seconds);
  DateByCode(date.GetDate(nullptr), dateTime, true, text);
  // The value -1 means that no time follows the date, which is the case for the codes missing from
  // the switch, such as 7 for the day name alone.
  int16_t timeForm = -1;
  switch (dateTime) {
    case 0:
    case 14:
    case -1: timeForm = 1; break;
    case 12:
    case 13:
    case 15: timeForm = 5; break;
    case 16: timeForm = 3; break;
    default: break;
  }
  if (timeForm > 0) {
    VStr<255> separator;
    // Codes 12 to 16 take separators 1 to 5, one for each combined form; the default codes 0 and
    // -1 share separator 1.
    if (document) document->PluginString(kCXDateTimeSeparators, dateTime >= 12 ? int16_t(dateTime - 11) : 1, &separator);
    text->AppendString(&separator);
    int64_t ofDay = seconds % 86400;
    // The remainder of a negative number is negative in C++, so a moment before the zero point
    // needs a day added: -1 becomes 86399, the last second of the day before.
    if (ofDay < 0) ofDay += 86400;
    VStr<255> time;
    TimeForm(int32_t(ofDay), timeForm, &time);
    text->AppendString(&time);
  }
  return seconds < 0 ? -1 : seconds != 0 ? 1 : 0;
}
