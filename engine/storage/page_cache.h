// The buffer pool: pages of the open data file in frames of the private
// heap (foundation/memory/private_heap.h), one 8 KiB heap handle per frame;
// without a private heap, in 8 KiB buffers of the cache's own arena (slabs
// of 8, kept until the file closes), or lent by a scan's read-ahead.
//
// Invariants.
// - A pinned frame is a locked handle: its bytes stay where PageData found
//   them until the last UnpinPage. An unpinned frame may move (heap
//   compaction, CacheReleaseMemory packing) or go: take PageData again after
//   every pin.
// - A frame changed in the open commit scope is never evicted or written to
//   a file; its before-image is kept by the scope (commit_scope.h).
// - A dirty frame (committed, not yet checkpointed) is written to its
//   segment file only by the checkpoint, whose journal frames are durable
//   by then. A page not in the cache is current in its file.
// - Pages are checked (page_format.h CheckPage) each time they are read from
//   a file; a page that fails is not cached and the call answers its error.
//
// Replacement is CLOCK over the unpinned frames; clean frames go first.
// When only dirty frames are left, a checkpoint makes them clean.
#pragma once

#include <cstdint>

#include "engine/storage/page_format.h"
#include "platform/base/types.h"

namespace storage {

// A pinned page: valid from a successful PinPage or NewPage until UnpinPage.
struct PageRef {
  int32_t frame = -1;
  PageAddress address = 0;
  bool valid() const { return frame >= 0; }
};

// Pins the page at `address`, reading it when absent. `kind` kPageAny
// accepts any kind. Errors: kErrDamaged, kErrForeign, kErrWrongKind, -36,
// -108, kErrCacheFull.
OSErr PinPage(PageAddress address, PageKind kind, PageRef* ref);
// The page's 8 KiB; valid while pinned.
uint8_t* PageData(const PageRef& ref);
// Needs an open commit scope; keeps the before-image at the first change in
// the scope. Call before changing the bytes.
OSErr MarkPageDirty(const PageRef& ref);
void UnpinPage(PageRef* ref);

// Allocates a page (space_map.h), pins it, stamps its header and zeroes the
// payload; the page is dirty in the open scope (required).
OSErr NewPage(PageKind kind, int16_t segmentHint, PageRef* ref);
// Frees a page: its map byte, and the frame (the page must not be pinned
// elsewhere). Needs a commit scope.
OSErr FreePage(PageAddress address);

// Marks 0-255 on a pinned page's bytes as they are, for what a reader
// checked once and need not check again until the bytes change: any
// MarkPageDirty, a rollback's restore or the page leaving the cache clears
// them all.
bool PageMarked(const PageRef& ref, uint8_t mark);
void MarkPage(const PageRef& ref, uint8_t mark);

// Cache priority of a pinned page, raised to at least `atLeast` (1 to 10): a
// frame above 1 loses one each time the CLOCK hand passes it instead of
// being dropped, so hot pages (interior index nodes) stay.
void PreferPage(const PageRef& ref, uint8_t atLeast);

// A cached page as the cache walkers see it; `priority` may be changed.
struct CachedPage {
  PageAddress address;
  const uint8_t* bytes;
  bool pinned;
  uint8_t* priority;
};
// Calls `visit` for every cached page of `kind` (none may be added or
// dropped meanwhile).
void ForEachCachedPage(PageKind kind, void (*visit)(CachedPage& page, void* context), void* context);

// A pin that unpins itself.
class PinnedPage {
 public:
  PinnedPage() = default;
  ~PinnedPage() { Release(); }
  PinnedPage(const PinnedPage&) = delete;
  PinnedPage& operator=(const PinnedPage&) = delete;
  OSErr Pin(PageAddress address, PageKind kind) { Release(); return PinPage(address, kind, &ref_); }
  OSErr New(PageKind kind, int16_t segmentHint) { Release(); return NewPage(kind, segmentHint, &ref_); }
  OSErr Dirty() { return MarkPageDirty(ref_); }
  void Prefer(uint8_t atLeast) { PreferPage(ref_, atLeast); }
  bool Marked(uint8_t mark) const { return PageMarked(ref_, mark); }
  void Mark(uint8_t mark) { MarkPage(ref_, mark); }
  uint8_t* Data() const { return PageData(ref_); }
  PageAddress Address() const { return ref_.address; }
  void Release() { if (ref_.valid()) UnpinPage(&ref_); }

 private:
  PageRef ref_;
};

// Kinds of lookup counted apart.
enum CacheLookupKind : int32_t {
  kLookupRecord = 0,      // record pages and runs
  kLookupAddress = 1,     // address-table pages
  kLookupIndex = 2,       // index nodes
  kLookupDirectory = 3,   // directory, superblock, space map, segment table
  kLookupOther = 4,
  kLookupKinds = 5
};

}  // namespace storage

// Lookups and hits of the whole cache and of each kind of lookup.
struct CacheCountersBlock {
  uint32_t lookups;
  uint32_t hits;
  uint32_t kindLookups[storage::kLookupKinds];
  uint32_t kindHits[storage::kLookupKinds];
};
extern CacheCountersBlock CacheCounters;

// Installed in the private heap while a data file is open: gives back
// `bytes` or more by dropping clean unpinned frames (never the handle being
// resized; during a compaction frames are dropped, not moved), then packs
// what is left with HeapReplaceHandle. True when it gave memory back.
bool CacheReleaseMemory(int32_t bytes);

namespace storage {
// Cache state for tests and the checks.
int32_t CacheFrameCount();
int32_t CacheDirtyCount();
int32_t CachePinnedCount();
// Pages read from the files for misses since the process started.
int64_t CachePagesRead();
// Sets the frame limit (0 = as the heap allows).
void SetCacheFrameLimit(int32_t frames);
}  // namespace storage
