// Strings as times, dates and booleans: the readers, the text of dates and
// times through the foundation's formatters, and display formats.
#include <string>

#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/time_text.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/string_values.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

namespace {

constexpr int32_t kNoOffset = 0;
// One more than the hours to add, 0 and 12, so that zero can stand for a text without a suffix.
// GetTime takes the one off again.
constexpr int32_t kMorningOffset = 1;
constexpr int32_t kAfternoonOffset = 13;

// Gives one unit per character, so positions in the string and in the result differ only by the
// 1-based start. CutSuffix relies on that. Null gives an empty text.
std::u16string Units(const VString* text) {
  std::u16string units;
  const int32_t length = text ? text->GetLength() : 0;
  units.reserve(size_t(length));
  for (int32_t i = 1; i <= length; ++i) units += text->GetUniChar(i);
  return units;
}

bool IsTimeDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// When the text ends with the suffix: true, and *units loses it and the
// spaces before it.
bool CutSuffix(const VString* text, const VString* suffix, std::u16string* units) {
  const int32_t length = text->GetLength();
  const int32_t suffixLength = suffix ? suffix->GetLength() : 0;
  if (suffixLength == 0 || suffixLength > length) return false;
  const int32_t start = length - suffixLength + 1;
  // The search begins at the only place where the suffix can still fit. For "5:30 PM" and "PM"
  // that is 7 - 2 + 1 = 6; the units are cut to five, and the blank goes after them.
  if (text->Find(suffix, start, 0) != start) return false;
  units->resize(size_t(start - 1));
  while (!units->empty() && units->back() == u' ') units->pop_back();
  return true;
}

// Up to three fields split by the separator; false when the text is not of
// that shape. Each field is at most this many digits' worth of value, which
// keeps the sums below in 64 bits.
constexpr int64_t kFieldLimit = 100000000;

struct Fields {
  int64_t value[3] = {0, 0, 0};
  bool hasDigit[3] = {false, false, false};
  int32_t separators = 0;
  bool negative = false;
};

// Accepts digits, a minus as the very first character and up to two separators behind the first
// character. An empty text passes with no digits seen, so the callers have to look at hasDigit and
// separators.
bool ReadTimeFields(const std::u16string& units, char16_t separator, Fields* fields) {
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t c = units[i];
    if (i == 0 && c == u'-') {
      fields->negative = true;
    } else if (i > 0 && c == separator) {
      if (++fields->separators > 2) return false;
    } else if (IsTimeDigit(c)) {
      int64_t& field = fields->value[fields->separators];
      // A field at the limit takes no more digits, so it stays below 1,000,000,000. As hours that
      // is still far beyond 32 bits of seconds, and GetTime refuses it.
      if (field < kFieldLimit) field = field * 10 + (c - u'0');
      fields->hasDigit[fields->separators] = true;
    } else {
      return false;
    }
  }
  return true;
}

// All zeros is how GetDate reports text that is no date, since a valid day and month start at 1.
VDateRecord EmptyDate() { return VDateRecord{0, 0, 0}; }

// Index of the field holding the day, month and year for each date order.
struct FieldOrder {
  int32_t day, month, year;
};
// Indexed by the system's date order. Entry 0 takes the month first: "3/4/2020" is day 4 of month
// 3, while entry 1 makes it day 3 of month 4.
constexpr FieldOrder kFieldOrders[] = {
    {1, 0, 2}, {0, 1, 2}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}, {1, 2, 0},
};

int32_t CurrentYear() {
  uint32_t seconds = 0;
  (void)ReadClockSeconds(&seconds);  // the clock cannot fail
  DateRecord now{};
  SecondsToDateRecord(seconds, &now);
  return now.year;
}

// Expects 0 to 99. With a rule of pivot 30 and century 19, year 29 becomes 2029 and 30 becomes
// 1930. Without a rule the current century is used: in 2031, 31 / 100 * 100 style rounding yields
// 2000, so 45 becomes 2045.
int32_t CompleteYear(int32_t year) {
  int16_t pivot = 0;
  int16_t century = 0;
  if (GetTwoDigitYearRule(&pivot, &century))
    return year < pivot ? year + 100 * (century + 1) : year + 100 * century;
  return year + CurrentYear() / 100 * 100;
}

DateRec ToDateRec(const VDateRecord& date) { return DateRec{date.day, date.month, date.year}; }

void AppendMacText(VString* text, const uint8_t* pascal) { text->AppendPString(pascal, 0); }

// The text and the format as Mac PStrings; the formatter works in place.
void ApplyWith(VString* text, const VString* format, void (*formatter)(StringPtr, ConstStringPtr)) {
  // An empty format leaves the text as it is, where going on would still cut it to 255 characters
  // in the Mac set.
  if (!text || !format || format->GetLength() == 0) return;
  uint8_t value[256] = {};
  uint8_t pattern[256] = {};
  text->GetPString(value, 255, kCharSetMac);
  format->GetPString(pattern, 255, kCharSetMac);
  formatter(value, pattern);
  text->SetMacPString(value);
}

}  // namespace

bool GetTwoDigitYearRule(int16_t* pivot, int16_t* century) {
  // The host bridge answers this once it exists; until then there is no rule.
  if (pivot) *pivot = 0;
  if (century) *century = 0;
  return false;
}

// Takes off an AM or PM suffix, splits the rest into hours, minutes and seconds, and answers
// seconds. "5:30 PM" gives 5 + 12 hours and 30 minutes, so 63000.
int32_t GetTime(const VString* text) {
  if (!text) return kInvalidTime;
  std::u16string units = Units(text);
  int32_t offset = kNoOffset;
  if (gSystem && CutSuffix(text, gSystem->GetAMText(), &units)) offset = kMorningOffset;
  else if (gSystem && CutSuffix(text, gSystem->GetPMText(), &units)) offset = kAfternoonOffset;
  Fields fields;
  const char16_t separator = gSystem ? gSystem->GetTimeSeparator() : u':';
  if (!ReadTimeFields(units, separator, &fields)) return kInvalidTime;
  // A lone number counts as a time only with a suffix: "5 PM" gives 61200, "5" is refused.
  if (fields.separators == 0 && offset == kNoOffset) return kInvalidTime;
  // Every separator needs digits behind it, so "5:" is refused.
  for (int32_t i = 1; i <= fields.separators; ++i)
    if (!fields.hasDigit[i]) return kInvalidTime;
  if (fields.value[1] > 59 || fields.value[2] > 59) return kInvalidTime;
  int64_t hours = fields.value[0];
  if (offset != kNoOffset) {
    // Twelve o'clock starts its half of the day: 12 AM is midnight, 12 PM noon.
    if (hours == 12) hours = 0;
    // With the offsets 1 and 13 this adds 0 or 12. "12:30 AM" gives 0 hours and 1800 seconds,
    // "12:30 PM" gives 45000.
    hours += offset - 1;
  }
  int64_t seconds = (hours * 60 + fields.value[1]) * 60 + fields.value[2];
  if (fields.negative) seconds = -seconds;
  if (seconds <= INT32_MIN || seconds > INT32_MAX) return kInvalidTime;
  return int32_t(seconds);
}

VDateRecord GetDate(const VString* text) {
  if (!text) return EmptyDate();
  const std::u16string units = Units(text);
  const char16_t separator = gSystem ? gSystem->GetDateSeparator() : u'/';
  int32_t field[3] = {0, 0, 0};
  bool negative[3] = {false, false, false};
  bool hasDigit[3] = {false, false, false};
  int32_t current = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t c = units[i];
    // Tested before the sign, so where the separator is itself a minus it splits fields instead of
    // negating them.
    if (i > 0 && c == separator) {
      if (++current > 2) return EmptyDate();
    } else if (c == u'-' && !hasDigit[current]) {
      negative[current] = true;
    } else if (IsTimeDigit(c)) {
      // A field beyond a 16-bit word cannot be a date.
      field[current] = field[current] * 10 + (c - u'0');
      if (field[current] > 32767) return EmptyDate();
      hasDigit[current] = true;
    } else {
      return EmptyDate();
    }
  }
  // One field alone is no date; at least one separator is needed.
  if (current == 0) return EmptyDate();
  const int32_t order = gSystem ? gSystem->GetDateOrder() : 0;
  if (order < 0 || order > 5) return EmptyDate();
  for (int32_t i = 0; i < 3; ++i)
    if (negative[i]) field[i] = -field[i];
  const FieldOrder& at = kFieldOrders[order];
  int32_t day = field[at.day];
  int32_t month = field[at.month];
  int32_t year = field[at.year];
  // Only years from 0 to 99 are completed, so a year written in full passes unchanged.
  if (year >= 0 && year <= 99) year = CompleteYear(year);
  if (day < 1 || month < 1 || year < 0 || year > 32767) return EmptyDate();
  // No field exceeds 32767 in size, so the narrowing to 16 bits loses nothing.
  return VDateRecord{int16_t(day), int16_t(month), int16_t(year)};
}

bool GetBoolean(const VString* text) {
  if (!text || !gSystem) return false;
  VStr<15> word;
  gSystem->GetListText(true, &word);
  // Without the words nothing is true: an empty text must not match.
  return word.GetLength() > 0 && text->CompareTo(&word, 0) == 0;
}

void SetBoolean(VString* text, uint8_t value) {
  if (!text) return;
  VStr<15> word;
  // Without a system object the word stays empty, and so does the text set from it.
  if (gSystem) gSystem->GetListText(value != 0, &word);
  text->SetString(&word);
}

void SetTime(VString* text, int32_t seconds) { SetTimeFormatted(text, seconds, 0); }

void SetDate(VString* text, const VDateRecord& date) { SetDateText(text, date, 0); }

void AppendDateText(VString* text, const VDateRecord& date, int16_t format) {
  if (!text) return;
  DateRec record = ToDateRec(date);
  // Room for the length byte and 80 characters. DateToText is given no size, so the text of every
  // format has to fit in that.
  uint8_t pascal[81] = {};
  DateToText(&record, pascal, format);
  AppendMacText(text, pascal);
}

void SetDateText(VString* text, const VDateRecord& date, int16_t format) {
  if (!text) return;
  text->Empty(false);
  AppendDateText(text, date, format);
  text->SetNull(0);
}

void AppendDateOfValue(VString* text, const VValue* value, int16_t format) {
  if (!text || !value) return;
  // The date is formatted by AppendDateText, so a value and a plain date record look the same in a
  // given format.
  AppendDateText(text, value->GetDate(nullptr), format);
}

void SetDateOfValue(VString* text, const VValue* value) {
  if (!text) return;
  // Emptied before the value is looked at, so a null value gives an empty text, while the appender
  // alone would leave the old one.
  text->Empty(false);
  AppendDateOfValue(text, value, 0);
  text->SetNull(0);
}

void AppendTimeFormatted(VString* text, int32_t seconds, int16_t format) {
  if (!text) return;
  // As with dates, one length byte and 80 characters, which the text of every time format has to
  // fit.
  uint8_t pascal[81] = {};
  TimeToText(seconds, pascal, format);
  AppendMacText(text, pascal);
}

void AppendTimeText(VString* text, const VValue* value, int16_t format) {
  if (!text || !value) return;
  AppendTimeFormatted(text, value->GetTime(), format);
}

void SetTimeValue(VString* text, const VValue* value) {
  if (!text) return;
  text->Empty(false);
  AppendTimeText(text, value, 0);
  text->SetNull(0);
}

void SetTimeFormatted(VString* text, int32_t seconds, int16_t format) {
  if (!text) return;
  // Emptied first because AppendTimeFormatted adds to the end.
  text->Empty(false);
  AppendTimeFormatted(text, seconds, format);
  text->SetNull(0);
}

void ApplyFormat(VString* text, const VString* format) { ApplyWith(text, format, ApplyDisplayFormat); }

void ApplyAlphaFormat(VString* text, const VString* format) {
  // The cast picks the overload that takes two PStrings, not this function of the same name.
  ApplyWith(text, format, static_cast<void (*)(StringPtr, ConstStringPtr)>(::ApplyAlphaFormat));
}

void AppendValue(VString* text, const VValue* value) {
  if (!text || !value) return;
  // The value is turned into text in a temporary of its own and then appended, so what the target
  // already holds stays in front.
  VUniString copy;
  copy.Assign(value);
  text->AppendString(&copy);
}
