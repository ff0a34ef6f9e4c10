// VHandleHolder: one handle together with the memory manager that owns it.
//
// The holder owns the handle and releases it through its manager. Lock and
// Unlock are counted: the manager locks on the first Lock and unlocks when the
// count returns to 0 (it never goes below 0); GetAddress is the block address
// while locked, null otherwise. A locked holder stays locked when it comes to
// hold another handle (Reset, Empty, MakeUnique, MoveToManager): the new
// handle is locked and the address follows it.
//
// Writes go through MakeUnique first: with a manager that shares handles the
// holder takes its own copy (CloneHandle, always a real copy) before changing
// bytes; with the framework's manager nothing is shared and nothing is copied.
//
// A manager argument of null means the framework's manager (gMemoryMgr).
// When an allocation fails the holder holds null: sizes read 0, Lock answers
// null and every change answers false.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VMemoryMgr;

class VHandleHolder : public VObject {
 public:
  VHandleHolder(int32_t byteCount, VMemoryMgr* manager);
  // A copy of the bytes.
  VHandleHolder(const void* source, int32_t byteCount, VMemoryMgr* manager);
  // byteCount bytes of fillByte.
  VHandleHolder(int32_t byteCount, uint8_t fillByte, VMemoryMgr* manager);
  // A copy of a handle of handleManager, held in holdingManager.
  VHandleHolder(Handle handle, VMemoryMgr* handleManager, VMemoryMgr* holdingManager);
  // Same manager, the manager's DuplicateHandle of the other's handle.
  VHandleHolder(const VHandleHolder& other);
  VHandleHolder& operator=(const VHandleHolder&) = delete;
  ~VHandleHolder() override;

  Handle GetHandle() const { return handle_; }
  int32_t GetSize() const;
  // Releases the held handle and takes ownership of this one.
  void Reset(Handle handle, VMemoryMgr* manager);
  // Holds a new empty handle; answers the released handle, not to be used.
  Handle Empty();
  void* Lock();
  void Unlock();
  void* GetAddress() const { return address_; }
  VMemoryMgr* GetManager() const { return manager_; }

  // False when a shared handle could not be copied (the holder is unchanged).
  bool MakeUnique();
  bool SetSize(int32_t byteCount);
  // Bytes added by growing read fillByte.
  bool SetSizeFilled(int32_t byteCount, uint8_t fillByte);
  // Grows the handle to offset + byteCount when it is shorter.
  bool Write(const void* source, int32_t byteCount, int32_t offset);
  // False, copying nothing, when the range is not inside the handle.
  bool Read(void* destination, int32_t byteCount, int32_t offset);
  // Moves the bytes into a handle of another manager; false leaves the holder
  // as it was.
  bool MoveToManager(VMemoryMgr* manager);

 private:
  // Releases the held handle and holds this one, keeping the lock state.
  void Hold(Handle handle, VMemoryMgr* manager);

  Handle handle_ = nullptr;
  VMemoryMgr* manager_ = nullptr;
  int32_t lockCount_ = 0;
  void* address_ = nullptr;
};
