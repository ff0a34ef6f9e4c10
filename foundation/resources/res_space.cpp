/*
 * Hands out and takes back the 64-byte units of a resource file, tracked in bitmap pages that are
 * read when first needed. RFAllocSpace finds or appends a run of units, marks it and then places
 * pages that have no position yet; RFFreeSpace clears bits but notes them as freed, which keeps
 * them from being allocated until SpaceWritePages has run with applyFrees set. Two parallel arrays
 * in the record, page positions and loaded pages, carry the state between calls.
 */
#include "foundation/resources/res_space.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kLoadedPageSize = int32_t(sizeof(AllocationPage));

// These read through the handles afresh on every call, because ResizeHandle may move the arrays; a
// pointer taken before GrowTo can be stale after it.
int32_t* Positions(const ResFileRec* rec) { return reinterpret_cast<int32_t*>(*rec->pagePositions); }
Handle* Loaded(const ResFileRec* rec) { return reinterpret_cast<Handle*>(*rec->loadedPages); }
AllocationPage* P(Handle page) { return reinterpret_cast<AllocationPage*>(*page); }

bool GrowTo(ResFileRec* rec, int32_t pages) {
  int32_t had = SpacePageCount(rec);
  if (pages <= had) return true;
  ResizeHandle(rec->pagePositions, pages * 4);
  if (LastMemoryError()) return false;
  ResizeHandle(rec->loadedPages, pages * int32_t(sizeof(Handle)));
  if (LastMemoryError()) {
    // SpacePageCount goes by the size of pagePositions, so it shrinks back here; otherwise the
    // count would run past the end of loadedPages.
    ResizeHandle(rec->pagePositions, had * 4);
    return false;
  }
  for (int32_t j = had; j < pages; ++j) {
    Positions(rec)[j] = 0;
    Loaded(rec)[j] = nullptr;
  }
  return true;
}

// The page, loading it; a page beyond the file's pages is added, zeroed and
// without a place yet (position 0). Null with RFError on failure.
Handle Page(int16_t index, int32_t page) {
  ResFileRec* rec = RFFileAt(index);
  if (page >= SpacePageCount(rec) && !GrowTo(rec, page + 1)) {
    RFError = qzerr::kMemFull;
    return nullptr;
  }
  Handle h = Loaded(rec)[page];
  if (h) return h;
  // Zeroed, so `dirty` and `freed` start empty: the read below fills only `bits`, the first
  // member.
  h = AllocZeroedHandle(kLoadedPageSize);
  if (!h) {
    RFError = qzerr::kMemFull;
    return nullptr;
  }
  int32_t position = Positions(rec)[page];
  if (position != 0) {
    OSErr err = RFSetFilePos(index, position);
    int32_t n = kResPageBytes;
    if (!err) err = FSRead(rec->refNum, &n, *h);
    RFIOError = err;
    if (err) {
      FreeHandle(h);
      RFError = err;
      return nullptr;
    }
  }
  Loaded(RFFileAt(index))[page] = h;
  return h;
}

bool Bit(const uint8_t* bits, int32_t n) { return (bits[n / 8] >> (n % 8)) & 1; }

// In use for allocation: set, or freed since the last update.
bool Taken(Handle page, int32_t n) { return Bit(P(page)->bits, n) || Bit(P(page)->freed, n); }

// Marks units [first, first + count) in use, adding pages as needed.
bool MarkUnits(int16_t index, int32_t first, int32_t count) {
  // Page by page: an extent marks thousands of units.
  for (int32_t u = first; u < first + count;) {
    Handle page = Page(index, u / kResUnitsPerPage);
    if (!page) return false;
    // Stops at the end of the page or of the run, whichever is first: with 4096 units a page,
    // units 4090 to 4099 take 6 bits in page 0 and 4 in page 1.
    int32_t end = std::min(first + count, (u / kResUnitsPerPage + 1) * kResUnitsPerPage);
    uint8_t* bits = P(page)->bits;
    for (; u < end; ++u) {
      int32_t n = u % kResUnitsPerPage;
      bits[n / 8] |= uint8_t(1u << (n % 8));
    }
    P(page)->dirty |= 1;
  }
  return true;
}

// The data length and page count after an allocation ending at `end`,
// placing each new page as RFAllocSpace will.
void Project(int32_t dataLength, int32_t pages, int64_t end, int64_t* length, int64_t* pageCount) {
  int64_t dl = dataLength;
  if (end > dl) dl = (end + kResUnit - 1) / kResUnit * kResUnit;
  int64_t p = pages;
  // Each added page lengthens the data, which may call for yet another page, hence a loop. The
  // limit test ends it one past kResMaxPages, enough for the caller to refuse.
  while ((dl + kResPageSpan - 1) / kResPageSpan > p && p <= kResMaxPages) {
    ++p;
    // Rounded up to 8 units, 512 bytes: data of 640 bytes is 10 units, so the page goes to unit
    // 16, offset 1024.
    int64_t f = (dl / kResUnit + 7) / 8 * 8;
    dl = f * kResUnit + kResPageBytes;
  }
  *length = dl;
  *pageCount = p;
}

}  // namespace

bool SpaceInit(ResFileRec* rec, int32_t pages) {
  rec->pagePositions = AllocZeroedHandle(pages * 4);
  rec->loadedPages = AllocZeroedHandle(pages * int32_t(sizeof(Handle)));
  if (!rec->pagePositions || !rec->loadedPages) {
    SpaceFree(rec);
    return false;
  }
  return true;
}

// Pages go first, while pagePositions still gives their count. Unwritten changes are dropped. Also
// clears up after a half-done SpaceInit, since either array may be null.
void SpaceFree(ResFileRec* rec) {
  if (rec->loadedPages) {
    for (int32_t j = 0; j < SpacePageCount(rec); ++j) {
      if (Loaded(rec)[j]) FreeHandle(Loaded(rec)[j]);
    }
    FreeHandle(rec->loadedPages);
  }
  if (rec->pagePositions) FreeHandle(rec->pagePositions);
  rec->loadedPages = rec->pagePositions = nullptr;
}

int32_t SpacePageCount(const ResFileRec* rec) {
  return rec->pagePositions ? HandleByteSize(rec->pagePositions) / 4 : 0;
}
int32_t SpacePagePosition(const ResFileRec* rec, int32_t page) { return Positions(rec)[page]; }
void SpaceSetPagePosition(ResFileRec* rec, int32_t page, int32_t position) {
  Positions(rec)[page] = position;
}

// Looks at `bits` alone, so a freed unit counts as not in use although RFAllocSpace still passes
// it over. A page that cannot be loaded gives false too, with RFError set.
bool SpaceUnitInUse(int16_t index, int32_t unit) {
  if (unit / kResUnitsPerPage >= SpacePageCount(RFFileAt(index))) return false;
  Handle page = Page(index, unit / kResUnitsPerPage);
  return page && Bit(P(page)->bits, unit % kResUnitsPerPage);
}

int32_t RFAllocSpace(int16_t index, int32_t byteCount) {
  ResFileRec* rec = RFFileAt(index);
  if (byteCount <= 0) {
    RFError = qzerr::kParam;
    return -1;
  }
  int32_t units = (byteCount + kResUnit - 1) / kResUnit;
  int32_t pages = ResPagesFor(rec->dataLength);
  int32_t lastUnit = pages * kResUnitsPerPage;
  int32_t start = -1;
  // The scan passes every unit of the file: each bitmap page is looked up
  // once, not once a unit (a loaded page's handle stays while the file is open).
  int32_t heldNumber = -1;
  Handle held = nullptr;
  auto pageOf = [&](int32_t unit) {
    if (unit / kResUnitsPerPage != heldNumber) {
      held = Page(index, unit / kResUnitsPerPage);
      heldNumber = held ? unit / kResUnitsPerPage : -1;
    }
    return held;
  };
  for (int32_t u = 0; u < lastUnit && start < 0;) {
    Handle page = pageOf(u);
    if (!page) return -1;
    int32_t n = u % kResUnitsPerPage;
    // Skips 16 taken units at once. Only where n is a multiple of 16 do the two bytes start
    // exactly at u.
    if (n % 16 == 0) {
      const uint8_t* b = P(page)->bits + n / 8;
      const uint8_t* f = P(page)->freed + n / 8;
      if ((b[0] | f[0]) == 0xFF && (b[1] | f[1]) == 0xFF) {
        u += 16;
        continue;
      }
    }
    if (Taken(page, n)) {
      ++u;
      continue;
    }
    int32_t run = 0;
    while (run < units && u + run < lastUnit) {
      Handle p = pageOf(u + run);
      if (!p) return -1;
      if (Taken(p, (u + run) % kResUnitsPerPage)) break;
      ++run;
    }
    // A free run reaching the last unit is taken even when short: needing 4 with 4094 and 4095
    // free in a one-page file, it starts at 4094 and MarkUnits adds page 1 for the other two.
    // Otherwise u moves to the taken unit that ended the run.
    if (run == units || u + run == lastUnit) start = u;
    else u += run;
  }
  rec = RFFileAt(index);
  int64_t startByte = start >= 0 ? int64_t(start) * kResUnit : rec->dataLength;
  int64_t length = 0, pageCount = 0;
  // Checked before the first bit is marked, so a refused request leaves the bitmap as it was.
  Project(rec->dataLength, SpacePageCount(rec), startByte + byteCount, &length, &pageCount);
  if (pageCount > kResMaxPages || length > INT32_MAX) {
    RFError = qzerr::kDiskFull;
    return -1;
  }
  if (!MarkUnits(index, int32_t(startByte / kResUnit), units)) return -1;
  rec = RFFileAt(index);
  if (startByte + byteCount > rec->dataLength) {
    rec->dataLength = int32_t((startByte + byteCount + kResUnit - 1) / kResUnit * kResUnit);
  }
  // Each new page takes the next 512-byte boundary at the end of the data.
  for (int32_t j = 0; j < SpacePageCount(rec); ++j) {
    if (Positions(rec)[j] != 0) continue;
    int32_t f = (rec->dataLength / kResUnit + 7) / 8 * 8;
    // Marking the page's own units can add one more page; the loop rereads the count, so that page
    // gets its place too.
    if (!MarkUnits(index, f, kResPageBytes / kResUnit)) return -1;
    rec = RFFileAt(index);
    Positions(rec)[j] = f * kResUnit;
    P(Loaded(rec)[j])->dirty |= 1;
    rec->dataLength = f * kResUnit + kResPageBytes;
  }
  rec->pageTableChanged = 1;
  RFError = 0;
  return int32_t(startByte);
}

void RFFreeSpace(int16_t index, int32_t offset, int32_t byteCount) {
  if (byteCount <= 0 || offset < 0) return;
  // Units the range only touches are freed whole: 100 bytes at offset 128 end at byte 227, in unit
  // 3, so units 2 and 3 go.
  int32_t last = int32_t((int64_t(offset) + byteCount - 1) / kResUnit);
  int32_t pages = SpacePageCount(RFFileAt(index));
  for (int32_t u = offset / kResUnit; u <= last && u / kResUnitsPerPage < pages; ++u) {
    Handle page = Page(index, u / kResUnitsPerPage);
    if (!page) return;
    int32_t n = u % kResUnitsPerPage;
    uint8_t bit = uint8_t(1u << (n % 8));
    // Tested before the bit is cleared: only a unit that was in use is noted as freed, so freeing
    // a free one does not block it.
    if (P(page)->bits[n / 8] & bit) P(page)->freed[n / 8] |= bit;
    P(page)->bits[n / 8] &= uint8_t(~bit);
    P(page)->dirty |= 1;
  }
}

OSErr SpaceWritePages(int16_t index, bool applyFrees) {
  ResFileRec* rec = RFFileAt(index);
  for (int32_t j = 0; j < SpacePageCount(rec); ++j) {
    Handle page = Loaded(rec)[j];
    if (!page || !(P(page)->dirty & 1)) continue;
    uint8_t image[kResPageBytes];
    bool freed = false;
    for (int32_t i = 0; i < kResPageBytes; ++i) {
      uint8_t f = P(page)->freed[i];
      freed |= f != 0;
      image[i] = applyFrees ? P(page)->bits[i] : uint8_t(P(page)->bits[i] | f);
    }
    OSErr err = RFSetFilePos(index, Positions(rec)[j]);
    int32_t n = kResPageBytes;
    if (!err) err = FSWrite(rec->refNum, &n, image);
    RFIOError = err;
    if (err) return err;
    // Forgotten only after the write succeeded; on an error the frees and the dirty mark stay for
    // the next try.
    if (applyFrees) std::memset(P(page)->freed, 0, kResPageBytes);
    // A page with frees still to write stays dirty for the second pass.
    if (applyFrees || !freed) P(page)->dirty &= uint8_t(~1u);
  }
  return 0;
}

bool SpaceHasChanges(int16_t index) {
  ResFileRec* rec = RFFileAt(index);
  if (rec->pageTableChanged) return true;
  for (int32_t j = 0; j < SpacePageCount(rec); ++j) {
    Handle page = Loaded(rec)[j];
    if (page && (P(page)->dirty & 1)) return true;
  }
  return false;
}

OSErr SpaceWritePageTable(int16_t index) {
  ResFileRec* rec = RFFileAt(index);
  if (!rec->pageTableChanged) return 0;
  int32_t pages = SpacePageCount(rec);
  std::vector<uint8_t> bytes(size_t(pages) * 4);
  for (int32_t j = 0; j < pages; ++j) StoreFile32(&bytes[size_t(j) * 4], uint32_t(Positions(rec)[j]), rec->native);
  OSErr err = RFSetFilePos(index, rec->pageTablePosition);
  int32_t n = int32_t(bytes.size());
  if (!err) err = FSWrite(rec->refNum, &n, bytes.data());
  RFIOError = err;
  if (!err) rec->pageTableChanged = 0;
  return err;
}
