// The log server's 212-byte information record and what the backup checks
// in it before it sends a log: the codec (big-endian on the wire, fields at
// fixed offsets; the log server program writes it with the same codec),
// resolving a stored address, choosing a server, and the checks.
//
// Results kept in the run's `mirrorResult`: 0, -23 the server holds another
// database or is behind the log, -24 / -32 not enough room on it (-32 when
// it does not know its volume's size), -26 its data differ, -31 no server,
// an unreadable record or another version. Every failure closes the link.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

constexpr int32_t kMirrorInfoSize = 212;
constexpr int32_t kMirrorInfoVersion = 18;
constexpr int16_t kMirrorOtherDatabase = -23;
constexpr int16_t kMirrorNoRoom = -24;
constexpr int16_t kMirrorOtherData = -26;
constexpr int16_t kMirrorNone = -31;
constexpr int16_t kMirrorNoRoomUnknownVolume = -32;
// Room kept on the server beyond the log and the data file, in bytes.
constexpr int64_t kMirrorRoomMargin = 307200;

struct MirrorInfo {
  int32_t version = kMirrorInfoVersion;
  uint8_t name[80] = {};       // length-prefixed texts, left as they are
  uint8_t database[80] = {};
  uint32_t integratedAt = 0;   // 164: toolbox seconds of the last integration
  uint32_t volumeKB = 0;       // 168: 0 when unknown
  uint32_t freeBytes = 0;      // 172
  uint32_t heldLogBytes = 0;   // 176: log bytes the server already holds
  uint32_t logsIntegrated = 0; // 180
  uint32_t identity = 0;       // 184: the mirrored database's (a log header's identity)
  uint32_t integratedHigh = 0; // 188, 192: the position integrated up to
  uint32_t integratedLow = 0;
  uint32_t dataStamp = 0;      // 196
  int16_t state = 0;           // 200
  int32_t value202 = 0;        // 202
  uint32_t stampValue = 0;     // 206: goes into the stamp's field at 30
  int16_t value210 = 0;        // 210
};

void EncodeMirrorInfo(const MirrorInfo& info, uint8_t out[kMirrorInfoSize]);
void DecodeMirrorInfo(const uint8_t in[kMirrorInfoSize], MirrorInfo* info);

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
