// The space map: one byte per page of a segment, in map pages listed in the
// segment's head page (8176 pages per map page). Page indexes run through
// the segment's extents in order.
//   0xFF   free
//   0xFE   in use as a whole page
//   0..127 a record page with room for that many 64-byte units (free units,
//          or a packed page's room for one more record: record_pages.h;
//          kept by the record layer with SetPageFreeUnits, used to find a
//          page with room)
// Map pages are ordinary pages: changing one needs a commit scope, and a
// rolled-back scope gives back what it allocated.
#pragma once

#include <cstdint>

#include "engine/storage/page_format.h"
#include "platform/base/types.h"

namespace storage {

constexpr uint8_t kMapFree = 0xFF;
constexpr uint8_t kMapWhole = 0xFE;
constexpr int32_t kPagesPerMapPage = kPagePayload;

// A free page (first fit from the segment's rover, which a freed page
// moves back to it, so the lowest free page is taken), marked in use; a new
// extent is taken when the segment has none; then the next segment. -34 when
// every segment is full. `segment` 0 means any, starting at 1.
OSErr AllocatePageAddress(int16_t segment, PageAddress* address);
// Marks the page free, to be handed out before any page above it.
// kErrDamaged for an address outside the extents.
OSErr FreePageAddress(PageAddress address);
// The map byte of a page; kMapFree for an address outside the extents.
uint8_t PageMapState(PageAddress address);
// Record pages: the free units count (0..127).
OSErr SetPageFreeUnits(PageAddress address, uint8_t freeUnits);
// The first record page of the segment (from `after`, exclusive; 0 = start)
// with at least `units` free units; 0 when none.
PageAddress FindPageWithUnits(int16_t segment, uint8_t units, PageAddress after);
// Pages in the segment's extents, and how many are free.
int32_t SegmentPageCount(int16_t segment);
int32_t SegmentFreePages(int16_t segment);
// The address of page index `n` of a segment (0 when beyond), and back.
PageAddress SegmentPageAddress(int16_t segment, int32_t n);
int32_t SegmentPageIndex(PageAddress address);

// The open's check of every segment's map, after recovery: each map page
// reads soundly and marks the head and map pages in use. A map that fails
// is rebuilt from the pages, in a commit scope of its own, and logged: a
// sound page is in use (a record page with the free units its header
// counts, +18), a page of zeros or past the file's end is free, any other
// page stays in use (nothing is handed out over what it may still hold).
// Pages freed earlier that still hold a sound image are kept in use (they
// leak; the verifier names them). Answers the segments rebuilt in *rebuilt.
OSErr CheckSpaceMaps(int32_t* rebuilt);

}  // namespace storage
