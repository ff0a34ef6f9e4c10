// VFixedPoint: a number with four decimal places, kind 11, kept as a 12-byte
// large integer holding the number times 10000.
//
// Text, the 64-bit setter, the comparison and the raw size work on that
// scaled integer as it is (the text of 1 is "10000"); SetLong and SetReal
// scale, dropping any fraction of a real. Everything else is VValue's.
#pragma once

#include <cstdint>

#include "framework/core/values/vbig_int.h"

class VFixedPoint : public VValue {
 public:
  // The integer set from the value, then scaled; null gives 0.
  explicit VFixedPoint(const VValue* other);
  VFixedPoint(const VFixedPoint& other);
  VFixedPoint& operator=(const VFixedPoint&) = delete;
  ~VFixedPoint() override;

  VValue* Clone() const override;
  bool IsSingle() const override;
  bool IsNumber() const override;
  int32_t GetValueKind() const override;

  void GetString(VString* target, const VValue* format, int32_t index = kNoIndex) const override;
  void SetLong(int32_t value, int32_t index = kNoIndex) override;
  void SetLong8(int64_t value, int32_t index = kNoIndex) override;
  // The integer part (toward zero, as a 32-bit number), scaled.
  void SetReal(double value, int32_t index = kNoIndex) override;
  void SetFromString(const VString* source, int32_t index = kNoIndex) override;
  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;
  int32_t GetDataSize() const override;

  // The integer becomes n x 10000.
  void SetScaled(int32_t n);
  const VBigInt96& GetScaled() const { return scaled_; }

 private:
  VBigInt96 scaled_;
};
