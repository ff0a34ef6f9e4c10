/*
 * Exercises a pool allocator through its public calls, checking placement by comparing returned
 * addresses and by classifying addresses inside a segment. The expected numbers rest on one
 * layout: a 32-byte segment header, then blocks that each have a 16-byte header before a payload
 * in multiples of 16, then an end marker. Byte counts cover payload only, so a split costs 16
 * bytes and a merge gives them back. Each test builds its own pool, but the low-memory tests also
 * share globals with their callback.
 */
#include "framework/root/vmem_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int32_t kHeader = 16;
constexpr int32_t kFirstArea = 65536;

char* At(void* p, int32_t offset) { return static_cast<char*>(p) + offset; }

// Payload bytes of a block in use, found through its boundaries.
int32_t PayloadOf(const VMemPool& pool, void* p) {
  // Steps in 16s from the payload's start to the next block header. The block must have another
  // block after it in its segment: the end marker classifies as outside, so it would not stop the
  // loop.
  int32_t n = 0;
  while (pool.Classify(At(p, n), nullptr) != kPoolBlockHeaderStart) n += 16;
  return n;
}

VMemPool::Statistics Stats(const VMemPool& pool) {
  VMemPool::Statistics st;
  pool.GetStatistics(&st);
  return st;
}

TEST(VMemPool, NewPoolHoldsOneFreeBlockOfTheFirstArea) {
  VMemPool pool;
  VMemPool::Statistics st = Stats(pool);
  EXPECT_EQ(st.segments, 1);
  EXPECT_EQ(st.headersWalked, 2);  // the block and the end marker
  EXPECT_EQ(st.totalBytes, kFirstArea);
  EXPECT_EQ(st.freeBlocks, 1);
  EXPECT_EQ(st.freeBytes, kFirstArea);
  EXPECT_EQ(st.usedBlocks, 0);
  EXPECT_EQ(pool.IsGrowable(), 1);
}

TEST(VMemPool, RoundsRequestsToAlignedPayloadsAndKeepsTheRequestedSize) {
  // Payloads round up to a multiple of 16 with a floor of 32: 33 gives 48 and 100 gives 112, while
  // 0 still yields a real block. GetBlockSize reports the unrounded request.
  struct Case {
    int32_t request, payload;
  } cases[] = {{0, 32}, {1, 32}, {13, 32}, {16, 32}, {32, 32}, {33, 48}, {100, 112}};
  for (const Case& c : cases) {
    VMemPool pool;
    void* p = pool.Allocate(c.request);
    ASSERT_NE(p, nullptr) << c.request;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(pool.GetBlockSize(p), c.request);
    EXPECT_EQ(PayloadOf(pool, p), c.payload) << c.request;
  }
}

TEST(VMemPool, RefusesNegativeAndOversizedRequests) {
  VMemPool pool;
  EXPECT_EQ(pool.Allocate(-1), nullptr);
  EXPECT_EQ(pool.Allocate(0x7FFFFFFF), nullptr);
  // A refused request must not add a segment on its way to failing.
  EXPECT_EQ(Stats(pool).segments, 1);
}

TEST(VMemPool, SplitsOnlyWhenTheRestCanHoldAFreeBlock) {
  // A free block of 256 bytes between blocks in use; the pool's remainder is
  // larger, so best fit picks the 256-byte block.
  for (int32_t request : {224, 240, 256, 208, 192}) {
    VMemPool pool;
    void* hole = pool.Allocate(256);
    ASSERT_NE(pool.Allocate(16), nullptr);  // keeps the hole from merging
    pool.Free(hole);
    void* p = pool.Allocate(request);
    ASSERT_EQ(p, hole) << request;
    int32_t rest = 256 - request;
    // A split needs 48 spare bytes, 16 for the new header and 32 for the smallest payload. Request
    // 208 leaves exactly 48 and splits; 224 leaves 32, so the caller gets all 256.
    if (rest < kHeader + 32) {
      EXPECT_EQ(PayloadOf(pool, p), 256) << request;  // handed out whole
    } else {
      EXPECT_EQ(PayloadOf(pool, p), request);
      EXPECT_EQ(pool.Classify(At(p, request + kHeader), nullptr), kPoolFreePayload);
      // The rest must be usable at its full size: after 208 it is a 32-byte payload that starts
      // 224 bytes into the old hole.
      void* again = pool.Allocate(rest - kHeader);
      EXPECT_EQ(again, At(p, request + kHeader));
    }
  }
}

TEST(VMemPool, AdjacentFreeBlocksCoalesceWhateverTheOrder) {
  const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    VMemPool pool;
    void* blocks[3] = {pool.Allocate(64), pool.Allocate(96), pool.Allocate(128)};
    // Without this block in use, the third block would merge with the pool's remainder and the run
    // would have no fixed size.
    void* fence = pool.Allocate(16);
    ASSERT_NE(fence, nullptr);
    for (int i : order) pool.Free(blocks[i]);
    const void* start = nullptr;
    EXPECT_EQ(pool.Classify(blocks[0], nullptr), kPoolFreePayload);
    // After merging, the third block's old address is just an interior byte, and its reported
    // start is the first block's payload.
    EXPECT_EQ(pool.Classify(blocks[2], &start), kPoolInFreePayload);
    EXPECT_EQ(start, blocks[0]);
    EXPECT_EQ(Stats(pool).freeBlocks, 2);  // the merged run and the pool's remainder
    // One block of the three payloads plus the two headers that went with them.
    EXPECT_EQ(pool.Allocate(64 + 96 + 128 + 2 * kHeader), blocks[0]);
  }
}

TEST(VMemPool, FreeingNextToTheRemainderMergesWithIt) {
  VMemPool pool;
  void* a = pool.Allocate(100);
  pool.Free(a);
  VMemPool::Statistics st = Stats(pool);
  EXPECT_EQ(st.freeBlocks, 1);
  EXPECT_EQ(st.freeBytes, kFirstArea);
}

TEST(VMemPool, SameSizeBlocksAreReusedFromTheChainFirst) {
  VMemPool pool;
  void* a = pool.Allocate(64);
  // The 16-byte blocks stay in use so that the three freed neighbours keep separate 64-byte holes.
  pool.Allocate(16);
  void* b = pool.Allocate(64);
  pool.Allocate(16);
  void* c = pool.Allocate(64);
  pool.Allocate(16);
  pool.Free(a);  // a becomes the tree node of its size
  pool.Free(b);  // b and c hang in a's chain, the latest at its front
  pool.Free(c);
  // Chained blocks go out before the tree node, so the order is c, b, a.
  EXPECT_EQ(pool.Allocate(64), c);
  EXPECT_EQ(pool.Allocate(64), b);
  EXPECT_EQ(pool.Allocate(64), a);
}

TEST(VMemPool, ALargeRequestGetsASegmentOfExactlyItsSize) {
  VMemPool pool;
  void* p = pool.Allocate(100000);
  ASSERT_NE(p, nullptr);
  VMemPool::Statistics st = Stats(pool);
  EXPECT_EQ(st.segments, 2);
  // 100000 is already a multiple of 16, so rounding adds nothing to the new segment.
  EXPECT_EQ(st.totalBytes, kFirstArea + 100000);
  EXPECT_EQ(st.largestUsed, 100000);
  // Two per segment: its single block and its end marker.
  EXPECT_EQ(st.headersWalked, 4);
}

TEST(VMemPool, ASmallRequestThatFitsNowhereAddsAMinimumSegment) {
  VMemPool pool;
  // The 32 bytes left over are below the 48 a split needs, so no free block remains.
  ASSERT_NE(pool.Allocate(kFirstArea - 32), nullptr);  // taken whole
  void* p = pool.Allocate(1000);
  ASSERT_NE(p, nullptr);
  VMemPool::Statistics st = Stats(pool);
  EXPECT_EQ(st.segments, 2);
  EXPECT_EQ(st.totalBytes, 2 * kFirstArea);
  // 1000 rounds to 1008, and the split takes one more header: 65536 - 1008 - 16 = 64512.
  EXPECT_EQ(st.freeBytes, kFirstArea - 1008 - kHeader);
}

TEST(VMemPool, ByteLimitStopsGrowthOnlyWhenLittleRoomRemainsBelowIt) {
  struct Case {
    int32_t roomBelowLimit;
    bool grows;
  } cases[] = {{4096, true}, {5000, true}, {4095, false}, {0, false}};
  for (const Case& c : cases) {
    VMemPool pool;
    // The limit is tested against the room left below it, not against the size after growth. With
    // 4096 bytes of room the 70000-byte segment is still added, which takes the total past the
    // limit.
    pool.SetByteLimit(kFirstArea + c.roomBelowLimit);
    void* p = pool.Allocate(70000);
    EXPECT_EQ(p != nullptr, c.grows) << c.roomBelowLimit;
    EXPECT_EQ(Stats(pool).segments, c.grows ? 2 : 1);
  }
}

TEST(VMemPool, NotGrowableFailsWhenNothingFits) {
  VMemPool pool;
  pool.SetGrowable(0);
  EXPECT_EQ(pool.IsGrowable(), 0);
  EXPECT_EQ(pool.Allocate(kFirstArea + 1), nullptr);
  EXPECT_NE(pool.Allocate(kFirstArea), nullptr);  // the whole first block
  EXPECT_EQ(pool.Allocate(1), nullptr);
}

// The callback receives only the requested size, so the pool, the block to give up and the call
// records are passed through globals.
int gCalls = 0;
int32_t gAsked = 0;
VMemPool* gTestPool = nullptr;
void* gSpare = nullptr;

int32_t FreeSpareOnce(int32_t requested) {
  ++gCalls;
  gAsked = requested;
  if (!gSpare) return 0;
  // This re-enters the pool while its Allocate is still running, so Allocate has to search again
  // afterwards. A nonzero return asks for that retry; 0 ends the attempts.
  gTestPool->Free(gSpare);
  gSpare = nullptr;
  return 1;
}

TEST(VMemPool, LowMemoryCallbackIsAskedUntilItGivesUp) {
  VMemPool pool;
  pool.SetGrowable(0);
  gTestPool = &pool;
  // This takes 65472 bytes and leaves a 48-byte payload behind a new header. The next request for
  // 32 takes that whole, since 16 spare bytes cannot be split off.
  gSpare = pool.Allocate(kFirstArea - 2 * kHeader - 32);
  ASSERT_NE(pool.Allocate(32), nullptr);  // the pool is now full
  EXPECT_EQ(pool.SetLowMemoryCallback(FreeSpareOnce), nullptr);

  gCalls = 0;
  void* p = pool.Allocate(5000);  // the callback frees room, the retry succeeds
  EXPECT_EQ(pool.Classify(p, nullptr), kPoolUsedPayload);
  EXPECT_EQ(gCalls, 1);
  // The callback sees the caller's figure, not the rounded 5008.
  EXPECT_EQ(gAsked, 5000);

  gCalls = 0;
  // The freed spare now holds the 5008-byte block and its header, leaving 60448 bytes, too few for
  // 62000.
  EXPECT_EQ(pool.Allocate(62000), nullptr);  // nothing left to free: one call
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(pool.SetLowMemoryCallback(nullptr), FreeSpareOnce);
}

TEST(VMemPool, ACallbackThatNeverHelpsIsNotAskedForEver) {
  VMemPool pool;
  pool.SetGrowable(0);
  ASSERT_NE(pool.Allocate(kFirstArea - 2 * kHeader - 32), nullptr);  // full
  gCalls = 0;
  // The result is the running count, so it is never 0 here and each call claims success. The pool
  // must therefore bound its retries itself.
  pool.SetLowMemoryCallback([](int32_t) -> int32_t { return ++gCalls; });
  EXPECT_EQ(pool.Allocate(5000), nullptr);
  EXPECT_GT(gCalls, 1);
  EXPECT_LT(gCalls, 100);
  pool.SetLowMemoryCallback(nullptr);
}

TEST(VMemPool, ClassifiesEveryPartOfASegment) {
  VMemPool pool;
  char* used = static_cast<char*>(pool.Allocate(64));
  char* freed = static_cast<char*>(pool.Allocate(64));
  pool.Allocate(16);
  pool.Free(freed);
  // The first payload lies 48 bytes into the segment, after the segment header and its own block
  // header.
  char* segment = used - 32 - kHeader;
  int local = 0;
  struct Case {
    const void* address;
    int32_t code;
    const void* start;
  } cases[] = {
      {segment, kPoolSegmentStart, nullptr},
      {segment + 8, kPoolInSegmentHeader, segment},
      {used - kHeader, kPoolBlockHeaderStart, nullptr},
      {used - 4, kPoolInBlockHeader, used - kHeader},
      {used, kPoolUsedPayload, nullptr},
      {used + 4, kPoolInUsedPayload, used},
      {freed, kPoolFreePayload, nullptr},
      {freed + 63, kPoolInFreePayload, freed},
      {segment + 32 + kHeader + kFirstArea, kPoolOutside, nullptr},  // the end marker
      {&local, kPoolOutside, nullptr},
  };
  // A start address is reported only for interior addresses; at the exact beginning of a part, and
  // outside the pool, it stays null.
  for (const Case& c : cases) {
    const void* start = nullptr;
    EXPECT_EQ(pool.Classify(c.address, &start), c.code)
        << static_cast<const char*>(c.address) - segment;
    EXPECT_EQ(start, c.start);
  }
}

TEST(VMemPool, FreeIgnoresNullAndASecondFree) {
  VMemPool pool;
  void* a = pool.Allocate(64);
  pool.Allocate(16);
  pool.Free(nullptr);
  pool.Free(a);
  VMemPool::Statistics before = Stats(pool);
  pool.Free(a);
  VMemPool::Statistics after = Stats(pool);
  EXPECT_EQ(after.freeBlocks, before.freeBlocks);
  EXPECT_EQ(after.freeBytes, before.freeBytes);
  // Getting the same block back shows that the repeated free left the free structures usable.
  EXPECT_EQ(pool.Allocate(64), a);
}

TEST(VMemPool, ReleaseAllReturnsEverySegment) {
  VMemPool pool;
  void* p = pool.Allocate(100000);
  pool.ReleaseAll();
  VMemPool::Statistics st = Stats(pool);
  EXPECT_EQ(st.segments, 0);
  EXPECT_EQ(st.totalBytes, 0);
  EXPECT_EQ(st.headersWalked, 0);
  // The old pointer is only classified here, never read through, because its segment is gone.
  EXPECT_EQ(pool.Classify(p, nullptr), kPoolOutside);
  EXPECT_NE(pool.Allocate(10), nullptr);  // grows again from nothing
}

TEST(VMemPool, AccessorsAgreeWithTheStatistics) {
  VMemPool pool;
  pool.Allocate(500);
  pool.Allocate(70000);
  VMemPool::Statistics st = Stats(pool);
  EXPECT_EQ(pool.GetUsedBytes(), st.usedBytes);
  EXPECT_EQ(pool.GetTotalBytes(), st.totalBytes);
  EXPECT_EQ(pool.GetFreeBytes(), st.freeBytes);
  EXPECT_EQ(pool.GetLargestFree(), st.largestFree);
  EXPECT_EQ(pool.GetLargestUsed(), 70000);
  // Used bytes count rounded payloads: 500 becomes 512, while 70000 is already a multiple of 16.
  EXPECT_EQ(st.usedBytes, 512 + 70000);
}

// Many blocks of mixed sizes allocated and freed at random: no two live
// payloads overlap, and once all are freed each segment is one free block.
TEST(VMemPool, RandomWorkLeavesOneFreeBlockPerSegment) {
  VMemPool pool;
  // The fixed seed repeats the same sequence of sizes and frees on every run.
  std::mt19937 rng(7);
  struct Live {
    unsigned char* p;
    int32_t n;
    unsigned char fill;
  };
  std::vector<Live> live;
  for (int step = 0; step < 20000; ++step) {
    // About two steps in three allocate, so live blocks pile up and force the pool past its first
    // segment.
    if (live.empty() || rng() % 3 != 0) {
      int32_t n = int32_t(rng() % 4 == 0 ? rng() % 20000 : rng() % 200);
      auto* p = static_cast<unsigned char*>(pool.Allocate(n));
      ASSERT_NE(p, nullptr);
      // The pattern is the step's low byte, so it repeats every 256 steps.
      unsigned char fill = static_cast<unsigned char>(step);
      std::memset(p, fill, size_t(n));
      live.push_back({p, n, fill});
    } else {
      size_t i = rng() % live.size();
      const Live& l = live[i];
      // A changed byte means another block's write or the pool's own bookkeeping reached into this
      // payload.
      for (int32_t k = 0; k < l.n; ++k) ASSERT_EQ(l.p[k], l.fill);
      pool.Free(l.p);
      // Fills the gap with the last entry. The reference l names this slot, so the block has to be
      // freed before the overwrite.
      live[i] = live.back();
      live.pop_back();
    }
  }
  std::shuffle(live.begin(), live.end(), rng);
  for (const Live& l : live) pool.Free(l.p);
  VMemPool::Statistics st = Stats(pool);
  EXPECT_GT(st.segments, 1);
  EXPECT_EQ(st.usedBlocks, 0);
  EXPECT_EQ(st.freeBlocks, st.segments);
  // Equality holds only if every header between merged blocks has returned to the free payload.
  EXPECT_EQ(st.freeBytes, st.totalBytes);
}

}  // namespace
