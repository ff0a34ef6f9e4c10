#include "foundation/resources/scratch_block.h"

#include "platform/mem/handles.h"

namespace {

Ptr gShared = nullptr;
bool gSharedInUse = false;

}  // namespace

bool AcquireScratchBlock(Ptr* block) {
  if (!gShared) gShared = AllocBlock(kScratchBlockBytes);
  if (gShared && !gSharedInUse) {
    gSharedInUse = true;
    *block = gShared;
    return true;
  }
  *block = AllocBlock(kScratchBlockBytes);
  return *block != nullptr;
}

void ReleaseScratchBlock(Ptr block) {
  if (!block) return;
  if (block == gShared) gSharedInUse = false;
  else FreeBlock(block);
}
