#include "framework/root/vmem_pool.h"

#include <cstdlib>

VMemPool* gMemPool = nullptr;

// Segment header. Sizes are bytes; a block's size word is its payload bytes
// when free, minus them when in use, and -1 for a segment's end marker.
struct PoolSegment {
  int32_t areaSize;
  int32_t unused;
  PoolBlock* firstOrRoot;  // first block; in the first segment the tree root
  PoolSegment* next;
  PoolBlock* endMarker;
};

struct PoolBlock {
  PoolBlock* previous;  // physically preceding block of the segment, or null
  int32_t size;
  int32_t requested;
};

// Tree links kept in the first bytes of a free payload. For a block hanging in
// a same-size chain, parent is the block before it in the chain.
struct FreeLinks {
  PoolBlock* smaller;
  PoolBlock* larger;
  PoolBlock* parent;
  PoolBlock* next;
};

namespace {

static_assert(sizeof(PoolSegment) == 32 && sizeof(PoolBlock) == 16);

constexpr int32_t kAlign = 16;
constexpr int32_t kHeader = int32_t(sizeof(PoolBlock));
constexpr int32_t kMinPayload = int32_t(sizeof(FreeLinks));
// A whole segment: header, first block header, area, end marker.
constexpr int32_t kSegmentExtra = int32_t(sizeof(PoolSegment)) + 2 * kHeader;
// 65,535 bytes rounded up to the payload alignment.
constexpr int32_t kMinArea = 65536;
// Remaining payload below which an allocation takes the whole block.
constexpr int32_t kSplitMargin = kHeader + kMinPayload;
// Past this the rounded size and the segment bytes would overflow.
constexpr int32_t kMaxRequest = 0x7FFFFFFF - kSegmentExtra - kAlign;
// Below the byte limit, this much room still lets the pool grow past it.
constexpr int32_t kLimitSlack = 4096;

char* Bytes(const void* p) { return static_cast<char*>(const_cast<void*>(p)); }
char* Payload(PoolBlock* b) { return Bytes(b) + kHeader; }
PoolBlock* BlockOf(const void* payload) {
  return reinterpret_cast<PoolBlock*>(Bytes(payload) - kHeader);
}
FreeLinks* Links(PoolBlock* b) { return reinterpret_cast<FreeLinks*>(Payload(b)); }
int32_t PayloadBytes(const PoolBlock* b) { return b->size < 0 ? -b->size : b->size; }
PoolBlock* NextBlock(PoolBlock* b) {
  return reinterpret_cast<PoolBlock*>(Payload(b) + PayloadBytes(b));
}
bool IsEnd(const PoolBlock* b) { return b->size == -1; }
bool IsFree(const PoolBlock* b) { return b->size >= 0; }
PoolBlock* FirstBlock(PoolSegment* s) {
  return reinterpret_cast<PoolBlock*>(Bytes(s) + sizeof(PoolSegment));
}
char* SegmentEnd(PoolSegment* s) { return Bytes(s) + s->areaSize + kSegmentExtra; }
int32_t Round(int32_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// The system's fixed memory for segments; the pool keeps the size rule above.
PoolSegment* NewSegment(int32_t area) {
  void* p = std::aligned_alloc(kAlign, size_t(area) + kSegmentExtra);
  if (!p) return nullptr;
  auto* s = static_cast<PoolSegment*>(p);
  PoolBlock* first = FirstBlock(s);
  first->previous = nullptr;
  first->size = area;
  first->requested = 0;
  PoolBlock* end = NextBlock(first);
  end->previous = nullptr;
  end->size = -1;
  end->requested = 0;
  s->areaSize = area;
  s->unused = 0;
  s->firstOrRoot = first;
  s->next = nullptr;
  s->endMarker = end;
  return s;
}

// The block after `b` now starts its run at `b`. End markers keep their own
// previous word: it links to the next segment's first block.
void PointBack(PoolBlock* b) {
  PoolBlock* after = NextBlock(b);
  if (!IsEnd(after)) after->previous = b;
}

// Replaces `child` by `with` among the links of `parent`.
void Relink(PoolBlock* parent, PoolBlock* child, PoolBlock* with) {
  FreeLinks* l = Links(parent);
  if (l->smaller == child)
    l->smaller = with;
  else
    l->larger = with;
}

void SetParent(PoolBlock* child, PoolBlock* parent) {
  if (child) Links(child)->parent = parent;
}

}  // namespace

namespace {
constexpr int32_t kLowMemoryTries = 16;
}  // namespace

VMemPool::VMemPool() {
  firstSegment_ = NewSegment(kMinArea);
  if (!firstSegment_) return;
  segmentCount_ = 1;
  totalBytes_ = kMinArea;
  PoolBlock* first = FirstBlock(firstSegment_);
  firstSegment_->firstOrRoot = nullptr;  // the word now holds the tree root
  InsertFree(first);
}

VMemPool::~VMemPool() { ReleaseAll(); }

PoolBlock*& VMemPool::Root() { return firstSegment_->firstOrRoot; }

void* VMemPool::Allocate(int32_t byteCount) {
  if (byteCount < 0 || byteCount > kMaxRequest) return nullptr;
  int32_t want = Round(byteCount < kMinPayload ? kMinPayload : byteCount);
  PoolBlock* b = FindFree(want, true);
  // The low-memory call-back is asked again while it frees something, but
  // not for ever: one that keeps claiming to free without helping would hang
  // the allocation.
  for (int32_t tries = 0; !b; ++tries) {
    if (tries == kLowMemoryTries || !lowMemory_ || lowMemory_(byteCount) == 0) return nullptr;
    b = FindFree(want, true);
  }
  int32_t have = b->size;
  if (have < want + kSplitMargin) {
    b->size = -have;
  } else {
    auto* rest = reinterpret_cast<PoolBlock*>(Payload(b) + want);
    rest->previous = b;
    rest->size = have - want - kHeader;
    rest->requested = 0;
    PointBack(rest);
    InsertFree(rest);
    b->size = -want;
  }
  b->requested = byteCount;
  return Payload(b);
}

void VMemPool::Free(void* payload) {
  if (!payload) return;
  PoolBlock* b = BlockOf(payload);
  // A second free of the same block would corrupt the tree.
  if (IsFree(b)) return;
  b->size = -b->size;
  PoolBlock* next = NextBlock(b);
  if (IsFree(next)) {
    RemoveFree(next);
    b->size += next->size + kHeader;
    PointBack(b);
  }
  PoolBlock* prev = b->previous;
  if (prev && IsFree(prev)) {
    RemoveFree(prev);
    prev->size += b->size + kHeader;
    PointBack(prev);
    b = prev;
  }
  InsertFree(b);
}

int32_t VMemPool::GetBlockSize(const void* payload) const {
  return payload ? BlockOf(payload)->requested : 0;
}

PoolBlock* VMemPool::FindFree(int32_t size, bool growAllowed) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    PoolBlock* node = firstSegment_ ? Root() : nullptr;
    PoolBlock* best = nullptr;
    while (node && node->size != size) {
      if (size > node->size) {
        node = Links(node)->larger;
      } else {
        best = node;
        node = Links(node)->smaller;
      }
    }
    if (node) {
      PoolBlock* chained = Links(node)->next;
      if (!chained) {
        RemoveFree(node);
        return node;
      }
      Links(node)->next = Links(chained)->next;
      SetParent(Links(chained)->next, node);
      return chained;
    }
    if (best) {
      RemoveFree(best);
      return best;
    }
    if (!growAllowed || attempt > 0) return nullptr;
    Grow(size);
  }
  return nullptr;
}

bool VMemPool::Grow(int32_t size) {
  if (!growable_) return false;
  int64_t total = totalBytes_;
  if (byteLimit_ != 0 && size + total > byteLimit_ && byteLimit_ - total < kLimitSlack)
    return false;
  int32_t area = size > kMinArea ? size : kMinArea;
  if (total + area > 0x7FFFFFFF) return false;
  PoolSegment* s = NewSegment(area);
  if (!s) return false;
  ++segmentCount_;
  totalBytes_ += area;
  if (!firstSegment_) {
    firstSegment_ = s;
    s->firstOrRoot = nullptr;
  } else {
    PoolSegment* last = firstSegment_;
    while (last->next) last = last->next;
    last->endMarker->previous = FirstBlock(s);
    last->next = s;
  }
  InsertFree(FirstBlock(s));
  return true;
}

void VMemPool::InsertFree(PoolBlock* b) {
  FreeLinks* l = Links(b);
  l->smaller = l->larger = l->parent = l->next = nullptr;
  PoolBlock*& root = Root();
  if (!root) {
    root = b;
    return;
  }
  PoolBlock* node = root;
  for (;;) {
    FreeLinks* n = Links(node);
    if (b->size == node->size) {
      l->parent = node;
      l->next = n->next;
      SetParent(n->next, b);
      n->next = b;
      return;
    }
    PoolBlock*& side = b->size < node->size ? n->smaller : n->larger;
    if (!side) {
      side = b;
      l->parent = node;
      return;
    }
    node = side;
  }
}

void VMemPool::RemoveFree(PoolBlock* b) {
  FreeLinks* l = Links(b);
  PoolBlock* parent = l->parent;
  if (parent && Links(parent)->next == b) {  // hangs in a same-size chain
    Links(parent)->next = l->next;
    SetParent(l->next, parent);
    return;
  }
  PoolBlock* with;
  if (l->next) {
    with = l->next;  // keeps the rest of the chain behind it
    Links(with)->smaller = l->smaller;
    Links(with)->larger = l->larger;
    SetParent(l->smaller, with);
    SetParent(l->larger, with);
  } else if (!l->smaller) {
    with = l->larger;
  } else if (!l->larger) {
    with = l->smaller;
  } else {
    with = l->smaller;
    if (!Links(with)->larger) {
      Links(with)->larger = l->larger;
      SetParent(l->larger, with);
    } else {
      while (Links(with)->larger) with = Links(with)->larger;
      PoolBlock* up = Links(with)->parent;
      Links(up)->larger = Links(with)->smaller;
      SetParent(Links(with)->smaller, up);
      Links(with)->smaller = l->smaller;
      Links(with)->larger = l->larger;
      SetParent(l->smaller, with);
      SetParent(l->larger, with);
    }
  }
  SetParent(with, parent);
  if (!parent)
    Root() = with;
  else
    Relink(parent, b, with);
}

int32_t VMemPool::Classify(const void* address, const void** start) const {
  const char* a = static_cast<const char*>(address);
  for (PoolSegment* s = firstSegment_; s; s = s->next) {
    if (a < Bytes(s) || a >= SegmentEnd(s)) continue;
    if (a == Bytes(s)) return kPoolSegmentStart;
    if (a < Bytes(FirstBlock(s))) {
      if (start) *start = s;
      return kPoolInSegmentHeader;
    }
    for (PoolBlock* b = FirstBlock(s); !IsEnd(b); b = NextBlock(b)) {
      char* payload = Payload(b);
      if (a >= payload + PayloadBytes(b)) continue;
      if (a == Bytes(b)) return kPoolBlockHeaderStart;
      if (a < payload) {
        if (start) *start = b;
        return kPoolInBlockHeader;
      }
      if (a == payload) return IsFree(b) ? kPoolFreePayload : kPoolUsedPayload;
      if (start) *start = payload;
      return IsFree(b) ? kPoolInFreePayload : kPoolInUsedPayload;
    }
    return kPoolOutside;
  }
  return kPoolOutside;
}

void VMemPool::ReleaseAll() {
  PoolSegment* s = firstSegment_;
  while (s) {
    PoolSegment* next = s->next;
    std::free(s);
    s = next;
  }
  // Nothing may reach a freed segment through the pool afterwards.
  firstSegment_ = nullptr;
  segmentCount_ = 0;
  totalBytes_ = 0;
}

VMemPool::LowMemoryCallback VMemPool::SetLowMemoryCallback(LowMemoryCallback callback) {
  LowMemoryCallback previous = lowMemory_;
  lowMemory_ = callback;
  return previous;
}

void VMemPool::GetStatistics(Statistics* out) const {
  Statistics st{};
  st.segments = segmentCount_;
  st.totalBytes = totalBytes_;
  for (PoolSegment* s = firstSegment_; s; s = s->next) {
    PoolBlock* b = FirstBlock(s);
    for (; !IsEnd(b); b = NextBlock(b)) {
      ++st.headersWalked;
      int32_t bytes = PayloadBytes(b);
      if (IsFree(b)) {
        ++st.freeBlocks;
        st.freeBytes += bytes;
        if (bytes > st.largestFree) st.largestFree = bytes;
      } else {
        ++st.usedBlocks;
        st.usedBytes += bytes;
        if (bytes > st.largestUsed) st.largestUsed = bytes;
      }
    }
    ++st.headersWalked;  // the end marker
  }
  *out = st;
}

VMemPool::Statistics VMemPool::Stats() const {
  Statistics st;
  GetStatistics(&st);
  return st;
}

int32_t VMemPool::GetUsedBytes() const { return Stats().usedBytes; }

int32_t VMemPool::GetFreeBytes() const { return Stats().freeBytes; }

int32_t VMemPool::GetLargestFree() const { return Stats().largestFree; }

int32_t VMemPool::GetLargestUsed() const { return Stats().largestUsed; }
