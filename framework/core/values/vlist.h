// VListOf and VIteratorOf: the abstract list and iterator of the framework's
// containers (varray_list.h, vchain_list.h).
//
// A list holds fixed-size items by value, copied in from an address and out
// by value; positions are 1-based. A read that finds nothing answers the
// shared all-zero item VIteratorOf<T>::EmptyItem. Adding answers a number
// whose meaning depends on the list kind (a count, a position, a node or the
// item found by the no-duplicates test); it is pointer-wide because a chain
// list answers its node. Lists are multiple values of kind 0 and are not
// streamed.
//
// An iterator neither owns its list nor hears of its changes: reposition it
// (SetIndex, First, Last) after the list changes.
//
// VListBase is the untyped layer below the templates: the storage code calls
// its two hooks, which VListOf answers with the typed ElementsEqual and
// ReleaseElement that the concrete lists may override.
#pragma once

#include <cstdint>
#include <cstring>

#include "framework/core/values/vvalue_multiple.h"

class VListBase : public VValueMultiple {
 public:
  explicit VListBase(int16_t ownerNumber) : VValueMultiple(ownerNumber) {}
  ~VListBase() override;

  // A new VItemRefOf on this list, not positioned.
  VItemRef* CreateIterator() override;
  bool IsEmpty() const { return GetCount() == 0; }

  virtual bool ItemsEqual(const void* a, const void* b) const = 0;
  // Releases what the item stands for (the Ptr lists delete the object).
  virtual void ReleaseItem(void* item) = 0;
};

template <typename T>
class VListOf;

template <typename T>
class VIteratorOf : public VObject {
 public:
  static inline const T EmptyItem{};

  ~VIteratorOf() override = default;

  virtual void Start(VListOf<T>* list) = 0;
  virtual T Next() = 0;
  virtual T Current() = 0;
  virtual T Previous() = 0;
  virtual T First() = 0;
  virtual T Last() = 0;
  // The array iterator answers the index found, the chain iterator the node.
  virtual intptr_t Seek(const T& item) = 0;
  virtual void SetIndex(int32_t index) = 0;
  virtual int32_t GetIndex() const = 0;
};

template <typename T>
class VListOf : public VListBase {
 public:
  explicit VListOf(int16_t ownerNumber) : VListBase(ownerNumber) {}
  ~VListOf() override = default;

  virtual intptr_t Append(const T& item) = 0;
  virtual intptr_t Prepend(const T& item) = 0;
  virtual intptr_t Push(const T& item) = 0;
  virtual intptr_t InsertAt(const T& item, int32_t position) = 0;
  virtual T GetFirst() const = 0;
  virtual T GetLast() const = 0;
  virtual T GetAt(int32_t position) const = 0;
  // Outside 1..count nothing is written.
  virtual void SetAt(const T& item, int32_t position) = 0;
  // Releases the item unless keep.
  virtual int32_t RemoveAt(int32_t position, bool keep) = 0;
  virtual void RemoveAll(bool keep) = 0;
  // A new iterator on this list placed with SetIndex(start); null when out
  // of memory. The caller deletes it.
  virtual VIteratorOf<T>* CreateNode(int32_t start) = 0;
  virtual intptr_t InsertAfter(const T& item, const T& reference) = 0;
  virtual intptr_t InsertBefore(const T& item, const T& reference) = 0;
  // First position holding the item, 0 when absent.
  virtual int32_t IndexOf(const T& item) const = 0;
  virtual T Find(const T& item) const = 0;
  virtual T GetNext(const T& item) const = 0;
  virtual T GetPrevious(const T& item) const = 0;
  virtual int32_t RemoveItem(const T& item, bool keep) = 0;
  virtual bool GetNoDuplicates() const = 0;
  virtual void SetNoDuplicates(bool flag) = 0;

  // Items compare by their bytes: integers by value, pointers by identity,
  // records field by field. Releasing does nothing but in the Ptr lists.
  virtual bool ElementsEqual(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) == 0; }
  virtual void ReleaseElement(T& item) {}

  bool ItemsEqual(const void* a, const void* b) const override {
    return ElementsEqual(*static_cast<const T*>(a), *static_cast<const T*>(b));
  }
  void ReleaseItem(void* item) override { ReleaseElement(*static_cast<T*>(item)); }
};
