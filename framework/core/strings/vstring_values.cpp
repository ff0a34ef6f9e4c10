// VString's value conversions: each forwards to the string rules of
// string_values.h, which parse or write the text.
#include "framework/core/strings/string_values.h"
#include "framework/core/strings/vstring.h"

// The :: is required: an unqualified name would find this member, which takes an int32_t and not a
// string pointer. The unnamed int32_t is ignored.
bool VString::GetBoolean(int32_t) const { return ::GetBoolean(this); }
int16_t VString::GetWord(int32_t) const { return ::GetWord(this); }
int32_t VString::GetLong(int32_t) const { return ::GetLong(this); }
int64_t VString::GetLong8(int32_t) const { return ::GetLong8(this); }
int32_t VString::GetTime(int32_t) const { return ::GetTime(this); }
double VString::GetReal(int32_t) const { return ::GetReal(this); }

// Hands the date back twice, as the result and through out, which may be null when the caller
// wants just the result.
VDateRecord VString::GetDate(VDateRecord* out, int32_t) const {
  VDateRecord date = ::GetDate(this);
  if (out) *out = date;
  return date;
}

// The target does the conversion by reading this string through SetFromValue; a null target makes
// the call do nothing.
void VString::CopyToValue(VValue* target, int32_t) const {
  if (target) target->SetFromValue(this);
}

void VString::CopyToValue2(VValue* target, int32_t) const {
  if (target) target->SetFromValue(this);
}

// Each setter passes this string to the global function that rewrites its text.
void VString::SetBoolean(uint8_t value, int32_t) { ::SetBoolean(this, value); }
void VString::SetWord(int16_t value, int32_t) { ::SetWord(this, value); }
void VString::SetLong(int32_t value, int32_t) { ::SetLong(this, value); }
void VString::SetLong8(int64_t value, int32_t) { ::SetLong8(this, value); }
void VString::SetTime(int32_t value, int32_t) { ::SetTime(this, value); }
void VString::SetReal(double value, int32_t) { ::SetReal(this, value); }
void VString::SetDate(const VDateRecord& value, int32_t) { ::SetDate(this, value); }
