// The typed arrays of plain elements: booleans (bits), words, longs, reals,
// times and dates (kinds 100, 101, 102, 104, 105, 106).
//
// Elements convert as the matching scalar class (vcell_array.h) with these
// differences: boolean elements are single bits, so every number reads 0 or
// 1 and every setter stores != 0; time elements read and are set as longs,
// but hand their text and CopyToValue2 over as times; date elements are
// stored as given, never normalized. Word, long, real and time arrays are
// numbers: they re-sort after a set while keep-sorted is on.
//
// Stream contents after the count: booleans (count + 7) / 8 raw bytes, words
// count 16-bit words, longs and times count 32-bit numbers, reals count
// reals, dates 3 x count words (day, month, year per element).
#pragma once

#include <cstdint>

#include "framework/core/values/vboolean.h"
#include "framework/core/values/vcell_array.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vreal.h"
#include "framework/core/values/vword.h"

class VBooleanArray : public VCellArrayOf<VBoolInMem, uint8_t> {
 public:
  VBooleanArray();
  ~VBooleanArray() override;

  int32_t GetValueKind() const override;
  int32_t GetElementKind() const override;
  // The first element equal to the sought bit, in either direction; the
  // mode is not looked at and sorted searches are plain.
  int32_t Find(const VValue* value, int32_t start, bool forward, int16_t mode) const override;
  // Bits are not ordered: always 0.
  int32_t CompareElements(const void* left, const void* right) const override;

 protected:
  int32_t GetStreamUnit() const override;
};

class VWordArray : public VCellArrayOf<VWordInMem, int16_t> {
 public:
  VWordArray();
  ~VWordArray() override;

  int32_t GetValueKind() const override;
  bool IsNumber() const override;
  int32_t GetElementKind() const override;
  // Searches forward whatever the direction asked.
  int32_t Find(const VValue* value, int32_t start, bool forward, int16_t mode) const override;

  // Count set to n exactly and n words copied; sorted when keep-sorted.
  void SetFromBuffer(const int16_t* values, int32_t n);
  // The largest element, -32768 when empty.
  int16_t GetMax() const;

 protected:
  int32_t GetStreamUnit() const override;
};

class VLongArray : public VCellArrayOf<VLongInMem, int32_t> {
 public:
  VLongArray();
  ~VLongArray() override;

  int32_t GetValueKind() const override;
  bool IsNumber() const override;
  int32_t GetElementKind() const override;

  void SetFromBuffer(const int32_t* values, int32_t n);

 protected:
  int32_t GetStreamUnit() const override;
};

class VRealArray : public VCellArrayOf<VRealInMem, double> {
 public:
  VRealArray();
  ~VRealArray() override;

  int32_t GetValueKind() const override;
  bool IsNumber() const override;
  int32_t GetElementKind() const override;

  void SetFromBuffer(const double* values, int32_t n);
  void AppendFromBuffer(const double* values, int32_t n);
  // Each answers 0 for an empty array.
  double Sum() const;
  double Mean() const;
  double SumOfSquaredDeviations() const;
  double Variance() const;

 protected:
  int32_t GetStreamUnit() const override;
};

class VHourArray : public VCellArrayOf<VLongInMem, int32_t> {
 public:
  VHourArray();
  ~VHourArray() override;

  int32_t GetValueKind() const override;
  bool IsNumber() const override;
  int32_t GetElementKind() const override;
  // The target's time setter, then the display format.
  void GetString(VString* target, const VValue* format, int32_t index = kNoIndex) const override;
  void CopyToValue2(VValue* target, int32_t index = kNoIndex) const override;

 protected:
  void ReadSought(const VValue* value, int32_t* sought) const override;
  int32_t GetStreamUnit() const override;
};

class VDateArray : public VCellArrayOf<VDateInMem, VDateRecord> {
 public:
  VDateArray();
  ~VDateArray() override;

  int32_t GetValueKind() const override;
  int32_t GetElementKind() const override;
  // Stored as given: no normalizing.
  void SetDate(const VDateRecord& value, int32_t index = kNoIndex) override;
  void SetFromString(const VString* source, int32_t index = kNoIndex) override;
  void Assign(const VValue* source, int32_t index = kNoIndex) override;

 protected:
  void ReadSought(const VValue* value, VDateRecord* sought) const override;
  int32_t GetStreamUnit() const override;
};
