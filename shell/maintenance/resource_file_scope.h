// ResourceFileScope: a database file opened (or found open) as the current
// resource file for the time of a check or a repair, and the file that was
// current before it, put back at the end.
//
// A scope that opened its file itself closes it at the end; a file that was
// already open stays open. file is -1 when the file could not be opened
// (LastResourceError tells why); the scope still ends as usual.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

struct ResourceFileScope {
  int16_t opened;        // 1 when the scope opened the file itself
  int16_t previousFile;  // current when the scope began (-1 none)
  int16_t file;          // the scope's file, -1 for none
};

// Makes the file current, opening it with the permission
// (OpenResourceFileFromSpec) unless it is open already. Answers scope->file.
int16_t ResourceFileScopeBegin(ResourceFileScope* scope, const FileSpec* spec, int8_t permission);
// Closes the file when the scope opened it, makes the earlier file current
// again and empties the scope (a second end does nothing).
void ResourceFileScopeEnd(ResourceFileScope* scope);
// Writes the changes of the scope's file unless it is -1.
void UpdateScopeFile(ResourceFileScope* scope);
