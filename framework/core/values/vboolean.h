// VBoolean and VBoolInMem: the boolean value, kind 1.
//
// One byte: 0 is false, anything else true. The byte is kept as given
// (SetBoolean(2) reads back 2 as a number); the other setters store 0 or 1.
// Raw form 1 byte; streamed as a 16-bit word holding the byte, read back as
// word != 0. VBoolInMem works on a byte the caller owns.
//
// Every setter ends with SetNull(0). A null data pointer (no storage) reads
// as zero, writes zeros and skips the bytes of its form when read.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue_single.h"

class VBoolean : public VValueSingle {
 public:
  explicit VBoolean(uint8_t value);
  ~VBoolean() override;
  VBoolean(const VBoolean&) = delete;
  VBoolean& operator=(const VBoolean&) = delete;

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
  VBoolean(uint8_t* address, bool clear);

  uint8_t Load() const;
  void Store(uint8_t value);

 private:
  uint8_t value_;
};

class VBoolInMem : public VBoolean {
 public:
  VBoolInMem(uint8_t* address, bool clear);
  ~VBoolInMem() override;
};
