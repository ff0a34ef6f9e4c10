#include "engine/records/record_pages.h"

#include <cstring>

#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/space_map.h"
#include "engine/storage/storage_errors.h"
#include "platform/base/endian.h"

using namespace storage;

namespace {

constexpr int32_t kTableOffset = 16;
constexpr int32_t kFreeOffset = 18;
constexpr int32_t kUsedOffset = 20;
constexpr int32_t kStartsOffset = 36;
constexpr int32_t kRunNext = 16;
constexpr int32_t kRunBytes = 20;
constexpr int32_t kRunTotal = 24;
constexpr int32_t kRunTable = 28;
constexpr int32_t kRunData = 32;
constexpr int32_t kRunCapacity = kPageSize - kRunData;
// Pages of a table tried before a new page is taken.
constexpr int32_t kPagesTried = 8;

bool Bit(const uint8_t* map, int32_t n) { return (map[n >> 3] >> (n & 7)) & 1; }
void SetBit(uint8_t* map, int32_t n, bool on) {
  if (on) map[n >> 3] = uint8_t(map[n >> 3] | (1 << (n & 7)));
  else map[n >> 3] = uint8_t(map[n >> 3] & ~(1 << (n & 7)));
}
int32_t UnitsFor(int32_t size) { return (size + kUnitSize - 1) / kUnitSize; }

// The first run of `units` free units in a record page of the table; 0 when
// none (or the page is another table's).
int32_t FindUnits(const uint8_t* p, int16_t table, int32_t units) {
  if (int16_t(LoadLE16(p + kTableOffset)) != table || p[kFreeOffset] < units) return 0;
  for (int32_t start = 1, run = 0, u = 1; u < kUnitsPerPage; ++u) {
    if (Bit(p + kUsedOffset, u)) {
      run = 0;
      start = u + 1;
    } else if (++run == units) {
      return start;
    }
  }
  return 0;
}

OSErr PlaceInPage(PinnedPage& page, int16_t table, int32_t unit, const uint8_t* bytes, int32_t size,
                  RecordPlace* place) {
  if (OSErr err = page.Dirty()) return err;
  uint8_t* p = page.Data();
  int32_t units = UnitsFor(size);
  std::memcpy(p + unit * kUnitSize, bytes, size_t(size));
  for (int32_t u = unit; u < unit + units; ++u) SetBit(p + kUsedOffset, u, true);
  SetBit(p + kStartsOffset, unit, true);
  p[kFreeOffset] = uint8_t(p[kFreeOffset] - units);
  if (OSErr err = SetPageFreeUnits(page.Address(), p[kFreeOffset])) return err;
  DirSet32(table, kDirFillPage, page.Address());
  place->page = page.Address();
  place->unit = uint8_t(unit);
  return 0;
}

OSErr PlaceRun(int16_t table, const uint8_t* bytes, int32_t size, RecordPlace* place) {
  PinnedPage page;
  if (OSErr err = page.New(kPageRun, 0)) return err;
  place->page = page.Address();
  place->unit = 0;
  StoreLE32(page.Data() + kRunTotal, uint32_t(size));
  for (int32_t done = 0;;) {
    uint8_t* p = page.Data();
    int32_t take = size - done < kRunCapacity ? size - done : kRunCapacity;
    StoreLE16(p + kRunTable, uint16_t(table));
    StoreLE32(p + kRunBytes, uint32_t(take));
    std::memcpy(p + kRunData, bytes + done, size_t(take));
    done += take;
    if (done == size) return 0;
    PinnedPage next;
    if (OSErr err = next.New(kPageRun, 0)) return err;
    StoreLE32(p + kRunNext, uint32_t(next.Address()));
    PageAddress at = next.Address();
    next.Release();
    if (OSErr err = page.Pin(at, kPageRun)) return err;
  }
}

}  // namespace

OSErr PlaceRecordBytes(int16_t table, const uint8_t* bytes, int32_t size, RecordPlace* place) {
  if (size > kLargestInPage) return PlaceRun(table, bytes, size, place);
  int32_t units = UnitsFor(size);
  PageAddress candidate = DirGet32(table, kDirFillPage);
  PageAddress after = 0;
  for (int32_t tried = 0; tried < kPagesTried; ++tried) {
    if (candidate) {
      PinnedPage page;
      if (OSErr err = page.Pin(candidate, kPageRecord)) return err;
      if (int32_t unit = FindUnits(page.Data(), table, units)) return PlaceInPage(page, table, unit, bytes, size, place);
    }
    candidate = after = FindPageWithUnits(1, uint8_t(units), after);
    if (!candidate) break;
  }
  PinnedPage page;
  if (OSErr err = page.New(kPageRecord, 0)) return err;
  uint8_t* p = page.Data();
  StoreLE16(p + kTableOffset, uint16_t(table));
  p[kFreeOffset] = kUnitsPerPage - 1;
  SetBit(p + kUsedOffset, 0, true);
  return PlaceInPage(page, table, 1, bytes, size, place);
}

namespace {

// Checks that a record of `size` bytes starts at the place's unit of a page
// of the table and lies in units in use.
OSErr CheckInPage(const uint8_t* p, int16_t table, const RecordPlace& place, int32_t size) {
  int32_t units = UnitsFor(size);
  if (int16_t(LoadLE16(p + kTableOffset)) != table || place.unit < 1 || size < kRecordPrefixSize ||
      place.unit + units > kUnitsPerPage || !Bit(p + kStartsOffset, place.unit))
    return kRecordDeleted;
  for (int32_t u = place.unit; u < place.unit + units; ++u) {
    if (!Bit(p + kUsedOffset, u) || (u > place.unit && Bit(p + kStartsOffset, u))) return kRecordDeleted;
  }
  return 0;
}

}  // namespace

OSErr RunPages(int16_t table, int32_t first, std::vector<int32_t>* pages) {
  pages->clear();
  PageAddress at = first;
  int32_t total = -1;
  int32_t done = 0;
  while (at) {
    PinnedPage page;
    if (OSErr err = page.Pin(at, kPageRun)) return err;
    const uint8_t* p = page.Data();
    if (total < 0) total = int32_t(LoadLE32(p + kRunTotal));
    int32_t here = int32_t(LoadLE32(p + kRunBytes));
    if (int16_t(LoadLE16(p + kRunTable)) != table || total <= kLargestInPage || here <= 0 ||
        here > kRunCapacity || here > total - done)
      return kRecordDeleted;
    pages->push_back(at);
    done += here;
    at = PageAddress(LoadLE32(p + kRunNext));
    if ((done == total) != (at == 0)) return kRecordDeleted;
  }
  return done == total ? OSErr(0) : kRecordDeleted;
}

OSErr ReadRecordBytes(int16_t table, const RecordPlace& place, int32_t size, std::vector<uint8_t>* out) {
  if (place.unit == 0) {
    std::vector<int32_t> pages;
    if (OSErr err = RunPages(table, place.page, &pages)) return err;
    out->clear();
    for (int32_t at : pages) {
      PinnedPage page;
      if (OSErr err = page.Pin(at, kPageRun)) return err;
      const uint8_t* p = page.Data();
      out->insert(out->end(), p + kRunData, p + kRunData + LoadLE32(p + kRunBytes));
    }
    return 0;
  }
  PinnedPage page;
  if (OSErr err = page.Pin(place.page, kPageRecord)) return err;
  const uint8_t* p = page.Data();
  if (OSErr err = CheckInPage(p, table, place, size)) return err;
  out->assign(p + place.unit * kUnitSize, p + place.unit * kUnitSize + size);
  return 0;
}

OSErr PinRecordBytes(int16_t table, const RecordPlace& place, int32_t size, PinnedPage* page,
                     const uint8_t** bytes) {
  if (place.unit == 0) return kRecordDeleted;
  if (!page->Data() || page->Address() != place.page)
    if (OSErr err = page->Pin(place.page, kPageRecord)) return err;
  const uint8_t* p = page->Data();
  if (OSErr err = CheckInPage(p, table, place, size)) return err;
  *bytes = p + place.unit * kUnitSize;
  return 0;
}

OSErr RewriteRecordBytes(int16_t table, const RecordPlace& place, int32_t oldSize, const uint8_t* bytes,
                         int32_t size, bool* done) {
  *done = false;
  if (place.unit == 0 || size > kLargestInPage || UnitsFor(size) > UnitsFor(oldSize)) return 0;
  PinnedPage page;
  if (OSErr err = page.Pin(place.page, kPageRecord)) return err;
  if (OSErr err = CheckInPage(page.Data(), table, place, oldSize)) return err;
  if (OSErr err = page.Dirty()) return err;
  uint8_t* p = page.Data();
  std::memcpy(p + place.unit * kUnitSize, bytes, size_t(size));
  int32_t keep = UnitsFor(size);
  int32_t had = UnitsFor(oldSize);
  for (int32_t u = place.unit + keep; u < place.unit + had; ++u) SetBit(p + kUsedOffset, u, false);
  p[kFreeOffset] = uint8_t(p[kFreeOffset] + had - keep);
  if (OSErr err = SetPageFreeUnits(place.page, p[kFreeOffset])) return err;
  *done = true;
  return 0;
}

OSErr FreeRecordBytes(int16_t table, const RecordPlace& place, int32_t size) {
  if (place.unit == 0) {
    std::vector<int32_t> pages;
    if (OSErr err = RunPages(table, place.page, &pages)) return err;
    for (int32_t at : pages)
      if (OSErr err = FreePage(at)) return err;
    return 0;
  }
  PinnedPage page;
  if (OSErr err = page.Pin(place.page, kPageRecord)) return err;
  if (OSErr err = CheckInPage(page.Data(), table, place, size)) return err;
  if (OSErr err = page.Dirty()) return err;
  uint8_t* p = page.Data();
  StoreLE16(p + place.unit * kUnitSize, 0);
  int32_t units = UnitsFor(size);
  for (int32_t u = place.unit; u < place.unit + units; ++u) SetBit(p + kUsedOffset, u, false);
  SetBit(p + kStartsOffset, place.unit, false);
  p[kFreeOffset] = uint8_t(p[kFreeOffset] + units);
  if (p[kFreeOffset] < kUnitsPerPage - 1) return SetPageFreeUnits(place.page, p[kFreeOffset]);
  page.Release();
  if (DirGet32(table, kDirFillPage) == place.page) DirSet32(table, kDirFillPage, 0);
  return FreePage(place.page);
}

OSErr ReadRecordPageInfo(int32_t at, RecordPageInfo* info) {
  PinnedPage page;
  if (OSErr err = page.Pin(at, kPageRecord)) return err;
  const uint8_t* p = page.Data();
  info->table = int16_t(LoadLE16(p + kTableOffset));
  info->freeUnits = p[kFreeOffset];
  std::memcpy(info->used, p + kUsedOffset, 16);
  std::memcpy(info->starts, p + kStartsOffset, 16);
  return 0;
}
