#include "framework/core/object/vmemory_mgr.h"

#include "framework/root/verrors.h"
#include "framework/core/object/vmem_bytes.h"

VMemoryMgr* gMemoryMgr = nullptr;

VMemoryMgr::~VMemoryMgr() = default;

Handle VMemoryMgr::NewEmptyHandle() { return NewHandle(0, 0); }

Handle VMemoryMgr::DuplicateHandle(Handle handle) { return CloneHandle(handle); }

void VMemoryMgr::ReleaseHandle(Handle handle) { DisposeHandle(handle); }

int32_t VMemoryMgr::IsHandle(Handle handle) { return handle ? 1 : 0; }

void VMemoryMgr::FillBytes(void* address, int32_t byteCount, uint8_t value) {
  ::FillBytes(address, byteCount, value);
}

void VMemoryMgr::NoteAllocation(bool succeeded) { error_ = succeeded ? verr::kNone : verr::kNoMemory; }
