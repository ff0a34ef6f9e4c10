// VNullValue: the value of kind 0, made for kinds that have no class.
//
// It is null and stays null (SetNull does nothing), every getter answers
// zero, it cannot be compared (kCannotCompare), reading it from a stream
// reads nothing and writing it with the tag kValueTag writes only its kind.
#pragma once

#include "framework/core/values/vvalue.h"

class VNullValue : public VValue {
 public:
  VNullValue() : VValue(1) {}
  ~VNullValue() override;

  VValue* Clone() const override;
  bool IsSingle() const override;
  void SetNull(uint8_t flag, int32_t index = kNoIndex) override;
  int32_t GetValueKind() const override;
  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;
};

// A new VNullValue, or null when memory is out.
VValue* NewNullValue();
