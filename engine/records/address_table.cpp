/*
 * Finds, reads, changes and adds the fixed-size entries of a table's record slots in a paged tree
 * whose root, height and slot count are kept in the table's directory entry. Single-slot access
 * checks the number against the slot count, then goes down through PinLeaf, which checks the level
 * and table of the pages it passes. Appending may first put a new root on top, then uses the same
 * descent to make the missing pages. VisitAddressPages walks the tree with its own recursion.
 */
#include "engine/records/address_table.h"

#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/storage_errors.h"
#include <vector>

#include "platform/base/endian.h"

using namespace storage;

namespace {

constexpr int32_t kLevelOffset = 16;
constexpr int32_t kTableOffset = 18;
constexpr int32_t kEntriesOffset = 32;

// Records covered by one page of a level.
int64_t Span(int32_t level) {
  // Level 0 covers 1020 records and level 1 covers 1020 * 2040 = 2080800; level 2 already passes
  // the range of int32_t, hence the 64-bit result.
  int64_t span = kLeafEntries;
  for (int32_t l = 0; l < level; ++l) span *= kIndexEntries;
  return span;
}

// Catches a child address that leads to a page of another table or level, whose entries would
// otherwise be taken for this table's.
OSErr CheckPageOf(const uint8_t* p, int16_t table, int32_t level) {
  return LoadLE16(p + kLevelOffset) == level && LoadLE16(p + kTableOffset) == uint16_t(table)
             ? OSErr(0)
             : kErrDamaged;
}

OSErr NewAddressPage(int16_t table, int32_t level, PinnedPage* page) {
  if (OSErr err = page->New(kPageAddressTable, 0)) return err;
  StoreLE16(page->Data() + kLevelOffset, uint16_t(level));
  StoreLE16(page->Data() + kTableOffset, uint16_t(table));
  return 0;
}

// Pins the leaf holding `record`, creating missing pages on the way when
// `create` is set (needs a scope then). Each page is pinned once: a lookup
// passes the root and a leaf at every read.
OSErr PinLeaf(int16_t table, int32_t record, bool create, PinnedPage* leaf) {
  PageAddress at = DirGet32(table, kDirAddressRoot);
  int32_t level = DirGet8(table, kDirAddressHeight) - 1;
  // A height of 0 gives level -1 and fails here, as does a slot number beyond what the tree's
  // height can cover.
  if (!at || level < 0 || record < 0 || record >= Span(level)) return kErrDamaged;
  // Upper pages alternate between two pins; the leaf lands in *leaf.
  PinnedPage upper[2];
  int32_t current = 0;
  PinnedPage* page = level == 0 ? leaf : &upper[0];
  if (OSErr err = page->Pin(at, kPageAddressTable)) return err;
  for (;; --level) {
    if (OSErr err = CheckPageOf(page->Data(), table, level)) {
      // The leaf pin belongs to the caller, so a page that fails the check is not left pinned in
      // it.
      if (level == 0) leaf->Release();
      return err;
    }
    if (level == 0) return 0;
    // With three levels, record 2080805 takes slot 1 in the root (2080805 / 2080800), slot 0 below
    // it (2040 % 2040), and then entry 5 of the leaf.
    int32_t slot = int32_t((record / Span(level - 1)) % kIndexEntries);
    PageAddress child = PageAddress(LoadLE32(page->Data() + kEntriesOffset + 4 * slot));
    PinnedPage* next = level == 1 ? leaf : &upper[1 - current];
    if (child) {
      if (OSErr err = next->Pin(child, kPageAddressTable)) return err;
    } else {
      if (!create) return kErrDamaged;
      if (OSErr err = NewAddressPage(table, level - 1, next)) return err;
      // The parent gets the child's address only after the new page exists and the parent is
      // marked dirty, so it never points to a page that could not be made.
      if (OSErr err = page->Dirty()) {
        next->Release();
        return err;
      }
      StoreLE32(page->Data() + kEntriesOffset + 4 * slot, uint32_t(next->Address()));
    }
    page->Release();
    page = next;
    current = 1 - current;
  }
}

uint8_t* EntryIn(uint8_t* leaf, int32_t record) {
  return leaf + kEntriesOffset + 8 * (record % kLeafEntries);
}

}  // namespace

OSErr ReadAddressEntry(int16_t table, int32_t record, AddressEntry* entry) {
  if (record < 0 || record >= DirGet32(table, kDirSlotCount)) return kRecordOutOfRange;
  PinnedPage leaf;
  if (OSErr err = PinLeaf(table, record, false, &leaf)) return err;
  const uint8_t* e = EntryIn(leaf.Data(), record);
  entry->first = LoadLE32(e);
  entry->second = LoadLE32(e + 4);
  return 0;
}

OSErr PinAddressLeaf(int16_t table, int32_t record, PinnedPage* leaf) {
  if (record < 0 || record >= DirGet32(table, kDirSlotCount)) return kRecordOutOfRange;
  return PinLeaf(table, record, false, leaf);
}

// Only the remainder is used: record 1025 reads entry 5, at byte 72, of whatever leaf is given.
// The caller must pass the leaf that holds the record.
AddressEntry AddressEntryInLeaf(const uint8_t* leaf, int32_t record) {
  const uint8_t* e = leaf + kEntriesOffset + 8 * (record % kLeafEntries);
  return AddressEntry{LoadLE32(e), LoadLE32(e + 4)};
}

OSErr WriteAddressEntry(int16_t table, int32_t record, const AddressEntry& entry) {
  if (record < 0 || record >= DirGet32(table, kDirSlotCount)) return kRecordOutOfRange;
  PinnedPage leaf;
  if (OSErr err = PinLeaf(table, record, false, &leaf)) return err;
  if (OSErr err = leaf.Dirty()) return err;
  uint8_t* e = EntryIn(leaf.Data(), record);
  StoreLE32(e, entry.first);
  StoreLE32(e + 4, entry.second);
  return 0;
}

OSErr AppendAddressSlot(int16_t table, const AddressEntry& entry, int32_t* record) {
  int32_t slots = DirGet32(table, kDirSlotCount);
  // A slot with this number could not be told from the end mark of the deleted chain.
  if (slots >= kEndOfDeletedChain) return kRecordOutOfRange;
  int32_t height = DirGet8(table, kDirAddressHeight);
  // At 1020 slots and height 1 the only leaf is full: a level 1 page becomes the root, the old
  // leaf its child 0, and the height 2. PinLeaf then makes the second leaf as child 1.
  if (height == 0 || slots >= Span(height - 1)) {
    // A new root above the old one (or the first leaf).
    PinnedPage root;
    if (OSErr err = NewAddressPage(table, height, &root)) return err;
    if (height > 0) StoreLE32(root.Data() + kEntriesOffset, uint32_t(DirGet32(table, kDirAddressRoot)));
    DirSet32(table, kDirAddressRoot, root.Address());
    DirSet8(table, kDirAddressHeight, uint8_t(height + 1));
  }
  // Root, height and count are already changed when the steps below can still fail; the caller's
  // directory rollback takes them back.
  DirSet32(table, kDirSlotCount, slots + 1);
  PinnedPage leaf;
  if (OSErr err = PinLeaf(table, slots, true, &leaf)) return err;
  if (OSErr err = leaf.Dirty()) return err;
  uint8_t* e = EntryIn(leaf.Data(), slots);
  StoreLE32(e, entry.first);
  StoreLE32(e + 4, entry.second);
  *record = slots;
  return 0;
}

namespace {
OSErr Visit(int16_t table, PageAddress at, int32_t level, AddressPageVisitor visit, void* context) {
  PinnedPage page;
  if (OSErr err = page.Pin(at, kPageAddressTable)) return err;
  if (OSErr err = CheckPageOf(page.Data(), table, level)) return err;
  visit(context, level, at);
  if (level == 0) return 0;
  std::vector<PageAddress> children;
  // The child addresses are copied out so that the page can be released before the recursion,
  // which keeps one page pinned at a time whatever the height. Zero entries are children not yet
  // made.
  for (int32_t i = 0; i < kIndexEntries; ++i)
    if (PageAddress child = PageAddress(LoadLE32(page.Data() + kEntriesOffset + 4 * i))) children.push_back(child);
  page.Release();
  for (PageAddress child : children)
    if (OSErr err = Visit(table, child, level - 1, visit, context)) return err;
  return 0;
}
}  // namespace

OSErr VisitAddressPages(int16_t table, AddressPageVisitor visit, void* context) {
  PageAddress root = DirGet32(table, kDirAddressRoot);
  if (!root) return 0;
  return Visit(table, root, DirGet8(table, kDirAddressHeight) - 1, visit, context);
}
