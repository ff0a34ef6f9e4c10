// The parsed-document registry lives for the program, so tests that parse
// documents make framework objects from memory that lives as long.
#pragma once

#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "framework/root/vmem_pool.h"

class ProgramLifetimeMemory {
 public:
  ProgramLifetimeMemory() : savedPool_(gMemPool), savedManager_(gMemoryMgr) {
    static VMemPool pool;
    static VToolboxMemoryMgr manager;
    gMemPool = &pool;
    gMemoryMgr = &manager;
  }
  ~ProgramLifetimeMemory() {
    gMemPool = savedPool_;
    gMemoryMgr = savedManager_;
  }
  ProgramLifetimeMemory(const ProgramLifetimeMemory&) = delete;
  ProgramLifetimeMemory& operator=(const ProgramLifetimeMemory&) = delete;

 private:
  VMemPool* savedPool_;
  VMemoryMgr* savedManager_;
};
