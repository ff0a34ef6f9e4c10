/*
 * Deletes objects as their pointers leave the array: the other removals and the destructor all end
 * in RemoveAt, which deletes the object before dropping its slot.
 */
#include "foundation/memory/owning_list.h"

#include "framework/root/vobject.h"

OwningList::OwningList(int16_t growthStep)
    : HandleArray(int16_t(sizeof(VObject*)), growthStep, 0) {}

OwningList::~OwningList() { RemoveAll(); }

int32_t OwningList::Add(const void*) { return -1; }

void OwningList::RemoveAt(int32_t index) {
  if (!InRange(index)) return;
  delete *reinterpret_cast<VObject**>(ItemAddress(index));
  HandleArray::RemoveAt(index);
}

void OwningList::RemoveRange(int32_t first, int32_t n) {
  if (!InRange(first) || n < 1) return;
  // The loop removes at first each time, since later items move down into that place.
  if (n > count_ - first) n = count_ - first;
  while (n-- > 0) RemoveAt(first);
}

void OwningList::RemoveLast() { RemoveAt(count_ - 1); }

void OwningList::RemoveAll() { RemoveRange(0, count_); }
