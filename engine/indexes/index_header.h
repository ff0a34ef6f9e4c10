// IndexHeader: the 44-byte record that describes each index, kept in the
// index header table (pages of kind kPageIndexNode under the storage root
// slot kRootIndexHeaders) and mirrored in memory while the data file is open.
//
// Record, little-endian:
//   +0 u8 in use, +1 u8 damaged (the index is unusable until rebuilt),
//   +2 i16 table, +4 i16 field, +6 u8 key type (the field's type),
//   +7 u8 unique, +8 i16 key item size, +10 i16 height, +12 u32 root node,
//   +16 u32 entries, +20 u32 node pages, +24 IndexDescriptor (key kind,
//   three-byte records: 0, 0 here: entries carry 4-byte records), +26 u8
//   comparison mode the keys were ordered with, +27 u8 0, +28 five i16
//   subtable path steps (0: a field of the table itself), +38 u32 first
//   leaf of a build not finished (its chain is freed by the next build or
//   deletion), +42 2 bytes 0.
// Header table page: +16 u32 0 (no index owns it), +20 u8 0xFF, +22 u16
// records used, +24 u32 next table page, +32 records; index n is record
// (n - 1) % 185 of page (n - 1) / 185 of the chain.
//
// Invariants: a header and the tree it names change in one commit scope;
// the in-memory copy is put back when that scope rolls back. An index whose
// build was interrupted keeps its damaged mark (it is set and committed
// before the build writes anything).
#pragma once

#include <cstdint>

#include "engine/indexes/index_entry.h"
#include "engine/indexes/index_tree.h"
#include "platform/base/types.h"

constexpr int32_t kIndexHeaderSize = 44;
constexpr int32_t kHeadersPerPage = 185;

struct IndexHeader {
  bool inUse = false;
  bool damaged = false;
  int16_t table = 0;
  int16_t field = 0;
  bool unique = false;
  uint8_t compareMode = 0;
  IndexDescriptor layout = {0, 0};
  int16_t path[5] = {};
  uint32_t pendingLeaves = 0;
  IndexTree tree;  // key type and size, root, height, entries, pages
};

void EncodeIndexHeader(const IndexHeader& h, uint8_t* bytes);
// False for a record that is not sound (bad sizes, height, table, field).
bool DecodeIndexHeader(const uint8_t* bytes, int32_t index, IndexHeader* h);

// The in-memory state of one index while the data file is open.
struct IndexSlot {
  IndexHeader header;
  int16_t holder = 0;       // process holding it (0: none)
  int16_t holds = 0;        // takes by the holder
  uint8_t lockByte = 0;     // 16 while held
  bool headChanged = false; // written at the next flush (always, here: in the scope)
  uint32_t version = 0;     // bumped at every change, for cursors
};

// Reads the header table of the open data file (made when missing). Every
// index whose header does not read soundly is kept, marked damaged.
OSErr OpenIndexes();
// Forgets the in-memory state (the data file is closing).
void CloseIndexes();
bool IndexesOpen();
// The slot of index n (1-based), null outside the table or not in use.
IndexSlot* IndexSlotOf(int32_t index);
int32_t IndexSlotCount();
// Writes index n's header (inside a commit scope; undone with it).
OSErr WriteIndexHeader(int32_t index);
// A free index number with its header record made (inside a scope).
OSErr AllocateIndexNumber(int32_t* index);
// Clears index n's record (its tree already freed), inside a scope.
OSErr ReleaseIndexNumber(int32_t index);
// Damage found by a read: the mark is kept in memory apart from the
// headers, so that a scope rolling back (which reads the headers again)
// does not lose it; it goes when the index's header is written sound.
void MarkIndexDamagedInMemory(int32_t index);
bool IndexMarkedDamaged(int32_t index);
