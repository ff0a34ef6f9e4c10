// The stream's value factory: reads the 'VVAL' header and makes the value.
#include "framework/core/object/vstream.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vlong8.h"
#include "framework/core/values/vnull_value.h"
#include "framework/core/values/vvalue.h"

namespace {

// The scalar classes come from the value table; a kind whose class is not in
// the build yet makes a placeholder of another kind, which is no value here.
VValue* MakeScalar(int32_t kind) {
  if (kind == kValueKindLong8) return new VLong8(0, 0);  // no CreateByKind entry
  VValue* value = VValue::CreateByKind(kind);
  if (value && value->GetValueKind() != kind) {
    delete value;
    return nullptr;
  }
  return value;
}

bool IsScalarKind(int32_t kind) {
  switch (kind) {
    case kValueKindBoolean:
    case kValueKindWord:
    case kValueKindLong:
    case kValueKindReal:
    case kValueKindTime:
    case kValueKindDate:
    case kValueKindLong8:
      return true;
    default:
      return false;
  }
}

}  // namespace

VValue* VStream::ReadNewValue() {
  if (error_ != 0) return nullptr;
  int32_t kind = ReadLong();
  if (error_ != 0) return nullptr;
  VValue* value = nullptr;
  if (kind == kValueKindNone) {
    value = NewNullValue();
  } else if (IsScalarKind(kind)) {
    value = MakeScalar(kind);
  } else if (kind == kValueKindString) {
    int32_t storageKind = ReadLong();
    if (error_ != 0) return nullptr;
    value = NewStringOfKind(storageKind);
  } else if (kind == kValueKindPicture) {
    const int32_t pictureKind = ReadLong();
    if (error_ != 0) return nullptr;
    VPicture* picture = VPicture::NewOfKind(pictureKind);
    if (!picture) return nullptr;
    // A picture that cannot read its data (a kind that is only written, a
    // damaged count) is no value.
    if (picture->ReadFromStream(this, 0) != 0) {
      delete picture;
      return nullptr;
    }
    return picture;
  }
  if (!value) return nullptr;
  value->ReadFromStream(this, 0);
  return value;
}

int16_t VStream::GetNewValue(VValue** value) {
  VValue* read = ReadNewValue();
  if (error_ == 0 && value) *value = read;
  else delete read;
  return error_;
}
