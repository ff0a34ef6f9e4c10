// Index tables of sparse lists: items addressed by a 0-based 32-bit key and
// kept in a tree of 256-way tables, so a few items at large keys cost only a
// few small tables.
//
// A tree has a top shift of 0, 8, 16 or 24; the table at shift s is indexed
// by bits s to s + 7 of the key, and the tables at shift 0 hold the items.
// Every table counts its non-null entries; a table whose count falls to 0 is
// freed at once and its parent's entry cleared, up to the root. Tables are
// zeroed blocks of the framework's memory manager (gMemoryMgr).
//
// Keys run from 0 below the tree's capacity (256 << shift; any non-negative
// key at shift 24). Storing or removing at a key outside that range, or with
// another shift, does nothing and reads find nothing, so no key ever stands
// for another. The item counts passed in are the list's count of stored
// items, kept up to date by the operations that change the tree.
//
// Items are framework objects; the tree does not own them, except that
// SparseTableRemove and SparseTableFreeAll delete them unless told to keep.
#pragma once

#include <cstdint>

class VObject;
struct SparseTable;

union SparseEntry {
  SparseTable* table;  // at shifts above 0
  VObject* item;       // at shift 0
};

struct SparseTable {
  SparseEntry entries[256];
  int32_t count;  // non-null entries
};

// Stores the item (null removes without deleting) and answers the item now
// stored; null, storing nothing, when a table cannot be made. Missing tables
// are made only for a non-null item.
VObject* SparseTableSet(SparseTable** slot, int32_t key, VObject* item, int32_t shift, int32_t* itemCount);
VObject* SparseTableGet(int32_t key, int32_t shift, const SparseTable* table);
// Takes the item at the key out, deleting it unless keep is set.
void SparseTableRemove(SparseTable** slot, int32_t key, int32_t shift, bool keep, int32_t* itemCount);
// Frees every table, deleting every item unless keep is set.
void SparseTableFreeAll(int32_t shift, SparseTable* table, bool keep);
// The key of the first entry holding exactly this item, or -1.
int32_t SparseTableIndexOf(const VObject* item, int32_t shift, const SparseTable* table);
// The item with the smallest or largest key, which goes to *key; null when
// the tree is empty.
VObject* SparseTableFirst(int32_t* key, const SparseTable* table, int32_t shift);
VObject* SparseTableLast(int32_t* key, const SparseTable* table, int32_t shift);
// The item with the smallest key not below *key, or with the largest key
// below *key; *key becomes its key. Null, *key unchanged, when there is none.
VObject* SparseTableNext(int32_t* key, const SparseTable* table, int32_t shift);
VObject* SparseTablePrevious(int32_t* key, const SparseTable* table, int32_t shift);
