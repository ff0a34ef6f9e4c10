// VMemoryMgr: the framework's one source of movable handles and fixed blocks.
//
// Framework code never calls the layer's memory operations for its own
// handles; it calls the manager in gMemoryMgr, so another manager can stand
// behind the same interface. The manager is not a VObject: it comes from the
// general heap and outlives every framework object that holds a handle.
//
// Allocations answer null (handles, blocks) or false (resizes) when memory
// runs out; GetError then answers verr::kNoMemory, and 0 after an allocation
// that succeeded. The hint of NewHandle and NewClearedHandle (callers pass 0,
// 32 or 64) is for managers that can use it.
//
// The base gives every owner its own copy of a handle: DuplicateHandle is
// CloneHandle, ReleaseHandle is DisposeHandle and IsHandle answers 1 for any
// non-null handle. A manager that shares handles answers the owner count from
// IsHandle (2 or more when shared) so holders can copy before writing.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class VMemoryMgr {
 public:
  VMemoryMgr() = default;
  virtual ~VMemoryMgr();
  VMemoryMgr(const VMemoryMgr&) = delete;
  VMemoryMgr& operator=(const VMemoryMgr&) = delete;

  virtual Handle NewHandle(int32_t byteCount, int32_t hint) = 0;
  // A new handle with a copy of the bytes; the argument is untouched.
  virtual Handle CloneHandle(Handle handle) = 0;
  virtual Handle NewHandleFromBytes(const void* source, int32_t byteCount) = 0;
  virtual Handle NewEmptyHandle();
  virtual Handle NewClearedHandle(int32_t byteCount, int32_t hint) = 0;
  virtual void DisposeHandle(Handle handle) = 0;
  // The block address, which stays put until UnlockHandle.
  virtual void* LockHandle(Handle handle) = 0;
  virtual void UnlockHandle(Handle handle) = 0;
  virtual int32_t GetHandleSize(Handle handle) = 0;
  // True when the handle now holds exactly byteCount bytes; on failure the
  // handle is as it was.
  virtual bool SetHandleSize(Handle handle, int32_t byteCount) = 0;
  // As SetHandleSize; bytes added by growing read 0.
  virtual bool SetHandleSizeCleared(Handle handle, int32_t byteCount) = 0;
  virtual bool IsHandleLocked(Handle handle) = 0;
  // Before a framework handle goes to code that wants a layer handle, and when
  // a layer handle is taken over as a framework handle.
  virtual Handle ToToolboxHandle(Handle handle, int32_t flag) = 0;
  virtual Handle FromToolboxHandle(Handle toolboxHandle, int32_t flag) = 0;
  virtual void* NewBlock(int32_t byteCount) = 0;
  // A block holding a copy of the handle's bytes.
  virtual void* NewBlockFromHandle(Handle handle) = 0;
  virtual void* NewClearedBlock(int32_t byteCount) = 0;
  virtual void DisposeBlock(void* block) = 0;
  // Free bytes behind the manager, for memory reports.
  virtual int32_t FreeBytes() = 0;
  virtual Handle DuplicateHandle(Handle handle);
  virtual void ReleaseHandle(Handle handle);
  // Number of owners of the handle: 0 for null.
  virtual int32_t IsHandle(Handle handle);

  void FillBytes(void* address, int32_t byteCount, uint8_t value);
  int32_t GetError() const { return error_; }

 protected:
  // Records the outcome of an allocation: 0, or verr::kNoMemory when failed.
  void NoteAllocation(bool succeeded);

 private:
  int32_t error_ = 0;
};

// The framework's memory manager: installed by the framework's start (made
// with the general heap, e.g. `new (std::nothrow) VToolboxMemoryMgr`) right
// after the block pool, cleared and deleted by its stop. Tests install their
// own. Framework code that finds it null behaves as when memory is out.
extern VMemoryMgr* gMemoryMgr;
