/*
 * Holds a signed 64-bit number, in the object or at a caller's address, behind the general value
 * interface. Load and Store carry the traffic: getters convert what Load answers, setters convert
 * their argument and hand it to Store, which also marks the value as not null. Exchanges with
 * other values use the 64-bit calls GetLong8 and SetLong8, so no bits are lost on this side.
 */
#include "framework/core/values/vlong8.h"

#include "framework/core/object/vstream.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_cells.h"
#include "framework/core/values/value_kinds.h"

// The words are joined as unsigned numbers, so a negative high word shifts without trouble: low 5
// and high 1 give 4294967301, low 0xFFFFFFFF and high -1 give -1.
VLong8::VLong8(uint32_t lowWord, int32_t highWord)
    : VValueSingle(&value_), value_(static_cast<int64_t>((uint64_t(uint32_t(highWord)) << 32) | lowWord)) {}

VLong8::VLong8(int64_t* address, bool clear) : VValueSingle(address), value_(0) {
  if (clear) Clear();
}

VLong8::~VLong8() = default;

int64_t VLong8::Load() const { return LoadCell<int64_t>(GetDataAddress()); }
void VLong8::Store(int64_t value) {
  StoreCell(GetDataAddress(), value);
  SetNull(0);
}

// Splits the number for the two-word constructor; -2 becomes low word 0xFFFFFFFE and high word -1.
// The clone keeps its own number, even when this one lives at a caller's address.
VValue* VLong8::Clone() const { return new VLong8(static_cast<uint32_t>(Load()), static_cast<int32_t>(Load() >> 32)); }
int32_t VLong8::GetValueKind() const { return kValueKindLong8; }
bool VLong8::IsNumber() const { return true; }
void VLong8::Clear() { Store(0); }

bool VLong8::GetBoolean(int32_t) const { return Load() != 0; }
int16_t VLong8::GetWord(int32_t) const { return static_cast<int16_t>(Load()); }
// Drops the high word without saturating, so 4294967301 reads as 5.
int32_t VLong8::GetLong(int32_t) const { return static_cast<int32_t>(Load()); }
int64_t VLong8::GetLong8(int32_t) const { return Load(); }
int32_t VLong8::GetTime(int32_t index) const { return GetLong(index); }
// A double has 53 bits of precision, so larger numbers may round: 9007199254740993 reads as
// 9007199254740992.
double VLong8::GetReal(int32_t) const { return static_cast<double>(Load()); }

void VLong8::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->SetLong8(Load());
  ApplyValueFormat(target, format);
}

void VLong8::CopyToValue(VValue* target, int32_t) const {
  if (target) target->SetLong8(Load());
}
void VLong8::CopyToValue2(VValue* target, int32_t) const {
  if (target) target->SetLong8(Load());
}

void VLong8::SetBoolean(uint8_t value, int32_t) { Store(value); }
void VLong8::SetWord(int16_t value, int32_t) { Store(value); }
void VLong8::SetLong(int32_t value, int32_t) { Store(value); }
void VLong8::SetLong8(int64_t value, int32_t) { Store(value); }
void VLong8::SetTime(int32_t value, int32_t index) { SetLong(value, index); }
void VLong8::SetReal(double value, int32_t) { Store(TruncateToLong8(value)); }

void VLong8::SetFromValue(const VValue* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(source->GetLong8());
}

void VLong8::SetFromString(const VString* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(source->GetLong8());
}

void VLong8::Assign(const VValue* source, int32_t) {
  if (!source) return;
  bool isNull = source->IsNull();
  Store(source->GetLong8());
  // Set after Store, which would otherwise clear the flag just copied.
  SetNull(isNull);
}

int32_t VLong8::CompareTo(const VValue* other, int32_t, int32_t) const {
  if (!other) return kCannotCompare;
  return CompareNumbers<int64_t>(Load(), other->GetLong8());
}

const void* VLong8::ReadFromPtr(const void* address, int32_t) {
  return ReadCellFromPtr(this, address, sizeof(int64_t));
}
void* VLong8::WriteToPtr(void* address, int32_t) const {
  return WriteCellToPtr(this, address, sizeof(int64_t));
}
int32_t VLong8::GetDataSize() const { return sizeof(int64_t); }

int32_t VLong8::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  int64_t value = stream->ReadLong8();
  if (stream->GetError() == 0 && GetDataAddress()) Store(value);
  return stream->GetError();
}

int32_t VLong8::WriteToStream(VStream* stream, FourCharCode tag) {
  int32_t error = WriteKindHeader(stream, tag, kValueKindLong8);
  if (error != 0) return error;
  return stream->PutLong8(Load());
}

VLong8InMem::VLong8InMem(int64_t* address, bool clear) : VLong8(address, clear) {}
VLong8InMem::~VLong8InMem() = default;
