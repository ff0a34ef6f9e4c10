// The buffer pool.
//
// Invariants (see page_cache.h): pinned = locked handle; a frame held by the
// open scope is neither evicted nor released; a dirty frame leaves only
// through the checkpoint; a page enters only after CheckPage.
#include "engine/storage/page_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>
#include <unordered_map>

#include "engine/storage/cache_frames.h"
#include "engine/storage/checkpoint.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/journal.h"
#include "engine/storage/segment_head.h"
#include "engine/storage/space_map.h"
#include "engine/storage/storage_errors.h"
#include "foundation/memory/private_heap.h"
#include "platform/base/errors.h"

CacheCountersBlock CacheCounters = {};

namespace storage {

namespace {

constexpr int16_t kFrameTag = 18;
constexpr int32_t kDefaultFrameLimit = 4096;

// Frames by page address: open addressing with linear probing in one array
// (a miss adds and drops an entry without allocating; a hit is a probe or
// two). Address 0 is never a page, so it marks an empty cell.
class FrameTable {
 public:
  int32_t Find(PageAddress address) const {
    if (cells_.empty()) return -1;
    for (size_t at = Home(address);; at = (at + 1) & mask_) {
      const Cell& c = cells_[at];
      if (c.address == address) return c.frame;
      if (c.address == 0) return -1;
    }
  }
  void Set(PageAddress address, int32_t frame) {
    if (size_t(count_ + 1) * 2 > cells_.size()) Grow();
    size_t at = Home(address);
    while (cells_[at].address != 0 && cells_[at].address != address) at = (at + 1) & mask_;
    if (cells_[at].address == 0) ++count_;
    cells_[at] = Cell{address, frame};
  }
  void Erase(PageAddress address) {
    if (cells_.empty()) return;
    size_t at = Home(address);
    while (cells_[at].address != address) {
      if (cells_[at].address == 0) return;
      at = (at + 1) & mask_;
    }
    // Backward shift: later cells of the run move up where their home
    // allows, so no probe ever stops short at the hole.
    for (size_t next = (at + 1) & mask_;; next = (next + 1) & mask_) {
      const Cell& c = cells_[next];
      if (c.address == 0) break;
      size_t home = Home(c.address);
      if (((next - home) & mask_) >= ((next - at) & mask_)) {
        cells_[at] = c;
        at = next;
      }
    }
    cells_[at] = Cell{};
    --count_;
  }
  void Clear() {
    cells_.clear();
    mask_ = 0;
    shift_ = 63;
    count_ = 0;
  }

 private:
  struct Cell {
    PageAddress address = 0;
    int32_t frame = -1;
  };
  // The product's high bits: every bit of the address counts.
  size_t Home(PageAddress address) const {
    return size_t((uint64_t(uint32_t(address)) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void Grow() {
    std::vector<Cell> old = std::move(cells_);
    cells_.assign(std::max<size_t>(1024, old.size() * 2), Cell{});
    mask_ = cells_.size() - 1;
    shift_ = 64 - std::countr_zero(cells_.size());
    count_ = 0;
    for (const Cell& c : old)
      if (c.address != 0) Set(c.address, c.frame);
  }
  std::vector<Cell> cells_;
  size_t mask_ = 0;
  int32_t shift_ = 63;
  int32_t count_ = 0;
};

struct Cache {
  std::vector<Frame> frames;
  std::vector<int32_t> freeSlots;
  FrameTable byAddress;
  std::unordered_map<PageAddress, int32_t> journalPages;  // address -> image offset
  PageAddress lastRecordPin = 0;  // record pages pinned in a row: a scan, which reads ahead
  // Without a private heap the frames' buffers come from slabs of 8 that
  // the cache keeps until it closes: no allocation per miss.
  std::vector<std::unique_ptr<uint8_t[]>> slabs;
  std::vector<uint8_t*> freeBuffers;
  // Read-ahead past the pages a scan keeps: one run of 16 pages read in one
  // call, whose frames use the run's own bytes (no copy, and they stay in
  // the processor's cache for the scan that reads them next) until the next
  // read-ahead takes the run back; and a second run for the reads that copy.
  std::unique_ptr<uint8_t[]> lentRun, copiedRun;
  std::vector<int32_t> lent;  // frames that may hold lentRun's bytes
  // Frames of pages a sequential scan passed through, in the order read
  // (entries of frames gone since are dropped as they are met); how many
  // frames scans keep.
  std::vector<std::pair<int32_t, PageAddress>> passing;
  int32_t scanKept = 0;
  uint32_t scanTurn = 0;
  int64_t pagesRead = 0;  // from the files, for a page missed
  int32_t hand = 0;
  int32_t limit = 0;
  int32_t live = 0;
  bool checkpointing = false;
};

Cache& C() {
  static Cache cache;
  return cache;
}

CacheLookupKind LookupKindOf(PageKind kind) {
  switch (kind) {
    case kPageRecord:
    case kPageRun: return kLookupRecord;
    case kPageAddressTable: return kLookupAddress;
    case kPageIndexNode: return kLookupIndex;
    case kPageSegmentHead:
    case kPageSpaceMap:
    case kPageSegmentTable:
    case kPageDirectory: return kLookupDirectory;
    default: return kLookupOther;
  }
}

int32_t Limit() { return C().limit > 0 ? C().limit : kDefaultFrameLimit; }

bool Evictable(const Frame& f) { return f.Present() && f.pins == 0 && f.scopeEntry < 0 && !f.dirty; }

void DisposeFrame(int32_t i) {
  Cache& c = C();
  Frame& f = c.frames[size_t(i)];
  if (!f.orphan) c.byAddress.Erase(f.address);
  if (f.handle) HeapDisposeHandle(f.handle);
  if (f.buffer && !f.borrowed) c.freeBuffers.push_back(f.buffer);
  if (f.scan == 1) --c.scanKept;
  f = Frame();
  c.freeSlots.push_back(i);
  --c.live;
}

// One CLOCK sweep for a clean frame to drop; false when none.
bool EvictOne() {
  Cache& c = C();
  int32_t n = int32_t(c.frames.size());
  for (int32_t step = 0; step < 2 * n; ++step) {
    int32_t i = c.hand;
    c.hand = n ? (c.hand + 1) % n : 0;
    Frame& f = c.frames[size_t(i)];
    if (!Evictable(f)) continue;
    if (f.referenced) {
      f.referenced = false;
      continue;
    }
    if (f.priority > 1) {
      --f.priority;
      continue;
    }
    DisposeFrame(i);
    return true;
  }
  return false;
}

// A sequential scan keeps at most three quarters of the cache. The pages it
// reads past that pass through: each takes the frame of the latest one
// already used, not the oldest page, so what the scan read first stays for
// the next scan of the same table, where plain CLOCK would evict, in a table
// bigger than the cache, each page just before the next scan needs it. One
// passing page in 16 takes a CLOCK victim instead, so the kept pages turn
// over slowly when other tables are scanned. False: no passing frame to take.
bool EvictScanned() {
  Cache& c = C();
  if (c.scanKept < Limit() / 4 * 3 || (++c.scanTurn & 15) == 0) return false;
  constexpr int32_t kLook = 64;
  for (size_t k = c.passing.size(), looked = 0; k-- > 0 && looked < kLook;) {
    auto [i, address] = c.passing[k];
    const Frame& f = c.frames[size_t(i)];
    if (!f.Present() || f.scan != 2 || f.address != address) {
      c.passing.erase(c.passing.begin() + std::ptrdiff_t(k));
      continue;
    }
    ++looked;
    // Pinned, changed, or read ahead and not used yet: left.
    if (!Evictable(f) || !f.used) continue;
    c.passing.erase(c.passing.begin() + std::ptrdiff_t(k));
    DisposeFrame(i);
    return true;
  }
  return false;
}

void NoteScanned(int32_t i) {
  Cache& c = C();
  Frame& f = c.frames[size_t(i)];
  if (f.scan) return;
  if (c.scanKept < Limit() / 4 * 3 && !f.borrowed) {
    f.scan = 1;
    ++c.scanKept;
    return;
  }
  f.scan = 2;
  if (c.passing.size() >= size_t(2 * std::max(Limit(), c.live))) {
    // Entries of frames gone since: dropped, so the list stays near the cache's size.
    std::erase_if(c.passing, [&](const std::pair<int32_t, PageAddress>& e) {
      const Frame& g = c.frames[size_t(e.first)];
      return !g.Present() || g.scan != 2 || g.address != e.second;
    });
  }
  c.passing.emplace_back(i, f.address);
}

// Spills an eighth of the cache's unpinned scope frames (at least one), in
// CLOCK order, so that the next misses find room at once.
OSErr SpillSome() {
  Cache& c = C();
  int32_t n = int32_t(c.frames.size());
  int32_t want = std::max(1, Limit() / 8);
  int32_t spilled = 0;
  for (int32_t step = 0; step < 2 * n && spilled < want; ++step) {
    int32_t i = c.hand;
    c.hand = n ? (c.hand + 1) % n : 0;
    Frame& f = c.frames[size_t(i)];
    if (!f.Present() || f.pins > 0 || f.scopeEntry < 0 || f.orphan) continue;
    if (f.referenced) {
      f.referenced = false;
      continue;
    }
    if (OSErr err = ScopeSpillFrame(i)) return err;
    DisposeFrame(i);
    ++spilled;
  }
  return spilled ? OSErr(0) : kErrCacheFull;
}

// Room for one more frame: a clean frame goes; when only dirty ones are left,
// a checkpoint makes them clean first; when the open scope holds the rest,
// its pages spill to the journal.
OSErr MakeRoom() {
  Cache& c = C();
  if (c.live < Limit()) return 0;
  if (EvictOne()) return 0;
  if (c.checkpointing) return kErrCacheFull;
  if (!ScopeSpilling()) {
    OSErr err = Checkpoint();
    if (err) return err;
    if (EvictOne()) return 0;
    if (!InCommitScope()) return kErrCacheFull;
    ScopeStartSpilling();
  }
  return SpillSome();
}

// 64 KiB: below the size the C library maps afresh (and unmaps) for each
// block, so the memory of a closed cache serves the next one.
constexpr int32_t kSlabFrames = 8;

uint8_t* NewFrameBuffer() {
  Cache& c = C();
  if (c.freeBuffers.empty()) {
    std::unique_ptr<uint8_t[]> slab(new (std::nothrow) uint8_t[size_t(kSlabFrames) * kPageSize]);
    if (!slab) return nullptr;
    for (int32_t k = kSlabFrames; k-- > 0;) c.freeBuffers.push_back(slab.get() + size_t(k) * kPageSize);
    c.slabs.push_back(std::move(slab));
  }
  uint8_t* b = c.freeBuffers.back();
  c.freeBuffers.pop_back();
  return b;
}

Handle NewFrameHandle() {
  Handle h = PrivateHeap ? HeapNewHandleOpt(kPageSize, kFrameTag) : HeapNewHandle(kPageSize, kFrameTag);
  while (!h && EvictOne()) h = PrivateHeap ? HeapNewHandleOpt(kPageSize, kFrameTag) : HeapNewHandle(kPageSize, kFrameTag);
  return h;
}

// `scan`: for a sequential scan, which makes room by EvictScanned first.
// `lent`: the frame's bytes, in the read-ahead run.
OSErr AddFrame(PageAddress address, int32_t* index, bool scan = false, uint8_t* lent = nullptr) {
  OSErr err = scan && C().live >= Limit() && EvictScanned() ? OSErr(0) : MakeRoom();
  if (err) return err;
  Handle h = PrivateHeap && !lent ? NewFrameHandle() : nullptr;
  uint8_t* buffer = lent ? lent : PrivateHeap ? nullptr : NewFrameBuffer();
  if (!h && !buffer) return qzerr::kMemFull;
  Cache& c = C();
  int32_t i;
  if (!c.freeSlots.empty()) {
    i = c.freeSlots.back();
    c.freeSlots.pop_back();
  } else {
    i = int32_t(c.frames.size());
    c.frames.emplace_back();
  }
  Frame& f = c.frames[size_t(i)];
  f = Frame();
  f.handle = h;
  f.buffer = buffer;
  f.borrowed = lent != nullptr;
  if (lent) c.lent.push_back(i);
  f.address = address;
  f.referenced = true;
  c.byAddress.Set(address, i);
  ++c.live;
  *index = i;
  return 0;
}

void Pin(int32_t i) {
  Frame& f = C().frames[size_t(i)];
  if (f.pins++ == 0 && f.handle) HeapLockHandle(f.handle);
  f.referenced = true;
  f.used = true;
}

int32_t Find(PageAddress address) {
  return C().byAddress.Find(address);
}

constexpr int32_t kAhead = 16;

// Takes the lent run back from the frames that hold it: unused ones go,
// changed ones get bytes of their own. False while one is pinned, whose
// bytes must stay where they are, or when memory is short: the run is then
// left as it is and the read copies.
bool TakeBackLentRun() {
  Cache& c = C();
  for (int32_t i : c.lent) {
    const Frame& f = c.frames[size_t(i)];
    if (f.borrowed && f.pins > 0) return false;
  }
  while (!c.lent.empty()) {
    int32_t i = c.lent.back();
    Frame& f = c.frames[size_t(i)];
    if (f.borrowed) {
      if (Evictable(f)) {
        DisposeFrame(i);
      } else {
        uint8_t* own = NewFrameBuffer();
        if (!own) return false;
        std::memcpy(own, f.buffer, kPageSize);
        f.buffer = own;
        f.borrowed = false;
      }
    }
    c.lent.pop_back();
  }
  return true;
}

// A record page missed right after the record page pinned before it: a
// scan. The page (for `frame`) and up to 15 after it in its extent are read
// in one call; those that are sound record pages, not cached and current in
// the file join the cache (as recently used, so that CLOCK leaves them for
// the scan to reach), as long as room comes without a checkpoint or a
// spill. Those past the pages a scan keeps stay in the lent run.
OSErr ReadAhead(PageAddress address, int32_t frame) {
  Cache& c = C();
  const bool lend = !PrivateHeap && TakeBackLentRun();
  // Pages the scan keeps get bytes of their own; the others are lent.
  auto lendNext = [&] { return lend && c.scanKept >= Limit() / 4 * 3; };
  std::unique_ptr<uint8_t[]>& runBytes = lend ? c.lentRun : c.copiedRun;
  if (!runBytes) runBytes.reset(new (std::nothrow) uint8_t[size_t(kAhead) * kPageSize]);
  uint8_t* run = runBytes.get();
  int32_t n = run ? ReadPagesFromFile(address, kAhead, run) : 0;
  ++c.pagesRead;
  if (n < 1) return ReadPageFromFile(address, FrameBytes(frame));
  c.pagesRead += n - 1;
  if (lendNext()) {
    Frame& f = c.frames[size_t(frame)];
    c.freeBuffers.push_back(f.buffer);
    f.buffer = run;
    f.borrowed = true;
    c.lent.push_back(frame);
  } else {
    std::memcpy(FrameBytes(frame), run, kPageSize);
  }
  for (int32_t k = 1; k < n; ++k) {
    PageAddress a = address + k * kPageSize;
    uint8_t* bytes = run + size_t(k) * kPageSize;
    if (Find(a) >= 0 || c.journalPages.count(a) || ScopeSpilledImage(a) >= 0) continue;
    if (CheckPage(bytes, kPageRecord, a, DataIdentityLow())) continue;
    if (c.live >= Limit() && !EvictScanned() && !EvictOne()) break;
    int32_t i = -1;
    const bool lent = lendNext();
    if (AddFrame(a, &i, false, lent ? bytes : nullptr)) break;
    if (!lent) std::memcpy(FrameBytes(i), bytes, kPageSize);
    NoteScanned(i);
  }
  return 0;
}

}  // namespace

std::vector<Frame>& Frames() { return C().frames; }
int32_t FindFrame(PageAddress address) { return Find(address); }
uint8_t* FrameBytes(int32_t frame) {
  const Frame& f = C().frames[size_t(frame)];
  return f.buffer ? f.buffer : reinterpret_cast<uint8_t*>(*f.handle);
}

void ClearFrameMarks(int32_t frame) {
  uint64_t* marks = C().frames[size_t(frame)].marks;
  std::fill(marks, marks + 4, uint64_t(0));
}

bool PageMarked(const PageRef& ref, uint8_t mark) {
  return ref.valid() && (C().frames[size_t(ref.frame)].marks[mark >> 6] >> (mark & 63) & 1) != 0;
}

void MarkPage(const PageRef& ref, uint8_t mark) {
  if (ref.valid()) C().frames[size_t(ref.frame)].marks[mark >> 6] |= uint64_t(1) << (mark & 63);
}

void ForgetFrame(int32_t frame) {
  Frame& f = C().frames[size_t(frame)];
  f.scopeEntry = -1;
  f.dirty = false;
  if (f.pins > 0) {
    C().byAddress.Erase(f.address);
    f.orphan = true;
  } else {
    DisposeFrame(frame);
  }
}

OSErr PinPage(PageAddress address, PageKind kind, PageRef* ref) {
  *ref = PageRef();
  if (!Store().open) return kErrNotOpen;
  CacheLookupKind lookup = LookupKindOf(kind);
  ++CacheCounters.lookups;
  ++CacheCounters.kindLookups[lookup];
  const bool sequential = kind == kPageRecord && address == std::exchange(C().lastRecordPin, address) + kPageSize;
  int32_t i = Find(address);
  if (i >= 0) {
    const uint8_t* bytes = FrameBytes(i);
    if (kind != kPageAny && PageKindOf(bytes) != kind) return kErrWrongKind;
    ++CacheCounters.hits;
    ++CacheCounters.kindHits[lookup];
  } else {
    if (!PageAddressValid(address)) return kErrDamaged;
    OSErr err = AddFrame(address, &i, sequential);
    if (err) return err;
    Pin(i);
    // The newest image: spilled by the open scope, committed but only in the
    // journal, or the file's.
    int32_t spilled = ScopeSpilledImage(address);
    auto journal = C().journalPages.find(address);
    if (spilled >= 0) err = JournalReadImage(spilled, FrameBytes(i));
    else if (journal != C().journalPages.end()) err = JournalReadImage(journal->second, FrameBytes(i));
    else if (sequential) {
      err = ReadAhead(address, i);
      if (!err) NoteScanned(i);
    }
    else {
      ++C().pagesRead;
      err = ReadPageFromFile(address, FrameBytes(i));
    }
    if (!err) err = CheckPage(FrameBytes(i), kind, address, DataIdentityLow());
    C().frames[size_t(i)].pins = 0;
    if (C().frames[size_t(i)].handle) HeapUnlockHandle(C().frames[size_t(i)].handle);
    if (err) {
      DisposeFrame(i);
      return err;
    }
    if (spilled >= 0) {
      ScopeTakeBackSpilled(address, i);
    } else if (journal != C().journalPages.end()) {
      C().frames[size_t(i)].dirty = true;
      C().journalPages.erase(journal);
    }
  }
  Pin(i);
  ref->frame = i;
  ref->address = address;
  return 0;
}

uint8_t* PageData(const PageRef& ref) { return ref.valid() ? FrameBytes(ref.frame) : nullptr; }

OSErr MarkPageDirty(const PageRef& ref) {
  if (!ref.valid()) return qzerr::kParam;
  if (!InCommitScope()) return kErrNoScope;
  Frame& f = C().frames[size_t(ref.frame)];
  // Every change is announced here, also within a scope that kept the
  // page's before-image already.
  ClearFrameMarks(ref.frame);
  if (f.scopeEntry >= 0) return 0;
  return KeepBeforeImage(ref.frame, false);
}

void UnpinPage(PageRef* ref) {
  if (!ref->valid()) return;
  Frame& f = C().frames[size_t(ref->frame)];
  if (f.pins > 0 && --f.pins == 0) {
    if (f.handle) HeapUnlockHandle(f.handle);
    if (f.orphan) DisposeFrame(ref->frame);
  }
  *ref = PageRef();
}

OSErr CreatePageAt(PageAddress address, PageKind kind, PageRef* ref) {
  *ref = PageRef();
  if (!InCommitScope()) return kErrNoScope;
  int32_t i = Find(address);
  if (i < 0 && (ScopeSpilledImage(address) >= 0 || C().journalPages.count(address))) {
    // Its newest image is in the journal: take it back first, so the scope
    // and the checkpoint see one page.
    PageRef held;
    if (OSErr err = PinPage(address, kPageAny, &held)) return err;
    i = held.frame;
    UnpinPage(&held);
  }
  bool fresh = i < 0;
  if (fresh) {
    OSErr err = AddFrame(address, &i);
    if (err) return err;
  }
  Pin(i);
  OSErr err = C().frames[size_t(i)].scopeEntry >= 0 ? OSErr(0) : KeepBeforeImage(i, fresh);
  if (err) {
    C().frames[size_t(i)].pins = 1;
    PageRef temp{i, address};
    UnpinPage(&temp);
    if (fresh) DisposeFrame(i);
    return err;
  }
  ClearFrameMarks(i);
  uint8_t* bytes = FrameBytes(i);
  std::memset(bytes, 0, kPageSize);
  StampPageHeader(bytes, kind, address, DataIdentityLow());
  ref->frame = i;
  ref->address = address;
  return 0;
}

OSErr NewPage(PageKind kind, int16_t segmentHint, PageRef* ref) {
  *ref = PageRef();
  if (!Store().open) return kErrNotOpen;
  if (!InCommitScope()) return kErrNoScope;
  if (kind == kPageAny || kind >= kPageKindLimit) return qzerr::kParam;
  PageAddress address = 0;
  OSErr err = AllocatePageAddress(segmentHint, &address);
  if (!err) err = CreatePageAt(address, kind, ref);
  return err;
}

OSErr FreePage(PageAddress address) {
  if (!Store().open) return kErrNotOpen;
  if (!InCommitScope()) return kErrNoScope;
  return FreePageAddress(address);
}

void PreferPage(const PageRef& ref, uint8_t atLeast) {
  if (!ref.valid()) return;
  Frame& f = C().frames[size_t(ref.frame)];
  f.priority = std::max(f.priority, std::min<uint8_t>(atLeast, 10));
}

void ForEachCachedPage(PageKind kind, void (*visit)(CachedPage& page, void* context), void* context) {
  for (Frame& f : C().frames) {
    if (!f.Present() || f.orphan) continue;
    const uint8_t* bytes = f.buffer ? f.buffer : reinterpret_cast<const uint8_t*>(*f.handle);
    if (kind != kPageAny && PageKindOf(bytes) != kind) continue;
    CachedPage page{f.address, bytes, f.pins > 0, &f.priority};
    visit(page, context);
  }
}

void NoteJournalPage(PageAddress address, int32_t imageAt) { C().journalPages[address] = imageAt; }

std::vector<std::pair<PageAddress, int32_t>> JournalPagesSorted() {
  std::vector<std::pair<PageAddress, int32_t>> pages(C().journalPages.begin(), C().journalPages.end());
  std::sort(pages.begin(), pages.end(),
            [](const auto& a, const auto& b) { return uint32_t(a.first) < uint32_t(b.first); });
  return pages;
}

void ClearJournalPages() { C().journalPages.clear(); }

OSErr ReadNewestImage(PageAddress address, uint8_t* page) {
  int32_t at = ScopeSpilledImage(address);
  auto journal = C().journalPages.find(address);
  if (at < 0 && journal != C().journalPages.end()) at = journal->second;
  return at >= 0 ? JournalReadImage(at, page) : ReadPageFromFile(address, page);
}

void DropCache() {
  Cache& c = C();
  c.journalPages.clear();
  for (Frame& f : c.frames)
    if (f.handle) HeapDisposeHandle(f.handle);
  c.frames.clear();
  c.freeBuffers.clear();
  c.slabs.clear();
  c.lent.clear();
  c.freeSlots.clear();
  c.byAddress.Clear();
  c.passing.clear();
  c.scanKept = 0;
  c.hand = 0;
  c.live = 0;
}

void InstallCacheRelease(bool on) { HeapInstallCacheRelease(on ? &CacheReleaseMemory : nullptr); }

int32_t CacheFrameCount() { return C().live; }
int64_t CachePagesRead() { return C().pagesRead; }
int32_t CacheDirtyCount() {
  int32_t n = 0;
  for (const Frame& f : C().frames) n += f.Present() && (f.dirty || f.scopeEntry >= 0);
  return n;
}
int32_t CachePinnedCount() {
  int32_t n = 0;
  for (const Frame& f : C().frames) n += f.Present() && f.pins > 0;
  return n;
}
void SetCacheFrameLimit(int32_t frames) { C().limit = frames; }

// Checkpoint marks itself so that making room never starts another.
void SetCheckpointing(bool on) { C().checkpointing = on; }

}  // namespace storage

using namespace storage;

bool CacheReleaseMemory(int32_t bytes) {
  Cache& c = C();
  Handle resizing = HeapResizingHandle();
  int32_t freed = 0;
  for (int32_t i = 0; i < int32_t(c.frames.size()) && freed < bytes; ++i) {
    Frame& f = c.frames[size_t(i)];
    // Only frames in the heap give it memory back.
    if (!Evictable(f) || !f.handle || f.handle == resizing) continue;
    int32_t footprint = HeapBlockFootprint(f.handle);
    freed += footprint ? footprint : kPageSize;
    // Packing: the highest movable frame above the hole moves into it. During
    // a compaction the heap moves blocks itself, so the frame only goes.
    Handle move = nullptr;
    if (!HeapCompacting()) {
      for (const Frame& g : c.frames) {
        if (!g.handle || &g == &f || g.pins > 0 || g.handle == resizing || !HeapBlockFootprint(g.handle)) continue;
        if (*g.handle > *f.handle && (!move || *g.handle > *move)) move = g.handle;
      }
    }
    Handle drop = f.handle;
    f.handle = nullptr;
    DisposeFrame(i);
    if (move) HeapReplaceHandle(drop, move);
    else HeapDisposeHandle(drop);
  }
  return freed > 0;
}

void CacheHitCounts(int32_t group, uint32_t* hits, uint32_t* lookups) {
  *hits = *lookups = 0;
  if (group == 0) {
    *hits = CacheCounters.hits;
    *lookups = CacheCounters.lookups;
  } else if (group >= 1 && group <= storage::kLookupKinds) {
    static const int32_t kKinds[] = {storage::kLookupRecord, storage::kLookupIndex, storage::kLookupAddress,
                                     storage::kLookupDirectory, storage::kLookupOther};
    *hits = CacheCounters.kindHits[kKinds[group - 1]];
    *lookups = CacheCounters.kindLookups[kKinds[group - 1]];
  }
}
