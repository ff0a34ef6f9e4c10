// The open-database dialog as the start-up's way to a database: the answer
// of the dialog with its data file handed to the opening, and a new
// structure made by the engine before it opens.
#pragma once

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// Runs the dialog (not in new-database mode). On 2 the data file to open
// waits in PendingDataFile: the new one chosen in the dialog (taken from
// NewDataFileSpec), else the one the structure names, else the structure's
// path with the data file's extension.
int16_t AskStartupDatabase(FileSpec* chosen, bool* otherType);
// Writes a new structure file where the file given names (the engine's defaults),
// closes it and puts it first in the recent list; the new data file chosen
// in the dialog (NewDataFileSpec, taken) waits in PendingDataFile. 0 or the
// engine's error.
OSErr CreateStartupStructure(const FileSpec* structure);
