// The program's folders (its own, the open data and structure files', the
// shared folder of all users, the extensions folder, the plug-in and
// component folders) and the preferences file in the shared folder.
//
// Folder names come from string list 10135 of the program resources, an empty
// or missing item taking its default. The shared data folder is the all-users
// application data folder: "All Users\Application Data" in the Windows folder
// (this layer reports an NT-family system with a non-zero minor version);
// a shortcut "QZ_alias.lnk" there can lead elsewhere. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

class VFolder;

constexpr int16_t kFolderNamesList = 10135;
enum FolderKind : int16_t {
  kFolderProgram = 0,
  kFolderData = 1,
  kFolderStructure = 2,
  kFolderNone = 3,
  kFolderShared = 4,
  kFolderExtensions = 5,
  kFolderWinPluginsOfStructure = 6,
  kFolderMacPluginsOfStructure = 7,
  kFolderWinPluginsOfShared = 8,
  kFolderMacPluginsOfShared = 9,
  kFolderWinPluginsOfProgram = 10,
  kFolderMacPluginsOfProgram = 11,
  kFolderComponents = 12,
  kFolderNetwork = 13,
  kFolderSharedItem14 = 14,
};

// Item `item` of string list 10135 or its default (Mac set; empty for item 14
// when the list has none).
void FolderNameItem(int16_t item, Str255 name);

// The shared data folder, as last found: its specification and Windows path.
extern int16_t SharedDataVolume;
extern int32_t SharedDataFolderId;
extern Str255 SharedDataPath;
// The shared resource file opened read-only at start-up, -1 when none.
extern int16_t SharedResourceFile;

// A new folder object that the caller deletes, or null (unknown kind, a
// missing parent, or a missing folder without `create` or whose creation
// failed).
VFolder* GetFolderByKind(int16_t kind, bool create);
// The same folder's Windows path without a final backslash; empty for null.
// A drive's root is the drive ("C:"), so that "\" and a name join onto any
// answer; the folder object of GetFolderByKind holds the root as "C:\".
std::string FolderPathByKind(int16_t kind, bool create);
bool FindSharedDataFolder(int16_t* volume, int32_t* folderId);
// The running program's folder (kFolderProgram) as a volume and folder id.
bool FindProgramFolder(int16_t* volume, int32_t* folderId);
OSErr FindSharedQZFolder(OSType fileType, int16_t* volume, int32_t* folderId);
// Start-up: makes sure the preferences file exists in the shared folder
// (else the program's folder), sets PrefsFileSpec, and opens the shared
// resource file.
void OpenPreferencesFile();
