// The log server's 212-byte information record and what the backup checks
// in it before it sends a log: the codec (foundation/resources/
// mirror_record.h, which the log server writes it with), resolving a stored address, choosing a server, and the checks.
//
// Results kept in the run's `mirrorResult`: 0, -23 the server holds another
// database or is behind the log, -24 / -32 not enough room on it (-32 when
// it does not know its volume's size), -26 its data differ, -31 no server,
// an unreadable record or another version. Every failure closes the link.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"
#include "platform/base/types.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

constexpr int16_t kMirrorOtherDatabase = -23;
constexpr int16_t kMirrorNoRoom = -24;
constexpr int16_t kMirrorOtherData = -26;
constexpr int16_t kMirrorNone = -31;
constexpr int16_t kMirrorNoRoomUnknownVolume = -32;
// Room kept on the server beyond the log and the data file, in bytes.
constexpr int64_t kMirrorRoomMargin = 307200;

using ::DecodeMirrorInfo;
using ::EncodeMirrorInfo;
using ::MirrorInfo;

// Resolves the project's stored address (in the run's address text) and
// connects; reads and checks the record when connected.
void ResolveMirrorAddress(BackupRun* run);
// The component's chooser: asked again only when it answers 2 (another
// component); any other answer but 0 ends with no server. Answers 1 when a
// server is chosen and connected, else 0.
int16_t ChooseLogServer(BackupRun* run);
// Reads the record (once per run) and checks it against the run's log and
// data; answers the result, also kept in mirrorResult.
int16_t CheckMirrorInfo(BackupRun* run);

// A log backup sent to the log server, after its start:
// - StartSendingLog: the log becomes the file being sent (its whole
//   length), k_sendfiles announces it and the server's confirmation is
//   read (the components idled `idles` times first); confirmed, the run
//   copies (state 0, segment 1, mirror mode). Answers 0, 1402 without a
//   server, 1401 when none is connected, or the refusal (-31, the link
//   closed); the run is left as it was but for the link.
// - SendLogStep: one piece of the log; answers whether bytes are left. A
//   read or a write that fails fails the run; no link fails it with 1401.
// - FinishSendingLog: once all is sent, the server's confirmation that it
//   took the log, then the link closed; no confirmation fails the run
//   (-31), so that the log is kept for the next backup.
constexpr int16_t kLogNotTaken = -31;
inline bool SendingToServer(const BackupRun& run) { return !run.fullBackup && !run.toDisk && run.mirrorMode; }
int16_t StartSendingLog(BackupRun* run, int16_t idles);
bool SendLogStep(BackupRun* run);
void FinishSendingLog(BackupRun* run);

}  // namespace qzbackup
