#include "shell/system/database_cache.h"

#include <cmath>
#include <cstdlib>

#include "foundation/foundation.h"
#include "shell/start/application_main.h"

Ptr CacheBuffer = nullptr;
int32_t CacheBufferSize = 0;
int32_t CacheFreeSpaceTarget = 0;
int32_t PurgeReserve = 0;

namespace {

constexpr int32_t kCacheStep = 32768;
constexpr int32_t kCacheRounding = 2048;
constexpr int32_t kSmallReserve = 65536;
constexpr int32_t kLargeReserve = 524288;

// Re-laying a heap that still holds blocks would leave their handles
// pointing into freed memory.
bool HeapHoldsBlocks() {
  if (!PrivateHeap) return false;
  HeapZone* zone = nullptr;
  for (Ptr block = HeapRange(&zone); block; block = HeapNextBlock(block, &zone))
    if (HeapBlockHeaderOf(block)->owner) return true;
  return false;
}

bool OurHeap() { return CacheBuffer && PrivateHeap == CacheBuffer + kCacheHeaderBytes; }

}  // namespace

int32_t CacheSizeFromSetting(int32_t setting) {
  int32_t size = setting < kSmallestCache ? kSmallestCache : setting > kLargestCache ? kLargestCache : setting;
  return size - size % kCacheRounding;
}

int32_t CacheFreeTarget(int32_t bufferSize) {
  if (bufferSize <= 2097152) return bufferSize / 4;
  int32_t target = int32_t(std::log(double(bufferSize) / 1048576.0) * 1048576.0);
  return target < 524288 ? 524288 : target;
}

void ReleaseDatabaseCache() {
  if (!CacheBuffer || HeapHoldsBlocks()) return;
  if (OurHeap()) {
    PrivateHeap = nullptr;
    HeapInit(0);
  }
  std::free(CacheBuffer);
  CacheBuffer = nullptr;
  CacheBufferSize = 0;
}

bool SetUpDatabaseCache() {
  if (OurHeap() && HeapHoldsBlocks()) {
    CacheFreeSpaceTarget = CacheFreeTarget(CacheBufferSize);
  } else {
    ReleaseDatabaseCache();
    int32_t size = CacheSizeFromSetting(ResReadLong(kMemorySettingType, -2, kDefaultCacheSize));
    uint8_t reserve = ReserveSwitch;
    ReserveSwitch = 0;
    Ptr buffer = nullptr;
    for (;;) {
      buffer = static_cast<Ptr>(std::malloc(size_t(size)));
      if (buffer || size <= kSmallestCache) break;
      size = size - kCacheStep < kSmallestCache ? kSmallestCache : size - kCacheStep;
    }
    if (!buffer) {
      ReserveSwitch = reserve;
      return false;
    }
    PrivateHeap = buffer + kCacheHeaderBytes;
    if (!HeapInit(size - kCacheHeaderBytes)) {
      PrivateHeap = nullptr;
      std::free(buffer);
      ReserveSwitch = reserve;
      return false;
    }
    ReserveSwitch = reserve;
    CacheBuffer = buffer;
    CacheBufferSize = size;
    CacheFreeSpaceTarget = CacheFreeTarget(size);
  }
  PurgeReserve = TotalMemory < kSmallReserve ? kSmallReserve : TotalMemory > kLargeReserve ? kLargeReserve : TotalMemory;
  return true;
}
