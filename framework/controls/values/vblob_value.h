// VBlobValue: a value of kind 9 holding an uninterpreted block of bytes in a
// handle of the framework's memory manager (owned by the value). Blobs are
// never ordered: CompareTo answers kCannotCompare with any value.
//
// A value whose handle could not be made keeps no data but its size.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue.h"
#include "platform/base/types.h"

class VBlobValue : public VValue {
 public:
  VBlobValue();
  // A copy of the bytes.
  VBlobValue(const void* bytes, int32_t size);
  ~VBlobValue() override;
  VBlobValue(const VBlobValue&) = delete;
  VBlobValue& operator=(const VBlobValue&) = delete;

  // A new blob with a copy of the bytes; one without data when this has none.
  VValue* Clone() const override;
  bool IsSingle() const override { return false; }
  int32_t GetValueKind() const override;
  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;

  int32_t GetSize() const { return size_; }
  bool HasData() const { return data_ != nullptr; }
  // Null without data; each Lock is paired with an Unlock.
  void* Lock();
  void Unlock();

 private:
  Handle data_ = nullptr;
  int32_t size_ = 0;
};
