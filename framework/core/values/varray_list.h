// VArrayListOf, VArrayListPtrOf and VArrayIteratorOf: lists whose items lie
// back to back in one movable block (array_items.h does the work; these
// templates only type it).
//
// InsertAt puts the item at the position, brought into 1..count + 1, and
// answers the new count (0 when the block cannot grow); with no-duplicates
// set, an item already listed is not added and its position is the answer.
// Append and Push add last, Prepend first. The block grows by ten places
// beyond the count (capacity 11, 22, 33, ...) and does not shrink on removal.
//
// VArrayListOf owns nothing but its block. VArrayListPtrOf<T*> owns the
// objects its items point to: releasing an item deletes the object (through
// its virtual destructor). Destroying any list releases no item; an owner
// that wants its objects deleted calls RemoveAll(false) first.
#pragma once

#include <type_traits>

#include "framework/core/values/array_items.h"
#include "framework/core/values/vlist.h"

template <typename T>
class VArrayListOf : public VListOf<T> {
  static_assert(std::is_trivially_copyable_v<T>, "list items are copied as bytes");

 public:
  explicit VArrayListOf(int16_t ownerNumber = -1) : VListOf<T>(ownerNumber), items_(sizeof(T)) {}
  // A duplicate of the block with the same count, capacity and flag.
  VArrayListOf(const VArrayListOf& other) : VListOf<T>(other.GetOwnerNumber()), items_(other.items_) {}
  VArrayListOf& operator=(const VArrayListOf& other) {
    items_ = other.items_;
    return *this;
  }
  ~VArrayListOf() override = default;

  int32_t GetCount() const override { return items_.GetCount(); }
  intptr_t Append(const T& item) override { return Push(item); }
  intptr_t Prepend(const T& item) override { return InsertAt(item, 1); }
  intptr_t Push(const T& item) override { return InsertAt(item, GetCount() + 1); }
  intptr_t InsertAt(const T& item, int32_t position) override { return items_.InsertAt(*this, &item, position); }
  T GetFirst() const override { return GetAt(1); }
  T GetLast() const override { return GetAt(GetCount()); }
  T GetAt(int32_t position) const override {
    T item = VIteratorOf<T>::EmptyItem;
    items_.GetAt(position, &item);
    return item;
  }
  void SetAt(const T& item, int32_t position) override { items_.SetAt(&item, position); }
  int32_t RemoveAt(int32_t position, bool keep) override { return items_.RemoveAt(*this, position, keep); }
  void RemoveAll(bool keep) override { items_.RemoveAll(*this, keep); }
  VIteratorOf<T>* CreateNode(int32_t start) override;
  intptr_t InsertAfter(const T& item, const T& reference) override {
    return InsertAt(item, IndexOf(reference) + 1);
  }
  intptr_t InsertBefore(const T& item, const T& reference) override { return InsertAt(item, IndexOf(reference)); }
  int32_t IndexOf(const T& item) const override { return items_.IndexOf(*this, &item); }
  T Find(const T& item) const override { return IndexOf(item) > 0 ? item : VIteratorOf<T>::EmptyItem; }
  T GetNext(const T& item) const override { return GetAt(IndexOf(item) + 1); }
  T GetPrevious(const T& item) const override { return GetAt(IndexOf(item) - 1); }
  int32_t RemoveItem(const T& item, bool keep) override { return RemoveAt(IndexOf(item), keep); }
  bool GetNoDuplicates() const override { return items_.GetNoDuplicates(); }
  void SetNoDuplicates(bool flag) override { items_.SetNoDuplicates(flag); }

  // Grows with zero items or cuts to count (releasing the cut items from
  // the last, unless keep); false when the block cannot grow.
  bool SetCount(int32_t count, bool keep) { return items_.SetCount(*this, count, keep); }
  void RemoveRange(int32_t first, int32_t number, bool keep) { items_.RemoveRange(*this, first, number, keep); }
  // Sorts in place with qsort; the function receives two item addresses.
  void Sort(int (*compare)(const void*, const void*)) { items_.Sort(compare); }
  int32_t GetCapacity() const { return items_.GetCapacity(); }


 private:
  VArrayItems items_;
};

template <typename T>
class VArrayListPtrOf : public VArrayListOf<T> {
  static_assert(std::is_pointer_v<T>, "a Ptr list holds object pointers");

 public:
  explicit VArrayListPtrOf(int16_t ownerNumber = -1) : VArrayListOf<T>(ownerNumber) {}
  // Two lists owning the same objects would delete them twice.
  VArrayListPtrOf(const VArrayListPtrOf&) = delete;
  VArrayListPtrOf& operator=(const VArrayListPtrOf&) = delete;
  ~VArrayListPtrOf() override = default;

  void ReleaseElement(T& item) override { delete item; }
};

template <typename T>
class VArrayIteratorOf : public VIteratorOf<T> {
 public:
  ~VArrayIteratorOf() override = default;

  void Start(VListOf<T>* list) override {
    list_ = list;
    cursor_.Start();
  }
  T Next() override { return ItemAt(cursor_.Next(Count())); }
  T Current() override { return ItemAt(cursor_.Current(Count())); }
  T Previous() override { return ItemAt(cursor_.Previous(Count())); }
  T First() override { return ItemAt(cursor_.First(Count())); }
  T Last() override { return ItemAt(cursor_.Last(Count())); }
  intptr_t Seek(const T& item) override {
    cursor_.SetFound(list_ ? list_->IndexOf(item) : 0);
    return cursor_.GetIndex();
  }
  void SetIndex(int32_t index) override { cursor_.SetIndex(index, Count()); }
  int32_t GetIndex() const override { return cursor_.GetIndex(); }

 private:
  int32_t Count() const { return list_ ? list_->GetCount() : 0; }
  T ItemAt(int32_t index) const { return list_ ? list_->GetAt(index) : VIteratorOf<T>::EmptyItem; }

  VListOf<T>* list_ = nullptr;
  VArrayCursor cursor_;
};

template <typename T>
VIteratorOf<T>* VArrayListOf<T>::CreateNode(int32_t start) {
  VArrayIteratorOf<T>* iterator = new VArrayIteratorOf<T>;
  if (!iterator) return nullptr;
  iterator->Start(this);
  iterator->SetIndex(start);
  return iterator;
}
