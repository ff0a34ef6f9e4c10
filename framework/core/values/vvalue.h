// VValue: the common interface of every framework value.
//
// A value holds one null flag (1 = empty; not a "changed" flag) and answers
// every kind of read and write: a value reads itself as any other kind, is set
// from any kind, compares itself with another value, copies itself to raw
// bytes and streams itself. The base answers zeros, does nothing on sets and
// reads or writes no bytes; each class overrides what it holds.
//
// Conventions every class keeps: a setter stores the contents and then calls
// SetNull(0); Assign, SetFromValue and SetFromString take the source's null
// flag; CompareTo answers 1, 0, -1, or kCannotCompare; ReadFromPtr and
// WriteToPtr move exactly GetDataSize bytes in machine order and answer the
// address past them. The index picks an element of an array value; single
// values ignore it and callers pass kNoIndex.
//
// Values are VObjects: made with new (null when the pool is out), owned by
// whoever made them. Nothing here throws.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VString;

// Date contents: day, month, year in that order. All zero is the empty date.
struct VDateRecord {
  int16_t day;
  int16_t month;
  int16_t year;
};

constexpr int32_t kNoIndex = -1;
constexpr int32_t kCannotCompare = -1000;

class VValue : public VObject {
 public:
  explicit VValue(uint8_t nullFlag = 0) : null_(nullFlag) {}
  ~VValue() override;

  // A new value for the kind (value_kinds.h); kinds without a class of their
  // own give a VNullValue. Null only when memory is out.
  static VValue* CreateByKind(int32_t kind);

  virtual VValue* Clone() const = 0;
  virtual bool IsSingle() const = 0;
  virtual bool IsArray() const;
  virtual bool IsNumber() const;
  virtual void ChangedHook(uint8_t flag);
  virtual bool ReservedFlag() const;
  // Stores the flag, then ChangedHook(1).
  virtual void SetNull(uint8_t flag, int32_t index = kNoIndex);
  virtual bool IsNull(int32_t index = kNoIndex) const;
  virtual void Clear();
  virtual int32_t GetValueKind() const = 0;

  virtual bool GetBoolean(int32_t index = kNoIndex) const;
  virtual int16_t GetWord(int32_t index = kNoIndex) const;
  virtual int32_t GetLong(int32_t index = kNoIndex) const;
  virtual int64_t GetLong8(int32_t index = kNoIndex) const;
  virtual int32_t GetTime(int32_t index = kNoIndex) const;
  virtual double GetReal(int32_t index = kNoIndex) const;
  // target->Assign(this).
  virtual void CopyToValue(VValue* target, int32_t index = kNoIndex) const;
  // Fills *out (when given) and answers it; the base answers the empty date.
  virtual VDateRecord GetDate(VDateRecord* out, int32_t index = kNoIndex) const;
  // The base clears the target string. The format is a display-format value.
  virtual void GetString(VString* target, const VValue* format, int32_t index = kNoIndex) const;
  // The base clears the target.
  virtual void CopyToValue2(VValue* target, int32_t index = kNoIndex) const;

  virtual void SetBoolean(uint8_t value, int32_t index = kNoIndex);
  virtual void SetWord(int16_t value, int32_t index = kNoIndex);
  virtual void SetLong(int32_t value, int32_t index = kNoIndex);
  virtual void SetLong8(int64_t value, int32_t index = kNoIndex);
  virtual void SetTime(int32_t value, int32_t index = kNoIndex);
  virtual void SetReal(double value, int32_t index = kNoIndex);
  virtual void SetDate(const VDateRecord& value, int32_t index = kNoIndex);
  virtual void SetFromValue(const VValue* source, int32_t index = kNoIndex);
  virtual void SetFromString(const VString* source, int32_t index = kNoIndex);
  virtual void Assign(const VValue* source, int32_t index = kNoIndex);

  // 1 when this is greater, -1 smaller, 0 equal, kCannotCompare.
  virtual int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const = 0;
  virtual const void* ReadFromPtr(const void* address, int32_t index = kNoIndex);
  virtual void* WriteToPtr(void* address, int32_t index = kNoIndex) const;
  virtual int32_t GetDataSize() const;

 private:
  uint8_t null_;
};
