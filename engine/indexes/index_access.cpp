/*
 * Answers key lookups, counts and ordered walks over index trees, and shares the indexes out
 * between processes. A take is recorded twice, as a hold count in the index's slot and as an entry
 * in gTaken, and EndIndexAccess and the bulk releases undo both together. Lookups and counts try
 * the tree first and read the table's records instead when the tree is damaged. A cursor is opened
 * once and then stepped with Next, which has Find locate the entry. Tree errors pass through
 * NoteIndexDamage, so that a damaged index gets marked and queued for rebuilding.
 */
#include "engine/indexes/index_access.h"

#include <cstring>
#include <vector>

#include "engine/indexes/index_damage.h"
#include "engine/indexes/index_header.h"
#include "engine/indexes/index_tree.h"
#include "engine/structure/engine_host.h"
#include "foundation/memory/engine_error.h"
#include "engine/transactions/transaction_records.h"

namespace {

struct Taken {
  int16_t process;
  int32_t index;
};
std::vector<Taken> gTaken;  // in order of taking

IndexSlot* Usable(int32_t index) {
  IndexSlot* slot = IndexSlotOf(index);
  return slot && !slot->header.damaged && slot->header.table > 0 ? slot : nullptr;
}

// Frees the index only with the last counted take: holds going from 2 to 1 keeps the holder, from
// 1 to 0 clears holder and lock byte. A missing slot or a count already at 0 is ignored, so the
// count cannot go negative.
void Release(int32_t index) {
  IndexSlot* slot = IndexSlotOf(index);
  if (!slot || slot->holds <= 0) return;
  if (--slot->holds == 0) {
    slot->holder = 0;
    slot->lockByte = 0;
  }
}

// Releases every take that `which` picks, newest first.
template <typename Which>
void ReleaseTakes(Which which) {
  // Counting down keeps the positions still to be visited valid when an entry is erased.
  for (size_t i = gTaken.size(); i-- > 0;) {
    if (!which(gTaken[i])) continue;
    int32_t index = gTaken[i].index;
    gTaken.erase(gTaken.begin() + std::ptrdiff_t(i));
    Release(index);
  }
}

bool SameKey(const IndexTree& t, const uint8_t* a, const uint8_t* b) {
  return SameIndexKey(t.keyType, t.keySize, a, b);
}

// The place of the first entry whose key equals `item` as the database
// compares keys (or of the next greater one).
OSErr SeekEqual(const IndexTree& t, const uint8_t* item, LeafPlace* place) {
  // Spellings that compare equal lie side by side in the tree, so the search starts from the
  // lowest of them. Record -1 sorts ahead of the real numbers, which start at 0, and so puts the
  // place before the key's first entry.
  uint8_t sought[kMaxKeyItemSize];
  std::memcpy(sought, item, size_t(t.keySize));
  LowestSpelling(t.keyType, sought);
  return TreeSeek(t, sought, -1, place);
}

// Calls `each` for every record of the key, in order, until it answers false.
template <typename Each>
OSErr ForKeyRecords(const IndexTree& t, const SearchKey& key, Each each) {
  uint8_t item[kMaxKeyItemSize];
  if (KeyItemFromSearchKey(t.keyType, t.keySize, key, item)) return 0;  // no such key can be there
  LeafPlace place;
  if (OSErr err = SeekEqual(t, item, &place)) return err;
  uint8_t found[kMaxKeyItemSize];
  int32_t record;
  bool more;
  for (;;) {
    if (OSErr err = TreeReadAt(t, &place, false, found, &record, &more)) return err;
    if (!more || !SameKey(t, item, found) || !each(record)) return 0;
    // This may step past the leaf's last entry; TreeReadAt gets the place by pointer and moves it
    // on to the next leaf.
    ++place.slot;
  }
}

// A lookup's error: left in EngineError and answered (never -1, which
// means "no such record").
int32_t KeyLookupFailed(OSErr err) {
  // EngineError keeps the code as it came; only the answer is changed, from -1 to -9970.
  EngineError = err;
  return err == -1 ? int32_t(kIndexNotAccessible) : int32_t(err);
}

// The first record in index order whose key equals `item`, read from the
// table's records (the index cannot be used).
struct FirstOfKey {
  const IndexTree* tree;
  int16_t table;
  bool skipReplaced;
  int32_t record;
  uint8_t best[kMaxKeyItemSize];
};

// The scan delivers records in rising number order and only a key that sorts strictly earlier
// replaces the best one, so of identical keys the lowest record stays: 4 is kept when 9 holds the
// same key. The answer is true throughout, because a later record may still hold a spelling that
// sorts earlier.
bool KeepFirstOfKey(void* context, int32_t record, const uint8_t* item) {
  FirstOfKey* f = static_cast<FirstOfKey*>(context);
  if (f->skipReplaced && TransactionReplacesRecord(f->table, record)) return true;
  if (f->record < 0 || CompareIndexKey(item, f->best, f->tree->keyType, f->tree->keySize) == kKeyBefore) {
    // The key is copied because the scan reuses its buffer for the next record.
    std::memcpy(f->best, item, size_t(f->tree->keySize));
    f->record = record;
  }
  return true;
}

OSErr ScanFirstByKey(int16_t table, int16_t field, const IndexTree& t, const uint8_t* item, bool skipReplaced,
                     int32_t* record) {
  FirstOfKey first{&t, table, skipReplaced, -1, {}};
  OSErr err = ScanKeyRecords(table, field, t.keyType, t.keySize, item, KeepFirstOfKey, &first);
  *record = first.record;
  return err;
}

}  // namespace

int32_t IndexCount() { return IndexSlotCount(); }

int32_t FieldIndexNumber(int16_t table, int16_t field) {
  for (int32_t n = 1; n <= IndexSlotCount(); ++n) {
    IndexSlot* slot = IndexSlotOf(n);
    if (slot && slot->header.table == table && slot->header.field == field) return n;
  }
  return -1;
}

bool GetIndexInfo(int32_t index, IndexInfo* info) {
  IndexSlot* slot = IndexSlotOf(index);
  if (!slot) return false;
  const IndexHeader& h = slot->header;
  *info = IndexInfo{h.table, h.field, h.tree.keyType, h.tree.keySize, h.unique, h.damaged,
                    h.tree.entries, h.tree.pages, h.tree.height};
  return true;
}

bool BeginIndexAccess(int32_t index) {
  int16_t me = Host().CurrentProcess();
  for (;;) {
    // Looked up again on every turn, since the index may be marked damaged or go away during the
    // yield; the wait then ends with false.
    IndexSlot* slot = Usable(index);
    if (!slot) return false;
    if (slot->holder == 0 || slot->holder == me) {
      slot->holder = me;
      slot->lockByte = 16;
      ++slot->holds;
      gTaken.push_back({me, index});
      return true;
    }
    Host().Yield();
  }
}

void EndIndexAccess() {
  int16_t me = Host().CurrentProcess();
  // Takes of several processes are mixed in the list, so the newest one of this process is
  // searched for. With (process 1, index 3), (2, 5), (1, 4), (2, 6), process 1 releases index 4.
  // Without a take nothing happens.
  for (size_t i = gTaken.size(); i-- > 0;) {
    if (gTaken[i].process != me) continue;
    int32_t index = gTaken[i].index;
    gTaken.erase(gTaken.begin() + std::ptrdiff_t(i));
    Release(index);
    return;
  }
}

void ReleaseProcessIndexAccess(int16_t process) {
  ReleaseTakes([&](const Taken& t) { return t.process == process; });
}

// Only the list is emptied, the slots are not touched; an EndIndexAccess that comes later finds no
// take and does nothing.
void ForgetIndexAccess() { gTaken.clear(); }

// True says that the table number is at least 1, not that an index was taken. The rising order
// matters: two processes taking the same table meet at the same index, instead of each waiting for
// one the other already has.
bool BeginTableIndexAccess(int16_t table) {
  if (table < 1) return false;
  for (int32_t n = 1; n <= IndexSlotCount(); ++n) {
    IndexSlot* slot = Usable(n);
    if (slot && slot->header.table == table) BeginIndexAccess(n);
  }
  return true;
}

// Drops all takes this process has on the table's indexes, repeated ones included, so it does not
// pair one to one with nested calls of BeginTableIndexAccess. Takes whose slot no longer exists
// are dropped as well.
void EndTableIndexAccess(int16_t table) {
  int16_t me = Host().CurrentProcess();
  ReleaseTakes([&](const Taken& t) {
    IndexSlot* slot = IndexSlotOf(t.index);
    return t.process == me && (!slot || slot->header.table == table);
  });
}

int32_t FindRecordByKey(const SearchKey& key, int32_t index, int16_t) {
  IndexSlot* slot = IndexSlotOf(index);
  if (!slot || slot->header.table < 1) return -1;
  // Copies: noting damage may read the header table again.
  const IndexTree t = slot->header.tree;
  const int16_t table = slot->header.table, field = slot->header.field;
  const bool damaged = slot->header.damaged;
  uint8_t item[kMaxKeyItemSize];
  int32_t first = -1;
  if (KeyItemFromSearchKey(t.keyType, t.keySize, key, item)) return -1;
  const bool inTransaction = TransactionRunning();
  // A damaged tree is not read and leaves err at 0 for the scan below. In a transaction the key's
  // entries are walked one by one so that replaced records can be passed over; otherwise a single
  // tree search is enough.
  OSErr err = damaged ? OSErr(0) : inTransaction ? ForKeyRecords(t, key, [&](int32_t r) {
    // Stored entries of records the transaction changed or deleted no longer
    // hold; its own copies are looked at instead.
    if (TransactionReplacesRecord(table, r)) return true;
    first = r;
    return false;
  })
                                                 : TreeFindKey(t, item, -1, &first);
  // NoteIndexDamage hands back the code it was given. Damage falls through to the scan of the
  // records; other errors end the lookup here.
  if (err && !IsIndexDamageError(NoteIndexDamage(index, err))) return KeyLookupFailed(err);
  if (damaged || err) {
    first = -1;
    if ((err = ScanFirstByKey(table, field, t, item, inTransaction, &first)) != 0) return KeyLookupFailed(err);
  }
  if (!inTransaction) return first;
  int32_t own = TransactionRecordByKey(table, field, t.keyType, t.keySize, item);
  // The lower of the stored and the transaction's own record wins: 12 and 7 give 7, 12 and -1 give
  // 12, -1 and 7 give 7, and -1 twice means none.
  return first < 0 || (own >= 0 && own < first) ? own : first;
}

int32_t CountKeyRecords(int32_t index, const SearchKey& key) {
  IndexSlot* slot = IndexSlotOf(index);
  if (!slot || slot->header.table < 1) return 0;
  const IndexTree t = slot->header.tree;
  const int16_t table = slot->header.table, field = slot->header.field;
  int32_t count = 0;
  OSErr err = 0;
  if (!slot->header.damaged) {
    err = ForKeyRecords(t, key, [&](int32_t) {
      ++count;
      return true;
    });
    if (!err) return count;
    if (!IsIndexDamageError(NoteIndexDamage(index, err))) return KeyLookupFailed(err);
  }
  uint8_t item[kMaxKeyItemSize];
  if (KeyItemFromSearchKey(t.keyType, t.keySize, key, item)) return 0;
  // The walk may have counted some entries before it met the damage; the scan counts all records
  // anew, so those must not be added in.
  count = 0;
  err = ScanKeyRecords(
      table, field, t.keyType, t.keySize, item,
      [](void* c, int32_t, const uint8_t*) {
        ++*static_cast<int32_t*>(c);
        return true;
      },
      &count);
  return err ? KeyLookupFailed(err) : count;
}

int32_t IndexEntryCount(int32_t index) {
  IndexSlot* slot = Usable(index);
  return slot ? slot->header.tree.entries : -1;
}

OSErr IndexCursor::Open(int32_t index, const SearchKey* start, bool descending) {
  *this = IndexCursor();
  IndexSlot* slot = Usable(index);
  if (!slot) return error_ = kIndexNotAccessible;
  index_ = index;
  descending_ = descending;
  const IndexTree& t = slot->header.tree;
  keyType_ = t.keyType;
  keySize_ = t.keySize;
  version_ = slot->version;
  LeafPlace place;
  if (!start) {
    error_ = TreeEdge(t, descending, &place);
  } else {
    if (KeyItemFromSearchKey(t.keyType, t.keySize, *start, start_)) return error_ = -50;
    hasStart_ = true;
    error_ = SeekEqual(t, start_, &place);
    if (!error_ && descending) {
      // Past every key equal to the start, then one back.
      uint8_t found[kMaxKeyItemSize];
      int32_t record;
      bool more = true;
      // With keys 3, 5, 5, 8 and start 5, the seek lands on slot 1, the loop stops at 8 in slot 3,
      // and one back is the second 5. The SameKey test keeps the loop going over spellings that
      // sort after the start but still equal it.
      while (!error_) {
        error_ = TreeReadAt(t, &place, false, found, &record, &more);
        if (error_ || !more ||
            (CompareIndexKey(found, start_, t.keyType, t.keySize) == kKeyAfter && !SameKey(t, found, start_)))
          break;
        ++place.slot;
      }
      // Running off the tree's end means that no key is greater than the start, so the walk begins
      // at the very last entry.
      if (!error_ && !more) {
        error_ = TreeEdge(t, true, &place);
      } else {
        // This can give -1, a place before the leaf's first entry; Find's descending read resolves
        // it.
        --place.slot;
      }
    }
  }
  page_ = int32_t(place.leaf);
  slot_ = place.slot;
  // Leaf 0 stands for no leaf, as in an empty tree; Next then answers false at once.
  atEnd_ = place.leaf == 0;
  return error_ = NoteIndexDamage(index, error_);
}

OSErr IndexCursor::Find() {
  IndexSlot* slot = Usable(index_);
  if (!slot) return kIndexNotAccessible;
  const IndexTree& t = slot->header.tree;
  if (slot->version != version_ && started_) {
    // The tree changed under the walk: find the place again from the last entry.
    LeafPlace place;
    if (OSErr err = TreeSeek(t, key_, record_, &place)) return err;
    // The seek lands on the last entry or, if that was deleted, on the one after it; in both cases
    // the slot before is the next one going down.
    if (descending_) {
      --place.slot;
    } else {
      uint8_t found[kMaxKeyItemSize];
      int32_t record;
      bool more;
      if (OSErr err = TreeReadAt(t, &place, false, found, &record, &more)) return err;
      if (!more) {
        atEnd_ = true;
        return 0;
      }
      // Steps over the last entry only if it is still there. Had it been deleted from slot 4, slot
      // 4 would already hold its successor, and stepping would skip that one.
      if (record == record_ && std::memcmp(found, key_, size_t(t.keySize)) == 0) ++place.slot;
    }
    page_ = int32_t(place.leaf);
    slot_ = place.slot;
    version_ = slot->version;
  } else if (started_) {
    // The first call skips this step, because Open has already placed the cursor on the first
    // entry to deliver.
    slot_ += descending_ ? -1 : 1;
  }
  version_ = slot->version;
  LeafPlace place{uint32_t(page_), slot_};
  bool found = false;
  // The read fills key_ and record_, which also serve as the position to seek from if the tree
  // changes before the next step.
  if (place.leaf)
    if (OSErr err = TreeReadAt(t, &place, descending_, key_, &record_, &found)) return err;
  page_ = int32_t(place.leaf);
  slot_ = place.slot;
  atEnd_ = !found;
  return 0;
}

bool IndexCursor::Next() {
  // An error or the end is final until Open is called again; index_ 0 is a cursor that was never
  // opened.
  if (error_ || (atEnd_ && started_) || index_ == 0) return false;
  if (!started_ && atEnd_) return false;
  error_ = NoteIndexDamage(index_, Find());
  started_ = true;
  if (error_ || atEnd_) {
    record_ = -1;
    return false;
  }
  return true;
}

void IndexCursor::CurrentKey(SearchKey* key) const { SearchKeyFromKeyItem(keyType_, key_, key); }
