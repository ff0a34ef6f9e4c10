// Resource file and resource commands over the layer's resource files: open
// and create files a method chooses, list, read, write and delete typed
// resources, string lists, pictures, texts and raw data.
//
// The command resource file list (CommandResourceFileList): a handle of
// 4-byte entries, a 16-bit file number and a byte set when the file was
// already open before a command opened it (such a file is written but never
// closed here). A command's file parameter counts only when its number is in
// the list: the file is then searched alone. Otherwise the newest listed file
// (or, with none, the current file) and the files below it are searched.
// The server's own files (numbers 0 and 2, the program's resources) are
// never closed by these commands. Writing a resource always goes to the
// selected file and is written at once; the current file is restored after
// every command.
#pragma once

#include "platform/base/types.h"

extern Handle CommandResourceFileList;

void RegisterResourceCommands();
// Creates the list empty (a database was opened or created).
void ResetCommandResourceFiles();
// At quit: every listed file is written, those this list opened closed, the
// list freed.
void CloseCommandResourceFiles();
