/*
 * Holds a time as a count of seconds and converts it to and from numbers, text, raw memory,
 * streams and clock parts. Nearly every setter goes through Store, which writes the count and
 * clears the null flag, so code that wants another flag must set it after storing. The count is
 * not limited to one day, and the part getters divide whatever it holds.
 */
#include "framework/core/values/vhour.h"

#include "framework/core/object/vstream.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_cells.h"
#include "framework/core/values/value_kinds.h"
#include "platform/time/clock.h"

namespace {
constexpr uint32_t kHourSecondsPerDay = 86400;
}  // namespace

VHour::VHour(int32_t seconds) : VValueSingle(&value_), value_(seconds) {}

VHour::VHour(int32_t* address, bool clear) : VValueSingle(address), value_(0) {
  if (clear) Clear();
}

VHour::~VHour() = default;

int32_t VHour::Load() const { return LoadCell<int32_t>(GetDataAddress()); }
void VHour::Store(int32_t value) {
  StoreCell(GetDataAddress(), value);
  SetNull(0);
}

// Builds a value with its own storage, even when this one works on a count the caller owns.
VValue* VHour::Clone() const { return new VHour(Load()); }
int32_t VHour::GetValueKind() const { return kValueKindTime; }
bool VHour::IsNumber() const { return false; }
void VHour::Clear() { Store(0); }

bool VHour::GetBoolean(int32_t) const { return false; }
// Keeps the low 16 bits, so times from 32768 seconds on do not survive: 40000 reads as -25536.
int16_t VHour::GetWord(int32_t) const { return static_cast<int16_t>(Load()); }
int32_t VHour::GetLong(int32_t) const { return Load(); }
int64_t VHour::GetLong8(int32_t) const { return Load(); }
int32_t VHour::GetTime(int32_t index) const { return GetLong(index); }
double VHour::GetReal(int32_t) const { return static_cast<double>(Load()); }

void VHour::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->SetTime(Load());
  (void)format;
}

// Passes the count on as a plain number, whereas CopyToValue2 passes it as a time, so the target
// can treat the two differently.
void VHour::CopyToValue(VValue* target, int32_t) const {
  if (target) target->SetLong(Load());
}
void VHour::CopyToValue2(VValue* target, int32_t) const {
  if (target) target->SetTime(Load());
}

void VHour::SetBoolean(uint8_t, int32_t) {}
void VHour::SetWord(int16_t value, int32_t) { Store(value); }
void VHour::SetLong(int32_t value, int32_t) { Store(value); }
void VHour::SetLong8(int64_t value, int32_t) { Store(static_cast<int32_t>(value)); }
void VHour::SetTime(int32_t value, int32_t index) { SetLong(value, index); }
void VHour::SetReal(double value, int32_t) { Store(TruncateToLong(value)); }

// Asks the source for its number, while Assign asks for its time.
void VHour::SetFromValue(const VValue* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(source->GetLong());
}

void VHour::SetFromString(const VString* source, int32_t) {
  // The text's time; the value is not null afterwards whatever the text held.
  if (source) SetLong(source->GetTime());
}

void VHour::Assign(const VValue* source, int32_t) {
  if (!source) return;
  // Read before Store, which clears the flag: when the source is this same value, a later read
  // would always find it not null.
  bool isNull = source->IsNull();
  Store(source->GetTime());
  SetNull(isNull);
}

int32_t VHour::CompareTo(const VValue* other, int32_t, int32_t) const {
  if (!other) return kCannotCompare;
  return CompareNumbers<int32_t>(Load(), other->GetTime());
}

const void* VHour::ReadFromPtr(const void* address, int32_t) {
  return ReadCellFromPtr(this, address, sizeof(int32_t));
}
void* VHour::WriteToPtr(void* address, int32_t) const {
  return WriteCellToPtr(this, address, sizeof(int32_t));
}
int32_t VHour::GetDataSize() const { return sizeof(int32_t); }

int32_t VHour::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  int32_t value = stream->ReadLong();
  // A failed read, or a value with no storage, leaves the count and the null flag as they were.
  if (stream->GetError() == 0 && GetDataAddress()) Store(value);
  return stream->GetError();
}

int32_t VHour::WriteToStream(VStream* stream, FourCharCode tag) {
  int32_t error = WriteKindHeader(stream, tag, kValueKindTime);
  if (error != 0) return error;
  return stream->PutLong(Load());
}

VHourInMem::VHourInMem(int32_t* address, bool clear) : VHour(address, clear) {}
VHourInMem::~VHourInMem() = default;

void VHourInMem::SetFromString(const VString* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(TruncateToLong(source->GetReal()));
}

void VHour::SetToNow() {
  uint32_t clock = 0;
  (void)ReadClockSeconds(&clock);  // the clock cannot fail
  // Drops the whole days: 90061 leaves 3661, which is 1:01:01. The remainder is below 86400, so
  // the cast cannot overflow.
  Store(static_cast<int32_t>(clock % kHourSecondsPerDay));
}

// For 45296 the three getters give 12, 34 and 56. Hours are not reduced modulo 24, so 90000 gives
// 25.
int16_t VHour::GetHours() const { return static_cast<int16_t>(Load() / 3600); }
int16_t VHour::GetMinutes() const { return static_cast<int16_t>((Load() / 60) % 60); }
int16_t VHour::GetSeconds() const { return static_cast<int16_t>(Load() % 60); }

void VHour::SetHours(int16_t hours) { SetParts(hours, GetMinutes(), GetSeconds()); }
void VHour::SetMinutes(int16_t minutes) { SetParts(GetHours(), minutes, GetSeconds()); }
void VHour::SetSeconds(int16_t seconds) { SetParts(GetHours(), GetMinutes(), seconds); }

// Writes the cell directly, because Store would clear the null flag. Parts are not limited:
// setting 70 minutes on 1:00:00 gives 7800 seconds, which reads back as 2:10:00.
void VHour::SetParts(int32_t hours, int32_t minutes, int32_t seconds) {
  StoreCell<int32_t>(GetDataAddress(), seconds + minutes * 60 + hours * 3600);
}
