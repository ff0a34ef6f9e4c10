// VHour and VHourInMem: the time value, kind 6.
//
// A signed 32-bit count of seconds; 0..86399 is a time of day. It is not a
// number (IsNumber false, GetBoolean false, SetBoolean does nothing), but it
// reads and is set like a VLong otherwise. Its text is the string's time
// form. Raw and streamed form: one 32-bit number. VHourInMem works on a count
// the caller owns and is set from text by the text's number, not its time.
//
// Every setter ends with SetNull(0); the part setters (SetHours...) keep the
// null flag. A null data pointer reads as zero, writes zeros and skips the
// bytes of its form when read.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue_single.h"

class VHour : public VValueSingle {
 public:
  explicit VHour(int32_t seconds);
  ~VHour() override;
  VHour(const VHour&) = delete;
  VHour& operator=(const VHour&) = delete;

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


  // Hours, minutes and seconds of the local clock; not null.
  void SetToNow();
  // value / 3600, (value / 60) mod 60, value mod 60, toward zero.
  int16_t GetHours() const;
  int16_t GetMinutes() const;
  int16_t GetSeconds() const;
  // Replace one part, rebuilding the value from the other two.
  void SetHours(int16_t hours);
  void SetMinutes(int16_t minutes);
  void SetSeconds(int16_t seconds);

 protected:
  VHour(int32_t* address, bool clear);

  int32_t Load() const;
  void Store(int32_t value);

 private:
  void SetParts(int32_t hours, int32_t minutes, int32_t seconds);

  int32_t value_;
};

class VHourInMem : public VHour {
 public:
  VHourInMem(int32_t* address, bool clear);
  ~VHourInMem() override;

  // Takes the source's null flag; when not null stores its real, truncated.
  void SetFromString(const VString* source, int32_t index = kNoIndex) override;
};
