// Date and time functions. The calendar is the foundation's (date_rec.h,
// date_text.h, time_text.h); these commands choose what to pass and what to
// keep. Work fields of DATE ADD are 16-bit, as the stored date's are.
#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/values/value_commands.h"
#include "foundation/memory/engine_error.h"
#include "foundation/text/date_rec.h"
#include "foundation/text/date_text.h"
#include "foundation/text/text_settings.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

namespace {

// Runs the language's date and time commands. Each command reads its parameters from the call
// frame, hands the calendar or text work to the foundation, and stores the answer in the frame's
// result. A missing or non-date date parameter becomes 0/0/0, which serves as the null date
// throughout. RegisterDateCommands installs the functions by command number, and until it has run
// the dispatcher does not get them from here. Shared state is small: clock reads write
// EngineError, and the century command writes DefaultCentury.
constexpr int16_t kTimeTextFormat = 1;

// A fixed-length string gives its own characters; any other value its text
// as an alpha of at most 80 characters.
void DateCommandText(CommandFrame* f, int16_t n, StringPtr text) {
  // Callers pass an uninitialised buffer, so it is made empty first; a missing parameter then
  // reads as a text of length 0.
  text[0] = 0;
  TaggedValue* v = CommandParamValue(f, n);
  if (!v) return;
  if (v->tag == kTagFixedString) {
    std::memcpy(text, ValueString(v), size_t(ValueString(v)[0]) + 1);
    return;
  }
  GetValueAlpha(v, text);
}

DateRec ParamDateRec(CommandFrame* f, int16_t n) {
  TaggedValue* v = CommandParamValue(f, n);
  if (!v || v->tag != kTagDate) return DateRec{0, 0, 0};
  return ValueDate(v);
}

void SetResultDate(CommandFrame* f, const DateRec& date) {
  if (!f->result) return;
  ClearValue(f->result);
  MakeDateValue(f->result, date);
}

void SetResultTime(CommandFrame* f, int32_t seconds) {
  if (!f->result) return;
  ClearValue(f->result);
  MakeTimeValue(f->result, seconds);
}

void CMD_DATE_DAY(CommandFrame* f) { SetResultLong(f, ParamDateRec(f, 1).day); }
void CMD_DATE_MONTH(CommandFrame* f) { SetResultLong(f, ParamDateRec(f, 1).month); }
void CMD_DATE_YEAR(CommandFrame* f) { SetResultLong(f, ParamDateRec(f, 1).year); }

// The weekday comes from a round trip: the date goes to seconds, and the way back fills dayOfWeek.
// The dates32Bit setting picks unsigned 32-bit seconds, which span about 136 years, or the 64-bit
// long form.
void CMD_DATE_WEEKDAY(CommandFrame* f) {
  const DateRec d = ParamDateRec(f, 1);
  int16_t weekday = 0;
  if (TextParameters.dates32Bit) {
    // DateRecord starts with the year, whereas DateRec starts with the day, so the fields are
    // passed in a different order.
    DateRecord r{d.year, d.month, d.day, 0, 0, 0, 0};
    uint32_t seconds = 0;
    DateRecordToSeconds(&r, &seconds);
    SecondsToDateRecord(seconds, &r);
    weekday = r.dayOfWeek;
  } else {
    LongDateRecord r{};
    r.year = d.year;
    r.month = d.month;
    r.day = d.day;
    int64_t seconds = 0;
    LongDateToLongSeconds(&r, &seconds);
    LongSecondsToLongDate(seconds, &r);
    weekday = r.dayOfWeek;
  }
  SetResultLong(f, weekday);
}

DateRecord ClockNow() {
  uint32_t seconds = 0;
  // The status replaces whatever EngineError held, even on success, and the conversion below goes
  // ahead either way.
  EngineError = ReadClockSeconds(&seconds);
  DateRecord r{};
  SecondsToDateRecord(seconds, &r);
  return r;
}

void CMD_TODAY(CommandFrame* f) {
  const DateRecord r = ClockNow();
  SetResultDate(f, DateRec{r.day, r.month, r.year});
}

void CMD_TIME_NOW(CommandFrame* f) {
  const DateRecord r = ClockNow();
  // 14:30:05 gives 50400 + 1800 + 5 = 52205 seconds since midnight.
  SetResultTime(f, r.hour * 3600 + r.minute * 60 + r.second);
}

void CMD_TEXT_TO_TIME(CommandFrame* f) {
  Str255 text;
  DateCommandText(f, 1, text);
  int32_t seconds = 0;
  TextToTime(text, &seconds);
  SetResultTime(f, seconds);
}

void CMD_TIME_TO_TEXT(CommandFrame* f) {
  unsigned char text[256];
  TimeToText(CommandParamLong(f, 1), text, kTimeTextFormat);
  if (f->result) SetValueText(f->result, text);
}

void CMD_TEXT_TO_DATE(CommandFrame* f) {
  Str255 text;
  DateCommandText(f, 1, text);
  DateRec date{0, 0, 0};
  TextToDate(text, &date);
  SetResultDate(f, date);
}

bool SameDate(const DateRec& a, const DateRec& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

// Years and months move first, then the day is fitted to the new month, and only then are days
// added. Another order would give other dates.
void CMD_DATE_ADD(CommandFrame* f) {
  DateRec d = ParamDateRec(f, 1);
  const int32_t years = CommandParamLong(f, 2);
  const int32_t months = CommandParamLong(f, 3);
  const int32_t days = CommandParamLong(f, 4);
  int16_t year = int16_t(d.year + years);
  int16_t month = d.month;
  if (months < 0) {
    // From March 2024, -14 months takes off 1 year and 2 months: January 2023. From January, -2
    // gives month -1, which becomes 11 in the year before.
    const int32_t m = -months;
    year = int16_t(year - m / 12);
    month = int16_t(month - m % 12);
    if (month <= 0) {
      year = int16_t(year - 1);
      month = int16_t(month + 12);
    }
  } else {
    // The month counts from 0 here so that December does not spill over: November plus 3 gives 13,
    // hence next year, month 2. A null date with 0 months gives -1, and so month 0 again.
    const int16_t t = int16_t(month + months - 1);
    year = int16_t(year + t / 12);
    month = int16_t(t % 12 + 1);
  }
  d.year = year;
  d.month = month;
  if (month == 0 || year == 0) {
    SetResultDate(f, DateRec{0, 0, 0});
    return;
  }
  // The last valid day of the month: 31 January plus one month is the end
  // of February.
  while (d.day != 0) {
    double n = 0;
    DateToDays(&d, &n);
    DateRec back{0, 0, 0};
    DaysToDate(n, &back);
    if (SameDate(back, d)) break;
    d.day = int16_t(d.day - 1);
    if (d.day == 0) {
      d.day = 1;
      break;
    }
  }
  // Going through the day number carries over month and year ends, and a negative count moves
  // back.
  if (days != 0 && d.month > 0) {
    double n = 0;
    DateToDays(&d, &n);
    DaysToDate(n + days, &d);
  }
  SetResultDate(f, d);
}

void CMD_SET_CENTURY_DEFAULTS(CommandFrame* f) {
  const int16_t century = int16_t(CommandParamLong(f, 1));
  DefaultCentury.century = century < 1 ? 0 : century;
  int32_t pivot = 0;
  // Without a second parameter the pivot stays as it was. A given one keeps its last two digits,
  // so 150 becomes 50, and a negative remainder becomes 0.
  if (CommandParamLongIfGiven(f, 2, &pivot)) {
    pivot %= 100;
    DefaultCentury.pivot = int16_t(pivot < 0 ? 0 : pivot);
  }
}

struct DateEntry {
  int16_t number;
  CommandImplementation run;
};

const DateEntry kDateCommands[] = {
    {23, CMD_DATE_DAY},           {24, CMD_DATE_MONTH},         {25, CMD_DATE_YEAR},
    {33, CMD_TODAY},             {102, CMD_TEXT_TO_DATE}, {114, CMD_DATE_WEEKDAY},
    {178, CMD_TIME_NOW},          {179, CMD_TEXT_TO_TIME}, {180, CMD_TIME_TO_TEXT},
    {392, CMD_SET_CENTURY_DEFAULTS}, {393, CMD_DATE_ADD},
};

}  // namespace

void RegisterDateCommands() {
  for (const DateEntry& e : kDateCommands) SetCommandImplementation(e.number, e.run);
}
