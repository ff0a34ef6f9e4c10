#include "framework/core/object/vblock_holder.h"

#include "framework/core/object/vmemory_mgr.h"

VBlockHolder::VBlockHolder(void* block, VMemoryMgr* manager)
    : block_(block), manager_(manager ? manager : gMemoryMgr) {}

VBlockHolder::~VBlockHolder() { Free(); }

void* VBlockHolder::Take(VMemoryMgr** manager) {
  void* block = block_;
  if (manager) *manager = manager_;
  block_ = nullptr;
  manager_ = nullptr;
  return block;
}

void VBlockHolder::Free() {
  if (block_ && manager_) manager_->DisposeBlock(block_);
  block_ = nullptr;
  manager_ = nullptr;
}
