// Space inside a resource file: bitmap pages of one bit per 64-byte unit,
// loaded on first use and kept until the file closes.
//
// Freed units are not handed out again before the next update has written a
// map that no longer uses them: until then the map on disk may still point at
// them. Each page therefore keeps, beside its bitmap, the units freed since
// the last update, and allocation treats them as in use.
#pragma once

#include <cstdint>

#include "foundation/resources/res_files.h"

// A bitmap page in memory, in a handle: the page's bits as on disk, the dirty
// mark (bit 0 of `dirty`: the page has changes not yet written), and the
// units freed since the last update.
struct AllocationPage {
  uint8_t bits[kResPageBytes];
  uint8_t dirty;
  uint8_t spare;
  uint8_t freed[kResPageBytes];
};

// The file offset of ceil(n / 64) free units, the lowest run that fits (or
// that runs to the end of the last page), else at the data length. New pages
// are placed at the end. -1 with RFError on a page read error, or -34 when the
// file would pass 1024 pages (256 MB).
int32_t RFAllocSpace(int16_t index, int32_t byteCount);
// Frees the units of [offset, offset + count). The data length never shrinks.
void RFFreeSpace(int16_t index, int32_t offset, int32_t byteCount);

// Allocates the page arrays of a record for `pages` pages, none loaded.
bool SpaceInit(ResFileRec* rec, int32_t pages);
void SpaceFree(ResFileRec* rec);
int32_t SpacePageCount(const ResFileRec* rec);
int32_t SpacePagePosition(const ResFileRec* rec, int32_t page);
void SpaceSetPagePosition(ResFileRec* rec, int32_t page, int32_t position);
// Whether a unit is in use (loading its page); false beyond the pages.
bool SpaceUnitInUse(int16_t index, int32_t unit);

// Writes the pages with unwritten changes. With `applyFrees` unset, units
// freed since the last update are written as still in use; set, they are
// written free and forgotten.
OSErr SpaceWritePages(int16_t index, bool applyFrees);
// Whether a page or the page table has changes not yet written.
bool SpaceHasChanges(int16_t index);
// Writes the page table when it changed.
OSErr SpaceWritePageTable(int16_t index);
