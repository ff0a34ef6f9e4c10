/* The private heap.

Area layout (the area start is rounded up to 8 bytes, its size down to 8):
  AreaHead: 8 master pointers, the head of the free master-pointer list, the
            rover, the master pointers per block (1024) and the zone record;
  blocks back to back, each a HeapBlockHeader followed by size + slack bytes;
  the end marker: a header with size -1, at the very end of the area.

Invariants kept between calls:
- A block's space (size + slack; a free block keeps all of it in size, slack
  0) is a multiple of 8, so every header and every block's data is 8-aligned.
- A used relocatable block has flags kHeapBlockInUse (plus its handle bits),
  its owner is a master pointer inside the area, and *owner is its data.
  A master-pointer block is in use with a null owner and tag 1.
- Free master pointers are chained through their own contents.
- No two free blocks are neighbours: freeing merges both ways.
- previous always names the physically preceding header.
- freeBytes is the sum of the footprints (header + size) of the free blocks.
- The rover is null (search from the last block) or some live header.

What moves: relocatable, unlocked blocks, and only inside an allocation (the
compaction and the compacting allocation of master-pointer blocks), a resize
that outgrows the block and its free neighbour, and HeapReplaceHandle.
Locked blocks, master-pointer blocks and master pointers never move, so a
handle stays valid for its whole life. Code that finds a block, then
allocates, finds it again through its master pointer afterwards.
*/
#include "foundation/memory/private_heap.h"

#include <cstring>

#include "foundation/memory/engine_error.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kHeader = int32_t(sizeof(HeapBlockHeader));
constexpr int32_t kInitialMasterPointers = 8;
constexpr int32_t kMasterPointerBlockBytes = kHeapMasterPointersPerBlock * int32_t(sizeof(Ptr));
constexpr int32_t kMaxGaps = 32;
constexpr int32_t kEndMarkerSize = -1;

struct AreaHead {
  Ptr masterPointers[kInitialMasterPointers];
  Ptr* freeMasterPointers;
  HeapBlockHeader* rover;
  int32_t masterPointersPerBlock;
  int32_t reserved;  // keeps the zone record 8-aligned
  HeapZone zone;
};

static_assert(sizeof(HeapBlockHeader) % 8 == 0 && sizeof(AreaHead) % 8 == 0);

AreaHead* gHead = nullptr;
Handle gResizing = nullptr;
bool gCompacting = false;
HeapCacheReleaseProc gCacheRelease = nullptr;
int32_t gMinimumRelease = 0;
bool gLayerFallback = false;
uint8_t* gReserveSwitch = nullptr;

HeapZone& Zone() { return gHead->zone; }

int64_t RoundUp8(int64_t n) { return (n + 7) & ~int64_t(7); }
char* Bytes(HeapBlockHeader* b) { return reinterpret_cast<char*>(b); }
Ptr DataOf(HeapBlockHeader* b) { return reinterpret_cast<Ptr>(b + 1); }
int32_t Space(const HeapBlockHeader* b) { return b->size + b->slack; }
int32_t Footprint(const HeapBlockHeader* b) { return kHeader + Space(b); }
HeapBlockHeader* Next(HeapBlockHeader* b) {
  return reinterpret_cast<HeapBlockHeader*>(Bytes(b) + Footprint(b));
}
bool IsEnd(const HeapBlockHeader* b) { return b->size == kEndMarkerSize; }
bool IsFree(const HeapBlockHeader* b) { return !IsEnd(b) && b->flags == 0; }
bool IsMovable(const HeapBlockHeader* b) {
  return !IsEnd(b) && (b->flags & kHeapBlockInUse) && b->owner && !(b->flags & kHeapBlockLocked);
}
HeapBlockHeader* BlockOf(Handle h) { return HeapBlockHeaderOf(*h); }

void WriteHeader(HeapBlockHeader* b, HeapBlockHeader* previous, int32_t size, uint8_t flags) {
  *b = HeapBlockHeader{nullptr, previous, size, 0, flags, 0};
}
void LinkNext(HeapBlockHeader* b) { Next(b)->previous = b; }

// A handle whose master pointer lies in the area and whose block names it
// back. A stale heap handle (freed master pointer) fails the second test.
bool InArea(Handle h) {
  return gHead && h && reinterpret_cast<char*>(h) >= reinterpret_cast<char*>(gHead) &&
         reinterpret_cast<char*>(h) < Bytes(Zone().endMarker);
}
bool LiveBlock(Handle h) {
  char* data = *h;
  if (data < Bytes(Zone().firstBlock) + kHeader || data > Bytes(Zone().endMarker)) return false;
  if (reinterpret_cast<uintptr_t>(data) % 8 != 0) return false;
  HeapBlockHeader* b = HeapBlockHeaderOf(data);
  return b->owner == h && (b->flags & kHeapBlockInUse);
}

// ---- Blocks ----------------------------------------------------------------

// Merges the free block after b into b (b free, or about to be resized).
void AbsorbNext(HeapBlockHeader* b) {
  HeapBlockHeader* n = Next(b);
  if (gHead->rover == n) gHead->rover = b;
  b->size += kHeader + n->size;
  LinkNext(b);
}

// Uses free block b for a request of r bytes rounded to n: the remainder
// becomes a free block when it can hold a header, else the block's slack.
// The remainder merges with a free follower (one exists only while a run
// is being claimed).
void TakeBlock(HeapBlockHeader* b, int32_t r, int32_t n) {
  int32_t space = b->size;
  HeapBlockHeader* rest = nullptr;
  if (space < n + kHeader) {
    n = space;
  } else {
    rest = reinterpret_cast<HeapBlockHeader*>(DataOf(b) + n);
    WriteHeader(rest, b, space - n - kHeader, 0);
    LinkNext(rest);
    if (IsFree(Next(rest))) AbsorbNext(rest);
  }
  *b = HeapBlockHeader{nullptr, b->previous, r, uint8_t(n - r), kHeapBlockInUse, 0};
  gHead->rover = rest ? rest : Next(b);
  Zone().freeBytes -= kHeader + n;
}

// Frees b, merges it with free neighbours and answers the merged block.
HeapBlockHeader* ReleaseBlock(HeapBlockHeader* b) {
  Zone().freeBytes += Footprint(b);
  *b = HeapBlockHeader{nullptr, b->previous, Space(b), 0, 0, 0};
  if (IsFree(Next(b))) AbsorbNext(b);
  if (b->previous && IsFree(b->previous)) {
    HeapBlockHeader* p = b->previous;
    AbsorbNext(p);
    b = p;
  }
  HeapBlockHeader* rover = gHead->rover;
  if (!rover || Space(rover) < b->size) gHead->rover = b;
  return b;
}

// Sets a used block's size within a space of at least n bytes; a remainder
// that can hold a header goes back as a free block.
void FitInPlace(HeapBlockHeader* b, int32_t size, int32_t n, int32_t space) {
  int32_t rest = space - n;
  b->size = size;
  if (rest < kHeader) {
    b->slack = uint8_t(space - size);
    return;
  }
  b->slack = uint8_t(n - size);
  HeapBlockHeader* f = Next(b);
  WriteHeader(f, b, rest - kHeader, 0);
  LinkNext(f);
  Zone().freeBytes += rest;
  if (IsFree(Next(f))) AbsorbNext(f);
}

// Gives the used block `to` the data, handle bits, tag and master pointer of
// `from`, then frees `from`.
void MoveBlock(HeapBlockHeader* from, HeapBlockHeader* to) {
  int32_t bytes = from->size < to->size ? from->size : to->size;
  std::memcpy(DataOf(to), DataOf(from), size_t(bytes));
  to->owner = from->owner;
  to->flags = from->flags;
  to->tag = from->tag;
  *to->owner = DataOf(to);
  ReleaseBlock(from);
}

// ---- Searching and compaction ------------------------------------------------

// First free block of at least n bytes from the rover on, wrapping once;
// blocks starting in [skipFrom, skipTo) are passed over.
HeapBlockHeader* Search(int64_t n, HeapBlockHeader* skipFrom = nullptr, HeapBlockHeader* skipTo = nullptr) {
  if (n > Zone().usableSize) return nullptr;
  HeapBlockHeader* start = gHead->rover ? gHead->rover : Zone().endMarker->previous;
  HeapBlockHeader* b = start;
  do {
    if (IsFree(b) && b->size >= n && !(b >= skipFrom && b < skipTo)) return b;
    b = IsEnd(b) ? Zone().firstBlock : Next(b);
  } while (b != start);
  return nullptr;
}

bool AskCache(int64_t bytes) {
  if (!gCacheRelease || bytes <= 0) return false;
  return gCacheRelease(int32_t(bytes > INT32_MAX ? INT32_MAX : bytes));
}

int64_t ReleaseRequest(int64_t n) { return n + kHeader > gMinimumRelease ? n + kHeader : gMinimumRelease; }

void WriteFreeRegion(HeapBlockHeader* start, int32_t length) { WriteHeader(start, nullptr, length - kHeader, 0); }

struct Gap {
  HeapBlockHeader* start;
  int32_t length;
};

// Moves block b (footprint unchanged in meaning) into the first remembered
// gap that holds it; false when none does.
bool MoveIntoGap(HeapBlockHeader* b, Gap* gaps, int32_t* gapCount) {
  int32_t need = kHeader + int32_t(RoundUp8(b->size));
  for (int32_t i = 0; i < *gapCount; ++i) {
    Gap& g = gaps[i];
    if (g.length < need) continue;
    HeapBlockHeader* to = g.start;
    std::memcpy(to, b, size_t(kHeader + b->size));
    to->slack = uint8_t(need - kHeader - b->size);
    Zone().freeBytes += b->slack - to->slack;  // the cut slack is free again
    g.start = reinterpret_cast<HeapBlockHeader*>(Bytes(to) + need);
    g.length -= need;
    if (g.length < kHeader) {
      to->slack = uint8_t(to->slack + g.length);
      Zone().freeBytes -= g.length;
      for (int32_t j = i + 1; j < *gapCount; ++j) gaps[j - 1] = gaps[j];
      --*gapCount;
    }
    *to->owner = DataOf(to);
    return true;
  }
  return false;
}

void RelinkAll() {
  HeapBlockHeader* previous = nullptr;
  for (HeapBlockHeader* b = Zone().firstBlock;; b = Next(b)) {
    b->previous = previous;
    if (IsEnd(b)) break;
    previous = b;
  }
}

// Slides movable blocks towards the start. Free space between two barriers
// (locked blocks, master-pointer blocks, the end) ends as one free block.
void Compact() {
  Gap gaps[kMaxGaps];
  int32_t gapCount = 0;
  HeapBlockHeader* runStart = nullptr;
  int32_t runLength = 0;
  for (HeapBlockHeader* b = Zone().firstBlock;;) {
    if (IsEnd(b) || !(IsFree(b) || IsMovable(b))) {
      if (runStart) {
        WriteFreeRegion(runStart, runLength);
        if (gapCount < kMaxGaps) gaps[gapCount++] = Gap{runStart, runLength};
        runStart = nullptr;
      }
      if (IsEnd(b)) break;
      b = Next(b);
      continue;
    }
    HeapBlockHeader* next = Next(b);
    int32_t footprint = Footprint(b);
    if (IsFree(b) || MoveIntoGap(b, gaps, &gapCount)) {
      if (!runStart) {
        runStart = b;
        runLength = 0;
      }
      runLength += footprint;
    } else if (runStart) {
      std::memmove(runStart, b, size_t(kHeader + b->size));
      *runStart->owner = DataOf(runStart);
      runStart = Next(runStart);
    }
    b = next;
  }
  for (int32_t i = 0; i < gapCount; ++i) WriteFreeRegion(gaps[i].start, gaps[i].length);
  RelinkAll();
  gHead->rover = nullptr;
}

// A free block of n bytes, asking the cache and compacting when the search
// fails; null when there is no room even then.
HeapBlockHeader* FindRoom(int64_t n) {
  HeapBlockHeader* b = Search(n);
  if (b || gCompacting || n > Zone().usableSize) return b;
  int64_t want = ReleaseRequest(n);
  if (Zone().freeBytes < want) AskCache(want - Zone().freeBytes);
  gCompacting = true;
  Compact();
  b = Search(n);
  if (!b && AskCache(want)) b = Search(n);
  gCompacting = false;
  return b;
}

// ---- Master pointers -------------------------------------------------------

// Cuts the free block b at address `at` when both parts can hold a header;
// the part behind becomes a free block of its own.
void SplitFreeAt(HeapBlockHeader* b, char* at) {
  char* end = Bytes(Next(b));
  if (at < Bytes(b) + kHeader || end - at < kHeader) return;
  HeapBlockHeader* rest = reinterpret_cast<HeapBlockHeader*>(at);
  WriteHeader(rest, b, int32_t(end - at) - kHeader, 0);
  b->size = int32_t(at - Bytes(b)) - kHeader;
  LinkNext(rest);
}

// Claims the first run of free and movable blocks (from the start of the
// heap) whose space reaches n, moving its movable blocks elsewhere, so that
// blocks that never move gather low in the heap.
HeapBlockHeader* ClaimRun(int32_t n) {
  HeapBlockHeader* runStart = nullptr;
  HeapBlockHeader* last = nullptr;
  int64_t total = 0;
  for (HeapBlockHeader* b = Zone().firstBlock; !IsEnd(b); b = Next(b)) {
    if (!(IsFree(b) || IsMovable(b))) {
      runStart = nullptr;
      continue;
    }
    if (!runStart) {
      runStart = b;
      total = 0;
    }
    total += Footprint(b);
    if (total - kHeader >= n) {
      last = b;
      break;
    }
  }
  if (!last) return nullptr;
  // A free block that ends the run gives only what the run lacks; the rest
  // of it stays free, to receive the blocks that move out.
  if (IsFree(last)) {
    char* needEnd = Bytes(runStart) + kHeader + n;
    SplitFreeAt(last, needEnd > Bytes(last) + kHeader ? needEnd : Bytes(last) + kHeader);
  }
  HeapBlockHeader* runEnd = Next(last);
  bool wasCompacting = gCompacting;
  gCompacting = true;
  for (HeapBlockHeader* b = runStart; b < runEnd;) {
    if (!IsMovable(b)) {
      b = Next(b);
      continue;
    }
    int32_t space = int32_t(RoundUp8(b->size));
    HeapBlockHeader* to = Search(space, runStart, runEnd);
    if (!to) {
      // Undo the split so that no two free blocks stay neighbours.
      if (IsFree(runEnd) && IsFree(runEnd->previous)) AbsorbNext(runEnd->previous);
      gCompacting = wasCompacting;
      return nullptr;
    }
    TakeBlock(to, b->size, space);
    MoveBlock(b, to);
    b = runStart;  // freeing merged blocks around it: walk the run again
  }
  gCompacting = wasCompacting;
  TakeBlock(runStart, n, n);
  return runStart;
}

// The compacting allocation, for blocks that never move.
HeapBlockHeader* ClaimFixed(int32_t n) {
  if (gCompacting) {
    HeapBlockHeader* b = Search(n);
    if (b) TakeBlock(b, n, n);
    return b;
  }
  if (HeapBlockHeader* b = ClaimRun(n)) return b;
  AskCache(ReleaseRequest(n));
  gCompacting = true;
  Compact();
  gCompacting = false;
  return ClaimRun(n);
}

Ptr* TakeMasterPointer() {
  if (!gHead->freeMasterPointers) {
    HeapBlockHeader* b = ClaimFixed(kMasterPointerBlockBytes);
    if (!b) return nullptr;
    b->tag = kHeapMasterPointerTag;
    Ptr* mps = reinterpret_cast<Ptr*>(DataOf(b));
    for (int32_t i = 0; i < gHead->masterPointersPerBlock; ++i) {
      mps[i] = i + 1 < gHead->masterPointersPerBlock ? reinterpret_cast<Ptr>(&mps[i + 1]) : nullptr;
    }
    gHead->freeMasterPointers = mps;
  }
  Ptr* mp = gHead->freeMasterPointers;
  gHead->freeMasterPointers = reinterpret_cast<Ptr*>(*mp);
  *mp = nullptr;
  return mp;
}

void ReturnMasterPointer(Ptr* mp) {
  *mp = reinterpret_cast<Ptr>(gHead->freeMasterPointers);
  gHead->freeMasterPointers = mp;
}

// ---- Handle operations -----------------------------------------------------

Handle NewInHeap(int32_t size, int16_t tag) {
  if (!gHead || size < 0) return nullptr;
  int64_t n = RoundUp8(size);
  if (n > Zone().usableSize) return nullptr;
  // The master pointer first: taking one may move blocks, never a new one.
  Ptr* mp = TakeMasterPointer();
  if (!mp) return nullptr;
  HeapBlockHeader* b = FindRoom(n);
  if (!b) {
    ReturnMasterPointer(mp);
    return nullptr;
  }
  TakeBlock(b, size, int32_t(n));
  b->owner = mp;
  b->tag = tag;
  *mp = DataOf(b);
  return mp;
}

Handle NewInLayer(int32_t size) {
  uint8_t saved = 0;
  if (gReserveSwitch) {
    saved = *gReserveSwitch;
    *gReserveSwitch = 0;
  }
  Handle h = AllocHandle(size);
  if (gReserveSwitch) *gReserveSwitch = saved;
  EngineError = h ? qzerr::kNone : qzerr::kMemFull;
  return h;
}

OSErr ResizeInHeap(Handle h, int32_t newSize) {
  HeapBlockHeader* b = BlockOf(h);
  if (b->flags & kHeapBlockLocked) return qzerr::kMemLocked;
  int32_t size = newSize < 0 ? 0 : newSize;
  int64_t n = RoundUp8(size);
  if (n > Zone().usableSize) return qzerr::kMemFull;
  if (Space(b) >= n) {
    FitInPlace(b, size, int32_t(n), Space(b));
    return qzerr::kNone;
  }
  HeapBlockHeader* next = Next(b);
  if (IsFree(next) && Space(b) + kHeader + next->size >= n) {
    Zone().freeBytes -= Footprint(next);
    int32_t space = Space(b) + Footprint(next);
    if (gHead->rover == next) gHead->rover = b;
    b->size = space;
    b->slack = 0;
    LinkNext(b);
    FitInPlace(b, size, int32_t(n), space);
    return qzerr::kNone;
  }
  HeapBlockHeader* to = FindRoom(n);
  if (!to) return qzerr::kMemFull;
  TakeBlock(to, size, int32_t(n));
  MoveBlock(BlockOf(h), to);  // found again: compaction may have moved it
  return qzerr::kNone;
}

bool OwnHandle(Handle h) { return InArea(h) && LiveBlock(h); }

// Frees the block and the master pointer of a heap handle and answers the
// merged free block; any other handle goes to the layer (answer null).
HeapBlockHeader* Dispose(Handle h) {
  if (!InArea(h)) {
    FreeHandle(h);
    return nullptr;
  }
  if (!LiveBlock(h)) return nullptr;
  HeapBlockHeader* b = BlockOf(h);
  ReturnMasterPointer(h);
  return ReleaseBlock(b);
}

}  // namespace

const int32_t kHeapAreaOverhead = int32_t(sizeof(AreaHead)) + 2 * kHeader;
Ptr PrivateHeap = nullptr;

bool HeapInit(int32_t areaSize) {
  gHead = nullptr;
  gResizing = nullptr;
  gCompacting = false;
  if (!PrivateHeap) return false;
  uintptr_t address = reinterpret_cast<uintptr_t>(PrivateHeap);
  int64_t lost = int64_t((8 - address % 8) % 8);
  int64_t size = (int64_t(areaSize) - lost) & ~int64_t(7);
  if (size < kHeapAreaOverhead) return false;

  AreaHead* head = reinterpret_cast<AreaHead*>(PrivateHeap + lost);
  std::memset(static_cast<void*>(head), 0, sizeof(AreaHead));
  for (int32_t i = 0; i < kInitialMasterPointers; ++i) {
    head->masterPointers[i] = i + 1 < kInitialMasterPointers ? reinterpret_cast<Ptr>(&head->masterPointers[i + 1]) : nullptr;
  }
  head->freeMasterPointers = head->masterPointers;
  head->masterPointersPerBlock = kHeapMasterPointersPerBlock;

  char* base = reinterpret_cast<char*>(head);
  HeapBlockHeader* first = reinterpret_cast<HeapBlockHeader*>(base + sizeof(AreaHead));
  HeapBlockHeader* end = reinterpret_cast<HeapBlockHeader*>(base + size - kHeader);
  int32_t usable = int32_t(size - kHeapAreaOverhead);
  WriteHeader(first, nullptr, usable, 0);
  WriteHeader(end, first, kEndMarkerSize, kHeapBlockInUse);
  head->zone = HeapZone{usable, kHeader + usable, first, nullptr, end};
  head->rover = first;
  gHead = head;
  return true;
}

Handle HeapNewHandle(int32_t size, int16_t tag) {
  if (Handle h = NewInHeap(size, tag)) {
    EngineError = qzerr::kNone;
    return h;
  }
  return NewInLayer(size);
}

Handle HeapNewHandleOpt(int32_t size, int16_t tag) {
  if (Handle h = NewInHeap(size, tag)) {
    EngineError = qzerr::kNone;
    return h;
  }
  if (gLayerFallback) return NewInLayer(size);
  EngineError = qzerr::kMemFull;
  return nullptr;
}

void HeapDisposeHandle(Handle h) { Dispose(h); }

int32_t HeapGetHandleSize(Handle h) {
  if (!InArea(h)) return HandleByteSize(h);
  return LiveBlock(h) ? BlockOf(h)->size : 0;
}

int32_t HeapBlockFootprint(Handle h) { return OwnHandle(h) ? Footprint(BlockOf(h)) : 0; }

OSErr HeapSetHandleSize(Handle h, int32_t newSize) {
  if (!InArea(h)) {
    ResizeHandle(h, newSize);
    EngineError = LastMemoryError();
    return EngineError;
  }
  if (!LiveBlock(h)) {
    EngineError = qzerr::kNilHandle;
    return EngineError;
  }
  // The cache, asked for room meanwhile, may resize a handle of its own.
  Handle outer = gResizing;
  gResizing = h;
  OSErr err = ResizeInHeap(h, newSize);
  gResizing = outer;
  EngineError = err;
  return err;
}

void HeapLockHandle(Handle h) {
  if (!InArea(h)) {
    LockHandle(h);
  } else if (LiveBlock(h)) {
    BlockOf(h)->flags |= kHeapBlockLocked;
  }
}

void HeapUnlockHandle(Handle h) {
  if (!InArea(h)) {
    UnlockHandle(h);
  } else if (LiveBlock(h)) {
    BlockOf(h)->flags &= uint8_t(~kHeapBlockLocked);
  }
}

bool HeapIsLocked(Handle h) { return (HeapGetHandleFlags(h) & kHandleLocked) != 0; }

uint8_t HeapGetHandleFlags(Handle h) {
  if (!InArea(h)) return GetHandleFlags(h);
  if (!LiveBlock(h)) return 0;
  uint8_t flags = BlockOf(h)->flags;
  return uint8_t(((flags & kHeapBlockLocked) ? kHandleLocked : 0) | ((flags & kHeapBlockPurgeable) ? kHandlePurgeable : 0) |
                 ((flags & kHeapBlockResource) ? kHandleResource : 0));
}

void HeapSetHandleFlags(Handle h, uint8_t state) {
  if (!InArea(h)) {
    SetHandleFlags(h, state);
    return;
  }
  if (!LiveBlock(h)) return;
  HeapBlockHeader* b = BlockOf(h);
  uint8_t flags = b->flags & uint8_t(~(kHeapBlockLocked | kHeapBlockPurgeable | kHeapBlockResource));
  if (state & kHandleLocked) flags |= kHeapBlockLocked;
  if (state & kHandlePurgeable) flags |= kHeapBlockPurgeable;
  if (state & kHandleResource) flags |= kHeapBlockResource;
  b->flags = flags;
}

void HeapReplaceHandle(Handle drop, Handle move) {
  HeapBlockHeader* room = Dispose(drop);
  if (!room || move == drop || !OwnHandle(move)) return;
  HeapBlockHeader* moved = BlockOf(move);
  if (moved->flags & kHeapBlockLocked) return;
  int64_t n = RoundUp8(moved->size);
  if (!IsFree(room) || room->size < n) return;
  TakeBlock(room, moved->size, int32_t(n));
  MoveBlock(moved, room);
}

int32_t HeapFreeBytes() { return gHead ? Zone().freeBytes : 0; }

Ptr HeapRange(HeapZone** zone) {
  *zone = gHead ? &Zone() : nullptr;
  return gHead ? DataOf(Zone().firstBlock) : nullptr;
}

Ptr HeapNextBlock(Ptr block, HeapZone** zone) {
  HeapBlockHeader* next = Next(HeapBlockHeaderOf(block));
  if (!IsEnd(next)) return DataOf(next);
  if (!*zone || !(*zone)->nextZone) return nullptr;
  *zone = (*zone)->nextZone;
  return DataOf((*zone)->firstBlock);
}

void HeapStatistics(HeapTagStatistics table[kHeapStatisticsTags]) {
  std::memset(table, 0, sizeof(HeapTagStatistics) * kHeapStatisticsTags);
  if (!gHead) return;
  for (HeapBlockHeader* b = Zone().firstBlock; !IsEnd(b); b = Next(b)) {
    int32_t tag = IsFree(b) ? 0 : b->tag;
    if (tag < 0 || tag >= kHeapStatisticsTags) continue;
    table[tag].blocks += 1;
    table[tag].logicalBytes += b->size;
    table[tag].occupiedBytes += Footprint(b);
  }
}

void HeapInstallCacheRelease(HeapCacheReleaseProc proc) { gCacheRelease = proc; }
void HeapSetMinimumRelease(int32_t bytes) { gMinimumRelease = bytes; }
void HeapSetLayerFallback(bool allowed) { gLayerFallback = allowed; }
void HeapInstallReserveSwitch(uint8_t* reserveSwitch) { gReserveSwitch = reserveSwitch; }
Handle HeapResizingHandle() { return gResizing; }
bool HeapCompacting() { return gCompacting; }
