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

int32_t VPtrStack::Push(void* item) {
  PushItem(&item, sizeof item);
  return count_;
}

void* VPtrStack::PushByte(uint8_t item) { return PushItem(&item, 1) ? items_ : nullptr; }

int32_t VPtrStack::PushShort(int16_t item) {
  PushItem(&item, 2);
  return count_;
}

int32_t VPtrStack::PushLong(int32_t item) {
  PushItem(&item, 4);
  return count_;
}

int32_t VPtrStack::PushDouble(double item) {
  PushItem(&item, 8);
  return count_;
}

void* VPtrStack::Pop() {
  void* item = nullptr;
  PopItem(&item, sizeof item);
  return item;
}

int32_t VPtrStack::PopLong() {
  int32_t item = 0;
  PopItem(&item, 4);
  return item;
}

uint8_t VPtrStack::PopByte() {
  uint8_t item = 0;
  PopItem(&item, 1);
  return item;
}

int16_t VPtrStack::PopShort() {
  int16_t item = 0;
  PopItem(&item, 2);
  return item;
}

double VPtrStack::PopDouble() {
  double item = 0.0;
  PopItem(&item, 8);
  return item;
}
