/*
 * Holds a double, in the object or at a caller's address, and converts it to the other kinds on
 * demand. Load and Store reach the number through the base's data address, and Store marks it as
 * not null. Whole-number getters go through the truncating helpers rather than a plain cast, since
 * casting a double that is out of range or NaN to an integer is undefined in C++. Text is built in
 * a Pascal-string buffer first and only then formatted.
 */
#include "framework/core/values/vreal.h"

#include "foundation/text/real_text.h"
#include "framework/core/object/vstream.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_cells.h"
#include "framework/core/values/value_kinds.h"

// Only the address of value_ is passed on, as the base is built before the member gets its number.
VReal::VReal(double value) : VValueSingle(&value_), value_(value) {}

VReal::VReal(double* address, bool clear) : VValueSingle(address), value_(0) {
  if (clear) Clear();
}

VReal::~VReal() = default;

double VReal::Load() const { return LoadCell<double>(GetDataAddress()); }
void VReal::Store(double value) {
  StoreCell(GetDataAddress(), value);
  SetNull(0);
}

VValue* VReal::Clone() const { return new VReal(Load()); }
int32_t VReal::GetValueKind() const { return kValueKindReal; }
bool VReal::IsNumber() const { return true; }
void VReal::Clear() { Store(0); }

// NaN differs from 0.0 and so reads as true, though GetLong answers 0 for it; -0.0 reads as false.
bool VReal::GetBoolean(int32_t) const { return Load() != 0.0; }
// Truncates to 64 bits and then keeps the low 16: 70000.9 becomes 70000 and reads as 4464.
int16_t VReal::GetWord(int32_t) const { return static_cast<int16_t>(TruncateToLong8(Load())); }
int32_t VReal::GetLong(int32_t) const { return TruncateToLong(Load()); }
int64_t VReal::GetLong8(int32_t) const { return TruncateToLong8(Load()); }
int32_t VReal::GetTime(int32_t index) const { return GetLong(index); }
double VReal::GetReal(int32_t) const { return static_cast<double>(Load()); }

void VReal::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  double value = Load();
  uint8_t text[kRealTextBytes];
  RealToText(&value, text, 0);
  target->SetMacPString(text);
  ApplyValueFormat(target, format);
}

void VReal::CopyToValue(VValue* target, int32_t) const {
  if (target) target->SetReal(Load());
}
void VReal::CopyToValue2(VValue* target, int32_t) const {
  if (target) target->SetReal(Load());
}

void VReal::SetBoolean(uint8_t value, int32_t) { Store(value); }
void VReal::SetWord(int16_t value, int32_t) { Store(value); }
void VReal::SetLong(int32_t value, int32_t) { Store(value); }
void VReal::SetLong8(int64_t value, int32_t) { Store(static_cast<double>(value)); }
void VReal::SetTime(int32_t value, int32_t index) { SetLong(value, index); }
void VReal::SetReal(double value, int32_t) { Store(value); }

void VReal::SetFromValue(const VValue* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(source->GetReal());
}

void VReal::SetFromString(const VString* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(source->GetReal());
}

void VReal::Assign(const VValue* source, int32_t) {
  if (!source) return;
  bool isNull = source->IsNull();
  Store(source->GetReal());
  SetNull(isNull);
}

int32_t VReal::CompareTo(const VValue* other, int32_t, int32_t) const {
  if (!other) return kCannotCompare;
  // The other value is read as a real, so nothing is truncated: 2.5 against a long 2 compares 2.5
  // with 2.0.
  return CompareNumbers<double>(Load(), other->GetReal());
}

const void* VReal::ReadFromPtr(const void* address, int32_t) {
  return ReadCellFromPtr(this, address, sizeof(double));
}
void* VReal::WriteToPtr(void* address, int32_t) const {
  return WriteCellToPtr(this, address, sizeof(double));
}
int32_t VReal::GetDataSize() const { return sizeof(double); }

int32_t VReal::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  double value = stream->ReadReal();
  // A failed read keeps the old number, and without storage the bytes are consumed but nothing is
  // stored.
  if (stream->GetError() == 0 && GetDataAddress()) Store(value);
  return stream->GetError();
}

int32_t VReal::WriteToStream(VStream* stream, FourCharCode tag) {
  int32_t error = WriteKindHeader(stream, tag, kValueKindReal);
  if (error != 0) return error;
  return stream->PutReal(Load());
}

VRealInMem::VRealInMem(double* address, bool clear) : VReal(address, clear) {}
VRealInMem::~VRealInMem() = default;
