// The space map. A map byte changes only inside a commit scope (its map
// page is dirtied like any page), so an allocation rolled back is free again
// and one committed is in the journal with the pages that use it.
#include "engine/storage/space_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/storage/commit_scope.h"
#include "engine/storage/data_storage.h"

#include "engine/storage/page_cache.h"
#include "engine/storage/segment_head.h"
#include "engine/storage/storage_errors.h"
#include "foundation/resources/data_segments.h"
#include "platform/base/errors.h"

namespace storage {

namespace {

Segment* SegmentOf(int16_t segment) {
  if (segment < 1 || segment > Store().segmentCount) return nullptr;
  return &Store().segments[segment - 1];
}

// Walks the map bytes of pages [from, to) of a segment, a map page at a time;
// `visit` answers true to stop. The index it stopped at, or -1.
template <typename Visit>
int32_t ScanMap(int16_t segment, int32_t from, int32_t to, OSErr* err, Visit visit) {
  Segment* s = SegmentOf(segment);
  *err = 0;
  for (int32_t n = from; n < to;) {
    // Page index 9000, with 8176 pages per map page, is looked up in map page 1 at byte 824.
    int32_t m = n / kPagesPerMapPage;
    if (m >= int32_t(s->mapPages.size())) {
      *err = kErrDamaged;
      return -1;
    }
    PinnedPage page;
    *err = page.Pin(s->mapPages[size_t(m)], kPageSpaceMap);
    if (*err) return -1;
    const uint8_t* bytes = page.Data() + kPageHeaderSize;
    // One pin serves all bytes of this map page that fall in the range; the pin is released before
    // the next map page is taken.
    int32_t end = std::min(to, (m + 1) * kPagesPerMapPage);
    for (; n < end; ++n)
      if (visit(n, bytes[n % kPagesPerMapPage])) return n;
  }
  return -1;
}

// Two passes at most: the first over the present extents, the second after the segment has grown.
// *address is written only on success.
OSErr TakeFree(int16_t segment, PageAddress* address) {
  Segment* s = SegmentOf(segment);
  for (int attempt = 0; attempt < 2; ++attempt) {
    int32_t total = SegmentPageCount(segment);
    OSErr err = 0;
    // The rover only decides where the search begins. With 128 pages and the rover at 100, pages
    // 100..127 are tried first and then 0..99, so a rover that is off changes the order but hides
    // no free page. After page 127 is taken it stands at 128 and the next search starts at 0.
    int32_t start = s->rover < total ? s->rover : 0;
    auto isFree = [](int32_t, uint8_t b) { return b == kMapFree; };
    int32_t n = ScanMap(segment, start, total, &err, isFree);
    if (n < 0 && !err && start > 0) n = ScanMap(segment, 0, start, &err, isFree);
    if (err) return err;
    if (n >= 0) {
      PageAddress a = SegmentPageAddress(segment, n);
      err = SetMapByte(a, kMapWhole);
      if (err) return err;
      s->rover = n + 1;
      *address = a;
      return 0;
    }
    if (attempt == 0) {
      err = GrowSegment(segment);
      if (err) return err;
      // total was counted before the growth, so it is the index of the new extent's first page,
      // and the second pass starts there instead of walking the full part again.
      s->rover = total;
    }
  }
  return qzerr::kDiskFull;
}

}  // namespace

int32_t SegmentPageCount(int16_t segment) {
  Segment* s = SegmentOf(segment);
  if (!s) return 0;
  int32_t n = 0;
  for (const Extent& x : s->extents) n += x.pages;
  return n;
}

// Goes through the extents, taking each one's length off n until n falls inside one. With extents
// of 128 and 256 pages, index 130 is page 2 of the second extent. 0 serves as "no address".
PageAddress SegmentPageAddress(int16_t segment, int32_t n) {
  Segment* s = SegmentOf(segment);
  if (!s || n < 0) return 0;
  for (const Extent& x : s->extents) {
    if (n < x.pages) return MakeDataAddress(x.position + n * kPageSize, segment);
    n -= x.pages;
  }
  return 0;
}

// The inverse of SegmentPageAddress: page 2 of the second extent gives 128 + 2 = 130. An address
// inside an extent but not on a page boundary gives -1, as one outside does.
int32_t SegmentPageIndex(PageAddress address) {
  Segment* s = SegmentOf(DataAddressSegment(address));
  if (!s || address == 0) return -1;
  int32_t p = DataAddressPosition(address);
  int32_t base = 0;
  for (const Extent& x : s->extents) {
    if (p >= x.position && (p - x.position) % kPageSize == 0 && (p - x.position) / kPageSize < x.pages)
      return base + (p - x.position) / kPageSize;
    base += x.pages;
  }
  return -1;
}

OSErr SetMapByte(PageAddress address, uint8_t value) {
  int32_t n = SegmentPageIndex(address);
  if (n < 0) return kErrDamaged;
  Segment* s = SegmentOf(DataAddressSegment(address));
  PinnedPage page;
  OSErr err = page.Pin(s->mapPages[size_t(n / kPagesPerMapPage)], kPageSpaceMap);
  // Dirty comes before the write, so that when it refuses, the byte keeps its old value.
  if (!err) err = page.Dirty();
  if (!err) page.Data()[kPageHeaderSize + n % kPagesPerMapPage] = value;
  // Only values that give room move the hints. A value of 5 at page 40 brings roomFrom[1] to
  // roomFrom[5] down to 40 at most and roomEnd up to 41 at least. When a page loses room the hints
  // stay: they are still true bounds, and the next search merely looks at more pages. A roomEnd of
  // -1 is left alone, because one page's index would not be a bound for the whole map.
  if (!err && value <= 127) {
    for (int32_t u = 1; u <= value; ++u) s->roomFrom[size_t(u)] = std::min(s->roomFrom[size_t(u)], n);
    if (s->roomEnd >= 0) s->roomEnd = std::max(s->roomEnd, n + 1);
  }
  return err;
}

// A map page that cannot be pinned also answers kMapFree, so this answer alone does not show that
// the map was read.
uint8_t PageMapState(PageAddress address) {
  int32_t n = SegmentPageIndex(address);
  if (n < 0) return kMapFree;
  Segment* s = SegmentOf(DataAddressSegment(address));
  PinnedPage page;
  if (page.Pin(s->mapPages[size_t(n / kPagesPerMapPage)], kPageSpaceMap)) return kMapFree;
  return page.Data()[kPageHeaderSize + n % kPagesPerMapPage];
}

OSErr AllocatePageAddress(int16_t segment, PageAddress* address) {
  if (!Store().open) return kErrNotOpen;
  int16_t count = Store().segmentCount;
  int16_t first = segment >= 1 && segment <= count ? segment : 1;
  OSErr last = qzerr::kDiskFull;
  // Goes once round the segments: with three of them and a start at 2 the order is 2, 3, 1. Each
  // is grown if it can be before the next is tried.
  for (int16_t k = 0; k < count; ++k) {
    int16_t s = int16_t((first - 1 + k) % count + 1);
    OSErr err = TakeFree(s, address);
    // Only a full segment sends the search on. Success and every other error end it here.
    if (err != qzerr::kDiskFull) return err;
    last = err;
  }
  return last;
}

OSErr FreePageAddress(PageAddress address) {
  int32_t n = SegmentPageIndex(address);
  if (n < 0) return kErrDamaged;
  OSErr err = SetMapByte(address, kMapFree);
  // The lowest free page goes first, so freed pages are filled before the
  // file's last extent is (a dropped index's pages serve the next build).
  Segment* s = SegmentOf(DataAddressSegment(address));
  if (!err) s->rover = std::min(s->rover, n);
  return err;
}

OSErr SetPageFreeUnits(PageAddress address, uint8_t freeUnits) {
  // Larger values would collide with the marks 0xFE and 0xFF.
  if (freeUnits > 127) return qzerr::kParam;
  return SetMapByte(address, freeUnits);
}

PageAddress FindPageWithUnits(int16_t segment, uint8_t units, PageAddress after) {
  if (!SegmentOf(segment)) return 0;
  int32_t from = after ? SegmentPageIndex(after) + 1 : 0;
  if (from < 0 || units > 127) return 0;
  Segment* seg = SegmentOf(segment);
  int32_t& hint = seg->roomFrom[units];
  bool whole = from <= hint;  // the search covers everything from the hint on
  from = std::max(from, hint);
  int32_t total = SegmentPageCount(segment);
  OSErr err = 0;
  // The visitor answers false throughout, so this pass covers the whole map and end finishes one
  // past the last record page, or 0 when there is none.
  if (seg->roomEnd < 0) {
    int32_t end = 0;
    ScanMap(segment, 0, total, &err, [&end](int32_t at, uint8_t b) {
      if (b <= 127) end = at + 1;
      return false;
    });
    if (err) return 0;
    seg->roomEnd = end;
  }
  int32_t n = ScanMap(segment, from, std::min(total, seg->roomEnd), &err,
                      [units](int32_t, uint8_t b) { return b <= 127 && b >= units; });
  // A search that began above the hint must not raise it: with the hint at 10 and a start at 50, a
  // hit at 60 says nothing of pages 10..49. After a full search without a hit the hint becomes
  // total, and SetMapByte lowers it when a page gains room.
  if (whole && !err) hint = n >= 0 ? n : total;
  return n >= 0 ? SegmentPageAddress(segment, n) : 0;
}

int32_t SegmentFreePages(int16_t segment) {
  if (!SegmentOf(segment)) return 0;
  int32_t free = 0;
  OSErr err = 0;
  ScanMap(segment, 0, SegmentPageCount(segment), &err, [&free](int32_t, uint8_t b) {
    free += b == kMapFree;
    return false;
  });
  return free;
}

namespace {

constexpr int32_t kRecordPageFreeUnits = 18;  // the record layer's count (record_pages.h)

bool AllZeroPage(const uint8_t* page) {
  return std::all_of(page, page + kPageSize, [](uint8_t b) { return b == 0; });
}

// Pins every map page first, since PageMapState cannot tell an unreadable map page from a free
// one.
bool MapSound(int16_t segment) {
  Segment* s = SegmentOf(segment);
  for (PageAddress m : s->mapPages) {
    PinnedPage page;
    if (page.Pin(m, kPageSpaceMap)) return false;
  }
  if (PageMapState(s->head) != kMapWhole) return false;
  for (PageAddress m : s->mapPages)
    if (PageMapState(m) != kMapWhole) return false;
  return true;
}

// The map byte of a page as its file holds it.
uint8_t StateFromPage(PageAddress address, std::vector<uint8_t>* raw) {
  OSErr err = ReadPageFromFile(address, raw->data());
  if (err == kErrDamaged) return kMapFree;  // past the file's end: never written
  // A page that cannot be read may still hold data, so it is kept out of allocation.
  if (err) return kMapWhole;
  if (CheckPage(raw->data(), kPageAny, address, DataIdentityLow()) == 0) {
    if (PageKindOf(raw->data()) != kPageRecord) return kMapWhole;
    return std::min<uint8_t>((*raw)[kRecordPageFreeUnits], 127);
  }
  return AllZeroPage(raw->data()) ? kMapFree : kMapWhole;
}

OSErr RebuildSpaceMap(int16_t segment) {
  Segment* s = SegmentOf(segment);
  int32_t total = SegmentPageCount(segment);
  std::vector<uint8_t> map(s->mapPages.size() * size_t(kPagesPerMapPage), kMapFree);
  std::vector<uint8_t> raw(kPageSize);
  for (int32_t n = 0; n < total && size_t(n) < map.size(); ++n) {
    PageAddress a = SegmentPageAddress(segment, n);
    // The head and map pages are marked from the mirror, not from their contents: a map page found
    // full of zeros would otherwise come out as free and could be handed out.
    bool structural = a == s->head || std::find(s->mapPages.begin(), s->mapPages.end(), a) != s->mapPages.end();
    map[size_t(n)] = structural ? kMapWhole : StateFromPage(a, &raw);
  }
  // The hints were of the old map.
  s->roomFrom.fill(0);
  s->roomEnd = -1;
  // All the pages have been read by now. The scope only writes the finished map, so its map pages
  // change together.
  return RunInCommitScope([&] {
    for (size_t m = 0; m < s->mapPages.size(); ++m) {
      PageRef ref;
      // The frame is made without reading the old map page, which may be the damaged one. It comes
      // pinned, hence the unpin in each round.
      if (OSErr err = CreatePageAt(s->mapPages[m], kPageSpaceMap, &ref)) return err;
      std::memcpy(PageData(ref) + kPageHeaderSize, map.data() + m * size_t(kPagesPerMapPage), kPagesPerMapPage);
      UnpinPage(&ref);
    }
    return OSErr(0);
  });
}

}  // namespace

OSErr CheckSpaceMaps(int32_t* rebuilt) {
  *rebuilt = 0;
  for (int16_t segment = 1; segment <= Store().segmentCount; ++segment) {
    if (MapSound(segment)) continue;
    OSErr err = RebuildSpaceMap(segment);
    char text[200];
    if (err)
      std::snprintf(text, sizeof text, "The space map of data segment %d is damaged and could not be rebuilt (error %d).",
                    int(segment), int(err));
    else
      std::snprintf(text, sizeof text, "The space map of data segment %d was damaged: rebuilt from its pages.",
                    int(segment));
    ReportStorageEvent(err ? 1 : 2, text);
    // Stops at the first segment that cannot be rebuilt; *rebuilt then counts the ones done before
    // it.
    if (err) return err;
    ++*rebuilt;
  }
  return 0;
}

}  // namespace storage
