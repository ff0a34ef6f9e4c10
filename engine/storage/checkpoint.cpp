// The checkpoint (the cache flush).
//
// Order, which keeps the journal's rule: journal synced -> pages written ->
// segment files synced -> journal reset. A crash anywhere leaves either the
// journal whole (and replayable over partly written pages) or the files
// complete. A frame held by the open scope contributes its committed bytes
// (the before-image) and stays dirty in the scope; the journal can still be
// reset, since that scope has written nothing to it yet.
#include "engine/storage/checkpoint.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/storage/cache_frames.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/journal.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/page_seals.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/engine_host.h"
#include "foundation/resources/data_segments.h"
#include "foundation/resources/flush_writes.h"
#include "platform/base/errors.h"
#include "platform/time/clock.h"

CacheFlagsBlock CacheFlags = {15, 0};
uint8_t CacheFlushRunning = 0;

namespace storage {

namespace {

CheckpointHook gHook = nullptr;
FlushNotice gNotice = nullptr;
bool gFlushAsked = false;

constexpr uint32_t kTicksPerMinute = 3600;

// A page goes out through the counted segment write, which the flush's rate
// reads; an address outside every extent is damage, never written.
OSErr WriteFlushedPage(PageAddress address, const uint8_t* page) {
  if (!PageAddressValid(address)) return kErrDamaged;
  OSErr err = WriteSegmentBlock(int32_t(address), 0, page, kPageSize);
  if (!err) NotePageWritten(address, page);
  return err;
}

}  // namespace

void SetCheckpointHook(CheckpointHook hook) { gHook = hook; }

void SetFlushNotice(FlushNotice notice) { gNotice = notice; }

OSErr Checkpoint() {
  if (!DataStorageOpen()) return kErrNotOpen;
  if (CacheFlushRunning) return 0;
  // A spilling scope began with a checkpoint and nothing outside it is dirty
  // since; a reset would cut off its spilled frames.
  if (ScopeSpilling()) return 0;
  CacheFlushRunning = 1;
  if (gNotice) gNotice(kFlushBegins);
  SetCheckpointing(true);
  OSErr err = 0;
  // The directory write joins an open scope rather than committing inside it.
  if (gHook && DirectoryChanged && !InCommitScope()) err = RunInCommitScope(gHook);
  if (!err) err = JournalSync();

  // The flush list: (address, frame) entries in address order.
  struct FlushEntry {
    int32_t address;
    int32_t frame;
    int32_t unused;
  };
  std::vector<FlushEntry> list;
  std::vector<Frame>& frames = Frames();
  for (int32_t i = 0; i < int32_t(frames.size()); ++i) {
    const Frame& f = frames[size_t(i)];
    if (!f.Present() || f.orphan) continue;
    if (f.scopeEntry >= 0 ? ScopeCommittedImage(i) != nullptr : f.dirty) list.push_back({int32_t(f.address), i, 0});
  }
  std::sort(list.begin(), list.end(),
            [](const FlushEntry& a, const FlushEntry& b) { return CompareFlushFirst(&a, &b) < 0; });
  std::vector<int32_t> order;
  order.reserve(list.size());
  for (const FlushEntry& e : list) order.push_back(e.frame);
  std::vector<uint8_t> copy(kPageSize);
  for (size_t k = 0; k < order.size() && !err; ++k) {
    int32_t i = order[k];
    Frame& f = frames[size_t(i)];
    if (f.scopeEntry >= 0) {
      // Whether or not it was dirty before the scope, its committed bytes are
      // what the file must hold; writing them again is harmless.
      std::memcpy(copy.data(), ScopeCommittedImage(i), kPageSize);
    } else {
      std::memcpy(copy.data(), FrameBytes(i), kPageSize);
    }
    SealPage(copy.data());
    err = WriteFlushedPage(f.address, copy.data());
  }
  // Pages a big commit left in the journal only: their images from there.
  for (const auto& [address, imageAt] : JournalPagesSorted()) {
    if (err) break;
    err = JournalReadImage(imageAt, copy.data());
    if (!err) err = WriteFlushedPage(address, copy.data());
  }
  if (!err) err = SyncSegmentFiles();
  if (!err) {
    for (int32_t i : order) {
      Frame& f = frames[size_t(i)];
      if (f.scopeEntry >= 0) ScopeMarkWritten(i);
      else f.dirty = false;
    }
    ClearJournalPages();
    err = JournalReset(true);
  }
  if (!err) {
    UnsavedChanges = 0;
    DirectoryChanged = 0;
    gFlushAsked = false;
    CacheFlags.lastFlushTick = CurrentTicks();
  }
  SetCheckpointing(false);
  CacheFlushRunning = 0;
  if (gNotice) gNotice(kFlushEnds);
  return err;
}

bool FlushDue() {
  if (!DataStorageOpen()) return false;
  if (gFlushAsked || JournalBytes() > kJournalCheckpointBytes) return true;
  uint32_t interval = uint32_t(CacheFlags.intervalMinutes > 0 ? CacheFlags.intervalMinutes : 15) * kTicksPerMinute;
  return UnsavedChanges && CurrentTicks() - CacheFlags.lastFlushTick >= interval;
}

bool CacheFlushTurn(OSErr* err) {
  *err = 0;
  // A backup copies the data file as the last checkpoint left it: the
  // periodic one waits for its end.
  if (!FlushDue() || InCommitScope() || Host().BackupRunning()) return false;
  *err = Checkpoint();
  return true;
}

}  // namespace storage

OSErr FlushCache(int16_t atOnce) {
  if (!storage::DataStorageOpen()) return storage::kErrNotOpen;
  if (!atOnce) {
    storage::gFlushAsked = true;
    return 0;
  }
  return storage::Checkpoint();
}

OSErr FlushCacheNow(int32_t timeLimit) {
  if (!storage::DataStorageOpen()) return storage::kErrNotOpen;
  // A flush under way in another process would make the checkpoint answer
  // at once with nothing written: wait for it, within the limit (ticks).
  const uint32_t start = CurrentTicks();
  while (CacheFlushRunning) {
    if (timeLimit <= 0 || CurrentTicks() - start >= uint32_t(timeLimit)) return qzerr::kFileBusy;
    Host().Yield();
  }
  return storage::Checkpoint();
}
