#include "framework/core/object/vhandle_holder.h"

#include "framework/core/object/vmem_bytes.h"
#include "framework/core/object/vmemory_mgr.h"

namespace {

VMemoryMgr* OrFramework(VMemoryMgr* manager) { return manager ? manager : gMemoryMgr; }

// A handle of `to` with a copy of the bytes of a handle of `from`; the source
// keeps its lock state.
Handle CopyAcross(Handle handle, VMemoryMgr* from, VMemoryMgr* to) {
  if (!handle || !from || !to) return nullptr;
  bool wasLocked = from->IsHandleLocked(handle);
  void* bytes = from->LockHandle(handle);
  Handle copy = to->NewHandleFromBytes(bytes, from->GetHandleSize(handle));
  if (!wasLocked) from->UnlockHandle(handle);
  return copy;
}

}  // namespace

VHandleHolder::VHandleHolder(int32_t byteCount, VMemoryMgr* manager) : manager_(OrFramework(manager)) {
  if (manager_) handle_ = manager_->NewHandle(byteCount, 0);
}

VHandleHolder::VHandleHolder(const void* source, int32_t byteCount, VMemoryMgr* manager)
    : manager_(OrFramework(manager)) {
  if (manager_) handle_ = manager_->NewHandleFromBytes(source, byteCount);
}

VHandleHolder::VHandleHolder(int32_t byteCount, uint8_t fillByte, VMemoryMgr* manager)
    : manager_(OrFramework(manager)) {
  if (!manager_) return;
  if (fillByte == 0) {
    handle_ = manager_->NewClearedHandle(byteCount, 0);
    return;
  }
  handle_ = manager_->NewHandle(byteCount, 0);
  if (handle_) {
    manager_->FillBytes(manager_->LockHandle(handle_), byteCount, fillByte);
    manager_->UnlockHandle(handle_);
  }
}

VHandleHolder::VHandleHolder(Handle handle, VMemoryMgr* handleManager, VMemoryMgr* holdingManager)
    : manager_(OrFramework(holdingManager)) {
  VMemoryMgr* from = OrFramework(handleManager);
  if (from == manager_)
    handle_ = manager_ && handle ? manager_->CloneHandle(handle) : nullptr;
  else
    handle_ = CopyAcross(handle, from, manager_);
}

VHandleHolder::VHandleHolder(const VHandleHolder& other) : VObject(), manager_(other.manager_) {
  if (manager_ && other.handle_) handle_ = manager_->DuplicateHandle(other.handle_);
}

VHandleHolder::~VHandleHolder() { Hold(nullptr, manager_); }

int32_t VHandleHolder::GetSize() const { return handle_ ? manager_->GetHandleSize(handle_) : 0; }

void VHandleHolder::Hold(Handle handle, VMemoryMgr* manager) {
  if (handle_) {
    if (lockCount_ > 0) manager_->UnlockHandle(handle_);
    manager_->ReleaseHandle(handle_);
  }
  handle_ = handle;
  manager_ = manager;
  address_ = handle_ && lockCount_ > 0 ? manager_->LockHandle(handle_) : nullptr;
}

void VHandleHolder::Reset(Handle handle, VMemoryMgr* manager) { Hold(handle, OrFramework(manager)); }

Handle VHandleHolder::Empty() {
  Handle released = handle_;
  Hold(manager_ ? manager_->NewEmptyHandle() : nullptr, manager_);
  return released;
}

void* VHandleHolder::Lock() {
  if (!handle_) return nullptr;
  if (++lockCount_ == 1) address_ = manager_->LockHandle(handle_);
  return address_;
}

void VHandleHolder::Unlock() {
  if (lockCount_ == 0) return;
  if (--lockCount_ == 0) {
    if (handle_) manager_->UnlockHandle(handle_);
    address_ = nullptr;
  }
}

bool VHandleHolder::MakeUnique() {
  if (!handle_) return false;
  if (manager_->IsHandle(handle_) < 2) return true;
  // A real copy: a sharing manager's DuplicateHandle would only share again.
  Handle own = manager_->CloneHandle(handle_);
  if (!own) return false;
  Hold(own, manager_);
  return true;
}

bool VHandleHolder::SetSize(int32_t byteCount) {
  return MakeUnique() && manager_->SetHandleSize(handle_, byteCount);
}

bool VHandleHolder::SetSizeFilled(int32_t byteCount, uint8_t fillByte) {
  if (!MakeUnique()) return false;
  int32_t oldSize = GetSize();
  if (!manager_->SetHandleSize(handle_, byteCount)) return false;
  if (byteCount > oldSize) {
    FillBytes(static_cast<char*>(Lock()) + oldSize, byteCount - oldSize, fillByte);
    Unlock();
  }
  return true;
}

bool VHandleHolder::Write(const void* source, int32_t byteCount, int32_t offset) {
  if (byteCount < 0 || offset < 0 || (!source && byteCount > 0)) return false;
  int64_t end = int64_t(offset) + byteCount;
  if (end > INT32_MAX || !MakeUnique()) return false;
  if (GetSize() < end && !manager_->SetHandleSize(handle_, int32_t(end))) return false;
  MoveBytes(source, static_cast<char*>(Lock()) + offset, byteCount);
  Unlock();
  return true;
}

bool VHandleHolder::Read(void* destination, int32_t byteCount, int32_t offset) {
  if (!handle_ || byteCount < 0 || offset < 0 || (!destination && byteCount > 0)) return false;
  if (int64_t(offset) + byteCount > GetSize()) return false;
  MoveBytes(static_cast<char*>(Lock()) + offset, destination, byteCount);
  Unlock();
  return true;
}

bool VHandleHolder::MoveToManager(VMemoryMgr* manager) {
  manager = OrFramework(manager);
  if (manager == manager_) return true;
  Handle moved = CopyAcross(handle_, manager_, manager);
  if (!moved) return false;
  Hold(moved, manager);
  return true;
}
