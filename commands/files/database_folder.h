// The rule that makes the database folder (the structure file's) the default
// folder while a file command runs: names without a folder resolve there,
// for the Mac-style calls and the Windows-style ones alike. The folder that
// was the default before is made the default again when the command ends,
// whatever it did.
#pragma once

#include <cstdint>

#include "commands/commands.h"
#include "commands/dispatch/command_frame.h"
#include "platform/fs/file_locations.h"

class DatabaseFolderDefault {
 public:
  DatabaseFolderDefault();
  ~DatabaseFolderDefault();
  DatabaseFolderDefault(const DatabaseFolderDefault&) = delete;
  DatabaseFolderDefault& operator=(const DatabaseFolderDefault&) = delete;

 private:
  int16_t saved_ = 0;
  bool haveSaved_ = false;
};

// Runs the command inside the rule.
template <CommandImplementation command>
void InDatabaseFolder(CommandFrame* frame) {
  DatabaseFolderDefault rule;
  command(frame);
}

// NamedOrChosenFileSpec: commands/commands.h.
