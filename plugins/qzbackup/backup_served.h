// What a running backup does with a request taken from its pending slot:
// the request (big-endian as sent) is brought to the machine's order, acted
// on by its kind, and answered with a reply handle of at least 10 bytes,
// converted back for the requester (ConvertReply, backup_request.h).
//
// The run serves its requests between copy steps. Kinds answered: 7 the
// names, 8 the options and sets kept, 10 setting options, 12 the backup
// number, 14 the date of the last backup, 17 stop (a copy with bytes left
// fails), 21 and 22 the progress (22 also the phase), 18, 23 and 41 (no
// second start while a copy runs: 1301 for 18, 1303 for 23 on a full
// backup, else 1000), 36 (1402), 38 the last error, 40 removing a further
// file. Other kinds get an empty reply. `error` is cleared before every
// kind below 100 but 38.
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
// (kind 17).
bool ServeBackupRequest(BackupRun* run, Handle request, Handle* reply);

}  // namespace qzbackup
