/*
 * Maps between array kinds and element kinds, and makes a value object from a kind number.
 * CreateByKind looks the number up in a constant table that pairs each kind with a maker function.
 * Its rows use the numbers that the classes answer from GetValueKind, so a class and its row must
 * change together, or a value written with its kind is read back as another class.
 */
#include "framework/core/values/value_kinds.h"

#include "framework/core/strings/vstring.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vbig_int.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vnull_value.h"
#include "framework/core/values/vreal.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/values/vvalue.h"
#include "framework/core/values/vword.h"

namespace {

constexpr int32_t kArrayKindOffset = 99;

using ValueMaker = VValue* (*)();

// The makers are lambdas without captures, which convert to plain function pointers and let the
// whole table be constexpr.
struct KindMaker {
  int32_t kind;
  ValueMaker make;
};

// The classes CreateByKind makes. A kind whose class is not in the tree yet
// makes a null value; each class replaces its line when it lands, with the
// starting contents noted beside it.
constexpr KindMaker kKindMakers[] = {
    {kValueKindBoolean, [] { return static_cast<VValue*>(new VBoolean(0)); }},
    {kValueKindWord, [] { return static_cast<VValue*>(new VWord(0)); }},
    {kValueKindLong, [] { return static_cast<VValue*>(new VLong(0)); }},
    {kValueKindBigInt, [] { return static_cast<VValue*>(new VBigInt(16, 0)); }},
    {kValueKindReal, [] { return static_cast<VValue*>(new VReal(0.0)); }},
    {kValueKindTime, [] { return static_cast<VValue*>(new VHour(-1)); }},
    {kValueKindDate, [] { return static_cast<VValue*>(new VDate); }},
    {kValueKindString, [] { return static_cast<VValue*>(NewStringOfKind(kStorageUniInMem)); }},
    {100, [] { return static_cast<VValue*>(new VBooleanArray); }},
    {101, [] { return static_cast<VValue*>(new VWordArray); }},
    {102, [] { return static_cast<VValue*>(new VLongArray); }},
    {104, [] { return static_cast<VValue*>(new VRealArray); }},
    {105, [] { return static_cast<VValue*>(new VHourArray); }},
    {106, [] { return static_cast<VValue*>(new VDateArray); }},
    {107, [] { return static_cast<VValue*>(new VStringArray); }},
};

}  // namespace

int32_t ArrayKindToElementKind(int32_t kind) {
  // Kinds outside the array range answer 0 instead of a meaningless difference: 105 gives 6, the
  // time kind, while 8 gives 0.
  if (kind < kValueKindFirstArray || kind > kValueKindLastArray) return kValueKindNone;
  return kind - kArrayKindOffset;
}

int32_t ElementKindToArrayKind(int32_t kind) {
  // The null kind 0 is refused too, as it would otherwise become 99, which lies below the first
  // array kind.
  if (kind < kValueKindBoolean || kind > kValueKindRecord) return kValueKindNone;
  return kind + kArrayKindOffset;
}

VValue* VValue::CreateByKind(int32_t kind) {
  for (const KindMaker& entry : kKindMakers) {
    if (entry.kind == kind) return entry.make();
  }
  // An unlisted kind, such as 9 or a damaged number from a stream, ends here with a null value and
  // is not reported as an error.
  return NewNullValue();
}
