// VReal and VRealInMem: the 8-byte IEEE real value, kind 5.
//
// Integer getters truncate toward zero (NaN reads as 0, values beyond a
// range read as its nearest end). The text form is RealToText's with the
// system separator. Raw and streamed form: one 8-byte real (a stream of
// order 0 writes 10-byte extended reals). VRealInMem works on a real the
// caller owns.
//
// Every setter ends with SetNull(0). A null data pointer (no storage) reads
// as zero, writes zeros and skips the bytes of its form when read.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue_single.h"

class VReal : public VValueSingle {
 public:
  explicit VReal(double value);
  ~VReal() override;
  VReal(const VReal&) = delete;
  VReal& operator=(const VReal&) = delete;

  VValue* Clone() const override;
  int32_t GetValueKind() const override;
  bool IsNumber() const override;
  void Clear() override;

  bool GetBoolean(int32_t index = kNoIndex) const override;
  int16_t GetWord(int32_t index = kNoIndex) const override;
  int32_t GetLong(int32_t index = kNoIndex) const override;
  int64_t GetLong8(int32_t index = kNoIndex) const override;
  int32_t GetTime(int32_t index = kNoIndex) const override;
  double GetReal(int32_t index = kNoIndex) const override;
  void GetString(VString* target, const VValue* format, int32_t index = kNoIndex) const override;
  void CopyToValue(VValue* target, int32_t index = kNoIndex) const override;
  void CopyToValue2(VValue* target, int32_t index = kNoIndex) const override;

  void SetBoolean(uint8_t value, int32_t index = kNoIndex) override;
  void SetWord(int16_t value, int32_t index = kNoIndex) override;
  void SetLong(int32_t value, int32_t index = kNoIndex) override;
  void SetLong8(int64_t value, int32_t index = kNoIndex) override;
  void SetTime(int32_t value, int32_t index = kNoIndex) override;
  void SetReal(double value, int32_t index = kNoIndex) override;
  void SetFromValue(const VValue* source, int32_t index = kNoIndex) override;
  void SetFromString(const VString* source, int32_t index = kNoIndex) override;
  void Assign(const VValue* source, int32_t index = kNoIndex) override;

  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;
  const void* ReadFromPtr(const void* address, int32_t index = kNoIndex) override;
  void* WriteToPtr(void* address, int32_t index = kNoIndex) const override;
  int32_t GetDataSize() const override;
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;

 protected:
  // For the InMem twin: the contents at the caller's address; with clear,
  // Clear() runs (zero, not null).
  VReal(double* address, bool clear);

  double Load() const;
  void Store(double value);

 private:
  double value_;
};

class VRealInMem : public VReal {
 public:
  VRealInMem(double* address, bool clear);
  ~VRealInMem() override;
};
