/*
 * Supplies the neutral behaviour a value falls back on where its class overrides nothing: reads
 * answer zero, setters return without touching the null flag, and byte transfers hand back the
 * address they were given. The null flag is the only state kept here. Copying out calls the
 * target's own virtual methods, so the target's class decides what it stores.
 */
#include "framework/core/values/vvalue.h"

VValue::~VValue() = default;

bool VValue::IsArray() const { return false; }
bool VValue::IsNumber() const { return false; }
void VValue::ChangedHook(uint8_t) {}
bool VValue::ReservedFlag() const { return false; }

void VValue::SetNull(uint8_t flag, int32_t) {
  // Stored before the hook runs, so an override of ChangedHook that calls IsNull sees the new
  // flag. The hook also runs when the flag keeps its value.
  null_ = flag;
  ChangedHook(1);
}

bool VValue::IsNull(int32_t) const { return null_ != 0; }
void VValue::Clear() {}

bool VValue::GetBoolean(int32_t) const { return false; }
int16_t VValue::GetWord(int32_t) const { return 0; }
int32_t VValue::GetLong(int32_t) const { return 0; }
int64_t VValue::GetLong8(int32_t) const { return 0; }
int32_t VValue::GetTime(int32_t) const { return 0; }
double VValue::GetReal(int32_t) const { return 0.0; }

void VValue::CopyToValue(VValue* target, int32_t) const {
  if (target) target->Assign(this);
}

VDateRecord VValue::GetDate(VDateRecord* out, int32_t) const {
  VDateRecord empty{0, 0, 0};
  if (out) *out = empty;
  return empty;
}

void VValue::GetString(VString* target, const VValue*, int32_t) const {
  // A string derives from VValue alone (single inheritance), so its VValue
  // part starts at its own address; the string class need not be known here.
  if (target) reinterpret_cast<VValue*>(target)->Clear();
}

void VValue::CopyToValue2(VValue* target, int32_t) const {
  if (target) target->Clear();
}

void VValue::SetBoolean(uint8_t, int32_t) {}
void VValue::SetWord(int16_t, int32_t) {}
void VValue::SetLong(int32_t, int32_t) {}
void VValue::SetLong8(int64_t, int32_t) {}
void VValue::SetTime(int32_t, int32_t) {}
void VValue::SetReal(double, int32_t) {}
void VValue::SetDate(const VDateRecord&, int32_t) {}
void VValue::SetFromValue(const VValue*, int32_t) {}
void VValue::SetFromString(const VString*, int32_t) {}
void VValue::Assign(const VValue*, int32_t) {}

// The unchanged address agrees with a GetDataSize of 0. A class that moves bytes has to override
// all three methods together, or callers stepping through a buffer lose their place.
const void* VValue::ReadFromPtr(const void* address, int32_t) { return address; }
void* VValue::WriteToPtr(void* address, int32_t) const { return address; }
int32_t VValue::GetDataSize() const { return 0; }
