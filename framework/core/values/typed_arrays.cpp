/*
 * Gives each plain element type its kind numbers, its stream unit and the operations in which it
 * differs from the shared cell array. Positions run from 1 to the count, and buffer transfers go
 * to the base class. Time and date arrays replace the reading of a sought value, so that a search
 * compares the same form as the one stored. The statistics of reals are computed afresh from the
 * elements on each call, with nothing cached.
 */
#include "framework/core/values/typed_arrays.h"

#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_cells.h"
#include "framework/core/values/value_kinds.h"

VBooleanArray::VBooleanArray() : VCellArrayOf(0) {}
VBooleanArray::~VBooleanArray() = default;
int32_t VBooleanArray::GetValueKind() const { return 100; }
int32_t VBooleanArray::GetElementKind() const { return kValueKindBoolean; }
int32_t VBooleanArray::GetStreamUnit() const { return 1; }
int32_t VBooleanArray::CompareElements(const void*, const void*) const { return 0; }

int32_t VBooleanArray::Find(const VValue* value, int32_t start, bool forward, int16_t) const {
  // A start outside 1..count finds nothing, rather than being moved to the nearest end.
  if (!value || GetCount() == 0 || start < 1 || start > GetCount()) return -1;
  bool sought = value->GetBoolean();
  // The loop bound covers both directions, since a step past either end stops it. Seeking false
  // backward from 3 in false, true, true visits 3, 2, 1 and answers 1.
  for (int32_t i = start; i >= 1 && i <= GetCount(); i += forward ? 1 : -1) {
    if (GetBoolean(i) == sought) return i;
  }
  return -1;
}

VWordArray::VWordArray() = default;
VWordArray::~VWordArray() = default;
int32_t VWordArray::GetValueKind() const { return 101; }
bool VWordArray::IsNumber() const { return true; }
int32_t VWordArray::GetElementKind() const { return kValueKindWord; }
int32_t VWordArray::GetStreamUnit() const { return 2; }

int32_t VWordArray::Find(const VValue* value, int32_t start, bool, int16_t mode) const {
  return VCellArrayOf::Find(value, start, true, mode);
}

void VWordArray::SetFromBuffer(const int16_t* values, int32_t n) { SetFromBytes(values, n); }

int16_t VWordArray::GetMax() const {
  int16_t largest = INT16_MIN;
  for (int32_t i = 1; i <= GetCount(); ++i) {
    int16_t element = GetWord(i);
    if (element > largest) largest = element;
  }
  return largest;
}

VLongArray::VLongArray() = default;
VLongArray::~VLongArray() = default;
int32_t VLongArray::GetValueKind() const { return 102; }
bool VLongArray::IsNumber() const { return true; }
int32_t VLongArray::GetElementKind() const { return kValueKindLong; }
int32_t VLongArray::GetStreamUnit() const { return 4; }
void VLongArray::SetFromBuffer(const int32_t* values, int32_t n) { SetFromBytes(values, n); }

VRealArray::VRealArray() = default;
VRealArray::~VRealArray() = default;
// Kind 103 would be the array of element kind 4, big integers; reals are kind 5, so 5 + 99 gives
// 104.
int32_t VRealArray::GetValueKind() const { return 104; }
bool VRealArray::IsNumber() const { return true; }
int32_t VRealArray::GetElementKind() const { return kValueKindReal; }
int32_t VRealArray::GetStreamUnit() const { return 8; }
void VRealArray::SetFromBuffer(const double* values, int32_t n) { SetFromBytes(values, n); }
void VRealArray::AppendFromBuffer(const double* values, int32_t n) { AppendBytes(values, n); }

double VRealArray::Sum() const {
  double sum = 0.0;
  for (int32_t i = 1; i <= GetCount(); ++i) sum += GetReal(i);
  return sum;
}

double VRealArray::Mean() const { return GetCount() == 0 ? 0.0 : Sum() / GetCount(); }

// Takes one pass for the mean and a second for the deviations. For 2, 4, 6 the mean is 4 and the
// result is 4 + 0 + 4 = 8.
double VRealArray::SumOfSquaredDeviations() const {
  double mean = Mean();
  double sum = 0.0;
  for (int32_t i = 1; i <= GetCount(); ++i) sum += (GetReal(i) - mean) * (GetReal(i) - mean);
  return sum;
}

// Divides by the count, not by the count less one, so 2, 4, 6 gives 8 / 3. The test for an empty
// array avoids dividing zero by zero, which would give NaN.
double VRealArray::Variance() const { return GetCount() == 0 ? 0.0 : SumOfSquaredDeviations() / GetCount(); }

VHourArray::VHourArray() = default;
VHourArray::~VHourArray() = default;
int32_t VHourArray::GetValueKind() const { return 105; }
bool VHourArray::IsNumber() const { return true; }
int32_t VHourArray::GetElementKind() const { return kValueKindTime; }
int32_t VHourArray::GetStreamUnit() const { return 4; }
void VHourArray::ReadSought(const VValue* value, int32_t* sought) const { *sought = value->GetTime(); }

void VHourArray::GetString(VString* target, const VValue* format, int32_t index) const {
  int32_t element = 0;
  // When no element can be loaded, the text comes from the plain VValue version, skipping the cell
  // array's own.
  if (!Load(index, &element)) return VValue::GetString(target, format);
  if (!target) return;
  target->SetTime(element);
  ApplyValueFormat(target, format);
}

void VHourArray::CopyToValue2(VValue* target, int32_t index) const {
  int32_t element = 0;
  // The target receives a time although the element is stored as a long; when the load fails it
  // keeps its old contents.
  if (target && Load(index, &element)) target->SetTime(element);
}

VDateArray::VDateArray() = default;
VDateArray::~VDateArray() = default;
int32_t VDateArray::GetValueKind() const { return 106; }
int32_t VDateArray::GetElementKind() const { return kValueKindDate; }
// The unit is one 16-bit word, not a whole date, which takes three of them.
int32_t VDateArray::GetStreamUnit() const { return 2; }
void VDateArray::ReadSought(const VValue* value, VDateRecord* sought) const { *sought = value->GetDate(nullptr); }

void VDateArray::SetDate(const VDateRecord& value, int32_t index) {
  if (ResolveIndex(index)) Store(index, value);
}

void VDateArray::SetFromString(const VString* source, int32_t index) {
  // A null string leaves the element as it was. Assign below tests only the pointer, so a source
  // whose value is null still has its date stored.
  if (source && !source->IsNull()) SetDate(source->GetDate(nullptr), index);
}

void VDateArray::Assign(const VValue* source, int32_t index) {
  if (source) SetDate(source->GetDate(nullptr), index);
}
