/*
 * Reads and writes one 16-bit number through the data pointer, which leads to the value's own
 * field or to the caller's memory. Getters go through Load and convert from there; setters narrow
 * to 16 bits and end in Store, which also marks the value as not null.
 */
#include "framework/core/values/vword.h"

#include "framework/core/object/vstream.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_cells.h"
#include "framework/core/values/value_kinds.h"

// The base is constructed before value_ is, which works because it only keeps the address and
// reads nothing through it.
VWord::VWord(int16_t value) : VValueSingle(&value_), value_(value) {}

VWord::VWord(int16_t* address, bool clear) : VValueSingle(address), value_(0) {
  // Without clear, the word already at the address is kept; with it, 0 is written there.
  if (clear) Clear();
}

VWord::~VWord() = default;

int16_t VWord::Load() const { return LoadCell<int16_t>(GetDataAddress()); }
void VWord::Store(int16_t value) {
  StoreCell(GetDataAddress(), value);
  SetNull(0);
}

// The copy has its own storage, even when this value works on the caller's memory.
VValue* VWord::Clone() const { return new VWord(Load()); }
int32_t VWord::GetValueKind() const { return kValueKindWord; }
bool VWord::IsNumber() const { return true; }
void VWord::Clear() { Store(0); }

bool VWord::GetBoolean(int32_t) const { return Load() != 0; }
int16_t VWord::GetWord(int32_t) const { return Load(); }
int32_t VWord::GetLong(int32_t) const { return Load(); }
int64_t VWord::GetLong8(int32_t) const { return Load(); }
int32_t VWord::GetTime(int32_t index) const { return GetLong(index); }
double VWord::GetReal(int32_t) const { return static_cast<double>(Load()); }

void VWord::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->SetWord(Load());
  ApplyValueFormat(target, format);
}

void VWord::CopyToValue(VValue* target, int32_t) const {
  if (target) target->SetWord(Load());
}
void VWord::CopyToValue2(VValue* target, int32_t) const {
  if (target) target->SetWord(Load());
}

// The byte is kept as given: 5 is stored as 5, not 1, and GetBoolean answers true for both.
void VWord::SetBoolean(uint8_t value, int32_t) { Store(value); }
void VWord::SetWord(int16_t value, int32_t) { Store(value); }
// Keeps the low 16 bits: 70000 becomes 4464 and 40000 becomes -25536.
void VWord::SetLong(int32_t value, int32_t) { Store(static_cast<int16_t>(value)); }
void VWord::SetLong8(int64_t value, int32_t) { Store(static_cast<int16_t>(value)); }
void VWord::SetTime(int32_t value, int32_t index) { SetLong(value, index); }
// Made an integer before narrowing, because casting a double beyond the 16-bit range directly is
// undefined in C++.
void VWord::SetReal(double value, int32_t) { Store(static_cast<int16_t>(TruncateToLong8(value))); }

void VWord::SetFromValue(const VValue* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(static_cast<int16_t>(source->GetLong()));
}

void VWord::SetFromString(const VString* source, int32_t) {
  if (TakeNullFlag(this, source)) Store(source->GetWord());
}

void VWord::Assign(const VValue* source, int32_t) {
  if (!source) return;
  // Read before Store, which resets the flag to 0; otherwise assigning a null value to itself
  // would lose its null state.
  bool isNull = source->IsNull();
  Store(source->GetWord());
  SetNull(isNull);
}

int32_t VWord::CompareTo(const VValue* other, int32_t, int32_t) const {
  if (!other) return kCannotCompare;
  // Compared as 32-bit numbers, so a word of 4464 does not equal a long of 70000.
  return CompareNumbers<int32_t>(GetLong(), other->GetLong());
}

const void* VWord::ReadFromPtr(const void* address, int32_t) {
  return ReadCellFromPtr(this, address, sizeof(int16_t));
}
void* VWord::WriteToPtr(void* address, int32_t) const {
  return WriteCellToPtr(this, address, sizeof(int16_t));
}
int32_t VWord::GetDataSize() const { return sizeof(int16_t); }

int32_t VWord::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  int16_t value = stream->ReadShortValue();
  // A failed read leaves the old word and null flag untouched. With no storage the word is still
  // taken from the stream, so later reads stay in step.
  if (stream->GetError() == 0 && GetDataAddress()) Store(value);
  return stream->GetError();
}

int32_t VWord::WriteToStream(VStream* stream, FourCharCode tag) {
  int32_t error = WriteKindHeader(stream, tag, kValueKindWord);
  if (error != 0) return error;
  return stream->PutWord(Load());
}

VWordInMem::VWordInMem(int16_t* address, bool clear) : VWord(address, clear) {}
VWordInMem::~VWordInMem() = default;
