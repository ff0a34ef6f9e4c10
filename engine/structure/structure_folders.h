// Folders found from the open structure: the plug-in folders by kind beside
// the structure, the program or in the shared folder, and the folder of a
// document named without a path.
//
// Folder names are fixed ("WinQZX", "MacQZX"), so a lookup never leaves the
// chosen folder. Errors: 213 when the folder does not exist (volume and folder
// then 0).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr OSErr kFolderMissing = 213;
constexpr OSType kWindowsPluginFolder = FourCC("WQZX");
constexpr OSType kMacPluginFolder = FourCC("MQZX");

// The folder of a kind inside folder `index` (0 the structure's folder, 1 the
// program's, 2 the shared folder): 0 with its volume and folder id, or 213.
OSErr FolderPathByKind(int16_t index, OSType kind, int16_t* volume, int32_t* folderId);
// A name with no folder separator lives in the database folder (the
// structure file's); for any other name both answers are 0.
void DocumentFolder(ConstStringPtr name, int16_t* volume, int32_t* folderId);
