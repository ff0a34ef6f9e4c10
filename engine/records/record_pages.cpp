/*
 * Places, reads, rewrites and frees stored records in pinned pages, and checks pages against the
 * records said to be on them. Calls that take a RecordPlace branch on its unit: 0 leads to the run
 * code, any other value to a page whose layout byte picks the packed or the unit helpers. Placing
 * tries the table's fill page, then pages found through the space map, then a new page. A page
 * that stays in use has its room written both to its header byte and to the space map, and the two
 * must agree.
 */
#include "engine/records/record_pages.h"

#include <algorithm>
#include <cstring>

#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/space_map.h"
#include "engine/storage/storage_errors.h"
#include "platform/base/endian.h"

using namespace storage;

// Read only when PlaceRecordBytes makes a page; pages that exist keep the layout in their own
// header.
bool NewRecordPagesInUnits = false;

namespace {

// Both layouts.
constexpr int32_t kTableOffset = 16;
constexpr int32_t kFreeOffset = 18;
constexpr int32_t kLayoutOffset = 19;
constexpr uint8_t kLayoutUnits = 0;
constexpr uint8_t kLayoutPacked = 1;
// Units.
constexpr int32_t kUsedOffset = 20;
constexpr int32_t kStartsOffset = 36;
// Packed.
constexpr int32_t kSlotsOffset = 20;
constexpr int32_t kHeapEndOffset = 22;
constexpr int32_t kLiveBytesOffset = 24;
constexpr int32_t kLiveCountOffset = 26;
constexpr int32_t kHeapStart = 32;
constexpr int32_t kSlotBytes = 4;
constexpr int32_t kMostSlots = 127;  // a slot stands where a unit did in the address entry
// Runs.
constexpr int32_t kRunNext = 16;
constexpr int32_t kRunBytes = 20;
constexpr int32_t kRunTotal = 24;
constexpr int32_t kRunTable = 28;
constexpr int32_t kRunData = 32;
// A page carries 8192 - 32 = 8160 bytes of a run, so a record of 20000 bytes takes three pages:
// 8160, 8160 and 3680.
constexpr int32_t kRunCapacity = kPageSize - kRunData;
// Pages of a table tried before a new page is taken.
constexpr int32_t kPagesTried = 8;

bool Bit(const uint8_t* map, int32_t n) { return (map[n >> 3] >> (n & 7)) & 1; }
void SetBit(uint8_t* map, int32_t n, bool on) {
  if (on) map[n >> 3] = uint8_t(map[n >> 3] | (1 << (n & 7)));
  else map[n >> 3] = uint8_t(map[n >> 3] & ~(1 << (n & 7)));
}
// Rounds up: 64 bytes take 1 unit, 65 take 2.
int32_t UnitsFor(int32_t size) { return (size + kUnitSize - 1) / kUnitSize; }
bool PageOfTable(const uint8_t* p, int16_t table) { return int16_t(LoadLE16(p + kTableOffset)) == table; }

// ---- The packed layout.

int32_t PackedSlots(const uint8_t* p) { return LoadLE16(p + kSlotsOffset); }
int32_t PackedHeapEnd(const uint8_t* p) { return LoadLE16(p + kHeapEndOffset); }
int32_t PackedLiveBytes(const uint8_t* p) { return LoadLE16(p + kLiveBytesOffset); }
int32_t PackedLiveCount(const uint8_t* p) { return LoadLE16(p + kLiveCountOffset); }
// Slot 1 lies at 8188 and slot 127 at 7684. The heap may grow up to the position of the highest
// slot.
int32_t PackedSlotPosition(int32_t slot) { return kPageSize - kSlotBytes * slot; }
int32_t PackedSlotOffset(const uint8_t* p, int32_t slot) { return LoadLE16(p + PackedSlotPosition(slot)); }
int32_t PackedSlotLength(const uint8_t* p, int32_t slot) { return LoadLE16(p + PackedSlotPosition(slot) + 2); }
void SetPackedSlot(uint8_t* p, int32_t slot, int32_t offset, int32_t length) {
  StoreLE16(p + PackedSlotPosition(slot), uint16_t(offset));
  StoreLE16(p + PackedSlotPosition(slot) + 2, uint16_t(length));
}

// The largest record that one more placing could put in the page (its slot
// included), closing up the holes.
int32_t PackedRoom(const uint8_t* p) {
  int32_t slots = PackedSlots(p);
  // An empty slot is reused, so only a page without one pays 4 bytes for a new slot. With 3 slots,
  // 2 of them live and holding 500 bytes, the room is 8192 - 32 - 12 - 500 = 7648.
  bool emptySlot = slots > PackedLiveCount(p);
  // With every slot number in use the page is full, however many bytes are free.
  if (!emptySlot && slots >= kMostSlots) return 0;
  int32_t room = kPageSize - kHeapStart - kSlotBytes * (slots + (emptySlot ? 0 : 1)) - PackedLiveBytes(p);
  return room > 0 ? room : 0;
}

// Rounds down while UnitsFor rounds up, so a byte that reaches a record's units promises enough
// room. An empty page has 8156 bytes of room, which gives 127 and still takes the largest record
// of 8128.
uint8_t PackedMapByte(const uint8_t* p) { return uint8_t(std::min(PackedRoom(p) / kUnitSize, 127)); }

// Must follow each change to the slots or the live bytes; CheckRecordPage reports a page whose
// byte and space map differ.
OSErr NotePackedRoom(uint8_t* p, PageAddress at) {
  p[kFreeOffset] = PackedMapByte(p);
  return SetPageFreeUnits(at, p[kFreeOffset]);
}

// The slot a record of `size` bytes would take in the page; 0 when it has
// no room (or is another table's).
int32_t PackedSlotFor(const uint8_t* p, int16_t table, int32_t size) {
  if (!PageOfTable(p, table) || PackedRoom(p) < size) return 0;
  int32_t slots = PackedSlots(p);
  // The lowest empty slot goes first, since PackedRoom counted no bytes for a new one.
  if (slots > PackedLiveCount(p))
    for (int32_t s = 1; s <= slots; ++s)
      if (PackedSlotOffset(p, s) == 0) return s;
  return slots + 1;
}

// Moves the live records down to the heap's start, in the order they lie.
void ClosePackedHoles(uint8_t* p) {
  int32_t slots = PackedSlots(p);
  std::vector<std::pair<int32_t, int32_t>> live;  // (offset, slot)
  live.reserve(size_t(slots));
  for (int32_t s = 1; s <= slots; ++s)
    if (int32_t offset = PackedSlotOffset(p, s)) live.push_back({offset, s});
  // Going up by offset, each record moves down into space already vacated and not onto one still
  // to be moved. Records at 32 (100 bytes) and 200 (50 bytes) end up at 32 and 132, with the
  // heap's end at 182.
  std::sort(live.begin(), live.end());
  int32_t end = kHeapStart;
  for (auto [offset, slot] : live) {
    int32_t length = PackedSlotLength(p, slot);
    // Source and target overlap when the hole is smaller than the record, which memcpy does not
    // allow.
    if (offset != end) std::memmove(p + end, p + offset, size_t(length));
    // The slot follows its record, so an address that names the slot stays valid.
    SetPackedSlot(p, slot, end, length);
    end += length;
  }
  StoreLE16(p + kHeapEndOffset, uint16_t(end));
}

// Whether every live slot lies in the heap and the slots add up to the
// page's counts: what closing up the holes relies on to stay in the page.
bool PackedSlotsSound(const uint8_t* p) {
  int32_t bytes = 0, count = 0;
  for (int32_t s = 1; s <= PackedSlots(p); ++s) {
    int32_t offset = PackedSlotOffset(p, s);
    if (!offset) continue;
    if (offset < kHeapStart || offset + PackedSlotLength(p, s) > PackedHeapEnd(p)) return false;
    bytes += PackedSlotLength(p, s);
    ++count;
  }
  // The sums catch a slot whose length is wrong although it still lies within the heap.
  return bytes == PackedLiveBytes(p) && count == PackedLiveCount(p);
}

// Puts a record into an empty or live-less `slot` (room checked by the
// caller) at the heap's end, closing up the holes first when needed.
// -10011 for a page whose slots do not add up (nothing moved).
OSErr PutPacked(uint8_t* p, int32_t slot, const uint8_t* bytes, int32_t size) {
  // The slot array is measured with the new slot in it. With 40 slots it starts at 8032, so a heap
  // ending at 8000 takes 32 more bytes before the holes must be closed up.
  int32_t slots = std::max(PackedSlots(p), slot);
  if (PackedHeapEnd(p) + size > PackedSlotPosition(slots)) {
    if (!PackedSlotsSound(p)) return kRecordDeleted;
    ClosePackedHoles(p);
    if (PackedHeapEnd(p) + size > PackedSlotPosition(slots)) return kRecordDeleted;
  }
  // Raised only after the closing up, which reads every slot up to the old count; a new slot holds
  // leftover bytes until SetPackedSlot fills it.
  StoreLE16(p + kSlotsOffset, uint16_t(slots));
  int32_t offset = PackedHeapEnd(p);
  std::memcpy(p + offset, bytes, size_t(size));
  SetPackedSlot(p, slot, offset, size);
  StoreLE16(p + kHeapEndOffset, uint16_t(offset + size));
  StoreLE16(p + kLiveBytesOffset, uint16_t(PackedLiveBytes(p) + size));
  StoreLE16(p + kLiveCountOffset, uint16_t(PackedLiveCount(p) + 1));
  return 0;
}

// Empties a live slot (its bytes stay where they were until the holes are
// closed up).
void TakeOutPacked(uint8_t* p, int32_t slot) {
  // Read before the slot is zeroed, as the counts below need the length. Taking out the record
  // that lies last lowers the heap's end at once and leaves no hole.
  int32_t offset = PackedSlotOffset(p, slot), length = PackedSlotLength(p, slot);
  if (offset + length == PackedHeapEnd(p)) StoreLE16(p + kHeapEndOffset, uint16_t(offset));
  SetPackedSlot(p, slot, 0, 0);
  StoreLE16(p + kLiveBytesOffset, uint16_t(PackedLiveBytes(p) - length));
  StoreLE16(p + kLiveCountOffset, uint16_t(PackedLiveCount(p) - 1));
}

// Whether the page's own counts hold together (read from a file: checked
// before any of them is used to move bytes).
bool PackedHeadSound(const uint8_t* p) {
  // The limit of 127 also keeps every slot position inside the page. Live bytes may be fewer than
  // the heap spans, because holes count in the span only.
  int32_t slots = PackedSlots(p);
  return slots <= kMostSlots && PackedHeapEnd(p) >= kHeapStart && PackedHeapEnd(p) <= PackedSlotPosition(slots) &&
         PackedLiveCount(p) <= slots && PackedLiveBytes(p) <= PackedHeapEnd(p) - kHeapStart;
}

OSErr CheckInPacked(const uint8_t* p, int16_t table, int32_t slot, int32_t size) {
  // The slot number and the page's counts are tested before the slot itself is read.
  if (!PageOfTable(p, table) || slot < 1 || slot > PackedSlots(p) || size < kRecordPrefixSize || !PackedHeadSound(p))
    return kRecordDeleted;
  int32_t offset = PackedSlotOffset(p, slot);
  // An empty slot has offset 0 and fails the first test. The length must match exactly, whereas
  // the unit layout can only compare whole units.
  if (offset < kHeapStart || PackedSlotLength(p, slot) != size || offset + size > PackedHeapEnd(p)) return kRecordDeleted;
  return 0;
}

// ---- The unit layout.

// The first run of `units` free units in a record page of the table; 0 when
// none (or the page is another table's).
int32_t FindUnits(const uint8_t* p, int16_t table, int32_t units) {
  // The free count rejects a page cheaply, but free units may lie scattered, so the scan must
  // still find enough side by side.
  if (!PageOfTable(p, table) || p[kFreeOffset] < units) return 0;
  // Unit 0 is the header and is skipped. Looking for 2 units with 1 and 3 in use, unit 2 gives a
  // run of 1, unit 3 moves the start to 4, and units 4 and 5 complete the run, so 4 is returned.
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

// Checks that a record of `size` bytes starts at the place's unit of a page
// of the table and lies in units in use.
OSErr CheckInUnits(const uint8_t* p, int16_t table, int32_t unit, int32_t size) {
  int32_t units = UnitsFor(size);
  // The end test keeps the bit lookups inside the 128-bit maps: unit 126 with 200 bytes needs 4
  // units and would end at 130.
  if (!PageOfTable(p, table) || unit < 1 || size < kRecordPrefixSize || unit + units > kUnitsPerPage ||
      !Bit(p + kStartsOffset, unit))
    return kRecordDeleted;
  for (int32_t u = unit; u < unit + units; ++u) {
    // A start bit further inside the span means that another record begins there, so the size does
    // not belong to this place.
    if (!Bit(p + kUsedOffset, u) || (u > unit && Bit(p + kStartsOffset, u))) return kRecordDeleted;
  }
  return 0;
}

OSErr CheckInPage(const uint8_t* p, int16_t table, const RecordPlace& place, int32_t size) {
  if (p[kLayoutOffset] == kLayoutPacked) return CheckInPacked(p, table, place.unit, size);
  if (p[kLayoutOffset] == kLayoutUnits) return CheckInUnits(p, table, place.unit, size);
  return kRecordDeleted;
}

// ---- Placing.

// Where in a pinned page of either layout a record of `size` bytes can go:
// its unit or slot, 0 when it cannot.
int32_t RecordSpotIn(const uint8_t* p, int16_t table, int32_t size) {
  // The head is checked here because PutPacked copies by these counts without testing them again.
  if (p[kLayoutOffset] == kLayoutPacked) return PackedHeadSound(p) ? PackedSlotFor(p, table, size) : 0;
  if (p[kLayoutOffset] == kLayoutUnits) return FindUnits(p, table, UnitsFor(size));
  return 0;
}

OSErr PlaceInPage(PinnedPage& page, int16_t table, int32_t spot, const uint8_t* bytes, int32_t size,
                  RecordPlace* place) {
  // The spot must come from RecordSpotIn for this same page, or be 1 on a new page; it is not
  // checked again.
  if (OSErr err = page.Dirty()) return err;
  uint8_t* p = page.Data();
  if (p[kLayoutOffset] == kLayoutPacked) {
    if (OSErr err = PutPacked(p, spot, bytes, size)) return err;
    if (OSErr err = NotePackedRoom(p, page.Address())) return err;
  } else {
    int32_t units = UnitsFor(size);
    std::memcpy(p + spot * kUnitSize, bytes, size_t(size));
    for (int32_t u = spot; u < spot + units; ++u) SetBit(p + kUsedOffset, u, true);
    SetBit(p + kStartsOffset, spot, true);
    p[kFreeOffset] = uint8_t(p[kFreeOffset] - units);
    if (OSErr err = SetPageFreeUnits(page.Address(), p[kFreeOffset])) return err;
  }
  // The table's next record tries this page first.
  DirSet32(table, kDirFillPage, page.Address());
  place->page = page.Address();
  place->unit = uint8_t(spot);
  return 0;
}

OSErr PlaceRun(int16_t table, const uint8_t* bytes, int32_t size, RecordPlace* place) {
  PinnedPage page;
  if (OSErr err = page.New(kPageRun, 0)) return err;
  // A run is known by its first page, so the place is taken before page moves along the chain.
  place->page = page.Address();
  place->unit = 0;
  // Later pages keep 0 here, by which RecordsOnPage tells them from the first. This and the last
  // page's zero link rest on New handing out zeroed pages.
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
    // The link is written while p still points into the earlier page. After that next gives up its
    // pin and page takes over the new one.
    StoreLE32(p + kRunNext, uint32_t(next.Address()));
    PageAddress at = next.Address();
    next.Release();
    if (OSErr err = page.Pin(at, kPageRun)) return err;
  }
}

}  // namespace

OSErr PlaceRecordBytes(int16_t table, const uint8_t* bytes, int32_t size, RecordPlace* place) {
  // The prefix counts in the size: 8128 bytes still go into a page, 8129 into a run.
  if (size > kLargestInPage) return PlaceRun(table, bytes, size, place);
  // A page whose map byte is at least this has room in either layout.
  int32_t units = UnitsFor(size);
  // A fill page of 0 means that there is none, and the first round only asks the space map.
  PageAddress candidate = DirGet32(table, kDirFillPage);
  PageAddress after = 0;
  for (int32_t tried = 0; tried < kPagesTried; ++tried) {
    if (candidate) {
      PinnedPage page;
      if (OSErr err = page.Pin(candidate, kPageRecord)) return err;
      // A candidate may belong to another table or have its free units apart; the spot is then 0
      // and the search goes on.
      if (int32_t spot = RecordSpotIn(page.Data(), table, size)) return PlaceInPage(page, table, spot, bytes, size, place);
    }
    // The last page found is passed back in as the point to go on from. The limit on tries bounds
    // the pages pinned for one record, so a new page may be taken although an older one has room.
    candidate = after = FindPageWithUnits(1, uint8_t(units), after);
    if (!candidate) break;
  }
  PinnedPage page;
  if (OSErr err = page.New(kPageRecord, 0)) return err;
  uint8_t* p = page.Data();
  StoreLE16(p + kTableOffset, uint16_t(table));
  // The layout byte stays 0, which means units. The header's unit is marked in use and left out of
  // the free count, so 127 remain.
  if (NewRecordPagesInUnits) {
    p[kFreeOffset] = kUnitsPerPage - 1;
    SetBit(p + kUsedOffset, 0, true);
    return PlaceInPage(page, table, 1, bytes, size, place);
  }
  p[kLayoutOffset] = kLayoutPacked;
  // An empty heap ends where it starts, and PutPacked writes the first record at this offset.
  StoreLE16(p + kHeapEndOffset, kHeapStart);
  return PlaceInPage(page, table, 1, bytes, size, place);
}

OSErr RunPages(int16_t table, int32_t first, std::vector<int32_t>* pages) {
  pages->clear();
  PageAddress at = first;
  int32_t total = -1;
  int32_t done = 0;
  while (at) {
    PinnedPage page;
    if (OSErr err = page.Pin(at, kPageRun)) return err;
    const uint8_t* p = page.Data();
    // Only the first page gives the total. A stored value with its top bit set stays negative and
    // is refused by the size test below.
    if (total < 0) total = int32_t(LoadLE32(p + kRunTotal));
    int32_t here = int32_t(LoadLE32(p + kRunBytes));
    // Each page must hold at least one byte and no more than is left of the total, so the walk
    // ends even when the links form a loop.
    if (int16_t(LoadLE16(p + kRunTable)) != table || total <= kLargestInPage || here <= 0 ||
        here > kRunCapacity || here > total - done)
      return kRecordDeleted;
    pages->push_back(at);
    done += here;
    at = PageAddress(LoadLE32(p + kRunNext));
    // The chain must end exactly where the bytes are complete, neither earlier nor later.
    if ((done == total) != (at == 0)) return kRecordDeleted;
  }
  // A first page of 0 also comes here and answers the error, as 0 bytes do not equal the total of
  // -1.
  return done == total ? OSErr(0) : kRecordDeleted;
}

namespace {

// Where the record of a checked place starts in its page.
int32_t RecordOffsetInPage(const uint8_t* p, const RecordPlace& place) {
  return p[kLayoutOffset] == kLayoutPacked ? PackedSlotOffset(p, place.unit) : place.unit * kUnitSize;
}

}  // namespace

OSErr ReadRecordBytes(int16_t table, const RecordPlace& place, int32_t size, std::vector<uint8_t>* out) {
  if (place.unit == 0) {
    std::vector<int32_t> pages;
    // The whole chain is checked before out is cleared. The size argument plays no part for a run.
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
  const uint8_t* at = p + RecordOffsetInPage(p, place);
  out->assign(at, at + size);
  return 0;
}

OSErr PinRecordBytes(int16_t table, const RecordPlace& place, int32_t size, PinnedPage* page,
                     const uint8_t** bytes) {
  // A run may spread over several pages, so one pointer cannot stand for its bytes.
  if (place.unit == 0) return kRecordDeleted;
  // A caller that walks records of one page passes the same pin again and saves the lookup; the
  // place is still checked each time.
  if (!page->Data() || page->Address() != place.page)
    if (OSErr err = page->Pin(place.page, kPageRecord)) return err;
  const uint8_t* p = page->Data();
  if (OSErr err = CheckInPage(p, table, place, size)) return err;
  *bytes = p + RecordOffsetInPage(p, place);
  return 0;
}

bool RecordFormChecked(const PinnedPage& page, const RecordPlace& place) {
  return place.unit != 0 && page.Address() == place.page && page.Marked(place.unit);
}

void NoteRecordFormChecked(PinnedPage& page, const RecordPlace& place) {
  const uint8_t* p = page.Data();
  // Marks go by slot number alone, so the pinned page must be the one the place names, or the mark
  // would fall on another page's record.
  if (place.unit != 0 && p && page.Address() == place.page && p[kLayoutOffset] == kLayoutPacked) page.Mark(place.unit);
}

OSErr RewriteRecordBytes(int16_t table, const RecordPlace& place, int32_t oldSize, const uint8_t* bytes,
                         int32_t size, bool* done) {
  *done = false;
  // Answering 0 with *done false is no error: the caller has to place the record elsewhere. The
  // early zeros below mean the same.
  if (place.unit == 0 || size > kLargestInPage) return 0;
  PinnedPage page;
  if (OSErr err = page.Pin(place.page, kPageRecord)) return err;
  if (OSErr err = CheckInPage(page.Data(), table, place, oldSize)) return err;
  const uint8_t* seen = page.Data();
  if (seen[kLayoutOffset] == kLayoutPacked) {
    // Its own bytes count as room: the record may move within the page.
    int32_t free = kPageSize - kHeapStart - kSlotBytes * PackedSlots(seen) - PackedLiveBytes(seen);
    // Growth is weighed against all free bytes, holes included. Going from 100 to 150 bytes needs
    // 50 free, and PutPacked then has room once the holes are closed up.
    if (size - oldSize > free) return 0;
    if (OSErr err = page.Dirty()) return err;
    uint8_t* p = page.Data();
    int32_t offset = PackedSlotOffset(p, place.unit);
    bool last = offset + oldSize == PackedHeapEnd(p);
    // A smaller record stays at its offset. The last one in the heap may also grow upward: at
    // offset 500 it goes from 100 to 150 bytes by moving the heap's end from 600 to 650.
    if (size <= oldSize || (last && offset + size <= PackedSlotPosition(PackedSlots(p)))) {
      std::memcpy(p + offset, bytes, size_t(size));
      SetPackedSlot(p, place.unit, offset, size);
      StoreLE16(p + kLiveBytesOffset, uint16_t(PackedLiveBytes(p) - oldSize + size));
      if (last) StoreLE16(p + kHeapEndOffset, uint16_t(offset + size));
    } else {
      // Taken out first so that closing up the holes can reclaim the old bytes. The same slot is
      // filled again, which keeps the record's address.
      TakeOutPacked(p, place.unit);
      if (OSErr err = PutPacked(p, place.unit, bytes, size)) return err;
    }
    if (OSErr err = NotePackedRoom(p, place.page)) return err;
    *done = true;
    return 0;
  }
  // Units can be given up here but not added, even when the next unit is free.
  if (UnitsFor(size) > UnitsFor(oldSize)) return 0;
  if (OSErr err = page.Dirty()) return err;
  uint8_t* p = page.Data();
  std::memcpy(p + place.unit * kUnitSize, bytes, size_t(size));
  int32_t keep = UnitsFor(size);
  int32_t had = UnitsFor(oldSize);
  // A record cut from 200 to 100 bytes goes from 4 units to 2, so its last 2 are cleared and the
  // free count rises by 2. Its start bit stays.
  for (int32_t u = place.unit + keep; u < place.unit + had; ++u) SetBit(p + kUsedOffset, u, false);
  p[kFreeOffset] = uint8_t(p[kFreeOffset] + had - keep);
  if (OSErr err = SetPageFreeUnits(place.page, p[kFreeOffset])) return err;
  *done = true;
  return 0;
}

OSErr FreeRecordBytes(int16_t table, const RecordPlace& place, int32_t size) {
  if (place.unit == 0) {
    std::vector<int32_t> pages;
    // All pages are gathered before the first is freed, because the links lie in the pages
    // themselves.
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
  bool empty = false;
  if (p[kLayoutOffset] == kLayoutPacked) {
    // Written while the slot still gives the offset, which TakeOutPacked sets to zero.
    StoreLE16(p + PackedSlotOffset(p, place.unit), 0);
    TakeOutPacked(p, place.unit);
    // Empty slots at the end of the array are dropped and their bytes become room: with slots 4
    // and 5 of 5 empty, 3 remain. An empty slot below a live one stays, since addresses name slots
    // by number.
    int32_t slots = PackedSlots(p);
    while (slots > 0 && PackedSlotOffset(p, slots) == 0) --slots;
    StoreLE16(p + kSlotsOffset, uint16_t(slots));
    empty = PackedLiveCount(p) == 0;
    if (!empty) return NotePackedRoom(p, place.page);
  } else {
    StoreLE16(p + place.unit * kUnitSize, 0);
    int32_t units = UnitsFor(size);
    for (int32_t u = place.unit; u < place.unit + units; ++u) SetBit(p + kUsedOffset, u, false);
    SetBit(p + kStartsOffset, place.unit, false);
    p[kFreeOffset] = uint8_t(p[kFreeOffset] + units);
    // Fewer than 127 free units means that another record still lives here.
    if (p[kFreeOffset] < kUnitsPerPage - 1) return SetPageFreeUnits(place.page, p[kFreeOffset]);
  }
  // The pin is given up before the page is freed. A fill page entry left behind would send the
  // next PlaceRecordBytes to a page the table no longer owns.
  page.Release();
  if (DirGet32(table, kDirFillPage) == place.page) DirSet32(table, kDirFillPage, 0);
  return FreePage(place.page);
}

OSErr RecordPageTable(int32_t at, int16_t* table) {
  PinnedPage page;
  if (OSErr err = page.Pin(at, kPageRecord)) return err;
  const uint8_t* p = page.Data();
  if (p[kLayoutOffset] != kLayoutUnits && p[kLayoutOffset] != kLayoutPacked) return kRecordDeleted;
  *table = int16_t(LoadLE16(p + kTableOffset));
  return 0;
}

std::string CheckRecordPage(int32_t at, int16_t table, const std::vector<std::pair<int32_t, int32_t>>& records) {
  PinnedPage page;
  if (page.Pin(at, kPageRecord)) return "record page unreadable";
  const uint8_t* p = page.Data();
  if (!PageOfTable(p, table)) return "record page of another table";
  if (p[kLayoutOffset] == kLayoutPacked) {
    if (!PackedHeadSound(p)) return "record page counts out of bounds";
    std::vector<std::pair<int32_t, int32_t>> spans;  // (offset, end)
    int32_t bytes = 0;
    for (auto [slot, size] : records) {
      if (CheckInPacked(p, table, slot, size)) return "record not where its slot says";
      spans.push_back({PackedSlotOffset(p, slot), PackedSlotOffset(p, slot) + size});
      bytes += size;
    }
    // Once sorted, any overlap shows between neighbours. A slot listed twice gives two equal spans
    // and is caught as well.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
      if (spans[i].first < spans[i - 1].second) return "records overlap";
    int32_t used = 0;
    for (int32_t s = 1; s <= PackedSlots(p); ++s) used += PackedSlotOffset(p, s) != 0;
    // Equal numbers mean that no live slot is left without an address entry.
    if (used != int32_t(records.size()) || PackedLiveCount(p) != used || PackedLiveBytes(p) != bytes)
      return "slots differ from the records";
    if (p[kFreeOffset] != PackedMapByte(p) || PageMapState(at) != p[kFreeOffset]) return "free room differs";
    return {};
  }
  if (p[kLayoutOffset] != kLayoutUnits) return "record page of an unknown layout";
  // Both maps are rebuilt from the records, with unit 0 preset for the header, and compared whole,
  // so a stray bit shows as well as a missing one.
  uint8_t used[16] = {1};
  uint8_t starts[16] = {};
  int32_t usedUnits = 0;
  for (auto [unit, size] : records) {
    int32_t units = UnitsFor(size);
    SetBit(starts, unit, true);
    for (int32_t u = unit; u < unit + units && u < kUnitsPerPage; ++u) {
      if (Bit(used, u)) return "records overlap";
      SetBit(used, u, true);
      ++usedUnits;
    }
  }
  if (std::memcmp(used, p + kUsedOffset, 16) || std::memcmp(starts, p + kStartsOffset, 16))
    return "unit maps differ from the records";
  // A single record of 200 bytes takes 4 units and must leave 123 free.
  if (p[kFreeOffset] != kUnitsPerPage - 1 - usedUnits || PageMapState(at) != p[kFreeOffset])
    return "free units differ";
  return {};
}

OSErr RecordsOnPage(int32_t at, int16_t* table, std::vector<PageRecord>* records) {
  records->clear();
  *table = 0;
  PinnedPage page;
  // The page's kind is not known beforehand, so any is accepted and sorted out below.
  if (OSErr err = page.Pin(at, kPageAny)) return err;
  const uint8_t* p = page.Data();
  if (PageKindOf(p) == kPageRun) {
    if (LoadLE32(p + kRunTotal) == 0) return 0;  // a later page of its run
    *table = int16_t(LoadLE16(p + kRunTable));
    records->push_back({RecordPlace{at, 0}, 0});
    return 0;
  }
  if (PageKindOf(p) != kPageRecord) return 0;
  *table = int16_t(LoadLE16(p + kTableOffset));
  if (p[kLayoutOffset] == kLayoutPacked) {
    if (!PackedHeadSound(p)) return kRecordDeleted;
    for (int32_t s = 1; s <= PackedSlots(p); ++s)
      if (PackedSlotOffset(p, s) != 0) records->push_back({RecordPlace{at, uint8_t(s)}, PackedSlotLength(p, s)});
    return 0;
  }
  if (p[kLayoutOffset] != kLayoutUnits) return kRecordDeleted;
  for (int32_t u = 1; u < kUnitsPerPage; ++u) {
    if (!Bit(p + kStartsOffset, u) || !Bit(p + kUsedOffset, u)) continue;
    // The span runs to the next start or free unit. With starts at 5 and 8 and units 5 to 9 in
    // use, the records get 192 and 128 bytes, upper bounds rather than exact sizes.
    int32_t end = u + 1;
    while (end < kUnitsPerPage && Bit(p + kUsedOffset, end) && !Bit(p + kStartsOffset, end)) ++end;
    records->push_back({RecordPlace{at, uint8_t(u)}, (end - u) * kUnitSize});
  }
  return 0;
}
