/*
 * Stores, finds and walks items in a tree that spends one byte of the key per level. The public
 * functions check key and shift first; Set then descends recursively and corrects the table counts
 * on its way back, while SparseTableGet goes down in a loop. First, last, next and previous all
 * end in the recursive Seek. The tree does not record its own shift, so callers must pass the same
 * one for as long as it lives.
 */
#include "framework/core/object/vsparse_table.h"

#include "framework/core/object/vmemory_mgr.h"
#include "framework/root/vobject.h"

namespace {

bool ValidShift(int32_t shift) { return shift >= 0 && shift <= 24 && shift % 8 == 0; }

bool InRange(int32_t key, int32_t shift) {
  // At shift 24 the bound 256 << 24 would overflow, and every non-negative key fits anyway. At
  // shift 8 the largest key is 65535.
  return ValidShift(shift) && key >= 0 && (shift == 24 || key < (256 << shift));
}

// Key 0x12345 at shift 8 gives entry 0x23.
int32_t IndexAt(uint32_t key, int32_t shift) { return int32_t((key >> shift) & 255); }

SparseTable* NewTable() {
  return gMemoryMgr ? static_cast<SparseTable*>(gMemoryMgr->NewClearedBlock(int32_t(sizeof(SparseTable))))
                    : nullptr;
}

void FreeTable(SparseTable* table) {
  if (gMemoryMgr) gMemoryMgr->DisposeBlock(table);
}

VObject* Set(SparseTable** slot, uint32_t key, VObject* item, int32_t shift, int32_t* itemCount) {
  SparseTable* table = *slot;
  if (!table) {
    if (!item || !(table = NewTable())) return nullptr;
    *slot = table;
  }
  SparseEntry& entry = table->entries[IndexAt(key, shift)];
  VObject* stored = item;
  if (shift == 0) {
    // The replaced item is not deleted. The change is 1, 0 or -1, so overwriting one item with
    // another leaves both counts alone.
    VObject* old = entry.item;
    entry.item = item;
    int32_t change = (item ? 1 : 0) - (old ? 1 : 0);
    table->count += change;
    if (itemCount) *itemCount += change;
  } else {
    // The recursive call can make or free the child table through entry.table, so this table's
    // count follows from comparing the entry before and after.
    bool had = entry.table != nullptr;
    stored = Set(&entry.table, key, item, shift - 8, itemCount);
    table->count += (entry.table ? 1 : 0) - (had ? 1 : 0);
  }
  // Also undoes a table made on the way down when a lower one failed.
  if (table->count == 0) {
    FreeTable(table);
    *slot = nullptr;
  }
  return stored;
}

// The item whose key is nearest to `bound` going by `step`: +1 the smallest
// key >= bound, -1 the largest key <= bound. Unbounded: the first or last.
// `base` holds the key bits chosen above this table.
VObject* Seek(const SparseTable* table, int32_t shift, uint32_t base, uint32_t bound, bool bounded, int32_t step,
              int32_t* key) {
  // With keys 5 and 300 at shift 8 and bound 6 going up, subtable 0 is searched from entry 6 and
  // has nothing; subtable 1 is then searched from entry 0 and gives 256 + 44 = 300.
  const int32_t start = bounded ? IndexAt(bound, shift) : (step > 0 ? 0 : 255);
  for (int32_t i = start; i >= 0 && i <= 255; i += step) {
    const SparseEntry& entry = table->entries[i];
    uint32_t at = base | (uint32_t(i) << shift);
    if (shift == 0) {
      if (!entry.item) continue;
      *key = int32_t(at);
      return entry.item;
    }
    if (!entry.table) continue;
    // Only the bound's own subtable is limited by it; the others are searched whole.
    if (VObject* found = Seek(entry.table, shift - 8, at, bound, bounded && i == start, step, key)) return found;
  }
  return nullptr;
}

VObject* SeekFrom(int32_t* key, const SparseTable* table, int32_t shift, int32_t bound, bool bounded,
                  int32_t step) {
  if (!table || !ValidShift(shift)) return nullptr;
  int32_t found = 0;
  VObject* item = Seek(table, shift, 0, uint32_t(bound), bounded, step, &found);
  if (item) *key = found;
  return item;
}

}  // namespace

VObject* SparseTableSet(SparseTable** slot, int32_t key, VObject* item, int32_t shift, int32_t* itemCount) {
  // Without the range test, key 256 at shift 0 would be masked down to entry 0.
  if (!slot || !InRange(key, shift)) return nullptr;
  return Set(slot, uint32_t(key), item, shift, itemCount);
}

VObject* SparseTableGet(int32_t key, int32_t shift, const SparseTable* table) {
  if (!InRange(key, shift)) return nullptr;
  for (; table; shift -= 8) {
    const SparseEntry& entry = table->entries[IndexAt(uint32_t(key), shift)];
    if (shift == 0) return entry.item;
    table = entry.table;
  }
  return nullptr;
}

void SparseTableRemove(SparseTable** slot, int32_t key, int32_t shift, bool keep, int32_t* itemCount) {
  // The item is fetched first because storing null does not tell what was there. It is deleted
  // only once the tree no longer points to it.
  VObject* item = slot ? SparseTableGet(key, shift, *slot) : nullptr;
  if (!item) return;
  SparseTableSet(slot, key, nullptr, shift, itemCount);
  if (!keep) delete item;
}

// The caller's root pointer and item count are not touched, so the caller must reset them. With
// keep off an item may stand at one key only, since each entry deletes its item.
void SparseTableFreeAll(int32_t shift, SparseTable* table, bool keep) {
  if (!table || !ValidShift(shift)) return;
  for (SparseEntry& entry : table->entries) {
    if (shift > 0)
      SparseTableFreeAll(shift - 8, entry.table, keep);
    else if (!keep)
      delete entry.item;
  }
  FreeTable(table);
}

int32_t SparseTableIndexOf(const VObject* item, int32_t shift, const SparseTable* table) {
  if (!item) return -1;
  int32_t key = 0;
  for (VObject* found; (found = SparseTableNext(&key, table, shift)); ++key) {
    if (found == item) return key;
    // The loop's ++key would overflow here.
    if (key == INT32_MAX) break;
  }
  return -1;
}

VObject* SparseTableFirst(int32_t* key, const SparseTable* table, int32_t shift) {
  return SeekFrom(key, table, shift, 0, false, 1);
}

VObject* SparseTableLast(int32_t* key, const SparseTable* table, int32_t shift) {
  return SeekFrom(key, table, shift, 0, false, -1);
}

VObject* SparseTableNext(int32_t* key, const SparseTable* table, int32_t shift) {
  int32_t from = *key < 0 ? 0 : *key;
  if (!InRange(from, shift)) return nullptr;  // nothing lies past the capacity
  return SeekFrom(key, table, shift, from, true, 1);
}

VObject* SparseTablePrevious(int32_t* key, const SparseTable* table, int32_t shift) {
  if (*key <= 0) return nullptr;
  int32_t below = *key - 1;
  // Past the capacity every stored key is below: the last item answers.
  return SeekFrom(key, table, shift, below, InRange(below, shift), -1);
}
