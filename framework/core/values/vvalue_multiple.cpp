/*
 * Links multiple values into a tree through a table of (position, sub-list) pairs, and counts,
 * searches and extends that tree. The table is missing until the first attach, so each walk tests
 * for it first. The recursive walks rely on AttachSubList having kept cycles out.
 */
#include "framework/core/values/vvalue_multiple.h"

#include "framework/root/verrors.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/varray_list.h"
#include "framework/core/values/vitem_ref.h"

VValueMultiple::VValueMultiple(int16_t ownerNumber) : ownerNumber_(ownerNumber) {}

VValueMultiple::~VValueMultiple() {
  delete owned_;
  delete subLists_;
}

VValue* VValueMultiple::Clone() const { return nullptr; }
bool VValueMultiple::IsSingle() const { return false; }
int32_t VValueMultiple::GetValueKind() const { return kValueKindNone; }
int32_t VValueMultiple::CompareTo(const VValue*, int32_t, int32_t) const { return kCannotCompare; }

VItemRef* VValueMultiple::CreateItemRef(int32_t number, int16_t action) {
  VItemRef* ref = CreateIterator();
  return ref ? ref->Init(number, action) : nullptr;
}

// Three items, the second owning a sub-list of two, give 3 + 2 = 5: the owning item still counts.
// A list attached at two positions is counted twice.
int32_t VValueMultiple::GetTotalCount() const {
  int32_t total = GetCount();
  if (!subLists_) return total;
  for (int32_t i = 1; i <= subLists_->GetCount(); ++i) {
    VValueMultiple* list = subLists_->GetAt(i).list;
    if (list) total += list->GetTotalCount();
  }
  return total;
}

VItemRef* VValueMultiple::CreateIterator() { return nullptr; }

VValueMultiple* VValueMultiple::GetSubList(int32_t position) const {
  if (!subLists_) return nullptr;
  for (int32_t i = 1; i <= subLists_->GetCount(); ++i) {
    VSubListPair pair = subLists_->GetAt(i);
    if (pair.position == position) return pair.list;
  }
  return nullptr;
}

bool VValueMultiple::Reaches(const VValueMultiple* target) const {
  // Tested before the table, so attaching a value to itself is refused even when it has no
  // sub-lists yet.
  if (this == target) return true;
  if (!subLists_) return false;
  for (int32_t i = 1; i <= subLists_->GetCount(); ++i) {
    VValueMultiple* list = subLists_->GetAt(i).list;
    if (list && list->Reaches(target)) return true;
  }
  return false;
}

int32_t VValueMultiple::AttachSubList(int32_t position, VValueMultiple* list) {
  // A cycle would send counting and walking round for ever.
  if (!list || list->Reaches(this)) return verr::kNotSupported;
  if (!subLists_) {
    subLists_ = new VSubListTable;
    if (!subLists_) return verr::kNoMemory;
  }
  VSubListPair pair{position, 0, list};
  // A zero from Append is reported as lack of memory. A table made just above stays in place, and
  // the next attach uses it.
  return subLists_->Append(pair) != 0 ? verr::kNone : verr::kNoMemory;
}

void VValueMultiple::SetOwnedObject(VObject* object) {
  // Without this test, passing the object already held would delete it and leave owned_ pointing
  // at freed memory.
  if (object == owned_) return;
  delete owned_;
  owned_ = object;
}
