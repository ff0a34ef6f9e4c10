/*
 * Holds the data file's table directory in one memory handle, a head followed by a fixed-size
 * entry per table, and stores it as a chain of pages. The Dir getters and setters work on the
 * memory copy alone; RunDirectoryScope makes changes durable by running them inside a commit scope
 * and writing the pages at the end of the outermost call. A snapshot taken at the start lets a
 * roll back restore the memory copy along with the pages. Opening reads and checks the chain, adds
 * entries for tables the structure has gained, and then opens the indexes.
 */
#include "engine/records/data_directory.h"

#include <cstring>
#include <vector>

#include "engine/indexes/index_header.h"
#include "engine/indexes/index_jobs.h"
#include "engine/records/record_errors.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/page_seals.h"
#include "engine/storage/space_map.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/structure_header.h"
#include "foundation/memory/engine_error.h"
#include "foundation/resources/data_segments.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

using namespace storage;

namespace {

constexpr int32_t kNextOffset = 16;
// The size is that of the whole directory and is stored in the first page; later pages leave this
// place unused.
constexpr int32_t kSizeOffset = 20;
constexpr int32_t kDataOffset = 24;
constexpr int32_t kBytesPerPage = kPageSize - kDataOffset;
constexpr int32_t kMaxDirectoryPages = 4;
constexpr int32_t kAddressHeightLimit = 3;

uint8_t* Dir() { return reinterpret_cast<uint8_t*>(*DataDirectory); }
int32_t DirSize() { return DataDirectory ? HandleByteSize(DataDirectory) : 0; }
// Tables count from 1, so table 1's entry begins right after the head and table 3's two entries
// further on.
int32_t EntryAt(int16_t table) { return kDirectoryHeadSize + kDirectoryEntrySize * (table - 1); }

std::vector<uint8_t> snapshot;
bool snapshotKept = false;
// RunDirectoryScope calls under way.
int32_t directoryScopes = 0;

// The handle is resized first because the scope may have added a table. Record counts go back to
// -1, not counted, since they may reflect changes that were undone.
void PutBack(void*) {
  if (DataDirectory && snapshotKept) {
    ResizeHandle(DataDirectory, int32_t(snapshot.size()));
    std::memcpy(*DataDirectory, snapshot.data(), snapshot.size());
  }
  snapshotKept = false;
  for (TableEntry& e : TableEntries) e.recordCount = -1;
}

// Checks the directory's entries against the open storage.
OSErr CheckEntries() {
  int16_t count = int16_t(LoadLE16(Dir()));
  if (count < 0 || count > 255 || DirSize() != kDirectoryHeadSize + kDirectoryEntrySize * count)
    return kErrDamaged;
  for (int16_t t = 1; t <= count; ++t) {
    int32_t slots = DirGet32(t, kDirSlotCount);
    int32_t head = DirGet32(t, kDirDeletedHead);
    int32_t root = DirGet32(t, kDirAddressRoot);
    int32_t live = DirGet32(t, kDirLiveCount);
    int32_t fill = DirGet32(t, kDirFillPage);
    uint8_t height = DirGet8(t, kDirAddressHeight);
    // Slot numbers run from 0 to slots - 1, so with this upper limit no real slot can equal the
    // end marker of the deleted chain.
    if (slots < 0 || slots > kEndOfDeletedChain || live < 0 || live > slots) return kErrDamaged;
    if (head != kEndOfDeletedChain && (head < 0 || head >= slots)) return kErrDamaged;
    // Slots, address root and height are either all zero or all set: a table with 5 slots and no
    // root is damaged, as is a root of height 0 or 4.
    if ((slots == 0) != (root == 0) || (root == 0) != (height == 0) || height > kAddressHeightLimit)
      return kErrDamaged;
    if (root && !PageAddressValid(root)) return kErrDamaged;
    if (fill && !PageAddressValid(fill)) return kErrDamaged;
  }
  return 0;
}

OSErr ReadDirectoryPages(PageAddress first) {
  std::vector<uint8_t> bytes;
  int32_t size = -1;
  PageAddress at = first;
  for (int32_t n = 0; at; ++n) {
    // The page limit also ends a chain that loops back on itself.
    if (n >= kMaxDirectoryPages) return kErrDamaged;
    PinnedPage page;
    if (OSErr err = page.Pin(at, kPageDirectory)) return err;
    const uint8_t* p = page.Data();
    if (n == 0) {
      size = int32_t(LoadLE32(p + kSizeOffset));
      if (size < kDirectoryHeadSize || size > kMaxDirectoryPages * kBytesPerPage) return kErrDamaged;
    }
    int32_t take = size - int32_t(bytes.size());
    if (take > kBytesPerPage) take = kBytesPerPage;
    bytes.insert(bytes.end(), p + kDataOffset, p + kDataOffset + take);
    at = PageAddress(LoadLE32(p + kNextOffset));
    // The chain must stop at the very page that completes the size; one that stops earlier is
    // caught after the loop.
    if (int32_t(bytes.size()) == size && at) return kErrDamaged;
  }
  if (int32_t(bytes.size()) != size) return kErrDamaged;
  DataDirectory = AllocHandle(size);
  if (!DataDirectory) return -108;
  std::memcpy(*DataDirectory, bytes.data(), bytes.size());
  return 0;
}

}  // namespace

OSErr KeepDirectoryForRollBack() {
  // The first snapshot serves for nested scopes too, so a later call must not replace it with a
  // directory already changed.
  if (snapshotKept) return 0;
  snapshot.assign(Dir(), Dir() + DirSize());
  if (OSErr err = OnScopeRollBack(PutBack, nullptr)) return err;
  // Set after the roll back is registered, so a failed registration does not leave a snapshot
  // marked as kept.
  snapshotKept = true;
  return 0;
}

// Changes to directory entries belong in `body`: if it or the page write fails, the storage scope
// is rolled back and the error returned. The log is told of the end when the scope depth is back
// to 0, not for inner scopes.
OSErr RunDirectoryScope(const std::function<OSErr()>& body) {
  // A snapshot of an earlier scope that committed is stale.
  if (CommitScopeDepth() == 0) snapshotKept = false;
  OSErr err = BeginCommitScope();
  if (err) return err;
  // A scope inside another (each record a validation copies) leaves the
  // pages to the outermost, which writes the directory once at its end.
  const bool outermost = directoryScopes == 0;
  err = KeepDirectoryForRollBack();
  ++directoryScopes;
  if (!err) err = body();
  --directoryScopes;
  if (!err && outermost) err = WriteDataDirectoryPages();
  if (err) {
    RollBackScope();
    if (CommitScopeDepth() == 0) Host().LogScopeEnded(false);
    return err;
  }
  err = CommitScope();
  if (CommitScopeDepth() == 0) {
    snapshotKept = false;
    // The log's header names the scope's records once they are durable.
    Host().LogScopeEnded(err == 0);
  }
  return err;
}

// Reuses the existing chain page by page, adds pages when the directory has grown and frees the
// surplus when it has shrunk. It has to run inside a commit scope, as RunDirectoryScope does.
OSErr WriteDataDirectoryPages() {
  int32_t size = DirSize();
  PageAddress at = PageAddress(GetStorageRoot(kRootDirectory));
  PinnedPage page;
  OSErr err = at ? page.Pin(at, kPageDirectory) : page.New(kPageDirectory, 1);
  if (err) return err;
  if (!at && (err = SetStorageRoot(kRootDirectory, uint32_t(page.Address())))) return err;
  for (int32_t done = 0, n = 0;; ++n) {
    // Each page is marked dirty before its bytes are changed.
    if ((err = page.Dirty())) return err;
    uint8_t* p = page.Data();
    int32_t take = size - done < kBytesPerPage ? size - done : kBytesPerPage;
    std::memcpy(p + kDataOffset, Dir() + done, size_t(take));
    if (n == 0) StoreLE32(p + kSizeOffset, uint32_t(size));
    done += take;
    PageAddress next = PageAddress(LoadLE32(p + kNextOffset));
    if (done == size) {
      // The chain is cut here before the surplus pages are freed, so the stored directory does not
      // link to a freed page.
      StoreLE32(p + kNextOffset, 0);
      // Pages past the end are given back.
      while (next) {
        PinnedPage spare;
        if ((err = spare.Pin(next, kPageDirectory))) return err;
        // The link is read while the page is still pinned, and the pin is dropped before the page
        // is freed.
        PageAddress after = PageAddress(LoadLE32(spare.Data() + kNextOffset));
        spare.Release();
        if ((err = FreePage(next))) return err;
        next = after;
      }
      return 0;
    }
    PinnedPage following;
    err = next ? following.Pin(next, kPageDirectory) : following.New(kPageDirectory, 1);
    if (err) return err;
    // The link is stored while this page is still pinned; `following` then holds the next one
    // until `page` has pinned it as well.
    StoreLE32(p + kNextOffset, uint32_t(following.Address()));
    page.Release();
    if ((err = page.Pin(following.Address(), kPageDirectory))) return err;
  }
}

OSErr OpenDataDirectory() {
  CloseDataDirectory();
  // The counts kept in the structure's table entries are another data
  // file's until counted again.
  for (TableEntry& e : TableEntries) e.recordCount = -1;
  PageAddress first = PageAddress(GetStorageRoot(kRootDirectory));
  OSErr err = 0;
  if (first) {
    err = ReadDirectoryPages(first);
    if (!err) err = CheckEntries();
  } else {
    // A data file without a directory gets an empty one, with table count 0; the scope with an
    // empty body is there to write its first page.
    DataDirectory = AllocZeroedHandle(kDirectoryHeadSize);
    if (!DataDirectory) return -108;
    err = RunDirectoryScope([] { return OSErr(0); });
  }
  // A data file that was written to kept its page seals beside it: without
  // them an older copy of a page put back before its first read here cannot
  // be told, which is said rather than passed over.
  if (!err && storage::PageSealTableMissing() &&
      (LoadLE32(Dir() + kDirectoryWriteCounter) | LoadLE32(Dir() + kDirectoryWriteCounter + 4)) != 0)
    storage::ReportStorageEvent(2, "no page seals beside the data file: older copies of its pages are told only "
                                   "from their first read on");
  while (!err && DirectoryTableCount() < TableCount()) err = AddDataTable();
  // The indexes open with the records they describe; missing or damaged
  // ones are queued for the indexing process.
  if (!err) err = OpenIndexes();
  if (!err) QueueDamagedIndexBuilds();
  // A failure at any step closes everything again, so no partly opened directory stays behind.
  if (err) CloseDataDirectory();
  return err;
}

// Works with nothing open as well, which OpenDataDirectory relies on. Index jobs and indexes go
// before the directory they depend on.
void CloseDataDirectory() {
  ClearIndexJobs();
  CloseIndexes();
  if (DataDirectory) FreeHandle(DataDirectory);
  DataDirectory = nullptr;
  snapshotKept = false;
}

int16_t DirectoryTableCount() { return DataDirectory ? int16_t(LoadLE16(Dir())) : 0; }

// A table out of range, or a closed directory, reads as 0, so 0 does not prove that the entry
// exists.
int32_t DirGet32(int16_t table, int32_t offset) {
  if (table < 1 || table > DirectoryTableCount()) return 0;
  return int32_t(LoadLE32(Dir() + EntryAt(table) + offset));
}
// A table out of range is ignored without an error, and the value stays in memory until the
// directory pages are written.
void DirSet32(int16_t table, int32_t offset, int32_t value) {
  if (table >= 1 && table <= DirectoryTableCount()) StoreLE32(Dir() + EntryAt(table) + offset, uint32_t(value));
}
uint8_t DirGet8(int16_t table, int32_t offset) {
  return table >= 1 && table <= DirectoryTableCount() ? Dir()[EntryAt(table) + offset] : 0;
}
void DirSet8(int16_t table, int32_t offset, uint8_t value) {
  if (table >= 1 && table <= DirectoryTableCount()) Dir()[EntryAt(table) + offset] = value;
}

OSErr AddDataTable() {
  OSErr err = kTableNotValid;
  if (DataDirectory && DirectoryTableCount() < kMaxTables) {
    err = RunDirectoryScope([] {
      int16_t table = int16_t(DirectoryTableCount() + 1);
      int32_t size = EntryAt(table) + kDirectoryEntrySize;
      ResizeHandle(DataDirectory, size);
      // The resize is judged by the size reached; on failure the scope rolls back and the table
      // count is unchanged.
      if (DirSize() != size) return OSErr(-108);
      // The count is raised before DirSet32 is called, which ignores tables past it. The zeroed
      // entry with an empty deleted chain is a form CheckEntries accepts.
      StoreLE16(Dir(), uint16_t(table));
      std::memset(Dir() + EntryAt(table), 0, kDirectoryEntrySize);
      DirSet32(table, kDirDeletedHead, kEndOfDeletedChain);
      return OSErr(0);
    });
  }
  EngineError = err;
  return err;
}

int32_t DirectoryPages(int32_t* pages, int32_t limit) {
  int32_t n = 0;
  PageAddress at = PageAddress(GetStorageRoot(kRootDirectory));
  while (at && n < limit) {
    // The address is noted before the page is pinned, so a page that cannot be read is still
    // listed, as the last one. `limit` also ends a looping chain.
    pages[n++] = at;
    PinnedPage page;
    if (page.Pin(at, kPageDirectory)) break;
    at = PageAddress(LoadLE32(page.Data() + kNextOffset));
  }
  return n;
}
