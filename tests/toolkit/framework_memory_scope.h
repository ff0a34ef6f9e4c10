// For the toolkit tests that give the framework a memory of their own for the
// length of a test.
#pragma once

#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "framework/root/vmem_pool.h"

// Installs the fixture's framework memory in place of the running one and
// puts the running one back.
struct FrameworkMemoryScope {
  void Install() {
    savedPool_ = gMemPool;
    savedManager_ = gMemoryMgr;
    gMemPool = &pool_;
    gMemoryMgr = &manager_;
  }
  void Restore() {
    gMemPool = savedPool_;
    gMemoryMgr = savedManager_;
  }

  VMemPool pool_;
  VToolboxMemoryMgr manager_;
  VMemPool* savedPool_ = nullptr;
  VMemoryMgr* savedManager_ = nullptr;
};
