/*
 * Implements a 32-bit number that lives either in the object itself or at an address the caller
 * owns. Getters and setters pass through Load and Store, which work on the base's data address, so
 * the same code serves both places. Store also clears the null flag, so a method that must leave
 * the value null sets the flag after storing.
 */
#include "framework/core/values/vlong.h"

#include "framework/core/object/vstream.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_cells.h"
#include "framework/core/values/value_kinds.h"

VLong::VLong(int32_t value) : VValueSingle(&value_), value_(value) {}

// Here value_ is only a spare member: Load and Store follow the caller's address, so that memory
// must outlive the object.
VLong::VLong(int32_t* address, bool clear) : VValueSingle(address), value_(0) {
  if (clear) Clear();
}

VLong::~VLong() = default;

int32_t VLong::Load() const { return LoadCell<int32_t>(GetDataAddress()); }
void VLong::Store(int32_t value) {
  StoreCell(GetDataAddress(), value);
  SetNull(0);
}

VValue* VLong::Clone() const { return new VLong(Load()); }
int32_t VLong::GetValueKind() const { return kValueKindLong; }
bool VLong::IsNumber() const { return true; }
void VLong::Clear() { Store(0); }

bool VLong::GetBoolean(int32_t) const { return Load() != 0; }
// Keeps the low 16 bits: 65537 reads as 1 and 40000 as -25536.
int16_t VLong::GetWord(int32_t) const { return static_cast<int16_t>(Load()); }
int32_t VLong::GetLong(int32_t) const { return Load(); }
int64_t VLong::GetLong8(int32_t) const { return Load(); }
int32_t VLong::GetTime(int32_t index) const { return GetLong(index); }
double VLong::GetReal(int32_t) const { return static_cast<double>(Load()); }

void VLong::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->SetLong(Load());
  ApplyValueFormat(target, format);
}

void VLong::CopyToValue(VValue* target, int32_t) const {
  if (target) target->SetLong(Load());
}
void VLong::CopyToValue2(VValue* target, int32_t) const {
  if (target) target->SetLong(Load());
}

void VLong::SetBoolean(uint8_t value, int32_t) { Store(value); }
void VLong::SetWord(int16_t value, int32_t) { Store(value); }
void VLong::SetLong(int32_t value, int32_t) { Store(value); }
void VLong::SetLong8(int64_t value, int32_t) { Store(static_cast<int32_t>(value)); }
void VLong::SetTime(int32_t value, int32_t index) { SetLong(value, index); }
void VLong::SetReal(double value, int32_t) { Store(TruncateToLong(value)); }

void VLong::SetFromValue(const VValue* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(source->GetLong());
}

void VLong::SetFromString(const VString* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(source->GetLong());
}

void VLong::Assign(const VValue* source, int32_t) {
  if (!source) return;
  // Read before Store, because Store clears the flag and the source may be this very object.
  // SetNull comes last for the same reason: done earlier, it would be undone by Store.
  bool isNull = source->IsNull();
  Store(source->GetLong());
  SetNull(isNull);
}

int32_t VLong::CompareTo(const VValue* other, int32_t, int32_t) const {
  if (!other) return kCannotCompare;
  return CompareNumbers<int32_t>(Load(), other->GetLong());
}

const void* VLong::ReadFromPtr(const void* address, int32_t) {
  return ReadCellFromPtr(this, address, sizeof(int32_t));
}
void* VLong::WriteToPtr(void* address, int32_t) const {
  return WriteCellToPtr(this, address, sizeof(int32_t));
}
int32_t VLong::GetDataSize() const { return sizeof(int32_t); }

int32_t VLong::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  // The number is taken off the stream even when there is no storage, which keeps the stream in
  // step; after a stream error the old value stays.
  int32_t value = stream->ReadLong();
  if (stream->GetError() == 0 && GetDataAddress()) Store(value);
  return stream->GetError();
}

int32_t VLong::WriteToStream(VStream* stream, FourCharCode tag) {
  int32_t error = WriteKindHeader(stream, tag, kValueKindLong);
  if (error != 0) return error;
  return stream->PutLong(Load());
}

VLongInMem::VLongInMem(int32_t* address, bool clear) : VLong(address, clear) {}
VLongInMem::~VLongInMem() = default;
