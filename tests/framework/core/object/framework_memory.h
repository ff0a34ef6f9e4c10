// For tests that make framework objects or handles without the framework's
// start: installs a block pool of its own and a toolbox memory manager as the
// framework's for the life of the object, then puts back what was there.
#pragma once

#include "framework/root/vmem_pool.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vtoolbox_memory_mgr.h"

class FrameworkMemory {
 public:
  FrameworkMemory() : oldPool_(gMemPool), oldManager_(gMemoryMgr) {
    gMemPool = &pool_;
    gMemoryMgr = &manager_;
  }
  ~FrameworkMemory() {
    gMemPool = oldPool_;
    gMemoryMgr = oldManager_;
  }
  FrameworkMemory(const FrameworkMemory&) = delete;
  FrameworkMemory& operator=(const FrameworkMemory&) = delete;

  VMemPool& Pool() { return pool_; }
  VToolboxMemoryMgr& Manager() { return manager_; }

 private:
  VMemPool pool_;
  VToolboxMemoryMgr manager_;
  VMemPool* oldPool_;
  VMemoryMgr* oldManager_;
};
