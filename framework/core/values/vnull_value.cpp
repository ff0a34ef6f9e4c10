/*
 * Implements a value that holds nothing, accepts no change and takes part in streams by its kind
 * alone.
 */
#include "framework/core/values/vnull_value.h"

#include "framework/root/verrors.h"
#include "framework/core/object/vstream.h"
#include "framework/core/values/value_kinds.h"

VNullValue::~VNullValue() = default;

VValue* VNullValue::Clone() const { return NewNullValue(); }
bool VNullValue::IsSingle() const { return false; }
void VNullValue::SetNull(uint8_t, int32_t) {}
int32_t VNullValue::GetValueKind() const { return kValueKindNone; }
int32_t VNullValue::CompareTo(const VValue*, int32_t, int32_t) const { return kCannotCompare; }

int32_t VNullValue::ReadFromStream(VStream*, FourCharCode) { return 0; }

int32_t VNullValue::WriteToStream(VStream* stream, FourCharCode tag) {
  // The tag is tested before the stream, so without kValueTag even a null stream counts as
  // success.
  if (tag != kValueTag) return 0;
  if (!stream) return verr::kNotSupported;
  return stream->PutLong(kValueKindNone);
}

VValue* NewNullValue() { return new VNullValue; }
