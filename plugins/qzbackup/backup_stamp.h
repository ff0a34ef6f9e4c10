// Reading, writing and advancing a run's stamp, and writing the BackInfo
// block at the start of an archive file (the record layouts are in
// backup_records.h).
#pragma once

#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

// Opens (or creates) the resource file beside the structure whose name is
// the structure's with the extension "QZR", and loads its stamp: version 18
// is used, an older one is raised to 18 keeping its numbers, a newer one is
// replaced by a new stamp (written at once, as any new stamp). The file
// stays open for the run (run->stampFile); when it can be neither opened
// nor created the stamp lives in memory only.
void OpenStamp(BackupRun* run);
// Writes the run's stamp into its file.
void SaveStamp(BackupRun* run);
// Dates and numbers at the end of a run; `now` in toolbox seconds.
// `fullCopyDone`: the full copy completed.
void AdvanceStamp(BackupRun* run, bool fullCopyDone, uint32_t now);
// Builds the block of the current segment and writes it at offset 0 of the
// archive file; on success 512 bytes are counted as written. A failure
// fails the run with the file error.
void WriteBackInfo(BackupRun* run, uint32_t now);

}  // namespace qzbackup
