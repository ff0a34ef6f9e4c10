// The client-fed backup: a client starts the backup run (112 a full one,
// 113 one that first sets the log file aside) and then feeds it, block by
// block, with what the backup plug-in asks of it (116).
//
// Contract: the handlers work on CurrentProcessContext and answer once with
// ReplyToClient. The connection that starts the backup is its requester:
// only it may feed blocks; when it ends, the request loop tells the backup
// run (ClientBackupRequesterGone of the plug-in host), which the plug-in
// sees as a pending block of -3.
//
// Statuses: 112 and 113 answer 0 when the run started, 55576 without a
// backup plug-in, 55577 while a backup runs, 55574 while the server shuts
// down, else the run's failure negated (-108 when no process could be made).
// 116 answers the run's answer block with the run's status, 55575 when no
// backup runs, 55577 from a connection other than the requester (the
// pending block is then left alone).
#pragma once

#include <cstdint>

constexpr int16_t kStatusNoBackupRunning = int16_t(55575 - 65536);

void ServeBackupStart(int32_t full);  // 112 (1), 113 (0)
void ServeBackupBlock(int32_t argument);  // 116
