// VArrayValue: a numbered sequence of elements of one kind in one movable
// block, the base of the typed arrays (typed_arrays.h).
//
// Elements are 1-based and sit element-size bytes apart after the element
// offset; the boolean array packs them as bits (element size 0, element 1 in
// bit 0 of byte 0, capacity a multiple of 8). Index -1 means the current
// index; an index outside 1..count makes getters answer zero and setters do
// nothing. Setting an element leaves the array's null flag alone. A new array
// is empty and not null.
//
// Sorted arrays: with keep-sorted set, the number arrays re-sort after every
// set and after quiet-free inserts. Linked arrays move together like the
// columns of a table: sorting one applies the same permutation to the others
// (only when all counts agree), and appending with linked set inserts into
// all of them.
//
// Memory: the block comes from gMemoryMgr. A growth that fails changes
// nothing; the operation that asked for it stores nothing. Stream form:
// [kind when tagged] count (32-bit), then the contents of the typed class; a
// count that promises more bytes than the stream holds is end of data and
// allocates nothing.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue_multiple.h"

class VArrayValue;
template <typename T>
class VChainListPtrOf;
using VArrayGroup = VChainListPtrOf<VArrayValue*>;

// Find modes: the first element equal, less, less or equal, greater or
// equal, greater than the sought value.
constexpr int16_t kFindEqual = 0;
constexpr int16_t kFindLess = 1;
constexpr int16_t kFindLessOrEqual = 2;
constexpr int16_t kFindGreaterOrEqual = -2;
constexpr int16_t kFindGreater = -1;

class VArrayValue : public VValueMultiple {
 public:
  // Element size in bytes, 0 for bits.
  explicit VArrayValue(int32_t elementSize);
  // The fields and a duplicate block; the current index is the source's
  // count; no linked group; keep-sorted copied.
  VArrayValue(const VArrayValue& source);
  // Empties this array, leaves its group, then copies as above.
  VArrayValue& operator=(const VArrayValue& source);
  ~VArrayValue() override;

  bool IsSingle() const override;
  bool IsArray() const override;
  int32_t GetCount() const override;
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;

  // n below 0 counts as 0; the current index is lowered to n.
  virtual void SetCount(int32_t n, bool exact);
  // Index of the first match from start on, or -1.
  virtual int32_t Find(const VValue* value, int32_t start, bool forward, int16_t mode) const = 0;
  // Takes the source's fields and a duplicate of its block; the source then
  // clones its element objects.
  virtual void CopyFrom(VArrayValue* source);
  virtual void Sort(bool descending);
  virtual void Reverse();
  virtual int32_t GetElementKind() const = 0;
  // Element i becomes former element table[i - 1] + 1 (the table is 0-based
  // and holds count entries). A table that is not a permutation of the
  // elements is ignored.
  virtual void ApplyPermutation(const int32_t* table);
  // Overlapping move of n elements; the places vacated read zero.
  virtual void MoveElements(int32_t from, int32_t to, int32_t n);
  virtual void CloneElements();
  virtual void ReleaseElements(int32_t at, int32_t n);
  // -1, 0, 1 for two elements given by address.
  virtual int32_t CompareElements(const void* left, const void* right) const = 0;

  // False when at lies outside 1..count + 1, n < 1 or the block cannot grow.
  bool InsertElements(int32_t at, int32_t n, bool quiet);
  void DeleteElements(int32_t at, int32_t n);

  // Each answers the new element's index, or 0 when the array cannot grow.
  int32_t AppendBoolean(uint8_t value, bool linked);
  int32_t AppendWord(int16_t value, bool linked);
  int32_t AppendLong(int32_t value, bool linked);
  int32_t AppendReal(double value, bool linked);
  int32_t AppendTime(int32_t value, bool linked);
  int32_t AppendDate(const VDateRecord& value, bool linked);
  int32_t AppendValue(const VValue* value, bool linked);
  int32_t AppendString(const VString* value, bool linked);

  // Setting the flag when it was clear sorts at once (ascending).
  void SetKeepSorted(bool flag);
  bool GetKeepSorted() const { return keepSorted_ != 0; }
  // Limited to 0..count.
  void SetCurrentIndex(int32_t index);
  int32_t GetCurrentIndex() const { return current_; }
  // Leaves the linked group; with another array, joins its group.
  void Detach(VArrayValue* other);
  const VArrayGroup* GetLinkedGroup() const { return linked_; }

  // -1 is the current index; 0 when the result is outside 1..count.
  int32_t ResolveIndex(int32_t index) const;
  int32_t GetElementSize() const { return elementSize_; }
  int32_t GetCapacity() const { return capacity_; }
  Handle GetBlock() const { return block_; }

 protected:
  // One element moved through a buffer of at least 8 bytes; bits travel as
  // a byte 0 or 1. i must be in 1..count.
  void LoadElement(int32_t i, void* out) const;
  void StoreElement(int32_t i, const void* in);
  // The search shared by the typed Finds; sought is in element form.
  int32_t FindElement(const void* sought, int32_t start, bool forward, int16_t mode) const;
  // After a set: the number arrays re-sort when keep-sorted is set.
  void SortIfKept();
  // Count set exactly to n and n elements copied from memory.
  bool SetFromBytes(const void* data, int32_t n);
  bool AppendBytes(const void* data, int32_t n);
  // Bytes per stream unit (1 raw bytes, 2 words, 4 longs, 8 reals), 0 when
  // the array cannot be streamed.
  virtual int32_t GetStreamUnit() const = 0;

 private:
  uint8_t* ElementAddress(int32_t i) const;
  bool OwnBlock();
  bool GetBit(int32_t i) const;
  void SetBit(int32_t i, bool on);
  void ZeroElements(int32_t first, int32_t n);
  void SwapElements(int32_t i, int32_t j, int32_t* permutation);
  void QuickSort(bool descending, int32_t* permutation);
  bool GroupCountsAgree() const;
  int32_t Append(bool linked);
  void TakeFields(const VArrayValue& source);
  int32_t ReadContents(VStream* stream, int32_t count);

  int32_t elementOffset_ = 0;
  int32_t elementSize_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  int32_t current_ = 0;
  Handle block_ = nullptr;
  VArrayGroup* linked_ = nullptr;
  uint8_t keepSorted_ = 0;
};
