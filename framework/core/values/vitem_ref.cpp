/*
 * Walks a tree of lists with a chain of references, one for each level entered. Move is the single
 * entry: it clears the at-end flag, then either acts at its own level or passes the action down to
 * its sub-reference. A parent looks at the flag of its sub-reference to learn that the sub-list is
 * exhausted, then deletes it and may go on at its own level. Callers should ask IsAtEnd, which
 * reads the deepest reference, since a parent's own flag stays clear when only the level below ran
 * off.
 */
#include "framework/core/values/vitem_ref.h"

#include "framework/root/verrors.h"
#include "framework/core/values/varray_list.h"
#include "framework/core/values/vvalue_multiple.h"

VItemRef::~VItemRef() { delete sub_; }

int16_t VItemRef::GetLevel() const { return Deepest()->level_; }

bool VItemRef::HasSubList() const { return Deepest()->GetSubList() != nullptr; }

// Position 0 stands before the first item, so a step forward from there lands on item 1.
VItemRef* VItemRef::Init(int32_t number, int16_t action) {
  level_ = 1;
  DeleteSub();
  position_ = 0;
  atEnd_ = 1;
  return Move(number, action);
}

bool VItemRef::IsAtEnd() const { return Deepest()->atEnd_ != 0; }

VValueMultiple* VItemRef::GetSubList() const {
  VValueMultiple* list = GetList();
  return list ? list->GetSubList(position_) : nullptr;
}

// Only the list changes; the reference stays on the item and enters the new sub-list on a later
// move.
int32_t VItemRef::AddSubList(VValueMultiple* value) {
  const VItemRef* deepest = Deepest();
  VValueMultiple* list = deepest->GetList();
  if (!list) return verr::kNotSupported;
  return list->AttachSubList(deepest->position_, value);
}

VItemRef* VItemRef::Move(int32_t number, int16_t action) {
  atEnd_ = 0;
  switch (action) {
    case kMoveFlat:
      MoveFlat(number);
      break;
    case kMoveToPosition:
      DeleteSub();
      MoveToPosition(number);
      break;
    case kMoveDeepestFlat:
      if (sub_) {
        sub_->Move(number, action);
      } else {
        MoveFlat(number);
      }
      break;
    case kMoveDeepestPosition:
      if (sub_) {
        sub_->Move(number, action);
      } else {
        MoveToPosition(number);
      }
      break;
    case kMoveNext:
      MoveNext();
      break;
    case kMovePrevious:
      MovePrevious();
      break;
    case kMoveNextAtDeepest:
      StepAtDeepest(action, 1);
      break;
    case kMovePreviousAtDeepest:
      StepAtDeepest(action, -1);
      break;
    case kMoveNextClimbing:
      Climb(action, kMoveNextAtDeepest);
      break;
    case kMovePreviousClimbing:
      Climb(action, kMovePreviousAtDeepest);
      break;
    case kMoveEnterSubList:
      if (sub_) sub_->Move(0, action);
      EnterSubList();
      break;
    case kMoveEnterLast:
      if (sub_) sub_->Move(0, action);
      EnterLast();
      break;
    case kMoveLeaveSubList:
      LeaveSubList();
      break;
    case kMoveReset:
      DeleteSub();
      position_ = 1;
      break;
    case kMoveFirstAtDeepest:
    case kMoveLastAtDeepest:
      if (sub_) {
        sub_->Move(0, action);
      } else {
        position_ = action == kMoveFirstAtDeepest ? 1 : ListCount();
      }
      break;
    default:
      break;
  }
  return this;
}

int32_t VItemRef::ListCount() const {
  VValueMultiple* list = GetList();
  return list ? list->GetCount() : 0;
}

const VItemRef* VItemRef::Deepest() const {
  const VItemRef* ref = this;
  while (ref->sub_) ref = ref->sub_;
  return ref;
}

void VItemRef::DeleteSub() {
  delete sub_;
  sub_ = nullptr;
}

// The upper limit is applied last, so on an empty list any n ends at position 0, at end. The flag
// is only raised here; Move has cleared it beforehand.
void VItemRef::MoveToPosition(int32_t n) {
  position_ = n;
  if (position_ < 1) {
    position_ = 1;
    atEnd_ = 1;
  }
  int32_t count = ListCount();
  if (position_ > count) {
    position_ = count;
    atEnd_ = 1;
  }
}

// Take four items where item 2 has a sub-list of three. For n = 4, 2 + 3 reaches 4, so the target
// is item 2 with remainder 2, the second item of the sub-list. For n = 6 the target shrinks to 3,
// which is item 3.
void VItemRef::MoveFlat(int32_t n) {
  DeleteSub();
  VValueMultiple* list = GetList();
  const VSubListTable* table = list ? list->GetSubListTable() : nullptr;
  // Pairs before the target shrink it by their sub-lists' sizes; a pair
  // whose sub-list holds the target leaves a remainder inside that sub-list.
  int32_t target = n;
  int32_t remainder = 0;
  for (int32_t i = 1; table && i <= table->GetCount(); ++i) {
    VSubListPair pair = table->GetAt(i);
    // Stopping here relies on the table being in ascending order of position.
    if (pair.position >= target) break;
    int32_t size = pair.list ? pair.list->GetTotalCount() : 0;
    if (int64_t(pair.position) + size >= target) {
      remainder = target - pair.position;
      target = pair.position;
      break;
    }
    target -= size;
  }
  MoveToPosition(target);
  if (atEnd_ || remainder <= 0) return;
  EnterSubList();
  if (sub_) {
    sub_->Move(remainder, kMoveFlat);
  } else {
    // Entering failed and raised the flag, but the reference still stands on a real item.
    atEnd_ = 0;
  }
}

// Tries the deeper level first, then the sub-list of the current item, and only then the next item
// beside it.
void VItemRef::MoveNext() {
  if (sub_) {
    sub_->Move(0, kMoveNext);
    if (sub_->atEnd_) {
      // Must come before the step, which would otherwise be passed to the exhausted sub-reference.
      DeleteSub();
      Move(0, kMoveNextAtDeepest);
    }
    return;
  }
  EnterSubList();
  if (sub_ && !sub_->atEnd_) return;
  DeleteSub();
  // Going through Move clears the flag that EnterSubList raises when the item has no sub-list.
  Move(0, kMoveNextAtDeepest);
}

void VItemRef::MovePrevious() {
  if (sub_) {
    sub_->Move(0, kMovePrevious);
    // An item comes just before its sub-list, so backing out of the first sub-item only needs the
    // sub-reference dropped.
    if (sub_->atEnd_) DeleteSub();
    return;
  }
  Move(0, kMovePreviousAtDeepest);
  if (atEnd_) {
    DeleteSub();
    Move(0, kMovePreviousAtDeepest);
    return;
  }
  // The item before is the last one inside the sub-list of the item just reached, or that item
  // itself if it has none; in that case the flag is raised and cleared again below.
  EnterLast();
  atEnd_ = 0;
}

void VItemRef::StepAtDeepest(int16_t action, int32_t delta) {
  if (sub_) {
    sub_->Move(0, action);
    return;
  }
  int32_t count = ListCount();
  position_ += delta;
  if (position_ > count) {
    position_ = count;
    atEnd_ = 1;
  } else if (position_ < 1) {
    position_ = 1;
    atEnd_ = 1;
  }
}

// Passes down to the parent of the deepest reference, so one call leaves at most one level. If the
// parent runs off its list too, it stays at end.
void VItemRef::Climb(int16_t action, int16_t step) {
  if (!sub_) {
    Move(0, step);
  } else if (sub_->sub_) {
    sub_->Move(0, action);
  } else {
    sub_->Move(0, step);
    if (sub_->atEnd_) {
      DeleteSub();
      Move(0, step);
    }
  }
}

void VItemRef::EnterSubList() {
  VValueMultiple* list = GetSubList();
  DeleteSub();
  VItemRef* ref = list ? list->CreateItemRef(1, kMoveFlat) : nullptr;
  if (!ref) {
    atEnd_ = 1;
    return;
  }
  // The new reference is created without knowing its depth, so its level is set here.
  ref->level_ = int16_t(level_ + 1);
  sub_ = ref;
}

void VItemRef::EnterLast() {
  EnterSubList();
  if (!sub_) return;
  // An empty sub-list has no last item to stand on.
  if (sub_->ListCount() == 0) {
    DeleteSub();
    atEnd_ = 1;
    return;
  }
  sub_->Move(0, kMoveLastAtDeepest);
  sub_->Move(0, kMoveEnterLast);
  // The descent ends at an item with no sub-list, which raises the flag although the position is
  // good.
  sub_->atEnd_ = 0;
}

// The parent of the deepest reference deletes it and so stands on the item that owns the sub-list.
void VItemRef::LeaveSubList() {
  if (!sub_) {
    atEnd_ = 1;
  } else if (sub_->sub_) {
    sub_->Move(0, kMoveLeaveSubList);
  } else {
    DeleteSub();
  }
}

// The list creates the reference, so the copy gets the type that suits it; its place is then
// overwritten. If a deeper copy fails, the partial chain is deleted and nothing leaks.
VItemRef* VItemRef::DuplicateOn(VValueMultiple* list) const {
  VItemRef* copy = list ? list->CreateItemRef(1, kMoveFlat) : nullptr;
  if (!copy) return nullptr;
  copy->level_ = level_;
  copy->position_ = position_;
  copy->atEnd_ = atEnd_;
  if (sub_) {
    copy->sub_ = sub_->Duplicate();
    if (!copy->sub_) {
      delete copy;
      return nullptr;
    }
  }
  return copy;
}

VItemRefOf::~VItemRefOf() = default;

VValueMultiple* VItemRefOf::GetList() const { return list_; }

int16_t VItemRefOf::GetListOwner() const {
  if (GetSubReference()) return GetSubReference()->GetListOwner();
  return list_ ? list_->GetOwnerNumber() : -1;
}

VItemRef* VItemRefOf::Duplicate() const { return DuplicateOn(list_); }

// Looks at this level's own position, whatever the sub-reference stands on.
bool VItemRefOf::IsLast() const { return list_ && GetPosition() == list_->GetCount(); }

bool VItemRefOf::IsFirst() const { return GetPosition() == 1; }
