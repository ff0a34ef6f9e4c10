// The memory of the database's record and index cache: one block, sized by
// the database's 'mem!' -2 setting, laid under the engine's private heap
// (foundation/memory/private_heap.h), and the free-space target and purge
// reserve that go with it. Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kDefaultCacheSize = 10485760;
constexpr int32_t kSmallestCache = 65536;
// The private heap's sizes are 32-bit: the cache stays below this.
constexpr int32_t kLargestCache = 1 << 30;
constexpr int32_t kCacheHeaderBytes = 104;

extern Ptr CacheBuffer;
extern int32_t CacheBufferSize;
extern int32_t CacheFreeSpaceTarget;
extern int32_t PurgeReserve;

// Releases the old block and lays a new one under the private heap. The heap
// is only re-laid while it holds no block: with a data file open the cache
// keeps its memory and only the target is set again. False when not even the
// smallest cache could be had (no private heap then).
bool SetUpDatabaseCache();
// Frees the block; the private heap is gone with it. Only while it holds no
// block, as above.
void ReleaseDatabaseCache();
int32_t CacheFreeTarget(int32_t bufferSize);
// The buffer size a setting gives: at least 64 KiB, at most kLargestCache,
// rounded down to 2 KiB.
int32_t CacheSizeFromSetting(int32_t setting);
