/*
 * Mirrors the on-disk chain of index header pages in gSlots and gPages, and writes single records
 * back. A change is made in the slot first, then WriteIndexHeader encodes the slot into its page.
 * Both that and taking a new number first register a hook that reads the whole table again if the
 * scope rolls back, so memory follows the disk. Marks of damage found by reads live apart in
 * gFoundDamaged, because that reload replaces the slots. OpenIndexes must succeed before slots can
 * be had.
 */
#include "engine/indexes/index_header.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "engine/indexes/index_access.h"
#include "engine/indexes/index_key.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/engine_host.h"
#include "platform/base/endian.h"

using storage::kPageIndexNode;
using storage::PinnedPage;

namespace {

constexpr int32_t kTableMarker = 20;
constexpr int32_t kTableUsed = 22;
constexpr int32_t kTableNext = 24;
constexpr int32_t kTableRecords = 32;
constexpr uint8_t kHeaderTableMark = 0xFF;
// Bounds the walk along the next links: a chain that loops ends in kErrDamaged instead of running
// forever. 1024 pages of 185 records allow 189440 indexes.
constexpr int32_t kMaxHeaderPages = 1024;

bool gOpen = false;
std::vector<uint32_t> gPages;   // the header table's chain
std::vector<IndexSlot> gSlots;  // index n at n - 1
std::set<int32_t> gFoundDamaged; // indexes a read found damaged, until rebuilt

// No bounds check: i must be below kHeadersPerPage. The last record, i = 184, starts at 32 + 184 *
// 44 = 8128.
uint8_t* Record(uint8_t* page, int32_t i) { return page + kTableRecords + i * kIndexHeaderSize; }

// Reads the chain and every record; keeps the holders of indexes that stay.
OSErr ReadHeaderTable() {
  // Built aside and swapped in at the end, so a read that fails halfway leaves gSlots and gPages
  // as they were.
  std::vector<IndexSlot> slots;
  std::vector<uint32_t> pages;
  uint32_t at = storage::GetStorageRoot(storage::kRootIndexHeaders);
  while (at) {
    if (int32_t(pages.size()) >= kMaxHeaderPages) return storage::kErrDamaged;
    PinnedPage p;
    if (OSErr err = p.Pin(storage::PageAddress(at), kPageIndexNode)) return err;
    uint8_t* page = p.Data();
    int32_t used = LoadLE16(page + kTableUsed);
    if (page[kTableMarker] != kHeaderTableMark || LoadLE32(page + 16) != 0 || used > kHeadersPerPage)
      return storage::kErrDamaged;
    pages.push_back(at);
    // Runs over the full page, not just the used records: each page must add exactly 185 slots, or
    // the numbers on the following pages would shift.
    for (int32_t i = 0; i < kHeadersPerPage; ++i) {
      IndexSlot slot;
      int32_t number = int32_t(slots.size()) + 1;
      // The in-use byte is tested first because a released record is all zeros; its table 0 would
      // fail decoding and turn a free number into a damaged index.
      if (i < used && Record(page, i)[0] && !DecodeIndexHeader(Record(page, i), number, &slot.header)) {
        // Unreadable: kept as a damaged index of no field, freed by nobody;
        // its pages leak rather than be freed on a guess.
        slot.header = IndexHeader{};
        slot.header.inUse = true;
        slot.header.damaged = true;
        slot.header.tree.index = number;
      }
      slots.push_back(slot);
    }
    at = LoadLE32(page + kTableNext);
  }
  while (!slots.empty() && !slots.back().header.inUse) slots.pop_back();
  // Holder and lock state are in no record, so they come from the old slot of the same number. The
  // version moves on because the header may now differ from the one a cursor saw.
  for (size_t i = 0; i < slots.size() && i < gSlots.size(); ++i) {
    slots[i].holder = gSlots[i].holder;
    slots[i].holds = gSlots[i].holds;
    slots[i].lockByte = gSlots[i].lockByte;
    slots[i].version = gSlots[i].version + 1;
  }
  for (int32_t n : gFoundDamaged)
    if (n >= 1 && n <= int32_t(slots.size()) && slots[size_t(n - 1)].header.inUse)
      slots[size_t(n - 1)].header.damaged = true;
  gSlots.swap(slots);
  gPages.swap(pages);
  return 0;
}

void ReloadAfterRollBack(void*) {
  if (!gOpen) return;
  // The hook has no caller to answer: the headers of before the rollback
  // stay in use, which the log says.
  if (OSErr err = ReadHeaderTable()) {
    char text[128];
    std::snprintf(text, sizeof text, "The index headers cannot be read again after a rollback (error %d)",
                  int(err));
    Host().LogEvent(kEngineEventError, text);
  }
}

// Called before a page or slot is changed, so that a step failing later in the scope is still
// undone in memory.
OSErr NoteChange() { return storage::OnScopeRollBack(ReloadAfterRollBack, nullptr); }

// Appends a page to the header table chain.
OSErr AddHeaderPage() {
  PinnedPage p;
  if (OSErr err = p.New(kPageIndexNode, 0)) return err;
  uint8_t* page = p.Data();
  page[kTableMarker] = kHeaderTableMark;
  if (gPages.empty()) {
    if (OSErr err = storage::SetStorageRoot(storage::kRootIndexHeaders, p.Address())) return err;
  } else {
    PinnedPage last;
    if (OSErr err = last.Pin(storage::PageAddress(gPages.back()), kPageIndexNode)) return err;
    if (OSErr err = last.Dirty()) return err;
    StoreLE32(last.Data() + kTableNext, p.Address());
  }
  // Listed only once the root or the previous page links to it, so a failure above leaves gPages
  // without a page the chain cannot reach.
  gPages.push_back(p.Address());
  return 0;
}

}  // namespace

void EncodeIndexHeader(const IndexHeader& h, uint8_t* b) {
  // Clears bytes 27, 42 and 43, which no field below fills, whatever the page held before.
  std::memset(b, 0, kIndexHeaderSize);
  b[0] = h.inUse ? 1 : 0;
  b[1] = h.damaged ? 1 : 0;
  StoreLE16(b + 2, uint16_t(h.table));
  StoreLE16(b + 4, uint16_t(h.field));
  b[6] = h.tree.keyType;
  b[7] = h.unique ? 1 : 0;
  StoreLE16(b + 8, uint16_t(h.tree.keySize));
  StoreLE16(b + 10, uint16_t(h.tree.height));
  StoreLE32(b + 12, h.tree.root);
  StoreLE32(b + 16, uint32_t(h.tree.entries));
  StoreLE32(b + 20, uint32_t(h.tree.pages));
  b[24] = h.layout.keyKind;
  b[25] = h.layout.threeByteRecords;
  b[26] = h.compareMode;
  for (int i = 0; i < 5; ++i) StoreLE16(b + 28 + 2 * i, uint16_t(h.path[i]));
  StoreLE32(b + 38, h.pendingLeaves);
}

// Works on a local copy, so *h is untouched when the answer is false. The index number is not
// stored in the record; it follows from the record's place in the chain.
bool DecodeIndexHeader(const uint8_t* b, int32_t index, IndexHeader* h) {
  IndexHeader d;
  d.inUse = b[0] != 0;
  d.damaged = b[1] != 0;
  d.table = int16_t(LoadLE16(b + 2));
  d.field = int16_t(LoadLE16(b + 4));
  d.tree.index = index;
  d.tree.keyType = b[6];
  d.unique = b[7] != 0;
  d.tree.keySize = int16_t(LoadLE16(b + 8));
  d.tree.height = int16_t(LoadLE16(b + 10));
  d.tree.root = LoadLE32(b + 12);
  d.tree.entries = int32_t(LoadLE32(b + 16));
  d.tree.pages = int32_t(LoadLE32(b + 20));
  d.layout = IndexDescriptor{b[24], b[25]};
  d.compareMode = b[26];
  for (int i = 0; i < 5; ++i) d.path[i] = int16_t(LoadLE16(b + 28 + 2 * i));
  d.pendingLeaves = LoadLE32(b + 38);
  if (d.table < 1 || d.table > 255 || d.field < 1 || d.field > 511) return false;
  if (!IsIndexableType(d.tree.keyType) || d.tree.keySize < 1 || d.tree.keySize > kMaxKeyItemSize) return false;
  if (d.tree.height < 0 || d.tree.height > 16 || d.tree.entries < 0 || d.tree.pages < 0) return false;
  // An empty tree has neither height nor root. Height 2 with root 0, or height 0 with root 57, is
  // refused.
  if ((d.tree.height == 0) != (d.tree.root == 0)) return false;
  *h = d;
  return true;
}

OSErr OpenIndexes() {
  gSlots.clear();
  gPages.clear();
  gOpen = true;
  OSErr err = ReadHeaderTable();
  if (err) CloseIndexes();
  return err;
}

void CloseIndexes() {
  ForgetIndexAccess();
  gOpen = false;
  gSlots.clear();
  gPages.clear();
  // Index numbers belong to one data file; a mark left here would fall on the index with the same
  // number in the next file opened.
  gFoundDamaged.clear();
}

bool IndexesOpen() { return gOpen; }

// The pointer leads into gSlots, which AllocateIndexNumber may resize and a reload replaces, so
// ask for it again after either.
IndexSlot* IndexSlotOf(int32_t index) {
  if (!gOpen || index < 1 || index > int32_t(gSlots.size())) return nullptr;
  IndexSlot* slot = &gSlots[size_t(index - 1)];
  return slot->header.inUse ? slot : nullptr;
}

int32_t IndexSlotCount() { return gOpen ? int32_t(gSlots.size()) : 0; }

OSErr WriteIndexHeader(int32_t index) {
  // Checks the range itself instead of using IndexSlotOf, which answers null for the no longer
  // used slot that ReleaseIndexNumber writes.
  if (!gOpen || index < 1 || index > int32_t(gSlots.size())) return storage::kErrNotOpen;
  // Index 185 is record 184 of page 0; index 186 is record 0 of page 1.
  int32_t pageNumber = (index - 1) / kHeadersPerPage, at = (index - 1) % kHeadersPerPage;
  if (pageNumber >= int32_t(gPages.size())) return storage::kErrDamaged;
  if (OSErr err = NoteChange()) return err;
  PinnedPage p;
  if (OSErr err = p.Pin(storage::PageAddress(gPages[size_t(pageNumber)]), kPageIndexNode)) return err;
  if (OSErr err = p.Dirty()) return err;
  uint8_t* page = p.Data();
  IndexSlot& slot = gSlots[size_t(index - 1)];
  slot.header.tree.index = index;
  // A header written still damaged, as at the start of a build, keeps its mark. Without the erase,
  // the next reload would mark a rebuilt index damaged again.
  if (!slot.header.damaged || !slot.header.inUse) gFoundDamaged.erase(index);
  EncodeIndexHeader(slot.header, Record(page, at));
  // The count only grows: releasing index 2 while 3 is in use must not hide record 3 from the next
  // read.
  if (LoadLE16(page + kTableUsed) < at + 1) StoreLE16(page + kTableUsed, uint16_t(at + 1));
  ++slot.version;
  slot.headChanged = true;
  return 0;
}

// Takes the lowest free number, adding a header page when the chain is too short. The record
// itself is not written here: the caller fills the slot and calls WriteIndexHeader, as StartBuild
// does.
OSErr AllocateIndexNumber(int32_t* index) {
  if (!gOpen) return storage::kErrNotOpen;
  int32_t n = 1;
  while (n <= int32_t(gSlots.size()) && gSlots[size_t(n - 1)].header.inUse) ++n;
  if (OSErr err = NoteChange()) return err;
  while ((n - 1) / kHeadersPerPage >= int32_t(gPages.size())) {
    if (int32_t(gPages.size()) >= kMaxHeaderPages) return storage::kErrDamaged;
    if (OSErr err = AddHeaderPage()) return err;
  }
  if (n > int32_t(gSlots.size())) gSlots.resize(size_t(n));
  gSlots[size_t(n - 1)] = IndexSlot{};
  gSlots[size_t(n - 1)].header.inUse = true;
  *index = n;
  return 0;
}

OSErr ReleaseIndexNumber(int32_t index) {
  IndexSlot* slot = IndexSlotOf(index);
  if (!slot) return 0;
  // WriteIndexHeader encodes whatever the slot holds, so the slot is emptied first and put back if
  // the write fails. A number not in use answers 0, so releasing twice does no harm.
  IndexSlot kept = *slot;
  slot->header = IndexHeader{};
  if (OSErr err = WriteIndexHeader(index)) {
    *slot = kept;
    return err;
  }
  slot->holder = 0;
  slot->holds = 0;
  slot->lockByte = 0;
  return 0;
}

// Changes no page, so it needs no commit scope and a plain read can call it.
void MarkIndexDamagedInMemory(int32_t index) {
  IndexSlot* slot = IndexSlotOf(index);
  if (!slot) return;
  gFoundDamaged.insert(index);
  slot->header.damaged = true;
  ++slot->version;
}

// Also false for a number not in use, so false alone does not mean that the index exists.
bool IndexMarkedDamaged(int32_t index) {
  IndexSlot* slot = IndexSlotOf(index);
  return slot && slot->header.damaged;
}
