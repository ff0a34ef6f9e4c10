/*
 * Checks the record layer of an open data file by walking everything reachable from the directory
 * and comparing it with what the file says about itself. VerifyDataFile checks the storage first,
 * then each table's address entries, records and deleted chain, and gathers in a Walk the pages
 * reached. The steps depend on this order: record pages are checked once all tables have added
 * their records, and the space map last, when the set of reached pages is complete. Findings are
 * appended to the caller's list, and most do not stop the check.
 */
#include "engine/records/verifier.h"

#include <map>
#include <set>

#include "engine/indexes/index_check.h"
#include "engine/records/address_table.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_pages.h"
#include "engine/records/record_store.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/space_map.h"
#include "engine/storage/storage_check.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/structure_file.h"

using namespace storage;

namespace {

struct Walk {
  std::vector<VerifyProblem>* problems;
  // Each page belongs here once; a second arrival means that two owners claim it.
  std::map<PageAddress, PageKind> reached;
  // Per record page: its table and its live records as (unit or slot, size).
  std::map<PageAddress, std::pair<int16_t, std::vector<std::pair<int32_t, int32_t>>>> recordPages;

  void Problem(int16_t table, int32_t record, int32_t address, const std::string& what) {
    problems->push_back({table, record, address, what});
  }
  void Reach(int16_t table, PageAddress at, PageKind kind) {
    if (!reached.emplace(at, kind).second) Problem(table, -1, at, "page reached twice");
  }
};

// Carries the walk and the table through the visitor's untyped context pointer.
struct VisitContext {
  Walk* walk;
  int16_t table;
};

void NoteAddressPage(void* context, int32_t level, int32_t address) {
  auto* c = static_cast<VisitContext*>(context);
  c->walk->Reach(c->table, address, kPageAddressTable);
}

void CheckTable(Walk& w, int16_t t) {
  VisitContext context{&w, t};
  if (OSErr err = VisitAddressPages(t, NoteAddressPage, &context))
    w.Problem(t, -1, DirGet32(t, kDirAddressRoot), "address tree unreadable: " + std::to_string(err));
  int32_t slots = DirGet32(t, kDirSlotCount);
  int32_t live = 0;
  std::set<int32_t> deleted;
  for (int32_t r = 0; r < slots; ++r) {
    AddressEntry e;
    if (OSErr err = ReadAddressEntry(t, r, &e)) {
      w.Problem(t, r, 0, "address entry unreadable: " + std::to_string(err));
      // Ends this table's check: the live count and the deleted chain can only be judged when
      // every slot has been read.
      return;
    }
    if (e.Deleted()) {
      deleted.insert(r);
      continue;
    }
    ++live;
    std::vector<uint8_t> form;
    if (OSErr err = LoadStoredForm(t, r, &form)) {
      w.Problem(t, r, int32_t(e.first), "record unreadable: " + std::to_string(err));
      // The record still counts as live, but its pages are not noted, so CheckSpaceMap may also
      // report them as unreachable.
      continue;
    }
    // Unit 0 marks a record stored as its own run of pages starting at first. Otherwise first is a
    // record page that may hold several records, so it is only collected here; reaching it once
    // per record would report false repeats.
    if (e.Unit() == 0) {
      std::vector<int32_t> run;
      if (OSErr err = RunPages(t, int32_t(e.first), &run))
        w.Problem(t, r, int32_t(e.first), "record run broken: " + std::to_string(err));
      for (int32_t at : run) w.Reach(t, at, kPageRun);
    } else {
      auto& page = w.recordPages[PageAddress(e.first)];
      page.first = t;
      page.second.push_back({e.Unit(), e.Size()});
    }
  }
  if (live != DirGet32(t, kDirLiveCount)) w.Problem(t, -1, 0, "live count differs from the directory");
  TableEntry* entry = TableEntryOf(t);
  // A negative cached count is not compared.
  if (entry && entry->recordCount >= 0 && entry->recordCount != live)
    w.Problem(t, -1, 0, "cached record count differs");
  // The deleted chain holds every deleted slot once.
  std::set<int32_t> chain;
  for (int32_t r = DirGet32(t, kDirDeletedHead); r != kEndOfDeletedChain;) {
    // Stopping at a repeat also keeps a circular chain from looping forever: with 5 -> 2 -> 5, the
    // second 5 fails to insert.
    if (!deleted.count(r) || !chain.insert(r).second) {
      w.Problem(t, r, 0, "deleted chain names a live, unknown or repeated record");
      break;
    }
    AddressEntry e;
    if (ReadAddressEntry(t, r, &e)) break;
    r = int32_t(e.first);
  }
  // With slots 2, 5 and 7 deleted and a chain of 5 -> 2, the sizes are 2 and 3, so a slot is
  // missing.
  if (chain.size() != deleted.size()) w.Problem(t, -1, 0, "deleted slots missing from the chain");
}

void CheckRecordPages(Walk& w) {
  for (auto& [at, page] : w.recordPages) {
    w.Reach(page.first, at, kPageRecord);
    std::string what = CheckRecordPage(at, page.first, page.second);
    if (!what.empty()) w.Problem(page.first, -1, at, what);
  }
}

bool RecordLayerKind(PageKind kind) {
  return kind == kPageDirectory || kind == kPageAddressTable || kind == kPageRecord || kind == kPageRun;
}

// Compares both ways: reached pages must not be marked free, and pages in use must be reached. The
// second test covers only the kinds this walk follows, so other pages, such as those of indexes,
// are not reported.
void CheckSpaceMap(Walk& w) {
  for (auto& [at, kind] : w.reached)
    if (PageMapState(at) == kMapFree) w.Problem(0, -1, at, "reachable page marked free");
  for (int16_t s = 1; s <= StorageSegmentCount(); ++s) {
    for (int32_t n = 0; n < SegmentPageCount(s); ++n) {
      PageAddress at = SegmentPageAddress(s, n);
      if (!at || PageMapState(at) == kMapFree || w.reached.count(at)) continue;
      PinnedPage page;
      if (page.Pin(at, kPageAny)) continue;  // the page store's checks report it
      PageKind kind = PageKindOf(page.Data());
      // A record page with no live record is kept only while it is a fill page.
      bool fill = false;
      for (int16_t t = 1; t <= DirectoryTableCount(); ++t) fill = fill || DirGet32(t, kDirFillPage) == at;
      if (RecordLayerKind(kind) && !fill) w.Problem(0, -1, at, "page in use but unreachable");
    }
  }
}

}  // namespace

OSErr VerifyDataFile(std::vector<VerifyProblem>* problems) {
  problems->clear();
  if (!DataStorageOpen() || DirectoryTableCount() < 0) return kErrNotOpen;
  std::vector<StorageProblem> storageProblems;
  if (OSErr err = CheckDataStorage(&storageProblems)) return err;
  // Table 0 and record -1 mean that the problem belongs to no particular table or record.
  for (const StorageProblem& p : storageProblems) problems->push_back({0, -1, p.address, p.what});
  Walk w{problems, {}, {}};
  int32_t pages[8];
  int32_t n = DirectoryPages(pages, 8);
  for (int32_t i = 0; i < n; ++i) w.Reach(0, pages[i], kPageDirectory);
  for (int16_t t = 1; t <= DirectoryTableCount(); ++t) CheckTable(w, t);
  for (int16_t t = 1; t <= DirectoryTableCount(); ++t) {
    PageAddress fill = DirGet32(t, kDirFillPage);
    // A fill page with live records is already in recordPages and is checked there. One without
    // any is seen by no record, so its owner is read from the page itself.
    if (fill && !w.recordPages.count(fill)) {
      int16_t owner = 0;
      if (RecordPageTable(fill, &owner) || owner != t) w.Problem(t, -1, fill, "fill page is not the table's");
    }
  }
  CheckRecordPages(w);
  CheckSpaceMap(w);
  VerifyIndexes(problems);
  // 0 says that the check ran, not that the file is sound; the list tells that.
  return 0;
}
