// The write-ahead journal "<data file>.QZW".
//
// THE RULE THAT MAKES A COMMIT DURABLE: a commit is answered only after
// every page it changed, and then its commit frame, are in the journal and
// (in kSyncFull mode) the journal is synced; and no page reaches a data or
// segment file before the journal frames holding it are synced. So at any
// instant the files plus the journal's committed frames hold every answered
// commit, and recovery (replaying those frames) brings the files to the last
// one.
//
// Layout, little-endian:
//   header, 32 bytes at 0: u32 magic 'QZWJ', u16 version 1, u16 0, u32 page
//     size, u64 database identity, u32 salt, u32 0, u32 CRC-32C of bytes 0..27
//   frames from 32: u32 page address (0 in a commit frame), u32 commit
//     sequence, u32 salt, u32 flags (0 = page image, 1 = commit, 2 = page
//     change), u32 chained CRC-32C, then for a page image the 8 KiB image,
//     for a page change u32 body length, the body (runs of u16 offset in the
//     page, u16 count, the bytes; the first always covers bytes 0..3) and
//     zeros to a multiple of 4. The CRC covers the frame's first 16 bytes
//     and what follows them, seeded with the previous frame's CRC (the
//     header's for the first frame).
//   past the first MiB of frames, zeros up to a MiB ahead of the last frame
//     (written with the frames a sync follows, so most syncs overwrite
//     blocks the file has).
// Recovery reads frames while salt, sequence and chain hold, keeps the pages
// of each complete commit (a page's last image, then its later changes in
// order, over its file's bytes when no image came), stops at the first frame that
// fails (a torn or foreign tail is ignored) and writes the kept pages to
// their files; the next checkpoint syncs them and resets the journal. A journal of
// another database is ignored and replaced.
#pragma once

#include <cstdint>

#include "engine/storage/data_storage.h"
#include "engine/storage/page_format.h"
#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

namespace storage {

constexpr uint32_t kJournalMagic = 0x4A575A51;  // "QZWJ" as bytes
constexpr int32_t kJournalHeaderSize = 32;
constexpr int32_t kJournalFrameHeaderSize = 20;

// The journal's spec: the data file's name with ".QZW" appended.
OSErr JournalSpecFor(const FileSpec* dataFile, FileSpec* journal);

// What recovery found (for the open and for tests).
struct RecoveryReport {
  int32_t commitsReplayed = 0;
  int32_t pagesWritten = 0;
  bool tailIgnored = false;     // frames after the last complete commit
  bool journalIgnored = false;  // missing, shorter than its header or foreign
  bool foreign = false;         // a sound header of another database
  // Damage: a header that is not sound, or a complete commit of this
  // journal's generation after the break (breakOffset: where the frames
  // stopped holding). commitsDropped: commit frames seen after the break.
  bool damaged = false;
  int32_t breakOffset = 0;
  int32_t commitsDropped = 0;
  bool movedAside = false;      // repaired: kept as "<name>.QZW.damaged"
};

// Recovery at open, after every file passed its checks and the segments are
// open for writing: replays the committed frames (nothing when the journal
// is missing, shorter than its header or foreign) into the files, unsynced,
// and leaves the journal open with its frames: the next commit follows the
// last complete one, and the next checkpoint syncs the files and empties
// the journal (until then a kill replays the same commits again). A journal
// that replayed nothing is emptied with a new salt (its blocks kept, as
// JournalReset(true) keeps them). Frames naming an address
// outside the extents make the journal foreign: nothing is replayed.
//
// Torn tail or damage: after a kill or a power cut nothing valid follows the
// point where the frames stop holding (at most the frames of the one commit
// being written); it is ignored. A header that is not sound, or a complete
// commit of this generation after that point, is damage: without `repair`
// the answer is kErrJournalDamaged and nothing is written, the journal
// stays as it is; with `repair` the journal is renamed whole to
// "<name>.QZW.damaged" (-48 when that name is taken: nothing done), the
// commits before the damage are replayed from it and a new journal made.
OSErr RecoverJournal(const FileSpec* journal, uint64_t identity, bool repair, RecoveryReport* report);
// "<journal name>.damaged", where a repaired open keeps a damaged journal.
OSErr DamagedJournalSpec(const FileSpec* journal, FileSpec* aside);

// The journal of the open storage.
// Creates (or empties) the journal of a new data file and leaves it open.
OSErr JournalCreate(const FileSpec* journal, uint64_t identity);
// Appends one page frame (the page is sealed by the caller); *imageAt, when
// asked, gets the offset of the image in the journal. A frame appended
// outside a commit (a page spilled from the cache by a scope too big for
// it) belongs to the next commit frame; recovery ignores it without one.
OSErr JournalAppendPage(PageAddress address, const uint8_t* page, int32_t* imageAt = nullptr);
// Appends what a commit changed in a page whose committed bytes (as the
// journal and the files rebuild them) are `before`: its changed runs, or
// the whole page when they are many. Never for a page made in the commit.
OSErr JournalAppendChange(PageAddress address, const uint8_t* page, const uint8_t* before);
// Reads back a page image appended since the last reset.
OSErr JournalReadImage(int32_t imageAt, uint8_t* page);
// Appends the commit frame and, in kSyncFull mode, syncs.
OSErr JournalCommit(SyncMode mode);
// Cuts back to the last commit (a commit that failed to write).
OSErr JournalDropUncommitted();
// Syncs the journal (the checkpoint's first step).
OSErr JournalSync();
// Empties the journal (new salt) and syncs; after a checkpoint. With
// `keepLength` the file keeps its blocks (up to kJournalKeptBytes) for the
// next commits to overwrite; the frames left in them are of the old salt.
OSErr JournalReset(bool keepLength);
constexpr int32_t kJournalKeptBytes = 72 * 1024 * 1024;
int32_t JournalBytes();
uint32_t JournalCommitSequence();
// Closes; with `remove` the file is deleted.
OSErr JournalClose(bool remove);
// The last recovery's report.
const RecoveryReport& LastRecovery();

}  // namespace storage
