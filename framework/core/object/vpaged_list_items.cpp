// The item operations of VPagedList over its sparse tables. Range moves
// rebuild the tree: a copy takes the items, the list is emptied, and every
// item is stored again at its new position.
#include <new>

#include "framework/core/object/vpaged_list.h"
#include "framework/core/object/vsparse_table.h"

namespace {

// The highest non-zero byte decides: 255 gives 0, 256 gives 8, 65536 gives 16. A negative
// position, cast to unsigned, has its top bit set and gives 24.
int32_t ShiftForLargest(uint32_t largest) {
  if (largest & 0xFF000000u) return 24;
  if (largest & 0x00FF0000u) return 16;
  if (largest & 0x0000FF00u) return 8;
  return 0;
}

}  // namespace

// Items go in by pointer under their old keys, so both lists then hold the same objects.
VPagedList::VPagedList(const VPagedList& other) : VValueMultiple(), shift_(other.shift_) {
  int32_t key = 0;
  for (VObject* item = SparseTableNext(&key, other.root_, shift_); item;
       item = SparseTableNext(&key, other.root_, shift_)) {
    // A copy that runs out of memory ends up empty rather than partial. Only the tables are freed,
    // since the other list still holds the items.
    if (!SparseTableSet(&root_, key, item, shift_, &count_)) {
      SparseTableFreeAll(shift_, root_, true);
      root_ = nullptr;
      count_ = 0;
      return;
    }
    // Stepping past the largest key would overflow.
    if (key == INT32_MAX) break;
    ++key;
  }
}

VObject* VPagedList::ItemAt(int32_t position) const {
  return position < 1 ? nullptr : SparseTableGet(position - 1, shift_, root_);
}

// An item already at the position is replaced without being deleted, and a null item empties the
// position.
void VPagedList::Store(VObject* item, int32_t position) {
  if (position >= 1) SparseTableSet(&root_, position - 1, item, shift_, &count_);
}

// The position is left empty and later items keep theirs; RemoveRange is the one that closes up.
void VPagedList::Remove(int32_t position, bool keep) {
  if (position >= 1) SparseTableRemove(&root_, position - 1, shift_, keep, &count_);
}

void VPagedList::RemoveAll(bool keep) {
  SparseTableFreeAll(shift_, root_, keep);
  root_ = nullptr;
  count_ = 0;
}

// Positions start at 1, which leaves 0 free to mean not found.
int32_t VPagedList::IndexOf(const VObject* item) const {
  if (!item) return 0;
  const int32_t key = SparseTableIndexOf(item, shift_, root_);
  return key < 0 ? 0 : key + 1;
}

VObject* VPagedList::Contains(const VObject* item) const {
  return IndexOf(item) ? const_cast<VObject*>(item) : nullptr;
}

void VPagedList::RemoveItem(VObject* item, bool keep) {
  if (const int32_t at = IndexOf(item)) Remove(at, keep);
}

// Whatever stands at the next position is overwritten, not moved up. An item that is not in the
// list changes nothing.
void VPagedList::StoreAfter(VObject* value, const VObject* item) {
  const int32_t at = IndexOf(item);
  if (at && at < INT32_MAX) Store(value, at + 1);
}

void VPagedList::StoreBefore(VObject* value, const VObject* item) {
  const int32_t at = IndexOf(item);
  if (at > 1) Store(value, at - 1);
}

VObject* VPagedList::First() const {
  int32_t key = 0;
  return SparseTableFirst(&key, root_, shift_);
}

VObject* VPagedList::Last() const {
  int32_t key = 0;
  return SparseTableLast(&key, root_, shift_);
}

// The position itself is included. With items at 3 and 7, position 4 becomes key 3, the search
// finds key 6 and the position becomes 7.
VObject* VPagedList::SeekFrom(int32_t* position) const {
  int32_t key = *position < 1 ? 0 : *position - 1;
  VObject* item = SparseTableNext(&key, root_, shift_);
  if (item) *position = key + 1;
  return item;
}

// Here the position itself is excluded: from 7 the search starts below key 6, finds key 2 and
// answers position 3.
VObject* VPagedList::SeekBefore(int32_t* position) const {
  if (*position <= 1) return nullptr;
  int32_t key = *position - 1;
  VObject* item = SparseTablePrevious(&key, root_, shift_);
  if (item) *position = key + 1;
  return item;
}

VObject* VPagedList::PreviousItem(const VObject* item) const {
  int32_t at = IndexOf(item);
  return at ? SeekBefore(&at) : nullptr;
}

// An item stored twice is stepped from its first position, because IndexOf finds that one.
VObject* VPagedList::NextItem(const VObject* item) const {
  int32_t at = IndexOf(item);
  if (!at || at == INT32_MAX) return nullptr;
  ++at;
  return SeekFrom(&at);
}

namespace {

// Moves every item of the list to where `map` puts it (0: dropped, deleted
// unless keep), under the given shift.
template <typename Map>
void Rebuild(VPagedList* list, int32_t newShift, Map map, bool keep,
             SparseTable** root, int32_t* count, int32_t* shift) {
  // The old tree can only be read with the shift it was built with, so both are set aside before
  // the fields are reset for the new tree.
  SparseTable* old = *root;
  const int32_t oldShift = *shift;
  *root = nullptr;
  *count = 0;
  *shift = newShift;
  int32_t key = 0;
  for (VObject* item = SparseTableNext(&key, old, oldShift); item;
       item = SparseTableNext(&key, old, oldShift)) {
    // Positions are mapped in 64 bits, so one pushed past INT32_MAX is caught by the range test
    // instead of wrapping.
    const int64_t to = map(int64_t(key) + 1);
    if (to >= 1 && to <= INT32_MAX) SparseTableSet(root, int32_t(to - 1), item, newShift, count);
    else if (!keep) delete item;
    if (key == INT32_MAX) break;
    ++key;
  }
  SparseTableFreeAll(oldShift, old, true);
  (void)list;
}

}  // namespace

// With at 3 and n 2, positions 1 and 2 stay and 3 becomes 5.
void VPagedList::InsertGap(int32_t at, int32_t n) {
  if (count_ == 0 || n <= 0) return;
  int32_t lastKey = 0;
  SparseTableLast(&lastKey, root_, shift_);
  if (lastKey + 1 < at) return;
  Rebuild(this, shift_, [&](int64_t p) { return p < at ? p : p + n; }, true, &root_, &count_, &shift_);
}

// With first 3 and n 2, end is 5: the items at 3 and 4 map to 0 and are dropped, and the one at 5
// moves to 3.
void VPagedList::RemoveRange(int32_t first, int32_t n, bool keep) {
  if (count_ == 0 || n <= 0) return;
  const int64_t end = int64_t(first) + n;
  Rebuild(this, shift_, [&](int64_t p) -> int64_t { return p < first ? p : p < end ? 0 : p - n; },
          keep, &root_, &count_, &shift_);
}

// Going from shift 8 to 0 leaves 256 keys, so an item at position 300 leaves the list undeleted.
void VPagedList::SetMaxIndex(int32_t largestPosition) {
  const int32_t shift = ShiftForLargest(uint32_t(largestPosition));
  if (shift == shift_) return;
  // Items beyond the new capacity cannot be held; they stay with their owner.
  Rebuild(this, shift, [](int64_t p) { return p; }, true, &root_, &count_, &shift_);
}
