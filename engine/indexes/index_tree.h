// The B+tree of one index in the engine's pages (kind kPageIndexNode).
//
// Node page, after the page header, little-endian:
//   +16 u32 index number (a node of another index is refused)
//   +20 u8  level (0 leaf), +21 u8 0, +22 u16 entry count
//   +24 u32 previous leaf, +28 u32 next leaf (leaves only; 0 = none)
//   +32 entries: a leaf's are key item + u32 record; an internal node's are
//       key item + u32 record + u32 child, where entry i's (key, record) is
//       the least of child i's subtree (entry 0's is never compared).
// Entries are ordered by (key, record), so every entry is unique; the key
// order is CompareIndexKey's.
//
// Invariants: all leaves are at one depth and linked both ways in order;
// no node is empty except a root leaf; a leaf emptied by a deletion is
// freed (no merging otherwise). Every change runs inside the caller's
// commit scope; a node that fails its checks answers kErrDamaged and
// nothing is changed past it (the scope rolls back).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/page_format.h"
#include "platform/base/types.h"

// An entry (key, record) that is already there, or missing on deletion.
constexpr OSErr kIndexEntryExists = -10530;
constexpr OSErr kIndexEntryMissing = -10531;

struct IndexTree {
  int32_t index = 0;
  uint8_t keyType = 0;
  int16_t keySize = 0;
  uint32_t root = 0;      // 0 = empty
  int16_t height = 0;     // 0 empty, 1 the root is a leaf
  int32_t entries = 0;
  int32_t pages = 0;
};

// A place in the leaf level: entry `slot` of leaf `leaf` (slot may equal the
// leaf's count: just past its last entry).
struct LeafPlace {
  uint32_t leaf = 0;
  int32_t slot = 0;
};

OSErr TreeInsert(IndexTree* tree, const uint8_t* key, int32_t record);
// TreeInsert for a unique index in the same descent: when another record
// holds a key equal to `key` as the database compares keys, nothing is
// inserted and *other gets that record (-1 otherwise). The record's own
// entries of an equal key are not "another".
OSErr TreeInsertUnique(IndexTree* tree, const uint8_t* key, int32_t record, int32_t* other);
OSErr TreeDelete(IndexTree* tree, const uint8_t* key, int32_t record);
// The first entry >= (key, record); leaf 0 for an empty tree.
OSErr TreeSeek(const IndexTree& tree, const uint8_t* key, int32_t record, LeafPlace* place);
// The first or last entry of the tree.
OSErr TreeEdge(const IndexTree& tree, bool last, LeafPlace* place);
// Reads the entry at a place, moving it onto a real entry first: forward
// past a leaf's end, or (backward) to the previous leaf's last entry when
// slot is -1. False at the tree's end.
OSErr TreeReadAt(const IndexTree& tree, LeafPlace* place, bool backward, uint8_t* key, int32_t* record,
                 bool* found);

// The first record (in order) whose key equals `item` as the database
// compares keys, other than `notRecord`; -1 when none.
OSErr TreeFindKey(const IndexTree& tree, const uint8_t* item, int32_t notRecord, int32_t* record);

// Frees every node reachable from the root; the tree is empty afterwards.
OSErr TreeFree(IndexTree* tree);
// Builds the tree from entries sorted by (key, record): `items` holds
// keySize-byte keys, `records` the matching records. Leaves 90% full.
// `step`, when given, is called after every IndexBuildStepLeaves leaves but
// the last ones, with the first leaf of the chain made so far: the caller
// may commit there (the scope's pages would otherwise have to fit the
// cache). The upper levels are made after the last leaves, without a step.
extern int32_t IndexBuildStepLeaves;  // 512 (4 MiB of leaves)
using TreeBuildStep = OSErr (*)(void* context, uint32_t firstLeaf, const IndexTree& tree);
OSErr TreeBuild(IndexTree* tree, const std::vector<uint8_t>& items, const std::vector<int32_t>& records,
                TreeBuildStep step = nullptr, void* context = nullptr);
// Leaves TreeBuild makes for `entries` entries.
int32_t TreeBuildLeafCount(const IndexTree& tree, int32_t entries);
// Frees a chain of leaves from `first` (a build that never finished): only
// leaves of this index, at most tree->pages of them.
OSErr TreeFreeLeafChain(IndexTree* tree, uint32_t first);

// Walks the whole tree read-only: node checks, levels, order, leaf links,
// counts. Calls `visit` for every entry in order; `pages` gets every node.
// 0 when sound, kErrDamaged (with `what` telling) otherwise.
using TreeVisit = void (*)(void* context, const uint8_t* key, int32_t record);
OSErr TreeWalk(const IndexTree& tree, TreeVisit visit, void* context, std::vector<uint32_t>* pages,
               const char** what);
