#include "framework/core/object/vpaged_list.h"

#include "framework/core/object/vsparse_table.h"

namespace {

int32_t ShiftFor(uint32_t largest) {
  if (largest & 0xFF000000u) return 24;
  if (largest & 0x00FF0000u) return 16;
  if (largest & 0x0000FF00u) return 8;
  return 0;
}

}  // namespace

VPagedList::VPagedList(int32_t largestPosition) : shift_(ShiftFor(uint32_t(largestPosition))) {}

VPagedList::~VPagedList() { SparseTableFreeAll(shift_, root_, true); }

int32_t VPagedList::GetCount() const { return count_; }

int32_t VPagedList::GetCapacity() const { return shift_ == 24 ? INT32_MAX : 256 << shift_; }

VObject* VPagedList::NextFrom(int32_t* position) const {
  int32_t key = *position < 1 ? 0 : *position - 1;
  VObject* item = SparseTableNext(&key, root_, shift_);
  if (item) *position = key + 1;
  return item;
}
