// VDate and VDateInMem: the date value, kind 7, and the calendar arithmetic.
//
// A date record (day, month, year; signed 16-bit words in that order); all
// zero is the empty date. Setting a date normalizes it (32 January becomes
// 1 February, day 0 the last day of the month before, month 13 January of
// the next year). Normalizing leaves the empty date empty; other months
// below 1 borrow from the year (month 0 is December of the year before).
//
// Day numbers count days on one line in the Gregorian calendar carried back
// (1 March of year 0 is day 1721119); seconds count from 1 January of year
// 0. Raw form: day, month, year (6 bytes); streamed form: year, month, day as
// 16-bit words. VDateInMem works on a record the caller owns, or shares the
// record of another date value.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue_single.h"

class VDate : public VValueSingle {
 public:
  // The empty date, not null.
  VDate();
  ~VDate() override;
  VDate(const VDate&) = delete;
  VDate& operator=(const VDate&) = delete;

  VValue* Clone() const override;
  int32_t GetValueKind() const override;
  void Clear() override;

  VDateRecord GetDate(VDateRecord* out, int32_t index = kNoIndex) const override;
  void GetString(VString* target, const VValue* format, int32_t index = kNoIndex) const override;
  void CopyToValue(VValue* target, int32_t index = kNoIndex) const override;
  void CopyToValue2(VValue* target, int32_t index = kNoIndex) const override;

  // Copies the record, not null, then Normalize.
  void SetDate(const VDateRecord& value, int32_t index = kNoIndex) override;
  void SetFromString(const VString* source, int32_t index = kNoIndex) override;
  void Assign(const VValue* source, int32_t index = kNoIndex) override;

  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;
  const void* ReadFromPtr(const void* address, int32_t index = kNoIndex) override;
  void* WriteToPtr(void* address, int32_t index = kNoIndex) const override;
  int32_t GetDataSize() const override;
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;

  int32_t ToDayNumber() const;
  // The date of day number n; the null flag is kept.
  void FromDayNumber(int32_t dayNumber);
  // Year 1 on, month 1..12, day within the month (leap years by the
  // Gregorian rule).
  bool IsValid() const;
  int64_t ToSeconds() const;
  // s / 86400 days after 1 January of year 0, truncating toward zero.
  void SetFromSeconds(int64_t seconds);
  void SetFromYearAndSeconds(int64_t seconds, int16_t year);
  int64_t SecondsBetween(const VDate& other) const;
  void Normalize();
  void Add(int16_t years, int16_t months, int16_t days);
  // The local clock's date; not null.
  void SetToToday();
  // 0 Sunday .. 6 Saturday.
  int16_t GetDayOfWeek() const;

  // 1, 0, -1 by year, then month, then day.
  int32_t CompareDates(const VDateRecord& other) const;
  bool IsEqual(const VDateRecord& other) const { return CompareDates(other) == 0; }
  bool IsAfter(const VDateRecord& other) const { return CompareDates(other) == 1; }
  bool IsBefore(const VDateRecord& other) const { return CompareDates(other) == -1; }
  bool IsNotBefore(const VDateRecord& other) const { return CompareDates(other) >= 0; }
  bool IsNotAfter(const VDateRecord& other) const { return CompareDates(other) <= 0; }

 protected:
  VDate(VDateRecord* address, bool clear);

  VDateRecord Load() const;
  void Store(const VDateRecord& value);

 private:
  VDateRecord value_;
};

class VDateInMem : public VDate {
 public:
  VDateInMem(VDateRecord* address, bool clear);
  // Shares the other value's record and takes its null flag; a value with
  // no storage gives a date with none.
  explicit VDateInMem(const VValueSingle* other);
  ~VDateInMem() override;
};

// 1, 0, -1 by year, then month, then day.
int32_t CompareDateRecords(const VDateRecord& left, const VDateRecord& right);
