// The database's log on the machine that holds it, around a log backup: the
// log sent is kept under a temporary name until the log server has it; a
// temporary log that was never sent takes the next one at its end; a failed
// log backup joins the log that grew meanwhile behind the one that was to
// be sent, so that no change is lost. The log's file format is the host's
// (plugins/host/backup/log_file.h: its header and record head codecs).
//
// Errors: 0, 1403 when two logs do not follow each other (both files left
// byte for byte as they were), else the file call's error, traced as its
// name, a colon and the number.
#pragma once

#include <cstdint>

#include "plugins/host/backup/log_file.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

// Log data moves through the run's buffer in pieces of this many bytes.
constexpr int32_t kLogCopyPiece = 20480;
// The temporary log's name: item 13 of the run's texts.
constexpr int16_t kRunTexts = 10802;
constexpr int16_t kTemporaryLogItem = 13;
// 'LgXX' 10800: what becomes of a log the log server has (-1 delete, else
// renamed to the number, which then grows by one).
constexpr int16_t kSentLogResourceId = 10800;

// Kinds of record after which the log has nothing more to say: a join
// writes over them.
bool IsLogEndMarker(uint8_t kind);

// Appends log `b` behind log `a` (both open, a for writing): they follow
// each other when their identities are equal and a ends where b starts. The
// join writes from a's last record (over it when it is an end marker, else
// after it) b's records in pieces through `buffer` (kLogCopyPiece bytes),
// then a's header: counts added, b's counters, the last record moved.
// *joined (may be null) receives a's new header.
int16_t JoinLogs(int16_t a, int16_t b, uint8_t* buffer, LogFileHeader* joined);

// Before a log backup: the run's log (the one the host switched away from)
// becomes the temporary log: renamed when there is none, else joined behind
// it, closed and deleted, the temporary log then being the run's log and
// the live log (through the run's host log reference and the data file's
// header) numbered after it. Fails the run (state 3, error) on failure.
int16_t PrepareLogBackup(BackupRun* run);
// After the log server has the log: closes it, then deletes it or renames
// it by 'LgXX' 10800 of the current resource file (missing: kept).
int16_t FinishSentLog(BackupRun* run);
// After a failed log backup: the live log is joined behind the run's log,
// closed and deleted; the run's log takes the live log's name and becomes
// the host's log, positioned at its end.
int16_t RejoinAfterFailedLogBackup(BackupRun* run);

}  // namespace qzbackup
