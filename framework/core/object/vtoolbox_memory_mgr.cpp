/*
 * Passes the manager's calls on to the layer's handle and block functions and adds null checks and
 * a record of outcomes. Each allocation or resize reports its success through NoteAllocation. The
 * compound methods build on NewHandle, NewBlock and SetHandleSize, so one request is reported once
 * and must not be reported again by them.
 */
#include "framework/core/object/vtoolbox_memory_mgr.h"

#include "platform/mem/handles.h"

VToolboxMemoryMgr::~VToolboxMemoryMgr() = default;

Handle VToolboxMemoryMgr::NewHandle(int32_t byteCount, int32_t) {
  Handle h = AllocHandle(byteCount);
  NoteAllocation(h != nullptr);
  return h;
}

Handle VToolboxMemoryMgr::CloneHandle(Handle handle) {
  if (!handle) return nullptr;
  Handle copy = handle;
  // The layer puts the new handle in place of the one it is given, so it gets the address of a
  // local copy and the caller's handle stays as it was.
  bool ok = ::CloneHandle(&copy) == 0;
  NoteAllocation(ok);
  return ok ? copy : nullptr;
}

Handle VToolboxMemoryMgr::NewHandleFromBytes(const void* source, int32_t byteCount) {
  // A null source with a count of 0 goes on and asks for an empty handle.
  if (!source && byteCount > 0) return nullptr;
  Handle h = NewHandle(byteCount, 0);
  if (h) CopyMemoryBlock(source, *h, byteCount);
  return h;
}

Handle VToolboxMemoryMgr::NewClearedHandle(int32_t byteCount, int32_t) {
  Handle h = AllocZeroedHandle(byteCount);
  NoteAllocation(h != nullptr);
  return h;
}

void VToolboxMemoryMgr::DisposeHandle(Handle handle) {
  if (handle) FreeHandle(handle);
}

// The :: inside picks the layer's function; without it the method would call itself without end.
void* VToolboxMemoryMgr::LockHandle(Handle handle) {
  if (!handle) return nullptr;
  ::LockHandle(handle);
  return *handle;
}

void VToolboxMemoryMgr::UnlockHandle(Handle handle) {
  if (handle) ::UnlockHandle(handle);
}

int32_t VToolboxMemoryMgr::GetHandleSize(Handle handle) { return handle ? HandleByteSize(handle) : 0; }

bool VToolboxMemoryMgr::SetHandleSize(Handle handle, int32_t byteCount) {
  if (!handle) return false;
  ResizeHandle(handle, byteCount);
  // Read the size only after a resize that worked: reading it clears the
  // layer's error, which callers may still want to see.
  bool ok = LastMemoryError() == 0 && HandleByteSize(handle) == byteCount;
  NoteAllocation(ok);
  return ok;
}

bool VToolboxMemoryMgr::SetHandleSizeCleared(Handle handle, int32_t byteCount) {
  // The old size must be read before the resize. Growing from 10 to 16 bytes clears 6 bytes from
  // offset 10; shrinking clears nothing. The handle is dereferenced again afterwards because
  // resizing may move its block.
  int32_t oldSize = GetHandleSize(handle);
  if (!SetHandleSize(handle, byteCount)) return false;
  if (byteCount > oldSize) FillBytes(*handle + oldSize, byteCount - oldSize, 0);
  return true;
}

bool VToolboxMemoryMgr::IsHandleLocked(Handle handle) {
  return handle && (GetHandleFlags(handle) & kHandleLocked) != 0;
}

Handle VToolboxMemoryMgr::ToToolboxHandle(Handle handle, int32_t) {
  UnlockHandle(handle);
  return handle;
}

Handle VToolboxMemoryMgr::FromToolboxHandle(Handle toolboxHandle, int32_t) { return toolboxHandle; }

void* VToolboxMemoryMgr::NewBlock(int32_t byteCount) {
  Ptr block = AllocBlock(byteCount);
  NoteAllocation(block != nullptr);
  return block;
}

void* VToolboxMemoryMgr::NewBlockFromHandle(Handle handle) {
  if (!handle) return nullptr;
  int32_t size = HandleByteSize(handle);
  void* block = NewBlock(size);
  if (block && size > 0) CopyMemoryBlock(*handle, block, size);
  return block;
}

// The layer has no zero-filled block of its own.
void* VToolboxMemoryMgr::NewClearedBlock(int32_t byteCount) {
  void* block = NewBlock(byteCount);
  if (block) FillBytes(block, byteCount, 0);
  return block;
}

void VToolboxMemoryMgr::DisposeBlock(void* block) { FreeBlock(static_cast<Ptr>(block)); }

int32_t VToolboxMemoryMgr::FreeBytes() { return FreeMem(); }
