// The checkpoint, which is the cache flush: committed dirty pages go to
// their segment files and the journal starts again.
//
// Steps: CacheFlushRunning set; the checkpoint hook (the record layer's
// directory write) in its own commit scope; the journal synced; every dirty
// frame not held by an open scope sealed and written in address order (a
// frame held by the open scope writes its before-image, which is its
// committed state, and stays dirty); the segment files synced; the journal
// reset unless a frame was held; flags and tick updated; CacheFlushRunning
// cleared. A failed write leaves the frames dirty and the journal whole.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Flush state: the two flags are the foundation's DirectoryChanged and
// UnsavedChanges (data_segments.h); beside them the interval and the tick
// of the last flush.
struct CacheFlagsBlock {
  int16_t intervalMinutes;  // 15 unless the structure sets one
  uint32_t lastFlushTick;
};
extern CacheFlagsBlock CacheFlags;
// Set for the time of a flush; imports yield while it is set.
extern uint8_t CacheFlushRunning;

// `atOnce` set: flushes now. Clear: makes the periodic flush due (the flush
// process runs it at its next turn). Both meanings of the callers are kept:
// nobody waits for a flush that clear asked for.
OSErr FlushCache(int16_t atOnce);
// Every changed page before the database closes. A flush already under way
// is waited for, yielding, for at most `timeLimit` ticks (callers pass
// 0x7FFFFFFE); past it the answer is -47 and nothing is written.
OSErr FlushCacheNow(int32_t timeLimit);

namespace storage {

// The flush itself.
OSErr Checkpoint();
// The cache flush process's turn: checkpoints when the flush is due (asked
// for, interval passed with unsaved changes, or journal past 64 MiB).
// Answers whether it ran, its error in *err.
bool CacheFlushTurn(OSErr* err);
// Whether a flush is due now.
bool FlushDue();
constexpr int32_t kJournalCheckpointBytes = 64 * 1024 * 1024;

// The record layer's write of the data directory, run by each checkpoint in
// a scope of its own before the pages are written. Null: none.
using CheckpointHook = OSErr (*)();
void SetCheckpointHook(CheckpointHook hook);

// Told when a flush begins (kind 9) and when it has ended (10), for the
// database's log. Null: nobody.
using FlushNotice = void (*)(int16_t kind);
void SetFlushNotice(FlushNotice notice);
constexpr int16_t kFlushBegins = 9;
constexpr int16_t kFlushEnds = 10;

}  // namespace storage
