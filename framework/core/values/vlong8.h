// VLong8 and VLong8InMem: the signed 64-bit value, kind 12.
//
// Stored low 32-bit word first (machine order). Narrower getters keep the low
// bits; reals are truncated toward zero (saturating). Raw and streamed form:
// one 64-bit number. VLong8InMem works on a number the caller owns.
//
// Every setter ends with SetNull(0). A null data pointer (no storage) reads
// as zero, writes zeros and skips the bytes of its form when read.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue_single.h"

class VLong8 : public VValueSingle {
 public:
  VLong8(uint32_t lowWord, int32_t highWord);
  ~VLong8() override;
  VLong8(const VLong8&) = delete;
  VLong8& operator=(const VLong8&) = delete;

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
  VLong8(int64_t* address, bool clear);

  int64_t Load() const;
  void Store(int64_t value);

 private:
  int64_t value_;
};

class VLong8InMem : public VLong8 {
 public:
  VLong8InMem(int64_t* address, bool clear);
  ~VLong8InMem() override;
};
