// Reading a backup set: the inverse of the backup plug-in's copy engine.
// The reader replays the engine's steps (the same sources in the same
// order, the same chunk sizes from each segment's room) so that it checks
// the running column parity exactly as it was written, chunk by chunk and
// within a chunk from its last unit to its first.
#pragma once

#include <cstdint>
#include <string>

// Reads the set whose first segment is `firstSegment` (a POSIX path) and
// rebuilds its files in the empty folder `target`. Answers true, or false
// with `failure` one line naming the file, the byte offset and the check;
// on failure nothing is left in the folder.
bool RestoreBackupSet(const std::string& firstSegment, const std::string& target, std::string* failure);
