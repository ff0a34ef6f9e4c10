/*
 * Compares index trees with the records they describe, entry by entry and then by total.
 * CheckAgreement does the comparing for both public functions, passing VisitEntry to TreeWalk with
 * an Agreement as the shared state. CheckFieldIndex acts on what it finds by marking the index and
 * queueing its rebuild, while VerifyIndexes only reports, and also looks for index pages that are
 * shared or that nothing reaches.
 */
#include "engine/indexes/index_check.h"

#include <cstring>
#include <set>

#include "engine/indexes/index_header.h"
#include "engine/indexes/index_jobs.h"
#include "engine/indexes/index_key.h"
#include "engine/indexes/index_tree.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_store.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/space_map.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "platform/base/endian.h"

namespace {

struct Agreement {
  const IndexHeader* header;
  Handle descriptor;
  bool progress;
  int32_t seen = 0;
  const char* what = nullptr;
  int32_t badRecord = -1;
};

void VisitEntry(void* context, const uint8_t* key, int32_t record) {
  Agreement* a = static_cast<Agreement*>(context);
  // Keeps the first finding. The tree walk itself goes on, but later entries cost no record loads.
  if (a->what) return;
  // Reports at entries 1024, 2048 and so on; seen is not counted when progress is off.
  if (a->progress && ++a->seen % 1024 == 0) Host().Progress(a->seen, a->header->tree.entries);
  const IndexTree& t = a->header->tree;
  int32_t address = 0;
  if (GetRecordAddress(record, a->header->table, &address) != 1) {
    a->what = "index entry for a missing record";
    a->badRecord = record;
    return;
  }
  RecordBuffer* buffer = nullptr;
  uint8_t item[kMaxKeyItemSize];
  OSErr err = LoadRecordIntoBuffer(a->descriptor, &buffer, record, a->header->table);
  if (!err) err = KeyItemFromRecord(a->descriptor, buffer, a->header->field, t.keyType, t.keySize, item);
  DisposeRecordBuffer(a->descriptor, buffer);
  // Compares bytes, not as SameIndexKey does: an entry whose key differs from the record's in any
  // byte is a fault, even if the two would match in a lookup.
  if (err || std::memcmp(item, key, size_t(t.keySize)) != 0) {
    a->what = "index key differs from its record";
    a->badRecord = record;
  }
}

// 0 when the index agrees with its records; otherwise kErrDamaged with
// `what` (or the error that stopped the walk).
OSErr CheckAgreement(const IndexHeader& h, bool progress, std::vector<uint32_t>* pages, const char** what,
                     int32_t* badRecord) {
  Agreement a{&h, TableDescriptorOf(h.table), progress};
  *badRecord = -1;
  if (!a.descriptor) return (*what = "index of a missing table", storage::kErrDamaged);
  OSErr err = TreeWalk(h.tree, VisitEntry, &a, pages, what);
  if (err) return err;
  if (a.what) {
    *what = a.what;
    *badRecord = a.badRecord;
    return storage::kErrDamaged;
  }
  // The walk has only shown that the entries match live records. 99 entries over 100 records would
  // pass it, and this total is what reveals the record without an entry.
  if (h.tree.entries != CountRecords(h.table)) return (*what = "records missing from the index", storage::kErrDamaged);
  return 0;
}

}  // namespace

bool CheckFieldIndex(int32_t index) {
  IndexSlot* slot = IndexSlotOf(index);
  if (!slot || slot->header.damaged || slot->header.table < 1) return false;
  Host().ProgressTitle("Checking index");
  std::vector<uint32_t> pages;
  const char* what = nullptr;
  int32_t bad;
  // A copy, so that the table and field used for queueing are those that were checked; the slot is
  // looked up again inside the commit scope.
  IndexHeader header = slot->header;
  OSErr err = CheckAgreement(header, true, &pages, &what, &bad);
  Host().Progress(0, 0);
  // Only damage leads to a mark and a rebuild. Other errors answer false and leave the index as it
  // was.
  if (err != storage::kErrDamaged) return err == 0;
  // The rebuild is queued either way: a mark that cannot be written is
  // written by the build before anything else, and its missing table is the
  // queue's only refusal (nothing then to rebuild).
  (void)storage::RunInCommitScope([&] {
    IndexSlot* s = IndexSlotOf(index);
    if (!s) return OSErr(0);
    s->header.damaged = true;
    return WriteIndexHeader(index);
  });
  (void)QueueIndexBuild(TableDescriptorOf(header.table), header.field);
  return false;
}

namespace {

// Fills `reached` from the chain of header pages and then from the trees; the sweep over the
// segments at the end needs that set complete, since it reports index pages that are in use but
// not in it.
void VerifyOpenIndexes(std::vector<VerifyProblem>* problems) {
  std::set<uint32_t> reached;
  uint32_t at = storage::GetStorageRoot(storage::kRootIndexHeaders);
  // The limit ends the loop even if the chain leads back into itself.
  for (int32_t hops = 0; at && hops < 1024; ++hops) {
    reached.insert(at);
    storage::PinnedPage p;
    if (p.Pin(storage::PageAddress(at), storage::kPageIndexNode)) break;
    at = LoadLE32(p.Data() + 24);
  }
  bool anyDamaged = false;
  for (int32_t n = 1; n <= IndexSlotCount(); ++n) {
    IndexSlot* slot = IndexSlotOf(n);
    if (!slot) continue;
    const IndexHeader& h = slot->header;
    std::vector<uint32_t> pages;
    const char* what = nullptr;
    int32_t bad = -1;
    if (h.damaged) {
      anyDamaged = true;
      // The pages it still reaches; the rebuild frees them all the same.
      (void)TreeWalk(h.tree, nullptr, nullptr, &pages, &what);
    } else if (CheckAgreement(h, false, &pages, &what, &bad)) {
      problems->push_back({h.table, bad, int32_t(n), what ? what : "index cannot be read"});
    }
    // A page already in the set belongs to the header chain or was met in a tree before: if
    // indexes 2 and 3 both reach page 40, it is reported while index 3 is handled.
    for (uint32_t page : pages)
      if (!reached.insert(page).second && !h.damaged)
        problems->push_back({h.table, -1, int32_t(page), "index page reached twice"});
  }
  if (anyDamaged) return;  // a damaged index's pages are freed by its rebuild
  for (int16_t s = 1; s <= storage::StorageSegmentCount(); ++s) {
    for (int32_t i = 0; i < storage::SegmentPageCount(s); ++i) {
      storage::PageAddress page = storage::SegmentPageAddress(s, i);
      if (!page || storage::PageMapState(page) == storage::kMapFree || reached.count(uint32_t(page))) continue;
      storage::PinnedPage p;
      if (p.Pin(page, storage::kPageAny)) continue;
      if (storage::PageKindOf(p.Data()) == storage::kPageIndexNode)
        problems->push_back({0, -1, page, "index page in use but unreachable"});
    }
  }
}

}  // namespace

void VerifyIndexes(std::vector<VerifyProblem>* problems) {
  if (IndexesOpen()) return VerifyOpenIndexes(problems);
  // Opened for the walk only: the caller's state is left as it was.
  if (OpenIndexes()) {
    problems->push_back({0, -1, 0, "index header table unreadable"});
    return;
  }
  VerifyOpenIndexes(problems);
  CloseIndexes();
}
