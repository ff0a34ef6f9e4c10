// VToolboxMemoryMgr: the framework's memory manager over the layer's memory.
//
// Every framework handle is a layer handle and every framework block a layer
// block, so framework code and code that calls the layer directly pass
// handles to each other freely; ToToolboxHandle only unlocks, and
// FromToolboxHandle takes the handle as it is. Hints and flags mean nothing
// here. After a failure the layer's LastMemoryError holds its own code (-108).
// A null handle reads as size 0, locks to null and is never written.
#pragma once

#include "framework/core/object/vmemory_mgr.h"

class VToolboxMemoryMgr : public VMemoryMgr {
 public:
  ~VToolboxMemoryMgr() override;

  Handle NewHandle(int32_t byteCount, int32_t hint) override;
  Handle CloneHandle(Handle handle) override;
  Handle NewHandleFromBytes(const void* source, int32_t byteCount) override;
  Handle NewClearedHandle(int32_t byteCount, int32_t hint) override;
  void DisposeHandle(Handle handle) override;
  void* LockHandle(Handle handle) override;
  void UnlockHandle(Handle handle) override;
  int32_t GetHandleSize(Handle handle) override;
  bool SetHandleSize(Handle handle, int32_t byteCount) override;
  bool SetHandleSizeCleared(Handle handle, int32_t byteCount) override;
  bool IsHandleLocked(Handle handle) override;
  Handle ToToolboxHandle(Handle handle, int32_t flag) override;
  Handle FromToolboxHandle(Handle toolboxHandle, int32_t flag) override;
  void* NewBlock(int32_t byteCount) override;
  void* NewBlockFromHandle(Handle handle) override;
  void* NewClearedBlock(int32_t byteCount) override;
  void DisposeBlock(void* block) override;
  int32_t FreeBytes() override;
};
