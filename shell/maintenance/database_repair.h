// The repair run of `QZServer -repair`: before the database opens, its data
// file is salvaged into a sound one by the engine (RepairDataFile: the
// damaged file kept beside it, what was lost told to the event log), and a
// text report of the run is written beside the data file, through the
// maintenance report stream: "<data file>.repair.txt" (".repair2.txt" ...
// when taken), lines ending in CR LF.
//
// The report names the data file and the kept one, what the verifier found
// before, then per table the records kept and lost: each lost record by
// number ("lost: 12 13 14"), or a count among the numbers that could not be
// told from deleted ones; the indexes that could not be built; what the
// verifier found after (nothing when the new file took the place), or why
// nothing was changed.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// Opens the structure for the run and closes it after; the data file must
// not be open. Answers the engine's error (nothing changed then: the report
// says why) or the report's own write error; *reportPath gets the report's
// path when one was written.
OSErr RepairDatabaseFiles(const FileSpec* structure, const FileSpec* data, std::string* reportPath);
