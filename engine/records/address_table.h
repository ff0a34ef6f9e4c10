// Address tables: per table, the data-file place of every record slot.
//
// A tree of address-table pages: leaves of 1020 eight-byte entries, index
// pages of 2040 child page addresses above them; its root and height are in
// the table's directory entry (data_directory.h). A page's payload holds at
// +16 its level (0 = leaf), at +18 its table, and its entries from +32.
// Entry (two u32):
//   live     the record's page, then its unit (bits 24..30; 0 = a run of
//            pages) and its stored size with prefix (bits 0..23; runs keep
//            their exact size in the run)
//   deleted  the next record of the deleted chain (17000000 = end), then
//            bit 31 set
// Slots are only ever added at the end (AppendAddressSlot); a slot is live or
// deleted from the moment it exists.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr uint32_t kSlotDeleted = 0x80000000u;
constexpr int32_t kLeafEntries = 1020;
constexpr int32_t kIndexEntries = 2040;

struct AddressEntry {
  uint32_t first;   // page address, or the next deleted record
  uint32_t second;  // unit and size, or kSlotDeleted
  bool Deleted() const { return (second & kSlotDeleted) != 0; }
  uint8_t Unit() const { return uint8_t((second >> 24) & 0x7F); }
  int32_t Size() const { return int32_t(second & 0xFFFFFF); }
};

// Reads slot `record` of a table (0 <= record < slot count). Errors: the
// page store's (a damaged page), kErrDamaged for a tree that does not hold
// the slot.
OSErr ReadAddressEntry(int16_t table, int32_t record, AddressEntry* entry);
// Needs a commit scope.
OSErr WriteAddressEntry(int16_t table, int32_t record, const AddressEntry& entry);
// Needs a commit scope and the directory kept for rollback: adds a slot at
// the end (growing the tree), written as `entry`; its number goes to *record.
OSErr AppendAddressSlot(int16_t table, const AddressEntry& entry, int32_t* record);

namespace storage {
class PinnedPage;
}
// For reading a run of slots: pins the leaf holding slot `record` (errors as
// ReadAddressEntry); slot r of the same leaf is then AddressEntryInLeaf.
OSErr PinAddressLeaf(int16_t table, int32_t record, storage::PinnedPage* leaf);
AddressEntry AddressEntryInLeaf(const uint8_t* leaf, int32_t record);

// Visits every page of a table's tree (for the verifier): level, address.
// Stops at the first page that cannot be read and answers its error.
using AddressPageVisitor = void (*)(void* context, int32_t level, int32_t address);
OSErr VisitAddressPages(int16_t table, AddressPageVisitor visit, void* context);
