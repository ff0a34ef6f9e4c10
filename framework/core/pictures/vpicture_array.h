// VPictureArray: the array of pictures, kind 109. Each element is a picture
// value the array owns, or null (vobject_array.h); the array deletes its
// pictures when it goes.
//
// Pictures are not ordered and have no stream form here: Find answers -1,
// CompareTo and CompareElements kCannotCompare, the streams
// verr::kNotSupported without moving anything. Element access through the
// scalar getters and setters answers nothing.
#pragma once

#include <cstdint>

#include "framework/core/values/vobject_array.h"

class VPictureArray : public VObjectArray {
 public:
  VPictureArray();
  VPictureArray(const VPictureArray& source);
  VPictureArray& operator=(const VPictureArray& source) = default;
  ~VPictureArray() override;

  VValue* Clone() const override;
  bool IsSingle() const override;
  int32_t GetValueKind() const override;
  int32_t GetElementKind() const override;

  // A clone of a picture value (kind 10), else null, in place of the
  // element (whose picture is deleted).
  void Assign(const VValue* source, int32_t index = kNoIndex) override;
  // Stores a clone of the value, whatever its kind.
  void SetElementFromClone(const VValue* value, int32_t index);

  int32_t Find(const VValue* value, int32_t start, bool forward, int16_t mode) const override;
  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;
  int32_t CompareElements(const void* left, const void* right) const override;
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;
};
