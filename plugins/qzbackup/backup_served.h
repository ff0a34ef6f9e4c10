// What a running backup does with a request taken from its pending slot:
// the request (big-endian as sent) is brought to the machine's order, acted
// on by its kind, and answered with a reply handle of at least 10 bytes,
// converted back for the requester (ConvertReply, backup_request.h).
//
// A run with a request slot copies only when asked: 18 starts the copy
// (the first segment open) and every 22 is one copy step with the phase
// and progress; 41 (and 23 for a log backup) start and copy to the end,
// giving way to the other processes between steps, and end the run; 17
// stops it (a copy with bytes left fails; data byte 6 at 1 saves the project).
// No second start: 1301 for 18 while copying, else 1000; no target -35
// (18) or 1303; a start the target refuses 1303. Also served: 5 and 6 the
// project file, 7 the names, 8 and 10 the options, 9, 11 and 40 the
// further files (11: 1201 a file of the database, 1202 listed already,
// 1203 full, -43 missing), 12 the backup number, 13 the sizes, 14 and 35
// the last backup's date, 21 the progress, 30 the next archive's name, 32
// the target volume, 36 (1402), 38 the last error, 101 the run's block (its
// files as the host lays them out), 102 the stamp, 103 the lengths, 108 a
// step, 123 the start test, 124 the log sets kept; 27 a volume's icon as
// its one-bit image and 107 its icon's number (a volume that is not there:
// -35 and a blank icon). 111 writes nothing: each unit's parity blocks go
// with the unit in its copy step. Other kinds get an empty reply. `error`
// is cleared before every kind below 100 but 38.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

// The most further files a project lists.
constexpr int16_t kMostFurtherFiles = 1999;

// Serves `request` (taken from the slot; the caller keeps and frees it):
// `*reply` receives the reply handle (the requester's from then on; null
// when memory is short). Answers true when the run's loop ends with it
// (kinds 17, 23 and 41). `now` dates the archive (0: the clock).
bool ServeBackupRequest(BackupRun* run, Handle request, Handle* reply, uint32_t now = 0);

// The start of a copy (kinds 18 and 41, and the window's Start): 0 with the
// run copying (state 0, its first segment open), else why not, the run
// left as it was unless the choice of sources failed it (1103, 1405).
int16_t StartBackupCopy(BackupRun* run, int16_t kind);
// Kind 31 (and a click in the window's strip): volume `index` of the
// run's table becomes the target, its removable option cleared; a volume
// the table does not have, or a run without a project, sets `error`.
void SelectVolume(BackupRun* run, int32_t index);

}  // namespace qzbackup
