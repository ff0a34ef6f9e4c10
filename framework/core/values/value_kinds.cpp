#include "framework/core/values/value_kinds.h"

#include "framework/core/strings/vstring.h"
#include "framework/core/values/vnull_value.h"
#include "framework/core/values/vvalue.h"

namespace {

constexpr int32_t kArrayKindOffset = 99;

using ValueMaker = VValue* (*)();

struct KindMaker {
  int32_t kind;
  ValueMaker make;
};

// The classes CreateByKind makes. A kind whose class is not in the tree yet
// makes a null value; each class replaces its line when it lands, with the
// starting contents noted beside it.
constexpr KindMaker kKindMakers[] = {
    {kValueKindBoolean, NewNullValue},     // VBoolean, false
    {kValueKindWord, NewNullValue},        // VWord, 0, not null
    {kValueKindLong, NewNullValue},        // VLong, 0, not null
    {kValueKindBigInt, NewNullValue},      // VBigInt of 16 bytes, 0
    {kValueKindReal, NewNullValue},        // VReal, 0.0
    {kValueKindTime, NewNullValue},        // VHour holding -1, not null
    {kValueKindDate, NewNullValue},        // VDate, all words 0, not null
    {kValueKindString, [] { return static_cast<VValue*>(NewStringOfKind(kStorageUniInMem)); }},
    {100, NewNullValue},                   // empty array of booleans
    {101, NewNullValue},                   // empty array of words
    {102, NewNullValue},                   // empty array of longs
    {104, NewNullValue},                   // empty array of reals
    {105, NewNullValue},                   // empty array of times
    {106, NewNullValue},                   // empty array of dates
    {107, NewNullValue},                   // empty array of strings
};

}  // namespace

int32_t ArrayKindToElementKind(int32_t kind) {
  if (kind < kValueKindFirstArray || kind > kValueKindLastArray) return kValueKindNone;
  return kind - kArrayKindOffset;
}

int32_t ElementKindToArrayKind(int32_t kind) {
  if (kind < kValueKindBoolean || kind > kValueKindRecord) return kValueKindNone;
  return kind + kArrayKindOffset;
}

VValue* VValue::CreateByKind(int32_t kind) {
  for (const KindMaker& entry : kKindMakers) {
    if (entry.kind == kind) return entry.make();
  }
  return NewNullValue();
}
