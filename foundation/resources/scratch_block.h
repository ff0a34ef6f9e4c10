// A shared 32,768-byte scratch block for short work between yields. The
// first acquire allocates it and it is kept for the life of the program;
// while it is in use an acquire gets a fresh block of the same size, which
// the release frees. The caller owns a block from acquire to release.
#pragma once

#include "platform/base/types.h"

constexpr int32_t kScratchBlockBytes = 32768;

// False (and *block null) when no block could be had.
bool AcquireScratchBlock(Ptr* block);
void ReleaseScratchBlock(Ptr block);
