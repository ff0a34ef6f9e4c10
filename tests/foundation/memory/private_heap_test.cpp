/*
 * Drives a heap that lives inside one caller-supplied area and hands out relocatable blocks
 * through handles. The fixture gives each test a fresh 64 KiB area, and the tests then allocate,
 * resize, lock and free blocks until the heap has to merge, compact, ask a cache for memory or
 * fall back to the platform layer's handles. A walker follows the block headers from the first
 * block to the end marker and compares them with the heap's own totals. Heap, budget and hooks are
 * global state, so the fixture resets them after each test.
 */
#include "foundation/memory/private_heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory/engine_error.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

// Signed, so that it can be mixed with the heap's int32_t sizes in the expected values below.
constexpr int32_t kHeader = int32_t(sizeof(HeapBlockHeader));

struct Block {
  HeapBlockHeader* header;
  Ptr data;
};

// The list is a snapshot: its pointers go stale once a later heap call moves, merges or splits a
// block.
std::vector<Block> Blocks() {
  std::vector<Block> out;
  HeapZone* zone = nullptr;
  for (Ptr p = HeapRange(&zone); p; p = HeapNextBlock(p, &zone)) out.push_back({HeapBlockHeaderOf(p), p});
  return out;
}

// Zero header flags mean a free block, so a block in use has to carry a nonzero mark even when its
// handle has no lock or resource flag.
bool IsFree(const HeapBlockHeader* b) { return b->flags == 0; }

// Walks the heap and checks what every call must leave true.
void CheckHeap() {
  HeapZone* zone = nullptr;
  ASSERT_NE(HeapRange(&zone), nullptr);
  std::vector<Block> blocks = Blocks();
  int64_t freeBytes = 0, total = 0;
  HeapBlockHeader* previous = nullptr;
  for (const Block& b : blocks) {
    const HeapBlockHeader* h = b.header;
    EXPECT_EQ(h->previous, previous);
    // Size is what the caller asked for and slack the padding after it. A request for 13 bytes has
    // slack 3, which makes 16 and keeps the next header aligned.
    EXPECT_EQ((h->size + h->slack) % 8, 0);
    total += kHeader + h->size + h->slack;
    if (IsFree(h)) {
      EXPECT_EQ(h->slack, 0);
      // Two free blocks side by side mean that a release failed to merge them, and a request that
      // fits their sum could then fail.
      EXPECT_FALSE(previous && IsFree(previous)) << "neighbouring free blocks";
      freeBytes += kHeader + h->size;
    } else if (h->owner) {
      // The link runs both ways: the header names its handle, and the handle's master pointer
      // leads back to the data. A move that updates one side alone is caught here.
      EXPECT_EQ(*h->owner, b.data);
    } else {
      EXPECT_EQ(h->tag, kHeapMasterPointerTag);
    }
    previous = b.header;
  }
  EXPECT_EQ(zone->endMarker->previous, previous);
  // The usable size leaves out one header: a fresh heap is a single block whose size is the usable
  // size, with its header on top.
  EXPECT_EQ(total, int64_t(zone->usableSize) + kHeader);
  // The heap's free count includes the headers of the free blocks, so the walk adds them too.
  EXPECT_EQ(freeBytes, HeapFreeBytes());
}

// The pattern wraps at 8 bits: with seed 250, byte 10 holds 4.
void Fill(Handle h, uint8_t seed) {
  int32_t n = HeapGetHandleSize(h);
  for (int32_t i = 0; i < n; ++i) (*h)[i] = char(seed + i);
}

// Takes the number of bytes to check from the caller, because after a resize only the part that
// existed when the block was filled has the pattern.
bool Holds(Handle h, uint8_t seed, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if ((*h)[i] != char(seed + i)) return false;
  return true;
}

class PrivateHeapTest : public ::testing::Test {
 protected:
  static constexpr int32_t kAreaSize = 64 * 1024;

  void SetUp() override {
    // The area is made of 64-bit words, 8192 of them, so its start is aligned to 8 and HeapInit
    // has nothing to round off.
    area_.assign(kAreaSize / 8, 0);
    // The start has to be set before HeapInit, which fails while the pointer is null.
    PrivateHeap = reinterpret_cast<Ptr>(area_.data());
    ASSERT_TRUE(HeapInit(kAreaSize));
    EngineError = 0;
  }
  void TearDown() override {
    // The check runs while the area is still installed, so a test has to end with a working heap.
    // The calls after it put globals back so that no hook, budget or fallback setting reaches the
    // next test.
    CheckHeap();
    PrivateHeap = nullptr;
    HeapInit(0);
    HeapInstallCacheRelease(nullptr);
    HeapInstallReserveSwitch(nullptr);
    HeapSetMinimumRelease(0);
    HeapSetLayerFallback(false);
    SetMemoryBudget(-1);
    SetGrowZoneProc(nullptr);
  }

  // Fills the heap with handles of the given size until it is full.
  std::vector<Handle> FillHeap(int32_t size) {
    std::vector<Handle> hs;
    // Asks for room for the block, its header and one header more. The break covers a heap that
    // has enough free bytes in total but cannot serve the request.
    while (HeapFreeBytes() >= kHeader + size + kHeader) {
      // This variant returns null when the heap is full, as long as the layer fallback is off. A
      // handle from the layer would leave the free count as it was, and the loop would not end.
      Handle h = HeapNewHandleOpt(size, 5);
      if (!h) break;
      hs.push_back(h);
    }
    return hs;
  }

  std::vector<uint64_t> area_;
};

TEST_F(PrivateHeapTest, InitLeavesOneFreeBlock) {
  std::vector<Block> blocks = Blocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_TRUE(IsFree(blocks[0].header));
  EXPECT_EQ(blocks[0].header->size, kAreaSize - kHeapAreaOverhead);
  EXPECT_EQ(HeapFreeBytes(), kHeader + kAreaSize - kHeapAreaOverhead);

  // A misaligned area start is rounded up; the lost bytes come off the size.
  PrivateHeap = reinterpret_cast<Ptr>(area_.data()) + 3;
  // Starting 3 bytes in, the area is rounded up to offset 8, which costs 5 more bytes: kAreaSize -
  // 3 - 5 is the kAreaSize - 8 expected below.
  ASSERT_TRUE(HeapInit(kAreaSize - 3));
  EXPECT_EQ(Blocks()[0].header->size, kAreaSize - 8 - kHeapAreaOverhead);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(Blocks()[0].data) % 8, 0u);
  CheckHeap();

  EXPECT_FALSE(HeapInit(kHeapAreaOverhead - 8));
  PrivateHeap = nullptr;
  EXPECT_FALSE(HeapInit(kAreaSize));
  HeapZone* zone = nullptr;
  EXPECT_EQ(HeapRange(&zone), nullptr);
  EXPECT_EQ(HeapFreeBytes(), 0);
  // Puts a working heap back, since TearDown walks it.
  PrivateHeap = reinterpret_cast<Ptr>(area_.data());
  ASSERT_TRUE(HeapInit(kAreaSize));
}

TEST_F(PrivateHeapTest, LayerHandlesBehaveAsTheLayersOwn) {
  Handle h = AllocHandle(10);
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, "abcdefghij", 10);
  EXPECT_EQ(HeapGetHandleSize(h), 10);
  // A footprint of 0 tells a handle of the layer from one of this heap, whose footprint includes
  // at least a header. Later tests rely on this to see where a handle came from.
  EXPECT_EQ(HeapBlockFootprint(h), 0);
  EXPECT_EQ(HeapSetHandleSize(h, 1000), 0);
  EXPECT_EQ(HandleByteSize(h), 1000);
  EXPECT_EQ(0, std::memcmp(*h, "abcdefghij", 10));
  HeapLockHandle(h);
  EXPECT_TRUE(HeapIsLocked(h));
  EXPECT_EQ(GetHandleFlags(h) & kHandleLocked, kHandleLocked);
  // Setting flags replaces the whole set, so the lock made above is gone afterwards.
  HeapSetHandleFlags(h, kHandleResource);
  EXPECT_EQ(HeapGetHandleFlags(h), GetHandleFlags(h));
  EXPECT_FALSE(HeapIsLocked(h));
  // With the budget equal to what is in use, a layer handle cannot grow, and the layer's error has
  // to arrive in EngineError too.
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(HeapSetHandleSize(h, 100000), qzerr::kMemFull);
  EXPECT_EQ(EngineError, qzerr::kMemFull);
  SetMemoryBudget(-1);
  HeapDisposeHandle(h);
  EXPECT_EQ(LastMemoryError(), 0);
}

TEST_F(PrivateHeapTest, NewHandlesRoundTheirSpaceAndKeepTheirTag) {
  Handle a = HeapNewHandle(13, 7);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(EngineError, 0);
  EXPECT_EQ(HeapGetHandleSize(a), 13);
  // 13 bytes round up to 16, while the handle still reports 13.
  EXPECT_EQ(HeapBlockFootprint(a), kHeader + 16);
  EXPECT_EQ(HeapBlockHeaderOf(*a)->tag, 7);
  EXPECT_EQ(HeapBlockHeaderOf(*a)->owner, a);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(*a) % 8, 0u);
  Handle empty = HeapNewHandle(0, 2);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(HeapGetHandleSize(empty), 0);
  int32_t before = HeapFreeBytes();
  Handle b = HeapNewHandle(100, 7);
  EXPECT_EQ(HeapFreeBytes(), before - HeapBlockFootprint(b));
  CheckHeap();

  EXPECT_EQ(HeapNewHandleOpt(-1, 3), nullptr);
  EXPECT_EQ(EngineError, qzerr::kMemFull);
}

TEST_F(PrivateHeapTest, FreeingMergesWithBothNeighbours) {
  const int32_t initialFree = HeapFreeBytes();
  Handle a = HeapNewHandle(40, 3), b = HeapNewHandle(40, 3), c = HeapNewHandle(40, 3);
  // The middle block goes last, so that its release finds a free block on both sides and has to
  // join all three.
  HeapDisposeHandle(a);
  HeapDisposeHandle(c);
  CheckHeap();
  HeapDisposeHandle(b);  // merges with the free blocks on both sides
  CheckHeap();
  EXPECT_EQ(Blocks().size(), 1u);
  EXPECT_EQ(HeapFreeBytes(), initialFree);
  // The freed master pointers are taken again before any master-pointer block.
  for (int i = 0; i < 8; ++i) HeapNewHandle(8, 3);
  HeapTagStatistics stats[kHeapStatisticsTags];
  HeapStatistics(stats);
  EXPECT_EQ(stats[kHeapMasterPointerTag].blocks, 0);
}

TEST_F(PrivateHeapTest, ResizingWithinTheSpaceNeverMoves) {
  Handle h = HeapNewHandle(100, 4);  // space 104
  // Stands right behind h, so that growth cannot come from free space there and has to use the
  // slack alone.
  Handle after = HeapNewHandle(16, 4);
  Fill(h, 1);
  Ptr data = *h;
  for (int32_t size : {101, 104, 60, 3, 0, 90}) {
    EXPECT_EQ(HeapSetHandleSize(h, size), 0) << size;
    EXPECT_EQ(*h, data) << size;
    EXPECT_EQ(HeapGetHandleSize(h), size);
    CheckHeap();
  }
  // The sizes went through 3 and 0 on the way to 90, so only the first 3 bytes were kept
  // throughout; shrinking leaves them in place.
  EXPECT_TRUE(Holds(h, 1, 3));
  // A negative size counts as 0.
  EXPECT_EQ(HeapSetHandleSize(h, -5), 0);
  EXPECT_EQ(HeapGetHandleSize(h), 0);
  EXPECT_EQ(*h, data);
  HeapDisposeHandle(after);
}

TEST_F(PrivateHeapTest, GrowingTakesAFreeFollowerInPlaceOrMoves) {
  Handle h = HeapNewHandle(64, 4);
  Handle gap = HeapNewHandle(200, 4);
  // Keeps the gap apart from the free tail, so that freeing it leaves a follower of limited size:
  // enough for 150 more bytes but not for 2000.
  Handle wall = HeapNewHandle(16, 4);
  Fill(h, 9);
  Ptr data = *h;
  HeapDisposeHandle(gap);
  EXPECT_EQ(HeapSetHandleSize(h, 64 + 150), 0);
  EXPECT_EQ(*h, data);
  EXPECT_TRUE(Holds(h, 9, 64));
  CheckHeap();

  // Beyond the follower: the block moves with its data, tag and flags.
  HeapSetHandleFlags(h, kHandleResource);
  EXPECT_EQ(HeapSetHandleSize(h, 2000), 0);
  EXPECT_NE(*h, data);
  EXPECT_TRUE(Holds(h, 9, 64));
  EXPECT_EQ(HeapBlockHeaderOf(*h)->tag, 4);
  EXPECT_EQ(HeapGetHandleFlags(h), kHandleResource);
  CheckHeap();
  HeapDisposeHandle(wall);
}

TEST_F(PrivateHeapTest, LockedResizeFailsWithLockedBlock) {
  Handle h = HeapNewHandle(64, 4);
  // Blocks growth in place, so the resize needs a move, and the lock forbids it. The error is then
  // the lock's and not that of a full heap.
  HeapNewHandle(16, 4);
  Fill(h, 3);
  HeapLockHandle(h);
  EXPECT_TRUE(HeapIsLocked(h));
  EXPECT_EQ(HeapGetHandleFlags(h), kHandleLocked);
  EXPECT_EQ(HeapSetHandleSize(h, 4000), qzerr::kMemLocked);
  EXPECT_EQ(EngineError, qzerr::kMemLocked);
  EXPECT_EQ(HeapGetHandleSize(h), 64);
  EXPECT_TRUE(Holds(h, 3, 64));
  HeapUnlockHandle(h);
  EXPECT_EQ(HeapSetHandleSize(h, 4000), 0);
  EXPECT_EQ(EngineError, 0);
}

TEST_F(PrivateHeapTest, ResizeWithoutRoomChangesNothing) {
  Handle h = HeapNewHandle(64, 4);
  HeapNewHandle(16, 4);
  Fill(h, 5);
  Ptr data = *h;
  int32_t freeBefore = HeapFreeBytes();
  // The first size exceeds the whole area. The second is 64 bytes less than the single block of an
  // empty heap, but the small block behind h takes part of that space.
  for (int32_t size : {kAreaSize, kAreaSize - kHeapAreaOverhead - 64}) {
    EXPECT_EQ(HeapSetHandleSize(h, size), qzerr::kMemFull);
    EXPECT_EQ(EngineError, qzerr::kMemFull);
    EXPECT_EQ(*h, data);
    EXPECT_EQ(HeapGetHandleSize(h), 64);
    EXPECT_EQ(HeapFreeBytes(), freeBefore);
    EXPECT_TRUE(Holds(h, 5, 64));
  }
}

// Fills the heap, locks a block in the middle, frees every other block and
// asks for more than any hole: compaction must make one room for it.
TEST_F(PrivateHeapTest, CompactionPacksAroundLockedBlocks) {
  std::vector<Handle> hs = FillHeap(200);
  ASSERT_GT(hs.size(), 100u);
  for (size_t i = 0; i < hs.size(); ++i) Fill(hs[i], uint8_t(i));
  size_t lockedIndex = hs.size() / 2;
  Handle locked = hs[lockedIndex];
  HeapLockHandle(locked);
  Ptr lockedData = *locked;
  std::vector<size_t> kept;
  for (size_t i = 0; i < hs.size(); ++i) {
    // Odd blocks go and even ones stay. The locked block stays even if its index is odd, so one of
    // the holes may be missing.
    if (i % 2 == 1 && i != lockedIndex) {
      HeapDisposeHandle(hs[i]);
    } else {
      kept.push_back(i);
    }
  }
  CheckHeap();

  // A hole offers about 200 bytes plus a header, so 4000 bytes need some twenty holes brought
  // together, on one side of the locked block.
  Handle big = HeapNewHandleOpt(4000, 6);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(HeapBlockHeaderOf(*big)->tag, 6);
  EXPECT_EQ(*locked, lockedData);
  for (size_t i : kept) EXPECT_TRUE(Holds(hs[i], uint8_t(i), 200)) << i;
  CheckHeap();

  // After compaction each stretch between barriers is one free block: here
  // the locked block splits the heap in two, so at most two free blocks.
  HeapDisposeHandle(big);
  // This request cannot succeed; it is made for the compaction that the heap tries before giving
  // up, which leaves the free space packed for the count below.
  Handle none = HeapNewHandleOpt(kAreaSize / 2, 6);
  EXPECT_EQ(none, nullptr);
  int freeBlocks = 0;
  for (const Block& b : Blocks()) freeBlocks += IsFree(b.header);
  EXPECT_LE(freeBlocks, 2);
  EXPECT_EQ(*locked, lockedData);
}

// The hook is a plain function without a context argument, so what it records is static and has to
// be reset before a test uses it.
struct CacheProbe {
  static inline std::vector<Handle> cached;
  static inline std::vector<int32_t> asked;
  static inline std::vector<bool> compacting;
  static inline std::vector<Handle> resizing;
  static bool Release(int32_t bytes) {
    // Records the call before looking at the cache, so refused requests are logged as well. A
    // successful call frees one handle, the last in the list, however many bytes were asked for.
    asked.push_back(bytes);
    compacting.push_back(HeapCompacting());
    resizing.push_back(HeapResizingHandle());
    if (cached.empty()) return false;
    HeapDisposeHandle(cached.back());
    cached.pop_back();
    return true;
  }
  static void Reset() {
    cached.clear();
    asked.clear();
    compacting.clear();
    resizing.clear();
  }
};

TEST_F(PrivateHeapTest, AFullHeapAsksTheCacheBeforeAndAfterCompacting) {
  CacheProbe::Reset();
  HeapInstallCacheRelease(CacheProbe::Release);
  HeapSetMinimumRelease(1000);
  std::vector<Handle> hs = FillHeap(2000);
  // The cache gives back the highest blocks first, next to the free tail.
  CacheProbe::cached.assign(hs.end() - 3, hs.end());
  const int32_t freeBefore = HeapFreeBytes();
  // Makes sure that one released block is not enough, so the heap has to compact and ask a second
  // time. The header is left out on both sides, as the freed block returns one and the request
  // needs one.
  ASSERT_LT(freeBefore + 2000, 3000);

  Handle h = HeapNewHandleOpt(3000, 8);
  ASSERT_NE(h, nullptr);
  // Before compacting: the shortfall below max(n + header, minimum release);
  // after it: the whole amount, with the compaction mark set.
  ASSERT_EQ(CacheProbe::asked.size(), 2u);
  EXPECT_EQ(CacheProbe::asked[0], 3000 + kHeader - freeBefore);
  EXPECT_FALSE(CacheProbe::compacting[0]);
  EXPECT_EQ(CacheProbe::asked[1], 3000 + kHeader);
  EXPECT_TRUE(CacheProbe::compacting[1]);
  EXPECT_FALSE(HeapCompacting());
  CheckHeap();

  // Nothing left to give: the allocation fails.
  CacheProbe::Reset();
  // The minimum release now exceeds 20000 plus a header, so it sets the amount asked for after
  // compaction.
  HeapSetMinimumRelease(30000);
  EXPECT_EQ(HeapNewHandleOpt(20000, 8), nullptr);
  EXPECT_EQ(EngineError, qzerr::kMemFull);
  ASSERT_EQ(CacheProbe::asked.size(), 2u);
  EXPECT_EQ(CacheProbe::asked[1], 30000);
}

TEST_F(PrivateHeapTest, TheCacheSeesTheHandleBeingResized) {
  CacheProbe::Reset();
  HeapInstallCacheRelease(CacheProbe::Release);
  std::vector<Handle> hs = FillHeap(2000);
  Handle h = hs.back();
  Fill(h, 4);
  EXPECT_EQ(HeapSetHandleSize(h, 30000), qzerr::kMemFull);
  ASSERT_FALSE(CacheProbe::resizing.empty());
  // A cache must not free the very handle whose resize needs the memory, and this is how it can
  // tell. The mark is null again once the resize is over, even a failed one.
  EXPECT_EQ(CacheProbe::resizing[0], h);
  EXPECT_EQ(HeapResizingHandle(), nullptr);
  EXPECT_TRUE(Holds(h, 4, 2000));
}

TEST_F(PrivateHeapTest, ReplaceMovesTheSecondBlockIntoTheFreedSpace) {
  Handle low = HeapNewHandle(300, 9);
  // Separates the two blocks, so that the freed 300 bytes are a hole of their own that takes the
  // 280 bytes of the second block.
  Handle wall = HeapNewHandle(16, 9);
  Handle high = HeapNewHandle(280, 11);
  Fill(high, 7);
  Ptr oldHigh = *high;
  Ptr lowData = *low;
  HeapReplaceHandle(low, high);
  EXPECT_EQ(*high, lowData);
  EXPECT_NE(*high, oldHigh);
  EXPECT_TRUE(Holds(high, 7, 280));
  EXPECT_EQ(HeapBlockHeaderOf(*high)->tag, 11);
  EXPECT_EQ(HeapGetHandleSize(high), 280);
  CheckHeap();
  HeapDisposeHandle(wall);
}

TEST_F(PrivateHeapTest, ReplaceLeavesTheSecondBlockWhenItDoesNotFitOrIsLocked) {
  Handle small = HeapNewHandle(40, 9);
  HeapNewHandle(16, 9);
  Handle moved = HeapNewHandle(400, 9);
  HeapNewHandle(16, 9);
  Handle roomy = HeapNewHandle(800, 9);
  HeapNewHandle(16, 9);
  Ptr data = *moved;
  // The hole of 40 bytes is too small for 400. The 16-byte blocks in between keep it from growing
  // by a merge.
  HeapReplaceHandle(small, moved);
  EXPECT_EQ(*moved, data);
  HeapLockHandle(moved);
  HeapReplaceHandle(roomy, moved);
  EXPECT_EQ(*moved, data);
  CheckHeap();
  HeapUnlockHandle(moved);
  Handle layer = AllocHandle(8);
  HeapReplaceHandle(layer, moved);  // a layer handle is simply freed
  EXPECT_EQ(*moved, data);
}

TEST_F(PrivateHeapTest, AFullHeapFallsBackToTheLayer) {
  FillHeap(1000);
  uint8_t reserveSwitch = 1;
  HeapInstallReserveSwitch(&reserveSwitch);
  static uint8_t* seen;
  static int seenValue;
  // The callback is passed without captures, so it reaches the switch through static variables.
  // The value -1 would show that it did not run.
  seen = &reserveSwitch;
  seenValue = -1;
  SetGrowZoneProc([](int32_t) -> int32_t {
    seenValue = *seen;
    return 0;
  });

  // This call may go to the layer when the heap is full. The Opt variant below does so only after
  // the fallback is switched on.
  Handle h = HeapNewHandle(5000, 3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(EngineError, 0);
  EXPECT_EQ(HeapBlockFootprint(h), 0);  // a layer handle
  EXPECT_EQ(HeapGetHandleSize(h), 5000);
  HeapDisposeHandle(h);

  EXPECT_EQ(HeapNewHandleOpt(5000, 3), nullptr);
  EXPECT_EQ(EngineError, qzerr::kMemFull);
  HeapSetLayerFallback(true);
  h = HeapNewHandleOpt(5000, 3);
  EXPECT_NE(h, nullptr);
  HeapDisposeHandle(h);

  // Both full: -108, and the layer's shortage ran with the switch off.
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(HeapNewHandle(5000, 3), nullptr);
  EXPECT_EQ(EngineError, qzerr::kMemFull);
  // The switch reads 0 while the layer looks for memory and is back at 1 afterwards, although the
  // allocation failed.
  EXPECT_EQ(seenValue, 0);
  EXPECT_EQ(reserveSwitch, 1);
}

TEST_F(PrivateHeapTest, MasterPointerBlocksGoLowAndNeverMove) {
  std::vector<Handle> hs;
  for (int i = 0; i < 8; ++i) hs.push_back(HeapNewHandle(500, 4));
  // The ninth handle needs a master-pointer block; the run it takes starts at
  // the first block, so the blocks there move out of its way.
  Fill(hs[0], 1);
  Handle ninth = HeapNewHandle(500, 4);
  ASSERT_NE(ninth, nullptr);
  EXPECT_FALSE(Blocks().empty());
  HeapBlockHeader* first = Blocks()[0].header;
  EXPECT_EQ(first->owner, nullptr);
  EXPECT_EQ(first->tag, kHeapMasterPointerTag);
  EXPECT_GE(first->size, kHeapMasterPointersPerBlock * int32_t(sizeof(Ptr)));
  EXPECT_TRUE(Holds(hs[0], 1, 500));
  CheckHeap();

  HeapTagStatistics stats[kHeapStatisticsTags];
  HeapStatistics(stats);
  EXPECT_EQ(stats[kHeapMasterPointerTag].blocks, 1);
  for (Handle h : hs) HeapDisposeHandle(h);
  HeapDisposeHandle(ninth);
  FillHeap(3000);
  // The header address is the same after the heap was emptied and filled again, so the
  // master-pointer block neither moved nor was given back.
  EXPECT_EQ(Blocks()[0].header, first);
}

// Locked walls leave no stretch long enough for a master-pointer block; the
// cache's release of one wall makes one, after a compaction.
TEST_F(PrivateHeapTest, AMasterPointerBlockWaitsForTheCacheWhenNoRunFits) {
  std::vector<Handle> hs;
  for (int i = 0; i < 8; ++i) hs.push_back(HeapNewHandle(7500, 4));
  // Leaves holes of about 7500 bytes between locked blocks, and frees four master pointers that
  // the small handles below use up again.
  for (int i = 0; i < 8; i += 2) HeapDisposeHandle(hs[size_t(i)]);
  for (int i = 1; i < 8; i += 2) HeapLockHandle(hs[size_t(i)]);
  for (int i = 0; i < 4; ++i) HeapNewHandle(8, 4);  // the freed master pointers

  // 16 bytes would fit, but the handle also needs a master pointer, and there is no room for a new
  // block of those.
  EXPECT_EQ(HeapNewHandleOpt(16, 3), nullptr);
  Handle layer = HeapNewHandle(16, 3);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(HeapBlockFootprint(layer), 0);
  HeapDisposeHandle(layer);

  CacheProbe::Reset();
  // Freeing this block joins the holes on its two sides, giving about three times 7500 bytes.
  CacheProbe::cached.push_back(hs[1]);
  HeapInstallCacheRelease(CacheProbe::Release);
  Handle h = HeapNewHandleOpt(16, 3);
  ASSERT_NE(h, nullptr);
  EXPECT_GT(HeapBlockFootprint(h), 0);
  ASSERT_EQ(CacheProbe::asked.size(), 1u);
  EXPECT_EQ(CacheProbe::asked[0], kHeapMasterPointersPerBlock * int32_t(sizeof(Ptr)) + kHeader);
  EXPECT_EQ(Blocks()[0].header->tag, kHeapMasterPointerTag);
}

TEST_F(PrivateHeapTest, StatisticsPerTag) {
  HeapNewHandle(10, 2);
  HeapNewHandle(20, 2);
  HeapNewHandle(30, 23);
  HeapNewHandle(40, 24);  // beyond the table: not counted
  HeapNewHandle(50, -1);
  HeapTagStatistics stats[kHeapStatisticsTags];
  // The pattern shows that the call clears the table itself: tag 5 has no blocks and must read 0.
  std::memset(stats, 0x5A, sizeof stats);
  HeapStatistics(stats);
  EXPECT_EQ(stats[2].blocks, 2);
  EXPECT_EQ(stats[2].logicalBytes, 30);
  // 10 and 20 bytes occupy 16 and 24, plus a header each, while the logical count stays at 30.
  EXPECT_EQ(stats[2].occupiedBytes, 2 * kHeader + 16 + 24);
  EXPECT_EQ(stats[23].blocks, 1);
  EXPECT_EQ(stats[23].occupiedBytes, kHeader + 32);
  // Entry 0 collects the free space, which here is one block.
  EXPECT_EQ(stats[0].blocks, 1);
  EXPECT_EQ(stats[0].occupiedBytes, HeapFreeBytes());
  EXPECT_EQ(stats[5].blocks, 0);
  int64_t occupied = 0;
  for (const HeapTagStatistics& s : stats) occupied += s.occupiedBytes;
  // The whole heap less the two uncounted blocks, whose 40 and 50 bytes occupy 40 and 56.
  EXPECT_EQ(occupied, kAreaSize - kHeapAreaOverhead + kHeader - (kHeader + 40) - (kHeader + 56));
}

TEST_F(PrivateHeapTest, StaleHeapHandlesAreRefused) {
  Handle h = HeapNewHandle(32, 4);
  HeapDisposeHandle(h);
  HeapDisposeHandle(h);  // the master pointer is on the free list now
  EXPECT_EQ(HeapGetHandleSize(h), 0);
  EXPECT_EQ(HeapSetHandleSize(h, 10), qzerr::kNilHandle);
  HeapLockHandle(h);
  CheckHeap();
}

}  // namespace
