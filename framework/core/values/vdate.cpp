/*
 * Converts dates between day, month, year records and a running day number, and builds the date
 * value on that conversion. Setters store a raw record, and most then normalize it by a round trip
 * through ToSeconds and SetFromSeconds, which carries excess days and months. Load and Store reach
 * the record through the data address, so the same methods serve a date with its own record and
 * one working on a caller's. The null flag lives apart from the record and is set separately.
 */
#include "framework/core/values/vdate.h"

#include "framework/core/object/vstream.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_cells.h"
#include "framework/core/values/value_kinds.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

// ReadFromPtr and WriteToPtr move sizeof(VDateRecord) bytes as one block, so padding in the record
// would change the raw form.
static_assert(sizeof(VDateRecord) == 6, "a date record is three 16-bit words");

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Day number of 1 March of year 0, less one: the counting year starts in
// March, so leap days fall at its end.
constexpr int64_t kDayNumberBase = 1721118;
// Days before each month in a year counted from March.
constexpr int32_t kDaysBeforeMonth[12] = {306, 337, 0, 31, 61, 92, 122, 153, 184, 214, 245, 275};

// Rounds toward minus infinity where the plain operator rounds toward zero: -1 by 4 gives -1, not
// 0. Leap days and month carries before year 0 depend on this.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
  return quotient;
}

// Carries a month outside 1..12 into the year.
void CarryMonth(int64_t* month, int64_t* year) {
  // Subtracting 1 first makes the months zero-based, so 12 stays in its year. Month 13 gives carry
  // 1 and month 1; month 0 gives carry -1 and month 12.
  int64_t carry = FloorDiv(*month - 1, 12);
  *year += carry;
  *month -= carry * 12;
}

// The day is simply added, so it needs no range check: 32 January and 1 February get the same
// number. January and February count with the year before. For 1 January 2000, y is 1999 and the
// sum is 1 + 729635 + 306 + 499 - 19 + 4 + 1721118 = 2451544.
int64_t DayNumberOf(int64_t day, int64_t month, int64_t year) {
  CarryMonth(&month, &year);
  int64_t y = month < 3 ? year - 1 : year;
  return day + 365 * y + kDaysBeforeMonth[month - 1] + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400) +
         kDayNumberBase;
}

// Saturates instead of wrapping, so a distant date stays at the end of the 32-bit range it ran
// past.
int32_t ClampToLong(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Inverts DayNumberOf. For 2451544, days is 730426, c goes from 19 to 15, year is 1999 and r is
// 307; that gives month 13 and day 1, which the last step turns into 1 January 2000.
VDateRecord RecordOfDayNumber(int32_t dayNumber) {
  int64_t days = int64_t(dayNumber) - kDayNumberBase;
  int64_t a = 100 * days - 25;
  // Centuries of 3652425 hundredths of a day. Exact division: multiplying by
  // the nearest real to 1/3652425 lands one day early on 1 March 700 and
  // 1 March 1500.
  int64_t c = FloorDiv(a, 3652425);
  // Adds back the leap days that three centuries out of four lack, so the next line can divide by
  // an even 365.25 days a year.
  c = c - FloorDiv(c, 4);
  int64_t year = FloorDiv(a + 100 * c, 36525);
  // r is the day within the year that starts in March, with 1 March as 1.
  int64_t r = c + days - 365 * year - FloorDiv(year, 4);
  int64_t month = (5 * r + 456) / 153;
  int64_t day = r - (153 * month - 457) / 5;
  // Months come out as 3 to 14; 13 and 14 are January and February of the following calendar year.
  if (month > 12) {
    month -= 12;
    year += 1;
  }
  return VDateRecord{static_cast<int16_t>(day), static_cast<int16_t>(month), static_cast<int16_t>(year)};
}

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table, so it must already be 1 to 12; IsValid checks that before calling.
int32_t DaysInMonth(int32_t month, int32_t year) {
  constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

}  // namespace

// Compares the fields as they stand, without normalizing: 32 January ranks before 1 February
// although both name the same day.
int32_t CompareDateRecords(const VDateRecord& left, const VDateRecord& right) {
  if (left.year != right.year) return left.year > right.year ? 1 : -1;
  if (left.month != right.month) return left.month > right.month ? 1 : -1;
  if (left.day != right.day) return left.day > right.day ? 1 : -1;
  return 0;
}

VDate::VDate() : VValueSingle(&value_), value_{0, 0, 0} {}

// With clear set, the record at the address is zeroed, not just value_.
VDate::VDate(VDateRecord* address, bool clear) : VValueSingle(address), value_{0, 0, 0} {
  if (clear) Clear();
}

VDate::~VDate() = default;

VDateRecord VDate::Load() const { return LoadCell<VDateRecord>(GetDataAddress()); }
void VDate::Store(const VDateRecord& value) { StoreCell(GetDataAddress(), value); }

// The copy has its own record, even when this date works on one the caller owns.
VValue* VDate::Clone() const {
  VDate* copy = new VDate;
  if (copy) copy->Store(Load());
  return copy;
}

int32_t VDate::GetValueKind() const { return kValueKindDate; }

void VDate::Clear() {
  Store(VDateRecord{0, 0, 0});
  SetNull(0);
}

VDateRecord VDate::GetDate(VDateRecord* out, int32_t) const {
  VDateRecord date = Load();
  if (out) *out = date;
  return date;
}

void VDate::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->SetDate(Load());
  (void)format;
}

void VDate::CopyToValue(VValue* target, int32_t) const {
  if (target) target->Assign(this);
}

void VDate::CopyToValue2(VValue* target, int32_t) const {
  if (target) target->SetDate(Load());
}

// Normalize leaves the null flag alone, so it has to be cleared here.
void VDate::SetDate(const VDateRecord& value, int32_t) {
  Store(value);
  SetNull(0);
  Normalize();
}

void VDate::SetFromString(const VString* source, int32_t) {
  if (!TakeNullFlag(this, source)) return;
  Store(source->GetDate(nullptr));
  Normalize();
}

// A null source still hands over its record, but that record is stored as it is, without
// normalizing.
void VDate::Assign(const VValue* source, int32_t) {
  if (!source) return;
  bool isNull = source->IsNull();
  Store(source->GetDate(nullptr));
  if (!isNull) Normalize();
  SetNull(isNull);
}

int32_t VDate::CompareTo(const VValue* other, int32_t, int32_t) const {
  if (!other) return kCannotCompare;
  return CompareDates(other->GetDate(nullptr));
}

const void* VDate::ReadFromPtr(const void* address, int32_t) {
  return ReadCellFromPtr(this, address, sizeof(VDateRecord));
}
void* VDate::WriteToPtr(void* address, int32_t) const { return WriteCellToPtr(this, address, sizeof(VDateRecord)); }
int32_t VDate::GetDataSize() const { return sizeof(VDateRecord); }

int32_t VDate::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  VDateRecord date{0, 0, 0};
  date.year = stream->ReadShortValue();
  date.month = stream->ReadShortValue();
  date.day = stream->ReadShortValue();
  // Tested after all three reads, so a stream that fails midway leaves the old date and null flag
  // untouched.
  if (stream->GetError() == 0 && GetDataAddress()) {
    Store(date);
    SetNull(0);
  }
  return stream->GetError();
}

int32_t VDate::WriteToStream(VStream* stream, FourCharCode tag) {
  int32_t error = WriteKindHeader(stream, tag, kValueKindDate);
  if (error != 0) return error;
  VDateRecord date = Load();
  stream->PutWord(date.year);
  stream->PutWord(date.month);
  return stream->PutWord(date.day);
}

// The empty date is not special here: month 0 carries to December of year -1 and the result is
// 1721027.
int32_t VDate::ToDayNumber() const {
  VDateRecord date = Load();
  return ClampToLong(DayNumberOf(date.day, date.month, date.year));
}

void VDate::FromDayNumber(int32_t dayNumber) { Store(RecordOfDayNumber(dayNumber)); }

bool VDate::IsValid() const {
  VDateRecord date = Load();
  if (date.year < 1 || date.month < 1 || date.month > 12) return false;
  return date.day >= 1 && date.day <= DaysInMonth(date.month, date.year);
}

int64_t VDate::ToSeconds() const {
  VDateRecord date = Load();
  int64_t month = date.month;
  int64_t year = date.year;
  // The carry comes before the test of the sign, because month 0 of year 0 belongs to year -1.
  CarryMonth(&month, &year);
  int64_t origin = DayNumberOf(1, 1, 0);
  // Years before 0 are counted as their mirror image and negated.
  if (year < 0) return -(DayNumberOf(date.day, month, -year - 1) - origin) * kSecondsPerDay;
  return (DayNumberOf(date.day, month, year) - origin) * kSecondsPerDay;
}

// The time within the day is lost. Any count between -86399 and 86399 gives 1 January of year 0,
// day 1721059.
void VDate::SetFromSeconds(int64_t seconds) {
  FromDayNumber(ClampToLong(DayNumberOf(1, 1, 0) + seconds / kSecondsPerDay));
}

// Counts from 1 January of the given year: 2678400 seconds, or 31 days, in 2000 give 1 February
// 2000.
void VDate::SetFromYearAndSeconds(int64_t seconds, int16_t year) {
  FromDayNumber(ClampToLong(DayNumberOf(1, 1, year) + seconds / kSecondsPerDay));
}

int64_t VDate::SecondsBetween(const VDate& other) const { return ToSeconds() - other.ToSeconds(); }

void VDate::Normalize() {
  VDateRecord date = Load();
  // The empty date has no calendar place; it stays empty.
  if (date.day == 0 && date.month == 0 && date.year == 0) return;
  SetFromSeconds(ToSeconds());
}

// All three fields are added before a single normalization, so the day is not cut to the length of
// the new month: 31 January 2001 plus one month is 31 February, which becomes 3 March 2001.
void VDate::Add(int16_t years, int16_t months, int16_t days) {
  VDateRecord date = Load();
  date.year = static_cast<int16_t>(date.year + years);
  date.month = static_cast<int16_t>(date.month + months);
  date.day = static_cast<int16_t>(date.day + days);
  Store(date);
  Normalize();
}

void VDate::SetToToday() {
  uint32_t clock = 0;
  (void)ReadClockSeconds(&clock);  // the clock cannot fail
  DateRecord now{};
  SecondsToDateRecord(clock, &now);
  Store(VDateRecord{now.day, now.month, now.year});
  SetNull(0);
}

int16_t VDate::GetDayOfWeek() const {
  VDateRecord date = Load();
  // Day numbers are one below the astronomers' day count, whose day 0 was a
  // Monday; 1 January 2000, a Saturday, is day 2451544.
  int64_t dayNumber = DayNumberOf(date.day, date.month, date.year);
  // 2451544 + 2 leaves remainder 6, Saturday. The remainder takes the sign of the dividend, so a
  // negative one is moved up by 7 below.
  int64_t weekday = (dayNumber + 2) % 7;
  if (weekday < 0) weekday += 7;
  return static_cast<int16_t>(weekday);
}

int32_t VDate::CompareDates(const VDateRecord& other) const { return CompareDateRecords(Load(), other); }

VDateInMem::VDateInMem(VDateRecord* address, bool clear) : VDate(address, clear) {}

// The other value must hold a date record, since the cast does not check, and that record must
// outlive this object. The null flag is copied once and does not follow later changes.
VDateInMem::VDateInMem(const VValueSingle* other)
    : VDate(other ? static_cast<VDateRecord*>(other->GetDataAddress()) : nullptr, false) {
  SetNull(!other || other->IsNull());
}

VDateInMem::~VDateInMem() = default;
