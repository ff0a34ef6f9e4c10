// Whole-file reads and replacing writes for the configuration files. A write
// goes to a temporary file beside the target, is flushed to disk and then
// renamed over it, so a reader (or a crash) sees the old file or the new one,
// never a half-written one.
#pragma once

#include <string>

// Reads a whole file. False when it cannot be opened (also when it is missing).
bool ReadWholeFile(const std::string& posixPath, std::string* bytes);
// Replaces (or creates) a file with `bytes`. `makeFolder` also makes the
// file's folder when missing. False when anything fails; the old file is then
// left as it was.
bool ReplaceFile(const std::string& posixPath, const std::string& bytes, bool makeFolder);
