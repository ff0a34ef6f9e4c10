// VBlockHolder: one fixed block together with the memory manager that made it.
//
// The holder owns the block and gives it back to that manager when freed or
// destroyed; Take hands both over to the caller and leaves the holder empty.
// A manager argument of null means the framework's manager (gMemoryMgr).
#pragma once

#include "framework/root/vobject.h"

class VMemoryMgr;

class VBlockHolder : public VObject {
 public:
  VBlockHolder(void* block, VMemoryMgr* manager);
  VBlockHolder(const VBlockHolder&) = delete;
  VBlockHolder& operator=(const VBlockHolder&) = delete;
  ~VBlockHolder() override;

  void* GetBlock() const { return block_; }
  VMemoryMgr* GetManager() const { return manager_; }
  // The block, now the caller's; *manager (when given) receives its manager.
  void* Take(VMemoryMgr** manager);
  void Free();

 private:
  void* block_;
  VMemoryMgr* manager_;
};
