#include "framework/core/values/array_items.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/object/vmem_bytes.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/values/vlist.h"

namespace {

// Places added beyond the count when the block is full.
constexpr int32_t kGrowthPlaces = 11;

// Locks the block for one operation and puts its lock state back after.
class LockedBlock {
 public:
  explicit LockedBlock(Handle handle) : handle_(handle) {
    if (!handle_ || !gMemoryMgr) return;
    wasLocked_ = gMemoryMgr->IsHandleLocked(handle_);
    data_ = static_cast<char*>(gMemoryMgr->LockHandle(handle_));
  }
  virtual ~LockedBlock() {
    if (handle_ && gMemoryMgr && !wasLocked_) gMemoryMgr->UnlockHandle(handle_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  char* Data() const { return data_; }

 private:
  Handle handle_;
  bool wasLocked_ = false;
  char* data_ = nullptr;
};

}  // namespace

VArrayItems::VArrayItems(int32_t itemSize)
    : storage_(gMemoryMgr ? gMemoryMgr->NewEmptyHandle() : nullptr), itemSize_(itemSize) {}

VArrayItems::VArrayItems(const VArrayItems& other) : storage_(nullptr), itemSize_(other.itemSize_) {
  *this = other;
}

VArrayItems& VArrayItems::operator=(const VArrayItems& other) {
  if (this == &other) return *this;
  if (storage_ && gMemoryMgr) gMemoryMgr->DisposeHandle(storage_);
  itemSize_ = other.itemSize_;
  noDuplicates_ = other.noDuplicates_;
  storage_ = other.storage_ && gMemoryMgr ? gMemoryMgr->DuplicateHandle(other.storage_) : nullptr;
  if (storage_) {
    count_ = other.count_;
    capacity_ = other.capacity_;
  } else {
    storage_ = gMemoryMgr ? gMemoryMgr->NewEmptyHandle() : nullptr;
    count_ = capacity_ = 0;
  }
  return *this;
}

VArrayItems::~VArrayItems() {
  if (storage_ && gMemoryMgr) gMemoryMgr->DisposeHandle(storage_);
}

bool VArrayItems::Resize(int32_t places) {
  if (!gMemoryMgr || places < 0) return false;
  int64_t bytes = int64_t(places) * itemSize_;
  if (bytes > INT32_MAX) return false;
  if (!storage_) {
    storage_ = gMemoryMgr->NewHandle(int32_t(bytes), 0);
    if (!storage_) return false;
  } else if (!gMemoryMgr->SetHandleSize(storage_, int32_t(bytes))) {
    return false;
  }
  capacity_ = places;
  return true;
}

int32_t VArrayItems::IndexOf(const VListBase& list, const void* item) const {
  if (count_ == 0) return 0;
  LockedBlock block(storage_);
  if (!block.Data()) return 0;
  for (int32_t i = 0; i < count_; ++i) {
    if (list.ItemsEqual(block.Data() + i * itemSize_, item)) return i + 1;
  }
  return 0;
}

bool VArrayItems::GetAt(int32_t position, void* out) const {
  if (position < 1 || position > count_) return false;
  LockedBlock block(storage_);
  if (!block.Data()) return false;
  std::memcpy(out, block.Data() + (position - 1) * itemSize_, size_t(itemSize_));
  return true;
}

int32_t VArrayItems::InsertAt(const VListBase& list, const void* item, int32_t position) {
  if (noDuplicates_) {
    int32_t found = IndexOf(list, item);
    if (found > 0) return found;
  }
  if (position < 1) position = 1;
  if (position > count_ + 1) position = count_ + 1;
  if (capacity_ < count_ + 1 && !Resize(count_ + kGrowthPlaces)) return 0;
  LockedBlock block(storage_);
  if (!block.Data()) return 0;
  char* at = block.Data() + (position - 1) * itemSize_;
  MoveBytes(at, at + itemSize_, (count_ - position + 1) * itemSize_);
  std::memcpy(at, item, size_t(itemSize_));
  return ++count_;
}

void VArrayItems::SetAt(const void* item, int32_t position) {
  if (position < 1 || position > count_) return;
  LockedBlock block(storage_);
  if (block.Data()) std::memcpy(block.Data() + (position - 1) * itemSize_, item, size_t(itemSize_));
}

int32_t VArrayItems::RemoveAt(VListBase& list, int32_t position, bool keep) {
  RemoveRange(list, position, 1, keep);
  return count_;
}

void VArrayItems::RemoveRange(VListBase& list, int32_t first, int32_t number, bool keep) {
  if (first < 1 || number < 1 || int64_t(first) + number - 1 > count_) return;
  LockedBlock block(storage_);
  if (!block.Data()) return;
  char* at = block.Data() + (first - 1) * itemSize_;
  if (!keep) {
    for (int32_t i = 0; i < number; ++i) list.ReleaseItem(at + i * itemSize_);
  }
  int32_t after = count_ - (first - 1) - number;
  MoveBytes(at + number * itemSize_, at, after * itemSize_);
  count_ -= number;
}

void VArrayItems::RemoveAll(VListBase& list, bool keep) {
  if (!keep && count_ > 0) {
    LockedBlock block(storage_);
    if (block.Data()) {
      for (int32_t i = count_ - 1; i >= 0; --i) list.ReleaseItem(block.Data() + i * itemSize_);
    }
  }
  count_ = 0;
  if (storage_ && gMemoryMgr && gMemoryMgr->SetHandleSize(storage_, 0)) capacity_ = 0;
}

bool VArrayItems::SetCount(VListBase& list, int32_t count, bool keep) {
  if (count < 0) return false;
  if (count > count_) {
    int32_t oldCount = count_;
    if (!Resize(count)) return false;
    LockedBlock block(storage_);
    if (block.Data()) {
      ::FillBytes(block.Data() + oldCount * itemSize_, (count - oldCount) * itemSize_, 0);
    }
    count_ = count;
    return true;
  }
  if (count < count_ && !keep) {
    LockedBlock block(storage_);
    if (block.Data()) {
      for (int32_t i = count_ - 1; i >= count; --i) list.ReleaseItem(block.Data() + i * itemSize_);
    }
  }
  count_ = count;
  // Cutting a block never fails in practice; if it did, the places stay.
  if (capacity_ != count) Resize(count);
  return true;
}

void VArrayItems::Sort(int (*compare)(const void*, const void*)) {
  if (!compare || count_ < 2) return;
  LockedBlock block(storage_);
  if (block.Data()) std::qsort(block.Data(), size_t(count_), size_t(itemSize_), compare);
}

int32_t VArrayCursor::Next(int32_t count) {
  if (index_ == -1) return First(count);
  index_ = (index_ >= 1 && index_ < count) ? index_ + 1 : 0;
  return index_;
}

int32_t VArrayCursor::Current(int32_t count) {
  if (index_ == -1) return First(count);
  return index_;
}

int32_t VArrayCursor::Previous(int32_t count) {
  if (index_ == -1) return Last(count);
  index_ = index_ > 1 ? index_ - 1 : 0;
  return index_;
}

int32_t VArrayCursor::First(int32_t count) {
  index_ = count > 0 ? 1 : 0;
  return index_;
}

int32_t VArrayCursor::Last(int32_t count) {
  index_ = count > 0 ? count : 0;
  return index_;
}

void VArrayCursor::SetIndex(int32_t index, int32_t count) {
  index_ = (index == -1 || (index >= 0 && index <= count)) ? index : 0;
}
