// VObjectArray: the arrays whose elements are value objects (strings,
// pictures), each a pointer the array owns, or null for an element that has
// no object yet.
//
// Ownership: the array deletes an element's object when the element is
// removed, replaced, trimmed by SetCount or destroyed with the array.
// TakeElement hands an object to the caller. A copy, and the source of
// CopyFrom, clone their objects, so no object has two owners. An object
// given to an element that does not exist is deleted.
//
// Elements are pointer-wide; they are never streamed as raw units (the
// string array streams its own form, the picture array none).
#pragma once

#include <cstdint>

#include "framework/core/values/varray_value.h"

class VObjectArray : public VArrayValue {
 public:
  VObjectArray();
  // The element objects are cloned.
  VObjectArray(const VObjectArray& source);
  VObjectArray& operator=(const VObjectArray& source) = default;
  ~VObjectArray() override;

  // Null outside 1..count (-1 is the current index).
  VValue* GetElement(int32_t index) const;
  // Deletes the object replaced and stores the given one.
  void SetElement(VValue* object, int32_t index);
  // The object, its place left null; the caller owns it.
  VValue* TakeElement(int32_t index);
  // A new last element (the linked arrays grow with it when asked) holding
  // the object; its index, or 0 (the object deleted) when the array cannot
  // grow.
  int32_t AppendElement(VValue* object, bool linked);

  // The objects beyond n are deleted first.
  void SetCount(int32_t n, bool exact) override;
  // Each non-null element becomes a clone of its object.
  void CloneElements() override;
  // Deletes the objects of elements at .. at + n - 1 (up to count).
  void ReleaseElements(int32_t at, int32_t n) override;

 protected:
  int32_t GetStreamUnit() const override;
  // Stores the pointer as it is, without deleting what was there.
  void PutElement(int32_t i, VValue* object);
  static VValue* ElementAt(const void* elementAddress);
};
