/*
 * Reads and writes one byte through the base class's data address, so the same code serves a value
 * with its own storage and one laid over a caller's byte. Getters go through Load, and most
 * setters through Store, which also clears the null flag. Code that must keep a source's null flag
 * therefore sets it after Store or writes the cell directly.
 */
#include "framework/core/values/vboolean.h"

#include "framework/core/object/vstream.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_cells.h"
#include "framework/core/values/value_kinds.h"

VBoolean::VBoolean(uint8_t value) : VValueSingle(&value_), value_(value) {}

// Here value_ is only a zeroed spare, as the data address is the caller's. Without clear, the byte
// already there becomes the value.
VBoolean::VBoolean(uint8_t* address, bool clear) : VValueSingle(address), value_(0) {
  if (clear) Clear();
}

VBoolean::~VBoolean() = default;

uint8_t VBoolean::Load() const { return LoadCell<uint8_t>(GetDataAddress()); }
void VBoolean::Store(uint8_t value) {
  StoreCell(GetDataAddress(), value);
  SetNull(0);
}

// The copy has its own byte, even when this object works on a caller's memory.
VValue* VBoolean::Clone() const { return new VBoolean(Load()); }
int32_t VBoolean::GetValueKind() const { return kValueKindBoolean; }
bool VBoolean::IsNumber() const { return false; }
void VBoolean::Clear() { Store(0); }

bool VBoolean::GetBoolean(int32_t) const { return Load() != 0; }
int16_t VBoolean::GetWord(int32_t) const { return Load(); }
int32_t VBoolean::GetLong(int32_t) const { return Load(); }
int64_t VBoolean::GetLong8(int32_t) const { return Load(); }
int32_t VBoolean::GetTime(int32_t) const { return Load(); }
double VBoolean::GetReal(int32_t) const { return Load(); }

void VBoolean::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->SetBoolean(Load());
  ApplyValueFormat(target, format);
}

// Passes the byte as a number, so a stored 2 reaches the target as 2, while CopyToValue2 hands it
// over as a boolean.
void VBoolean::CopyToValue(VValue* target, int32_t) const {
  if (target) target->SetLong(Load());
}
void VBoolean::CopyToValue2(VValue* target, int32_t) const {
  if (target) target->SetBoolean(Load());
}

void VBoolean::SetBoolean(uint8_t value, int32_t) { Store(value); }
// Compared before narrowing: 256 cut to a byte would be 0, yet it must store 1.
void VBoolean::SetWord(int16_t value, int32_t) { Store(value != 0); }
void VBoolean::SetLong(int32_t value, int32_t) { Store(value != 0); }
void VBoolean::SetLong8(int64_t value, int32_t) { Store(value != 0); }
void VBoolean::SetTime(int32_t value, int32_t) { Store(value != 0); }
// Fractions count as true (0.25 stores 1), and so does NaN, which compares unequal to zero.
void VBoolean::SetReal(double value, int32_t) { Store(value != 0.0); }

void VBoolean::SetFromValue(const VValue* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(source->GetLong() != 0);
}

void VBoolean::SetFromString(const VString* source, int32_t) {
  // The text's truth is stored even from a null string, which keeps its
  // null flag.
  if (!source) return;
  TakeNullFlag(this, source);
  // Store would clear the null flag just taken, hence the direct cell write.
  StoreCell<uint8_t>(GetDataAddress(), source->GetBoolean());
}

void VBoolean::Assign(const VValue* source, int32_t) {
  if (!source) return;
  // Read before Store, which would clear the flag first if source is this same object.
  bool isNull = source->IsNull();
  Store(source->GetBoolean());
  SetNull(isNull);
}

// Compares truth, not bytes: 2 and 1 are equal, and true ranks above false.
int32_t VBoolean::CompareTo(const VValue* other, int32_t, int32_t) const {
  if (!other) return kCannotCompare;
  bool mine = Load() != 0;
  if (mine == other->GetBoolean()) return 0;
  return mine ? 1 : -1;
}

const void* VBoolean::ReadFromPtr(const void* address, int32_t) {
  return ReadCellFromPtr(this, address, sizeof(uint8_t));
}
void* VBoolean::WriteToPtr(void* address, int32_t) const {
  return WriteCellToPtr(this, address, sizeof(uint8_t));
}
int32_t VBoolean::GetDataSize() const { return sizeof(uint8_t); }

int32_t VBoolean::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  // The word is consumed even without storage, keeping the stream in step; a read error leaves the
  // value unchanged.
  int16_t word = stream->ReadShortValue();
  if (stream->GetError() == 0 && GetDataAddress()) Store(word != 0);
  return stream->GetError();
}

int32_t VBoolean::WriteToStream(VStream* stream, FourCharCode tag) {
  int32_t error = WriteKindHeader(stream, tag, kValueKindBoolean);
  if (error != 0) return error;
  return stream->PutWord(Load());
}

VBoolInMem::VBoolInMem(uint8_t* address, bool clear) : VBoolean(address, clear) {}
VBoolInMem::~VBoolInMem() = default;
