// VGlobalMemoryMgr: the framework's memory manager inside a plug-in.
//
// A plug-in cannot keep its movable blocks in the host's handles, so every
// framework block of the plug-in lives in an entry of this manager's own
// table. The entry's first word is the block's address: the address of that
// word is the framework Handle (so `*handle` is the block, as framework code
// expects), and entry n (1-based) is also known by the 32-bit reference
// 0x7FFFFFFF - n, which is what travels in 32-bit slots. Reference 0 is never
// valid; decoding is ~(reference | 0x80000000).
//
// Sizes: a block made with growth step s > 0 is allocated s * (size / s + 1)
// bytes (a multiple still gets one more step), with s = 0 exactly the size.
// Growing past the allocation, or shrinking below (allocation - step),
// reallocates; anything between only moves the logical size.
//
// Errors (GetLastError): 0; 100 the system gave no memory; 101 a reference
// or handle that names no block; 102 the block is locked (no resize).
// Nothing throws: failures answer null, 0 or false.
//
// Invariants: the table grows by chunks of 128 entries that never move, so
// a handle stays valid while its block lives; a free entry has a null
// block and is reused, the last free one first. The manager owns every
// block it holds; Detach hands one over and forgets it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/object/vmemory_mgr.h"

class VGlobalMemoryMgr : public VMemoryMgr {
 public:
  static constexpr int32_t kNoMemory = 100;
  static constexpr int32_t kUnknownReference = 101;
  static constexpr int32_t kLocked = 102;
  static constexpr int32_t kEntryChunk = 128;

  VGlobalMemoryMgr() = default;
  ~VGlobalMemoryMgr() override;

  // The reference and handle of one entry, each null/0 when unknown.
  uint32_t ReferenceOf(Handle handle) const;
  Handle HandleOf(uint32_t reference);

  // The file's bytes in a new block (100 first, 0 once read); 0 when the
  // file is missing or unreadable.
  uint32_t LoadFromFile(const char* path);
  int32_t GetLastError() const { return lastError_; }
  int32_t AllocatedSize(Handle handle);
  int32_t EntryCount() const { return count_; }

  Handle NewHandle(int32_t byteCount, int32_t step) override;
  Handle CloneHandle(Handle handle) override;
  Handle NewHandleFromBytes(const void* source, int32_t byteCount) override;
  Handle NewClearedHandle(int32_t byteCount, int32_t step) override;
  void DisposeHandle(Handle handle) override;
  void* LockHandle(Handle handle) override;
  void UnlockHandle(Handle handle) override;
  int32_t GetHandleSize(Handle handle) override;
  bool SetHandleSize(Handle handle, int32_t byteCount) override;
  bool SetHandleSizeCleared(Handle handle, int32_t byteCount) override;
  bool IsHandleLocked(Handle handle) override;
  // Detach: the block leaves the manager, as a new layer handle (flag set)
  // or as the block itself, which the caller then frees with std::free.
  Handle ToToolboxHandle(Handle handle, int32_t asLayerHandle) override;
  // Adopt: a layer handle copied in and freed (flag set), or a block from
  // std::malloc taken over as it is.
  Handle FromToolboxHandle(Handle block, int32_t fromLayerHandle) override;
  void* NewBlock(int32_t byteCount) override;
  void* NewBlockFromHandle(Handle handle) override;
  void* NewClearedBlock(int32_t byteCount) override;
  void DisposeBlock(void* block) override;
  int32_t FreeBytes() override;

 private:
  struct Entry {
    void* block;         // first: the handle is this word's address
    int32_t allocated;   // bytes
    int32_t logical;     // bytes
    int16_t step;        // 0: exact sizes
    int16_t locks;
  };

  Entry* Find(Handle handle);
  Entry* EntryAt(int32_t number);
  // A free entry (the last one first), else a new one; null without memory.
  Entry* FreeEntry();
  Handle Make(void* block, int32_t allocated, int32_t logical, int16_t step);
  bool Resize(Entry* entry, int32_t byteCount, bool zeroed);

  std::vector<Entry*> chunks_;
  int32_t count_ = 0;
  int32_t lastError_ = 0;
};

// The allocation for a logical size with a growth step.
int32_t SteppedSize(int32_t byteCount, int32_t step);
