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

}  // namespace qzbackup
