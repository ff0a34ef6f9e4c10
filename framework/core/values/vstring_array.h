// VStringArray: the array of strings, kind 107. Each element is a VString
// the array owns, or null (vobject_array.h).
//
// Element access through the VValue interface reads the element string's
// own conversions; a null element reads 0, false, the empty date or an
// emptied string. A setter on a null element first makes one: a 31-character
// string for booleans, words and longs, an 80-character one for reals,
// times, dates and other values, a handle string for Assign. With
// keep-sorted, SetFromString re-sorts, and so do the boolean, word, long and
// real setters on an element that existed.
//
// Order: string comparison (flags 0); a null element sorts before every
// string. Find's ordered modes have the opposite sense of the number
// arrays': 1 greater, 2 greater or equal, -2 less or equal or null, -1 less
// or null.
//
// Stream form, after [kind] and the 32-bit count: per element a 32-bit code,
// the string's storage kind or 'NULL', then the string's own untagged form.
// Reading stops at an unknown code (kNotSupported); a count that the stream
// cannot hold is end of data before anything is allocated.
#pragma once

#include <cstdint>

#include "framework/core/values/vobject_array.h"

class VResFileBase;
class VString;

class VStringArray : public VObjectArray {
 public:
  VStringArray();
  VStringArray(const VStringArray& source);
  VStringArray& operator=(const VStringArray& source) = default;
  ~VStringArray() override;

  VValue* Clone() const override;
  int32_t GetValueKind() const override;
  int32_t GetElementKind() const override;

  bool GetBoolean(int32_t index = kNoIndex) const override;
  int16_t GetWord(int32_t index = kNoIndex) const override;
  int32_t GetLong(int32_t index = kNoIndex) const override;
  int32_t GetTime(int32_t index = kNoIndex) const override;
  // The element's GetLong.
  double GetReal(int32_t index = kNoIndex) const override;
  VDateRecord GetDate(VDateRecord* out, int32_t index = kNoIndex) const override;
  // The element's text, then the display format when one is given.
  void GetString(VString* target, const VValue* format, int32_t index = kNoIndex) const override;
  void CopyToValue(VValue* target, int32_t index = kNoIndex) const override;
  void CopyToValue2(VValue* target, int32_t index = kNoIndex) const override;

  void SetBoolean(uint8_t value, int32_t index = kNoIndex) override;
  void SetWord(int16_t value, int32_t index = kNoIndex) override;
  void SetLong(int32_t value, int32_t index = kNoIndex) override;
  void SetReal(double value, int32_t index = kNoIndex) override;
  void SetTime(int32_t value, int32_t index = kNoIndex) override;
  void SetDate(const VDateRecord& value, int32_t index = kNoIndex) override;
  // The source writes its text into the element.
  void SetFromValue(const VValue* source, int32_t index = kNoIndex) override;
  // Into the element when it can hold the text, else the element becomes a
  // clone of the source.
  void SetFromString(const VString* source, int32_t index = kNoIndex) override;
  void Assign(const VValue* source, int32_t index = kNoIndex) override;

  // The element against the text of v; -1 for a null element.
  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;
  int32_t Find(const VValue* value, int32_t start, bool forward, int16_t mode) const override;
  int32_t CompareElements(const void* left, const void* right) const override;
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;

  // The strings of the 'STR#' resource of the id, in place of the elements
  // or after them.
  void ReplaceFromResource(VResFileBase* file, int16_t id);
  void AppendFromResource(VResFileBase* file, int16_t id);
  // A 'STR#' of the elements, last element first, in the Mac set, replacing
  // the file's resource of that id. 0; verr::kNoMemory when the block cannot
  // be made; verr::kNotSupported when the file does not take the resource.
  int32_t ExportToResource(VResFileBase* file, int16_t id, const VString* name);

 private:
  VString* StringAt(int32_t index) const;
  // The element at the index, made with the maker when null; null when the
  // index is out of range or memory is out. existed tells which.
  VString* Element(int32_t index, VString* (*make)(), bool* existed);
  // Re-sorts after a setter when keep-sorted asks for it.
  void SortAfterSet(bool existed);
  // The setter on the element (made first when null); with sorts, the
  // re-sort of an element that existed.
  template <typename A>
  void SetThrough(int32_t index, VString* (*make)(), void (VValue::*setter)(A, int32_t), A value, bool sorts);
  int32_t BinaryFind(const VString& sought) const;
};
