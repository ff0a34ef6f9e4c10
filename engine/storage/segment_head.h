// Inside the page store: the head page of a segment (segment 1's is the
// superblock) and the store's shared state.
//
// Head page payload, little-endian, at these page offsets:
//   +16 u32 version            +20 u16 segment       +22 u16 segment count (segment 1)
//   +24 u64 database identity  +32 u16 extent count  +34 u16 map page count
//   +36 32 extents of (u32 position, u32 pages)
//   +292 8 map page addresses (u32)
//   +324 u16 segment-table page count, +328 4 page addresses (u32, segment 1)
//   +344 64-byte data header (segment 1)
//   +408 32 root slots (u32, segment 1)
// The head is the first page of the segment's first extent. While a segment
// is open its head page stays pinned in the cache, and `Segment` mirrors its
// extents and map pages; the mirror is taken again after a rollback.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/storage/data_storage.h"
#include "engine/storage/page_format.h"
#include "engine/storage/page_cache.h"
#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

namespace storage {

constexpr int32_t kHeadVersion = 16;
constexpr int32_t kHeadSegment = 20;
constexpr int32_t kHeadSegmentCount = 22;
constexpr int32_t kHeadIdentity = 24;
constexpr int32_t kHeadExtentCount = 32;
constexpr int32_t kHeadMapCount = 34;
constexpr int32_t kHeadExtents = 36;
constexpr int32_t kMaxExtents = 32;
constexpr int32_t kHeadMapPages = 292;
constexpr int32_t kMaxMapPages = 8;
constexpr int32_t kHeadTablePageCount = 324;
constexpr int32_t kHeadTablePages = 328;
constexpr int32_t kMaxTablePages = 4;
constexpr int32_t kHeadDataHeader = 344;
constexpr int32_t kHeadRootSlots = 408;

// Extents: 1 MiB first, doubling up to 32 MiB.
constexpr int32_t kFirstExtentPages = 128;
constexpr int32_t kLargestExtentPages = 4096;

struct Extent {
  int32_t position;
  int32_t pages;
};

struct Segment {
  int16_t refNum = 0;
  FileSpec spec{};
  PageAddress head = 0;
  PageRef headRef;
  std::vector<Extent> extents;
  std::vector<PageAddress> mapPages;
  // Extents the resource file gave but no head records (a rolled-back growth);
  // handed out again before the file is asked for more.
  std::vector<Extent> spare;
  int32_t rover = 0;
  bool full = false;
  // roomFrom[u]: no page below this index has u free record units (a hint,
  // lowered by every map change that frees units, reset by a rollback), so
  // a search for room does not walk the whole map each time.
  std::array<int32_t, 128> roomFrom{};
  // No page at or past this index holds a record page's free units (raised
  // by every map change that gives a page some; -1: not known, found by one
  // pass over the map at the next search, as after a rollback). A search
  // for room stops there instead of passing the free tail of the extents.
  int32_t roomEnd = -1;
};

struct StorageState {
  bool open = false;
  uint64_t identity = 0;
  SyncMode syncMode = kSyncFull;
  FileSpec dataSpec{};
  FileSpec journalSpec{};
  Segment segments[64];
  int16_t segmentCount = 0;
};
StorageState& Store();
inline uint32_t IdentityLow() { return uint32_t(Store().identity); }

// Mirror of a segment's head from its page bytes.
void LoadHeadMirror(Segment* s, const uint8_t* head);
// After a rollback: every mirror taken again from its pinned head page.
void ReloadHeadMirrors();
// The head page bytes of a segment (pinned); null when absent.
uint8_t* HeadBytes(int16_t segment);
// Checks a head page read from a file: its extents lie inside the file's
// length and resource space and do not overlap; its map pages inside them.
OSErr CheckHeadPage(const uint8_t* head, int16_t segment, int32_t fileLength, int32_t rfDataLength);
// Takes a new extent for a segment (spare, else from the resource file,
// written and synced), records it and its map coverage in the head page (in
// the open scope). -34 when the file is full.
OSErr GrowSegment(int16_t segment);

// Called by the commit scope after a rollback.
void AfterRollBack();
// Recovery's write: bounded by the resource file's space, not the extents.
OSErr WriteReplayedPage(PageAddress address, const uint8_t* page);
// Recovery's read of a page its changes apply over, with the same bound; a
// page past the file's end reads as zeros.
OSErr ReadReplayBase(PageAddress address, uint8_t* page);

// Inside the cache (page_cache.cpp): a frame for a page that is being made
// (no read), stamped, payload zeroed, dirty in the open scope, pinned.
OSErr CreatePageAt(PageAddress address, PageKind kind, PageRef* ref);
// Drops every frame (close); pins are forgotten.
void DropCache();
// Installs or removes CacheReleaseMemory in the private heap.
void InstallCacheRelease(bool on);
// Inside the space map (space_map.cpp).
OSErr SetMapByte(PageAddress address, uint8_t value);

}  // namespace storage
