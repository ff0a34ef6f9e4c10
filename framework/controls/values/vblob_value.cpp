/*
 * Keeps its own copy of a byte block in a memory-manager handle, and holds that handle locked
 * while the bytes are read.
 */
#include "framework/controls/values/vblob_value.h"

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/values/value_kinds.h"

VBlobValue::VBlobValue() = default;

VBlobValue::VBlobValue(const void* bytes, int32_t size) : size_(size) {
  if (size > 0 && bytes && gMemoryMgr) data_ = gMemoryMgr->NewHandleFromBytes(bytes, size);
}

VBlobValue::~VBlobValue() {
  if (data_ && gMemoryMgr) {
    // Releases a Lock that was never paired before the handle goes.
    gMemoryMgr->UnlockHandle(data_);
    gMemoryMgr->DisposeHandle(data_);
  }
  data_ = nullptr;
}

VValue* VBlobValue::Clone() const {
  if (!data_ || !gMemoryMgr) return new VBlobValue();
  // The lock spans the constructor call, which allocates a second handle while still reading
  // through this pointer.
  const void* bytes = gMemoryMgr->LockHandle(data_);
  VValue* copy = new VBlobValue(bytes, size_);
  gMemoryMgr->UnlockHandle(data_);
  return copy;
}

int32_t VBlobValue::GetValueKind() const { return kValueKindBinary; }

int32_t VBlobValue::CompareTo(const VValue*, int32_t, int32_t) const { return kCannotCompare; }

void* VBlobValue::Lock() { return data_ && gMemoryMgr ? gMemoryMgr->LockHandle(data_) : nullptr; }

void VBlobValue::Unlock() {
  if (data_ && gMemoryMgr) gMemoryMgr->UnlockHandle(data_);
}
