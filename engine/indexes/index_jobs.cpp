#include "engine/indexes/index_jobs.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>
#include <set>
#include <vector>

#include "engine/indexes/index_access.h"
#include "engine/indexes/index_damage.h"
#include "engine/indexes/index_header.h"
#include "engine/indexes/index_key.h"
#include "engine/indexes/index_tree.h"
#include "engine/indexes/index_upkeep.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/space_map.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/fixed_key_sort.h"
#include "foundation/text/text_compare.h"
#include "platform/base/endian.h"

int16_t IndexJobCount = 0;
bool IndexingStopRequested = false;

namespace {

constexpr int32_t kRecordsPerYield = 256;

std::deque<IndexJob> gJobs;
bool gRunning = false;
IndexJob gCurrent = {};
bool gStopCurrent = false;

void Recount() { IndexJobCount = int16_t(gJobs.size() + (gRunning ? 1 : 0)); }

bool SameKey(const IndexJobKey& a, const IndexJobKey& b) { return std::memcmp(a.bytes, b.bytes, kIndexJobKeySize) == 0; }

bool Queued(const IndexJobKey& key, uint8_t kindA, uint8_t kindB) {
  if (gRunning && SameKey(gCurrent.key, key) && (gCurrent.kind == kindA || gCurrent.kind == kindB)) return true;
  for (const IndexJob& j : gJobs)
    if (SameKey(j.key, key) && (j.kind == kindA || j.kind == kindB)) return true;
  return false;
}

void RemoveQueued(const IndexJobKey& key, uint8_t kind) {
  gJobs.erase(std::remove_if(gJobs.begin(), gJobs.end(),
                             [&](const IndexJob& j) { return j.kind == kind && SameKey(j.key, key); }),
              gJobs.end());
}

void StopRunning(const IndexJobKey& key) {
  if (gRunning && gCurrent.kind == kJobBuilding && SameKey(gCurrent.key, key)) gStopCurrent = true;
}

// The field of a table the build can index: 0, 55564 or -50.
OSErr IndexableField(int16_t table, int16_t field, Handle* descriptor) {
  *descriptor = TableDescriptorOf(table);
  if (!*descriptor) return kTableNotValid;
  if (field < 1 || field > DescriptorFieldCount(*descriptor)) return kBadFieldRequest;
  if (!IsIndexableType(FieldTypeOf(*descriptor, field))) return kBadFieldRequest;
  return 0;
}

// Keys and records of a table, in index order.
struct KeyList {
  int16_t keySize;
  uint8_t keyType;
  std::vector<uint8_t> items;
  std::vector<int32_t> records;
};

// Reads every live record's key. Gives way every few records when `yield`;
// false in *stopped when the build was told to stop meanwhile.
OSErr CollectKeys(int16_t table, int16_t field, Handle descriptor, bool yield, KeyList* list, bool* stopped) {
  list->items.clear();
  list->records.clear();
  int32_t slots = TableSlotCount(table);
  int32_t done = 0;
  uint8_t item[kMaxKeyItemSize];
  std::vector<uint8_t> form;
  for (int32_t r = 0; r < slots; ++r) {
    int32_t address = 0;
    int32_t at = GetRecordAddress(r, table, &address);
    if (at == 0 || at == -10011) continue;  // a transaction's own number, a deleted record
    if (at < 0) return OSErr(at);           // an address page that cannot be read: no index without it
    // The key straight from the stored form; the record buffer only when
    // the value needs converting.
    if (OSErr err = LoadStoredForm(table, r, &form)) return err;
    if (!KeyItemFromStoredForm(descriptor, form.data(), field, list->keyType, list->keySize, item)) {
      RecordBuffer* buffer = nullptr;
      if (OSErr err = LoadRecordIntoBuffer(descriptor, &buffer, r, table)) return err;
      OSErr err = KeyItemFromRecord(descriptor, buffer, field, list->keyType, list->keySize, item);
      DisposeRecordBuffer(descriptor, buffer);
      if (err) return err;
    }
    list->items.insert(list->items.end(), item, item + list->keySize);
    list->records.push_back(r);
    if (yield && ++done % kRecordsPerYield == 0) {
      Host().Progress(r, slots);
      Host().Yield();
      if (gStopCurrent || IndexingStopRequested) {
        *stopped = true;
        return 0;
      }
      descriptor = TableDescriptorOf(table);
      if (!descriptor) return kTableNotValid;
    }
  }
  return 0;
}

// Sorts the list by (key, record); kUniqueKeyViolation when `unique` and a
// key repeats.
// (Key, record) as bytes: an alpha item by its text sort key, any other
// item as it is (already ordered as bytes), then the record big-endian.
// False when the collation in force has no byte form for texts.
bool ByteOrderedKeys(const KeyList& list, std::vector<uint8_t>* keys, int32_t* width) {
  bool alpha = list.keyType == kFieldAlpha;
  if (alpha && !TextSortKeysAvailable()) return false;
  int32_t size = list.keySize;
  int32_t chars = size - 1;
  int32_t keyBytes = alpha ? TextSortKeyBytes(chars) : size;
  *width = keyBytes + 4;
  size_t n = list.records.size();
  keys->resize(n * size_t(*width));
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* item = list.items.data() + i * size_t(size);
    uint8_t* key = keys->data() + i * size_t(*width);
    if (alpha) TextSortKey(item + 1, item[0] < chars ? item[0] : chars, chars, key);
    else std::memcpy(key, item, size_t(size));
    StoreBE32(key + keyBytes, uint32_t(list.records[i]) ^ 0x80000000u);
  }
  return true;
}

OSErr SortKeys(KeyList* list, bool unique) {
  size_t n = list->records.size();
  std::vector<int32_t> order(n);
  const uint8_t* items = list->items.data();
  int16_t size = list->keySize;
  uint8_t type = list->keyType;
  auto itemAt = [&](int32_t i) { return items + size_t(i) * size_t(size); };
  std::vector<uint8_t> keys;
  int32_t width = 0;
  if (n > 1 && ByteOrderedKeys(*list, &keys, &width)) {
    std::vector<uint64_t> scratch(size_t(FixedKeySortScratchBytes(int32_t(n)) / 8));
    SortFixedKeys(keys.data(), int32_t(n), width, width, scratch.data(), order.data());
  } else {
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      int16_t c = CompareIndexKey(itemAt(a), itemAt(b), type, size);
      return c == kKeyBefore || (c == kKeyEqual && list->records[size_t(a)] < list->records[size_t(b)]);
    });
  }
  keys = std::vector<uint8_t>();
  std::vector<uint8_t> sortedItems(list->items.size());
  std::vector<int32_t> sortedRecords(n);
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(sortedItems.data() + i * size_t(size), itemAt(order[i]), size_t(size));
    sortedRecords[i] = list->records[size_t(order[i])];
  }
  list->items.swap(sortedItems);
  list->records.swap(sortedRecords);
  if (unique)
    for (size_t i = 1; i < n; ++i)
      if (SameIndexKey(type, size, list->items.data() + (i - 1) * size_t(size),
                       list->items.data() + i * size_t(size)))
        return kUniqueKeyViolation;
  return 0;
}

// The pages of an index whose tree cannot be walked: every page in use
// whose header names it as the owning index, and every page failing its
// checks that the index names (its root, a child or a leaf link of one of
// its sound nodes) or whose header as it stands names it. Reads every page
// in use: only after damage.
OSErr FreeIndexPagesByOwner(int32_t index, const IndexTree& tree) {
  std::vector<storage::PageAddress> owned, unreadable;
  std::set<uint32_t> named{tree.root};
  std::vector<uint8_t> raw(storage::kPageSize);
  const size_t entry = size_t(tree.keySize) + 8;  // an internal node's entry
  for (int16_t s = 1; s <= storage::StorageSegmentCount(); ++s) {
    for (int32_t i = 0; i < storage::SegmentPageCount(s); ++i) {
      storage::PageAddress page = storage::SegmentPageAddress(s, i);
      if (!page || storage::PageMapState(page) == storage::kMapFree) continue;
      storage::PinnedPage p;
      OSErr err = p.Pin(page, storage::kPageAny);
      if (err) {
        // An old copy is read all the same: its header still tells the owner.
        OSErr read = storage::ReadPageFromFile(page, raw.data());
        if (!IsIndexDamageError(err) || (read && read != storage::kErrStalePage)) continue;
        if (storage::PageKindOf(raw.data()) == storage::kPageIndexNode && LoadLE32(raw.data() + 16) == uint32_t(index))
          owned.push_back(page);
        else
          unreadable.push_back(page);
        continue;
      }
      const uint8_t* b = p.Data();
      if (storage::PageKindOf(b) != storage::kPageIndexNode || LoadLE32(b + 16) != uint32_t(index)) continue;
      owned.push_back(page);
      int32_t count = LoadLE16(b + 22);
      if (b[20] == 0) {
        named.insert(LoadLE32(b + 24));
        named.insert(LoadLE32(b + 28));
      } else {
        for (int32_t e = 0; e < count && 32 + (size_t(e) + 1) * entry <= size_t(storage::kPageSize); ++e)
          named.insert(LoadLE32(b + 32 + size_t(e) * entry + entry - 4));
      }
    }
  }
  for (storage::PageAddress page : unreadable)
    if (named.count(uint32_t(page))) owned.push_back(page);
  for (storage::PageAddress page : owned)
    if (OSErr err = storage::FreePageAddress(page)) return err;
  return 0;
}

// Empties an index in one scope: its tree (or the leaves of a build that
// never finished) freed with its header reset to damaged and empty, or
// (release) its number given back. A tree that cannot be walked is freed by
// the owner its pages name.
OSErr ClearIndex(int32_t index, bool release) {
  auto apply = [&](bool walk) {
    return storage::RunInCommitScope([&] {
      IndexSlot* slot = IndexSlotOf(index);
      if (!slot) return OSErr(0);
      IndexHeader& h = slot->header;
      if (walk) {
        IndexTree copy = h.tree;
        if (OSErr err = h.pendingLeaves ? TreeFreeLeafChain(&copy, h.pendingLeaves) : TreeFree(&copy)) return err;
      } else if (OSErr err = FreeIndexPagesByOwner(index, h.tree)) {
        return err;
      }
      if (release) return ReleaseIndexNumber(index);
      h.damaged = true;
      h.pendingLeaves = 0;
      h.tree.root = 0;
      h.tree.height = 0;
      h.tree.entries = 0;
      h.tree.pages = 0;
      return WriteIndexHeader(index);
    });
  };
  OSErr err = apply(true);
  return IsIndexDamageError(err) ? apply(false) : err;
}

// Step (1) of a build: the index's header, damaged, without a tree.
OSErr StartBuild(int16_t table, int16_t field, Handle descriptor, int32_t* index) {
  *index = -1;
  for (int32_t n = 1; n <= IndexSlotCount(); ++n) {
    IndexSlot* slot = IndexSlotOf(n);
    if (slot && slot->header.table == table && slot->header.field == field) *index = n;
  }
  if (*index > 0)
    if (OSErr err = ClearIndex(*index, false)) return err;
  uint8_t type = FieldTypeOf(descriptor, field);
  uint16_t flags = uint16_t(FieldGet16(descriptor, field, kFieldFlags));
  return storage::RunInCommitScope([&] {
    if (*index < 0)
      if (OSErr err = AllocateIndexNumber(index)) return err;
    IndexSlot* slot = IndexSlotOf(*index);
    IndexHeader& h = slot->header;
    h = IndexHeader{};
    h.inUse = true;
    h.damaged = true;
    h.table = table;
    h.field = field;
    h.unique = (flags & kFieldUnique) != 0;
    h.tree.index = *index;
    h.tree.keyType = type;
    h.tree.keySize = KeyItemSize(type, FieldGet16(descriptor, field, kFieldAlphaLength));
    return WriteIndexHeader(*index);
  });
}

// Between batches of leaves: the chain made so far is noted in the header
// (so that a killed build's leaves are freed by the next one) and committed.
struct BuildSteps {
  int32_t index;
  int32_t leaves;  // the leaves to make, for the progress
};

OSErr CommitLeaves(void* context, uint32_t firstLeaf, const IndexTree& tree) {
  BuildSteps* steps = static_cast<BuildSteps*>(context);
  IndexSlotOf(steps->index)->header.pendingLeaves = firstLeaf;
  if (OSErr err = WriteIndexHeader(steps->index)) return err;
  if (OSErr err = storage::CommitScope()) return err;
  Host().Progress(tree.pages, steps->leaves);
  return storage::BeginCommitScope();
}

// Step (3): the tree in batches of leaves, then the upper levels and the
// mark cleared in the last scope.
OSErr FinishBuild(int32_t index, const KeyList& list) {
  return storage::RunInCommitScope([&] {
    IndexSlot* slot = IndexSlotOf(index);
    if (!slot) return OSErr(storage::kErrDamaged);
    BuildSteps steps{index, TreeBuildLeafCount(slot->header.tree, int32_t(list.records.size()))};
    if (OSErr err = TreeBuild(&slot->header.tree, list.items, list.records, CommitLeaves, &steps)) return err;
    slot = IndexSlotOf(index);
    slot->header.pendingLeaves = 0;
    slot->header.damaged = false;
    return WriteIndexHeader(index);
  });
}

void MirrorIndexNumber(int16_t table, int16_t field, int32_t index) {
  Handle d = TableDescriptorOf(table);
  if (d && field >= 1 && field <= DescriptorFieldCount(d)) FieldSet16(d, field, kFieldIndexNumber, int16_t(index));
}

OSErr DeleteIndexNow(int32_t index) {
  IndexSlot* slot = IndexSlotOf(index);
  if (!slot) return 0;
  int16_t table = slot->header.table, field = slot->header.field;
  if (OSErr err = ClearIndex(index, true)) return err;
  Handle d = TableDescriptorOf(table);
  if (d && field >= 1 && field <= DescriptorFieldCount(d) && FieldGet16(d, field, kFieldIndexNumber) == index)
    MirrorIndexNumber(table, field, -1);
  return 0;
}

OSErr RunJob(const IndexJob& job) {
  int16_t table, field;
  if (!FieldOfJobKey(job.key, &table, &field)) return kBadFieldRequest;
  if (job.kind == kJobDeleting) {
    // The number may have been given back and taken by another field since.
    IndexSlot* slot = IndexSlotOf(job.value);
    if (!slot || slot->header.table != table || slot->header.field != field) return 0;
    return DeleteIndexNow(job.value);
  }
  return BuildFieldIndex(table, field);
}

}  // namespace

IndexJobKey FieldJobKey(int16_t table, int16_t field) {
  IndexJobKey key;
  std::memset(key.bytes, 0, sizeof key.bytes);
  StoreLE16(key.bytes, uint16_t(table));
  StoreLE16(key.bytes + 2, uint16_t(field));
  return key;
}

bool FieldOfJobKey(const IndexJobKey& key, int16_t* table, int16_t* field) {
  *table = int16_t(LoadLE16(key.bytes));
  *field = int16_t(LoadLE16(key.bytes + 2));
  return *table >= 1 && *field >= 1;
}

OSErr QueueIndexJob(const IndexJobKey& fieldRef, int32_t value, int16_t percentage, uint8_t flag) {
  if (Queued(fieldRef, kJobBuild, kJobBuilding)) return 0;
  IndexJob job = {};
  job.value = value;
  job.percentage = percentage;
  job.flag = flag;
  job.key = fieldRef;
  job.kind = kJobBuild;
  job.creating = 1;
  gJobs.push_back(job);
  Recount();
  return 0;
}

OSErr QueueIndexBuild(Handle descriptor, int16_t field, int32_t jobValue, int16_t option, int16_t optionFlag) {
  if (!descriptor) return kTableNotValid;
  int16_t table = DescriptorTableNumber(descriptor);
  if (table < 1) return 0;
  return QueueIndexJob(FieldJobKey(table, field), jobValue, option, uint8_t(optionFlag != 0));
}

void QueueIndexDeletion(int32_t index) {
  IndexSlot* slot = IndexSlotOf(index);
  if (index == -1 || !slot) return;
  IndexJobKey key = FieldJobKey(slot->header.table, slot->header.field);
  StopRunning(key);
  RemoveQueued(key, kJobBuild);
  if (Queued(key, kJobDelete, kJobDeleting)) return;
  IndexJob job = {};
  job.value = index;
  job.key = key;
  job.kind = kJobDelete;
  gJobs.push_back(job);
  Recount();
}

void CancelIndexBuilds(const IndexJobKey& key) {
  StopRunning(key);
  RemoveQueued(key, kJobBuild);
  Recount();
}

void DropFieldIndex(Handle descriptor, int16_t field) {
  if (!descriptor || field < 1 || field > DescriptorFieldCount(descriptor)) return;
  FieldSet16(descriptor, field, kFieldIndexNumber, -1);
}

OSErr DeleteFieldIndex(int16_t table, int16_t field) {
  Handle d = TableDescriptorOf(table);
  if (!d) return kTableNotValid;
  if (field < 1 || field > DescriptorFieldCount(d)) return kBadFieldRequest;
  FieldSet16(d, field, kFieldFlags, int16_t(uint16_t(FieldGet16(d, field, kFieldFlags)) & ~kFieldIndexed));
  CancelIndexBuilds(FieldJobKey(table, field));
  return DeleteIndexNow(FieldIndexNumber(table, field));
}

OSErr BuildFieldIndex(int16_t table, int16_t field) {
  Handle descriptor;
  if (OSErr err = IndexableField(table, field, &descriptor)) return err;
  int32_t index;
  if (OSErr err = StartBuild(table, field, descriptor, &index)) return err;
  MirrorIndexNumber(table, field, index);
  IndexSlot* slot = IndexSlotOf(index);
  KeyList list{slot->header.tree.keySize, slot->header.tree.keyType, {}, {}};
  bool unique = slot->header.unique;
  // Held for the whole build: readers are refused anyway while it is damaged.
  int16_t me = Host().CurrentProcess();
  slot->holder = me;
  slot->lockByte = 16;
  ++slot->holds;
  uint32_t changes = TableIndexChanges(table);
  bool stopped = false;
  OSErr err = CollectKeys(table, field, descriptor, true, &list, &stopped);
  if (!err && !stopped && TableIndexChanges(table) != changes)
    err = CollectKeys(table, field, TableDescriptorOf(table), false, &list, &stopped);
  if (!err && !stopped) err = SortKeys(&list, unique);
  if (!err && !stopped) err = FinishBuild(index, list);
  if (!err && !stopped && (descriptor = TableDescriptorOf(table)) != nullptr)
    FieldSet16(descriptor, field, kFieldFlags,
               int16_t(uint16_t(FieldGet16(descriptor, field, kFieldFlags)) | kFieldIndexed));
  Host().Progress(0, 0);
  slot = IndexSlotOf(index);
  if (slot && slot->holds > 0 && --slot->holds == 0) {
    slot->holder = 0;
    slot->lockByte = 0;
  }
  if (!err && stopped) return DeleteIndexNow(index);
  return err;
}

OSErr IndexingProcessEntry() {
  OSErr first = 0;
  while (!gJobs.empty() && !IndexingStopRequested) {
    gCurrent = gJobs.front();
    gJobs.pop_front();
    gCurrent.kind = gCurrent.kind == kJobDelete ? kJobDeleting : kJobBuilding;
    gRunning = true;
    gStopCurrent = false;
    Recount();
    OSErr err = RunJob(gCurrent);
    if (err && !first) first = err;
    gRunning = false;
    Recount();
    Host().Yield();
  }
  IndexingStopRequested = false;
  return first;
}

bool IndexingRunning() { return gRunning; }

int32_t QueueDamagedIndexBuilds() {
  int32_t before = int32_t(gJobs.size());
  for (int32_t n = 1; n <= IndexSlotCount(); ++n) {
    IndexSlot* slot = IndexSlotOf(n);
    if (!slot || slot->header.table < 1) continue;
    // The root of every index is read now (one page each): a root that fails
    // its checks has its rebuild queued before the first lookup meets it.
    if (!slot->header.damaged && slot->header.tree.root) {
      storage::PinnedPage root;
      OSErr err = root.Pin(storage::PageAddress(slot->header.tree.root), storage::kPageIndexNode);
      if (IsIndexDamageError(err)) (void)NoteIndexDamage(n, err);  // answers `err`
      slot = IndexSlotOf(n);
      if (!slot) continue;
    }
    Handle d = TableDescriptorOf(slot->header.table);
    int16_t f = slot->header.field;
    bool fieldStands = d && f <= DescriptorFieldCount(d) && FieldTypeOf(d, f) == slot->header.tree.keyType &&
                       (uint16_t(FieldGet16(d, f, kFieldFlags)) & kFieldIndexed);
    if (!fieldStands) {
      QueueIndexDeletion(n);
    } else {
      MirrorIndexNumber(slot->header.table, f, n);
    }
  }
  for (int16_t t = 1; t <= TableCount(); ++t) {
    Handle d = TableDescriptorOf(t);
    if (!d) continue;
    for (int16_t f = 1; f <= DescriptorFieldCount(d); ++f) {
      if (!(uint16_t(FieldGet16(d, f, kFieldFlags)) & kFieldIndexed) || !IsIndexableType(FieldTypeOf(d, f)))
        continue;
      int32_t n = FieldIndexNumber(t, f);
      IndexSlot* slot = IndexSlotOf(n);
      if (!slot || slot->header.damaged) {
        if (!slot) MirrorIndexNumber(t, f, -1);
        (void)QueueIndexBuild(d, f);  // with a descriptor the queue cannot refuse
      }
    }
  }
  return int32_t(gJobs.size()) - before;
}

void ClearIndexJobs() {
  gJobs.clear();
  gRunning = false;
  gStopCurrent = false;
  Recount();
}
