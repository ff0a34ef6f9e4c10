// VValueMultiple: the base of every value holding several items (lists and
// arrays), and the hook for hierarchical lists.
//
// Any item may own a further multiple value, its sub-list. The sub-lists sit
// in a table of (item position, sub-list) pairs kept in the order they were
// attached, made on the first attach; item references (vitem_ref.h) walk the
// tree in depth-first order. Attaching must follow item order for flat
// positions to come out right.
//
// Ownership: the value deletes its owned object and its sub-list table; the
// sub-lists themselves stay with whoever made them. A sub-list that would
// make the tree a cycle is refused.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue.h"

class VItemRef;
class VValueMultiple;
template <typename T>
class VArrayListOf;

// An entry of the sub-list table. The filler keeps the pair free of padding,
// so two pairs compare equal exactly when position and list are equal.
struct VSubListPair {
  int32_t position;  // 1-based item that owns the sub-list
  int32_t filler;    // always 0
  VValueMultiple* list;
};

using VSubListTable = VArrayListOf<VSubListPair>;

class VValueMultiple : public VValue {
 public:
  explicit VValueMultiple(int16_t ownerNumber = -1);
  ~VValueMultiple() override;
  VValueMultiple(const VValueMultiple&) = delete;
  VValueMultiple& operator=(const VValueMultiple&) = delete;

  // Null: a multiple value has no generic copy.
  VValue* Clone() const override;
  bool IsSingle() const override;
  int32_t GetValueKind() const override;
  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;

  // CreateIterator, then Init(number, action), which moves the reference.
  // Null when there is no iterator or no memory.
  virtual VItemRef* CreateItemRef(int32_t number, int16_t action);
  // Items of this value and of all its sub-lists, at every depth.
  virtual int32_t GetTotalCount() const;
  virtual int32_t GetCount() const = 0;
  // A new item reference on this value, not positioned; null in the base.
  virtual VItemRef* CreateIterator();

  int16_t GetOwnerNumber() const { return ownerNumber_; }
  // The sub-list of the item at the position: the first pair for it, or null.
  VValueMultiple* GetSubList(int32_t position) const;
  // The table of pairs, null until the first attach.
  const VSubListTable* GetSubListTable() const { return subLists_; }
  // Appends the pair (position, list). Answers 0, verr::kNoMemory, or
  // verr::kNotSupported for a null list or one whose tree holds this value.
  int32_t AttachSubList(int32_t position, VValueMultiple* list);

 protected:
  // Takes the object over; the value deletes it when it goes.
  void SetOwnedObject(VObject* object);

 private:
  // Whether target is this value or lies in its sub-list tree.
  bool Reaches(const VValueMultiple* target) const;

  VObject* owned_ = nullptr;
  VSubListTable* subLists_ = nullptr;
  int32_t reserved_ = 0;
  int16_t ownerNumber_;
};
