// VMemPool: the block pool behind every framework object allocation.
//
// A best-fit allocator over large fixed segments. Each segment is a 32-byte
// header, then blocks back to back, then an end-marker block; a block is a
// 16-byte header (previous block, size, requested size) followed by its
// payload. Free blocks sit in one binary tree ordered by payload size; further
// free blocks of a size already in the tree hang in a chain from that node.
//
// Invariants: every payload starts on a 16-byte boundary and is a multiple of
// 16 bytes, at least 32 (a free payload holds four tree links); no two free
// blocks are physically adjacent; segments go back to the system only with
// ReleaseAll. Not thread-safe: all framework code runs on the main thread.
//
// Classify answers where an address lies (kPool... codes below); freeing an
// address that is not a payload of a block in use is the caller's fault.
#pragma once

#include <cstdint>

struct PoolBlock;
struct PoolSegment;

// Codes of VMemPool::Classify.
constexpr int32_t kPoolOutside = 100;          // in no segment, or past the last block
constexpr int32_t kPoolSegmentStart = 101;
constexpr int32_t kPoolInSegmentHeader = 102;
constexpr int32_t kPoolBlockHeaderStart = 103;
constexpr int32_t kPoolInBlockHeader = 104;
constexpr int32_t kPoolUsedPayload = 105;
constexpr int32_t kPoolFreePayload = 106;
constexpr int32_t kPoolInUsedPayload = 107;
constexpr int32_t kPoolInFreePayload = 108;

class VMemPool {
 public:
  // Called with the requested byte count when nothing fits; a nonzero answer
  // asks the pool to try again.
  using LowMemoryCallback = int32_t (*)(int32_t requestedBytes);

  struct Statistics {
    int32_t segments;
    int32_t headersWalked;  // each segment's end marker included
    int32_t totalBytes;     // area bytes of all segments
    int32_t usedBlocks;
    int32_t usedBytes;      // payload bytes of blocks in use
    int32_t largestUsed;
    int32_t freeBlocks;
    int32_t freeBytes;
    int32_t largestFree;
  };

  // Adds the first segment; when the system refuses it the pool starts empty
  // and grows on the first request.
  VMemPool();
  virtual ~VMemPool();  // returns every segment (ReleaseAll)

  // A 16-byte-aligned payload of at least byteCount bytes, or null.
  void* Allocate(int32_t byteCount);
  void Free(void* payload);  // null is ignored
  // The byte count the caller asked for.
  int32_t GetBlockSize(const void* payload) const;
  // Where the address lies; *start (when given) receives the start of the
  // containing part for the "inside" codes 102, 104, 107 and 108.
  int32_t Classify(const void* address, const void** start) const;
  void ReleaseAll();

  void SetGrowable(uint8_t growable) { growable_ = growable; }
  uint8_t IsGrowable() const { return growable_; }
  // 0: no limit. Past the limit the pool still grows while 4,096 bytes or
  // more remained below it.
  void SetByteLimit(int32_t bytes) { byteLimit_ = bytes; }
  LowMemoryCallback SetLowMemoryCallback(LowMemoryCallback callback);

  void GetStatistics(Statistics* out) const;
  int32_t GetUsedBytes() const;
  int32_t GetTotalBytes() const { return totalBytes_; }
  int32_t GetFreeBytes() const;
  int32_t GetLargestFree() const;
  int32_t GetLargestUsed() const;

 private:
  Statistics Stats() const;
  PoolBlock* FindFree(int32_t size, bool growAllowed);
  bool Grow(int32_t size);
  PoolBlock*& Root();
  void InsertFree(PoolBlock* block);
  void RemoveFree(PoolBlock* block);

  int32_t segmentCount_ = 0;
  int32_t totalBytes_ = 0;
  int32_t byteLimit_ = 0;
  PoolSegment* firstSegment_ = nullptr;  // its second word is the free-tree root
  LowMemoryCallback lowMemory_ = nullptr;
  uint8_t growable_ = 1;
};

// The pool behind VObject allocation: made by the framework's start, cleared
// by its stop. Null outside that span, when object allocation answers null.
extern VMemPool* gMemPool;
