// VChainListOf, VChainListPtrOf and VChainIteratorOf: lists of pointer-sized
// (or smaller) items, one heap node per item (chain_items.h does the work;
// these templates only type it).
//
// InsertAt(x, n) puts x after the n-th item, so x ends at position n + 1
// (n <= 0: first; n >= count: last) and answers the new count. Append, Push
// and Prepend answer the new node. With no-duplicates set, an item already
// listed is not added and the answer is the item itself. Lookups by item
// compare the item's bytes; an iterator's Seek uses ElementsEqual.
//
// VChainListPtrOf<T*> owns the objects its items point to: releasing an item
// deletes the object. Destroying any list frees its nodes, releasing nothing.
#pragma once

#include <type_traits>

#include "framework/core/values/chain_items.h"
#include "framework/core/values/vlist.h"

template <typename T>
class VChainListOf : public VListOf<T> {
  static_assert(std::is_trivially_copyable_v<T>, "list items are copied as bytes");
  static_assert(sizeof(T) <= VChainItems::kMaxItemSize, "chain items are at most pointer-sized");

 public:
  explicit VChainListOf(int16_t ownerNumber = -1) : VListOf<T>(ownerNumber), items_(sizeof(T)) {}
  VChainListOf(const VChainListOf&) = delete;
  VChainListOf& operator=(const VChainListOf&) = delete;
  ~VChainListOf() override = default;

  int32_t GetCount() const override { return items_.GetCount(); }
  intptr_t Append(const T& item) override { return Push(item); }
  intptr_t Prepend(const T& item) override { return items_.Prepend(&item); }
  intptr_t Push(const T& item) override { return items_.Push(&item); }
  intptr_t InsertAt(const T& item, int32_t position) override { return items_.InsertAt(&item, position); }
  T GetFirst() const override { return ItemOf(items_.GetHead()); }
  T GetLast() const override { return ItemOf(items_.GetTail()); }
  T GetAt(int32_t position) const override { return ItemOf(items_.NodeAt(position)); }
  void SetAt(const T& item, int32_t position) override { items_.SetAt(&item, position); }
  int32_t RemoveAt(int32_t position, bool keep) override { return items_.RemoveAt(*this, position, keep); }
  void RemoveAll(bool keep) override { items_.RemoveAll(*this, keep); }
  VIteratorOf<T>* CreateNode(int32_t start) override;
  intptr_t InsertAfter(const T& item, const T& reference) override { return items_.InsertAfter(&item, &reference); }
  intptr_t InsertBefore(const T& item, const T& reference) override {
    return items_.InsertBefore(&item, &reference);
  }
  int32_t IndexOf(const T& item) const override {
    int32_t position = 0;
    items_.NodeOf(&item, &position);
    return position;
  }
  T Find(const T& item) const override { return ItemOf(items_.NodeOf(&item, nullptr)); }
  T GetNext(const T& item) const override {
    const VChainNode* node = items_.NodeOf(&item, nullptr);
    return ItemOf(node ? node->next : nullptr);
  }
  T GetPrevious(const T& item) const override {
    const VChainNode* node = items_.NodeOf(&item, nullptr);
    return ItemOf(node ? node->previous : nullptr);
  }
  int32_t RemoveItem(const T& item, bool keep) override { return items_.RemoveItem(*this, &item, keep); }
  bool GetNoDuplicates() const override { return items_.GetNoDuplicates(); }
  void SetNoDuplicates(bool flag) override { items_.SetNoDuplicates(flag); }

  const VChainItems& GetItems() const { return items_; }

 private:
  T ItemOf(const VChainNode* node) const {
    T item = VIteratorOf<T>::EmptyItem;
    items_.ItemOf(node, &item);
    return item;
  }

  VChainItems items_;
};

template <typename T>
class VChainListPtrOf : public VChainListOf<T> {
  static_assert(std::is_pointer_v<T>, "a Ptr list holds object pointers");

 public:
  explicit VChainListPtrOf(int16_t ownerNumber = -1) : VChainListOf<T>(ownerNumber) {}
  ~VChainListPtrOf() override = default;

  void ReleaseElement(T& item) override { delete item; }
};

template <typename T>
class VChainIteratorOf : public VIteratorOf<T> {
 public:
  ~VChainIteratorOf() override = default;

  // A list that is not a chain list walks as an empty one.
  void Start(VListOf<T>* list) override {
    list_ = dynamic_cast<VChainListOf<T>*>(list);
    cursor_.Start(list_ ? &list_->GetItems() : nullptr);
  }
  T Next() override { return Step(&VChainCursor::Next); }
  T Current() override { return Step(&VChainCursor::Current); }
  T Previous() override { return Step(&VChainCursor::Previous); }
  T First() override { return Step(&VChainCursor::First); }
  T Last() override { return Step(&VChainCursor::Last); }
  // Answers the node found, 0 when absent.
  intptr_t Seek(const T& item) override {
    return list_ ? reinterpret_cast<intptr_t>(cursor_.Seek(*list_, &item)) : 0;
  }
  void SetIndex(int32_t index) override { cursor_.SetIndex(index); }
  int32_t GetIndex() const override { return cursor_.GetIndex(); }

 private:
  T Step(bool (VChainCursor::*move)(void*)) {
    T item = VIteratorOf<T>::EmptyItem;
    (cursor_.*move)(&item);
    return item;
  }

  VChainListOf<T>* list_ = nullptr;
  VChainCursor cursor_;
};

template <typename T>
VIteratorOf<T>* VChainListOf<T>::CreateNode(int32_t start) {
  VChainIteratorOf<T>* iterator = new VChainIteratorOf<T>;
  if (!iterator) return nullptr;
  iterator->Start(this);
  iterator->SetIndex(start);
  return iterator;
}
