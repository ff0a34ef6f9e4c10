// VCellArrayOf: element access for the typed arrays through the matching
// scalar class.
//
// Each operation copies the element into a local of type T, lays the InMem
// scalar class Cell over it, runs the scalar operation and stores the local
// back after a set; so every element converts exactly as that scalar value
// does. Getters at an index out of range answer zero (an emptied string),
// setters do nothing. The bodies are one line each; the work is in
// VArrayValue and the scalar classes.
#pragma once

#include <cstring>
#include <type_traits>

#include "framework/core/values/varray_value.h"

template <typename Cell, typename T>
class VCellArrayOf : public VArrayValue {
 public:
  // Element size in bytes; 0 packs the elements as bits.
  explicit VCellArrayOf(int32_t elementSize = sizeof(T)) : VArrayValue(elementSize) {}
  VCellArrayOf(const VCellArrayOf& source) = default;
  VCellArrayOf& operator=(const VCellArrayOf& source) = default;
  ~VCellArrayOf() override = default;

  bool GetBoolean(int32_t index = kNoIndex) const override { return Get(index, &VValue::GetBoolean); }
  int16_t GetWord(int32_t index = kNoIndex) const override { return Get(index, &VValue::GetWord); }
  int32_t GetLong(int32_t index = kNoIndex) const override { return Get(index, &VValue::GetLong); }
  int64_t GetLong8(int32_t index = kNoIndex) const override { return Get(index, &VValue::GetLong8); }
  int32_t GetTime(int32_t index = kNoIndex) const override { return Get(index, &VValue::GetTime); }
  double GetReal(int32_t index = kNoIndex) const override { return Get(index, &VValue::GetReal); }
  VDateRecord GetDate(VDateRecord* out, int32_t index = kNoIndex) const override {
    T element{};
    Cell cell(&element, false);
    if (!Load(index, &element)) return cell.VValue::GetDate(out);
    return cell.GetDate(out);
  }
  void GetString(VString* target, const VValue* format, int32_t index = kNoIndex) const override {
    T element{};
    if (!Load(index, &element)) return VValue::GetString(target, format);
    Cell(&element, false).GetString(target, format);
  }
  void CopyToValue(VValue* target, int32_t index = kNoIndex) const override {
    T element{};
    if (Load(index, &element)) Cell(&element, false).CopyToValue(target);
  }
  void CopyToValue2(VValue* target, int32_t index = kNoIndex) const override {
    T element{};
    if (Load(index, &element)) Cell(&element, false).CopyToValue2(target);
  }
  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override {
    T element{};
    if (!Load(index, &element)) return kCannotCompare;
    return Cell(&element, false).CompareTo(other, flags);
  }

  void SetBoolean(uint8_t value, int32_t index = kNoIndex) override { Set(index, &VValue::SetBoolean, value); }
  void SetWord(int16_t value, int32_t index = kNoIndex) override { Set(index, &VValue::SetWord, value); }
  void SetLong(int32_t value, int32_t index = kNoIndex) override { Set(index, &VValue::SetLong, value); }
  void SetLong8(int64_t value, int32_t index = kNoIndex) override { Set(index, &VValue::SetLong8, value); }
  void SetTime(int32_t value, int32_t index = kNoIndex) override { Set(index, &VValue::SetTime, value); }
  void SetReal(double value, int32_t index = kNoIndex) override { Set(index, &VValue::SetReal, value); }
  void SetDate(const VDateRecord& value, int32_t index = kNoIndex) override { Set(index, &VValue::SetDate, value); }
  void SetFromValue(const VValue* source, int32_t index = kNoIndex) override {
    Set(index, &VValue::SetFromValue, source);
  }
  void SetFromString(const VString* source, int32_t index = kNoIndex) override {
    Set(index, &VValue::SetFromString, source);
  }
  void Assign(const VValue* source, int32_t index = kNoIndex) override { Set(index, &VValue::Assign, source); }

  int32_t Find(const VValue* value, int32_t start, bool forward, int16_t mode) const override {
    T sought{};
    if (!value) return -1;
    ReadSought(value, &sought);
    return FindElement(&sought, start, forward, mode);
  }
  int32_t CompareElements(const void* left, const void* right) const override {
    T first{};
    T second{};
    std::memcpy(&first, left, sizeof(T));
    std::memcpy(&second, right, sizeof(T));
    Cell firstCell(&first, false);
    Cell secondCell(&second, false);
    return firstCell.CompareTo(&secondCell, 0);
  }

 protected:
  // The sought value of Find, read with the getter of the element's kind.
  virtual void ReadSought(const VValue* value, T* sought) const { Cell(sought, false).Assign(value); }

  bool Load(int32_t index, T* element) const {
    int32_t i = ResolveIndex(index);
    if (i) LoadElement(i, element);
    return i != 0;
  }
  // Stores the element after a set made through a cell over it.
  void Store(int32_t index, const T& element) {
    StoreElement(ResolveIndex(index), &element);
    SortIfKept();
  }

 private:
  template <typename R>
  R Get(int32_t index, R (VValue::*getter)(int32_t) const) const {
    T element{};
    if (!Load(index, &element)) return R{};
    Cell cell(&element, false);
    return (cell.*getter)(kNoIndex);
  }
  template <typename A>
  void Set(int32_t index, void (VValue::*setter)(A, int32_t), std::type_identity_t<A> value) {
    T element{};
    if (!Load(index, &element)) return;
    Cell cell(&element, false);
    (cell.*setter)(value, kNoIndex);
    Store(index, element);
  }
};
