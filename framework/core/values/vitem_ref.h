// VItemRef and VItemRefOf: cursors over hierarchical lists.
//
// A reference stands on an item (1-based position) of its list; when it
// walks into the sub-list of that item it owns a sub-reference one level
// deeper, and so on down a chain. Depth-first order puts every item before
// the items of its sub-list. A move that runs off a list sets the at-end
// flag and leaves the reference on the nearest item (position 0 on an empty
// list); every move first clears the flag of the reference it runs on.
//
// A reference lives apart from its list: the list does not know it and does
// not tell it of changes; reposition it with Move after a change. It owns
// its sub-reference chain and deletes it with itself and whenever it moves
// at its own level. VItemRefOf does not own the list it walks.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VValueMultiple;

// Move actions.
enum : int16_t {
  kMoveFlat = 0,               // n-th item in depth-first order, from this level
  kMoveToPosition = 1,         // n-th item of this list
  kMoveDeepestFlat = 2,        // kMoveFlat at the deepest level
  kMoveDeepestPosition = 3,    // kMoveToPosition at the deepest level
  kMoveNext = 4,               // next item, depth-first
  kMovePrevious = 5,           // previous item, depth-first
  kMoveNextAtDeepest = 6,      // next item of the deepest list
  kMovePreviousAtDeepest = 7,  // previous item of the deepest list
  kMoveNextClimbing = 8,       // next item, leaving a sub-list that ends
  kMovePreviousClimbing = 9,   // previous item, leaving a sub-list that ends
  kMoveEnterSubList = 10,      // first item of the current item's sub-list
  kMoveEnterLast = 11,         // last item of the sub-list, down to the deepest
  kMoveLeaveSubList = 12,      // back out of the deepest sub-list
  kMoveReset = 13,             // first item of the top list
  kMoveFirstAtDeepest = 14,
  kMoveLastAtDeepest = 15,
};

class VItemRef : public VObject {
 public:
  VItemRef() = default;
  // Deletes the sub-reference chain.
  ~VItemRef() override;
  VItemRef(const VItemRef&) = delete;
  VItemRef& operator=(const VItemRef&) = delete;

  // Level of the deepest sub-reference (1 on a top list).
  virtual int16_t GetLevel() const;
  // Whether the item under the deepest sub-reference owns a sub-list.
  virtual bool HasSubList() const;
  virtual VValueMultiple* GetList() const = 0;
  // Owner number of the deepest list.
  virtual int16_t GetListOwner() const = 0;
  // A new reference on the same list, at the same place, with a duplicate
  // of the sub-reference chain; null when memory is out.
  virtual VItemRef* Duplicate() const = 0;
  virtual bool IsLast() const = 0;
  virtual bool IsFirst() const = 0;

  // Level 1, no sub-reference, position 0, at end; then Move(number, action).
  VItemRef* Init(int32_t number, int16_t action);
  // At-end flag of the deepest sub-reference.
  bool IsAtEnd() const;
  // Sub-list of the item at this reference's own position, or null.
  VValueMultiple* GetSubList() const;
  // Attaches the value as the sub-list of the deepest reference's item.
  // Answers 0, verr::kNoMemory or verr::kNotSupported (null value, or one
  // whose tree holds that list).
  int32_t AddSubList(VValueMultiple* value);
  // Answers this reference. An unknown action only clears the at-end flag.
  VItemRef* Move(int32_t number, int16_t action);
  VItemRef* MoveBy(int16_t action) { return Move(0, action); }

  // This reference's own position and sub-reference (null when none).
  int32_t GetPosition() const { return position_; }
  const VItemRef* GetSubReference() const { return sub_; }

 protected:
  // The duplicate of this reference made on the list; null on failure.
  VItemRef* DuplicateOn(VValueMultiple* list) const;

 private:
  int32_t ListCount() const;
  const VItemRef* Deepest() const;
  void DeleteSub();
  void MoveToPosition(int32_t n);
  void MoveFlat(int32_t n);
  void MoveNext();
  void MovePrevious();
  void StepAtDeepest(int16_t action, int32_t delta);
  void Climb(int16_t action, int16_t step);
  void EnterSubList();
  void EnterLast();
  void LeaveSubList();

  int16_t level_ = 1;
  VItemRef* sub_ = nullptr;
  int32_t position_ = 0;
  uint8_t atEnd_ = 1;
};

class VItemRefOf : public VItemRef {
 public:
  explicit VItemRefOf(VValueMultiple* list) : list_(list) {}
  ~VItemRefOf() override;

  VValueMultiple* GetList() const override;
  int16_t GetListOwner() const override;
  VItemRef* Duplicate() const override;
  bool IsLast() const override;
  bool IsFirst() const override;

 private:
  VValueMultiple* list_;
};
