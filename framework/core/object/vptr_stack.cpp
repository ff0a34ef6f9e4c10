/*
 * Keeps fixed-size slots in one locked handle and copies items in and out of them. The typed
 * pushes go through PushOf to PushItem, which raises the count and has Reserve enlarge the handle
 * when needed; the typed pops go through PopOf to PopItem, which lowers the count. A slot lies at
 * items_ plus its index times itemSize_, so items_ must be taken again whenever the handle is
 * resized.
 */
#include "framework/core/object/vptr_stack.h"

#include <cstring>

#include "framework/core/object/vmemory_mgr.h"

namespace {
constexpr int32_t kGrowthItems = 10;
}

VPtrStack::VPtrStack(int32_t itemSize) : itemSize_(itemSize) {}

VPtrStack::~VPtrStack() {
  if (handle_ && gMemoryMgr) {
    gMemoryMgr->UnlockHandle(handle_);
    gMemoryMgr->DisposeHandle(handle_);
  }
}

bool VPtrStack::Reserve() {
  if (capacity_ >= count_) return true;
  VMemoryMgr* m = gMemoryMgr;
  int64_t bytes = (int64_t(capacity_) + kGrowthItems) * itemSize_;
  if (!m || bytes > INT32_MAX) return false;
  if (handle_) {
    // Resizing may move the block, so it is unlocked first. items_ is then refreshed even when the
    // resize failed, because the old items must stay reachable.
    m->UnlockHandle(handle_);
    bool grown = m->SetHandleSize(handle_, int32_t(bytes));
    items_ = static_cast<char*>(m->LockHandle(handle_));
    if (!grown) return false;
  } else {
    handle_ = m->NewClearedHandle(int32_t(bytes), 0);
    if (!handle_) return false;
    items_ = static_cast<char*>(m->LockHandle(handle_));
  }
  capacity_ += kGrowthItems;
  return true;
}

bool VPtrStack::PushItem(const void* item, int32_t width) {
  if (width > itemSize_) return false;
  // Reserve compares the capacity with the count, so the new item is counted first and uncounted
  // on failure.
  ++count_;
  if (!Reserve()) {
    --count_;
    return false;
  }
  std::memcpy(items_ + int64_t(count_ - 1) * itemSize_, item, size_t(width));
  return true;
}

bool VPtrStack::PopItem(void* item, int32_t width) {
  if (count_ == 0 || width > itemSize_) return false;
  --count_;
  std::memcpy(item, items_ + int64_t(count_) * itemSize_, size_t(width));
  return true;
}

// Each width's push and pop: the item goes into or comes out of the low bytes
// of the top slot.
template <typename T>
bool VPtrStack::PushOf(T item) {
  return PushItem(&item, int32_t(sizeof item));
}

template <typename T>
T VPtrStack::PopOf() {
  // A refused pop leaves this zero value as the answer.
  T item{};
  PopItem(&item, int32_t(sizeof item));
  return item;
}

int32_t VPtrStack::Push(void* item) {
  PushOf(item);
  return count_;
}

void* VPtrStack::PushByte(uint8_t item) { return PushOf(item) ? items_ : nullptr; }

int32_t VPtrStack::PushShort(int16_t item) {
  PushOf(item);
  return count_;
}

int32_t VPtrStack::PushLong(int32_t item) {
  PushOf(item);
  return count_;
}

int32_t VPtrStack::PushDouble(double item) {
  PushOf(item);
  return count_;
}

void* VPtrStack::Pop() { return PopOf<void*>(); }
int32_t VPtrStack::PopLong() { return PopOf<int32_t>(); }
uint8_t VPtrStack::PopByte() { return PopOf<uint8_t>(); }
int16_t VPtrStack::PopShort() { return PopOf<int16_t>(); }
double VPtrStack::PopDouble() { return PopOf<double>(); }
