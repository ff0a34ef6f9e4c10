// One backup from start to end, as BackupEntry runs it: the host's block
// read into a run, the stamp and the project, the target, the copy (with
// the requests of a run fed through the block's slots between steps), the
// end of the set, the report, and the host told through the block.
//
// The block is the host's 448 bytes of files and slots; the plug-in sees it
// through `BackupEntryView`, whose layout is the host's (the 426 bytes of
// files, then the slots widened to the machine's pointers). Its two words
// before the files are the host's log reference and log header.
//
// A run that fails deletes the segments it wrote (the set is never left
// half made); a run killed while copying leaves no companion file, so the
// set cannot be read back as a whole one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mod/plugin_export.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

using RunHostEntry = void (*)(int16_t code, void* block);

struct BackupEntryView {
  int16_t* logFileRefAddress;  // the host's log reference
  void* logHeaderAddress;      // the host's 36-byte log header
  uint8_t files[426];
  void* pairAddress;           // +426: the two words above
  intptr_t* pendingValue;      // +430: the pending request (0 none, -3 requester gone), or null
  void** pendingPointer;       // +434: the reply handle, or null
  int16_t* pendingShort;       // +438: the status word, or null
  RunHostEntry hostEntry;      // +442
  int16_t version;             // +446: 3
};

// The view whose files start at `files`.
inline BackupEntryView* ViewOfFiles(void* files) {
  return reinterpret_cast<BackupEntryView*>(static_cast<uint8_t*>(files) - offsetof(BackupEntryView, files));
}

// The status word's value once the run has ended.
constexpr int16_t kRunEnded = -4;
// The pending value of a run whose requester is gone.
constexpr intptr_t kRequesterGone = -3;

// The plug-in's run status word, which follows its reply slot in its
// private data: a run whose host gives no status word tells its end there.
int16_t& RunStatusAfterReplySlot(void** replySlot);

// Runs one backup of the host's files to its end; answers the run's error
// (0 when the set was made). `now` is the run's time (toolbox seconds).
int16_t RunBackup(BackupEntryView* view, uint32_t now);

// The report line file: past this many bytes it is renamed before a run
// appends to it.
constexpr int32_t kReportMaxBytes = 31000;
// Appends the run's lines to the report file in the structure's folder,
// renaming a full one first to its name plus "." and the next free number.
// Answers the file error (0 when written).
int16_t WriteReport(BackupRun* run, uint32_t now);

}  // namespace qzbackup
