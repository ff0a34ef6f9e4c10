// Files, folders and volumes of the machine that runs the server: list
// volumes, folders and documents; create, test and delete folders; read and
// set a document's attributes, dates, size, type and position; copy and move
// documents; named sets saved as documents. Shortcuts are in
// shortcut_commands.h.
//
// Paths are Windows paths in the server's character set, converted to the
// Windows set at every call. Most commands run with the database folder as
// the default folder (database_folder.h), so names without a folder are found
// there. Names a command builds (a new extension) never add a folder:
// an extension holding a separator is refused. DELETE FOLDER removes an empty
// folder only, so no link inside a folder is ever followed.
//
// Document references are those of the documents list (document_list.h):
// any other number is unknown (-51), so SET DOCUMENT SIZE and the position
// commands never reach the server's own files.
#pragma once

#include <cstdint>
#include <string>

#include "commands/dispatch/command_frame.h"
#include "platform/base/types.h"

void RegisterFolderCommands();

// Parameter n as a path in the Windows set (its text as given in `name`);
// false after a raised error.
bool NativePathParam(CommandFrame* f, int16_t n, StringPtr name, std::string* path);
