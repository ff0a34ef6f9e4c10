// Files between a client and two folders of the server: the database folder
// (the structure file's) for 107 (read), 108 (replace) and 133 (exists),
// and the plug-in folders for 143 (list) and 144 (read, streamed after the
// head).
//
// Contract: each answers once on CurrentProcessContext; binary fields are
// little-endian, four-character codes included. A file name is a bare name
// of that folder: a separator, a drive, "." or "..", a NUL or an empty name
// answers -37 and touches nothing; a link that leads out of the folder is not
// followed (-43, and 143 leaves it out of the list). The database's own
// files (structure, data file and segments, journal, log, request log, and
// any file the server holds open) are never read, replaced or created
// through 107, 108 and 133 (-47). 108 needs design access (55545).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr int32_t kFileNameField = 34;
constexpr int32_t kFilePutDataOffset = 42;
constexpr int32_t kPluginListHeadSize = 66;
constexpr int32_t kPluginListEntrySize = 84;
constexpr int32_t kPluginFileHeadSize = 24;
constexpr int32_t kPluginFilePiece = 2048;
constexpr uint32_t kPluginFolderKindMask = 0x0F;
constexpr uint32_t kPluginWindowsFolderFlag = 0x10;
constexpr int16_t kStatusFileExists = -1;
constexpr OSErr kErrBadFileName = -37;
constexpr OSErr kErrNoSuchFile = -43;
constexpr OSErr kErrOwnFile = -47;

// 0 when `name` is a bare file name; else kErrBadFileName.
OSErr CheckBareFileName(ConstStringPtr name);
// The file spec of `name` in the folder (volume, folderId), through a link that
// stays in the folder; *exists tells whether a file is there. 0, or -37 for
// a name that is not bare, -43 for a link that leads out (or nowhere) and
// for a folder of that name, or the layer's error.
OSErr FolderFileSpec(int16_t volume, int32_t folderId, ConstStringPtr name, FileSpec* spec, bool* exists);
// Whether the file spec names one of the database's own files.
bool DatabaseOwnFile(const FileSpec* spec);

void ServeDatabaseFileGet(int32_t argument);     // 107
void ServeDatabaseFilePut(int32_t argument);     // 108
void ServeDatabaseFileExists(int32_t argument);  // 133
void ServePluginFolderList(int32_t argument);    // 143
void ServePluginFileGet(int32_t argument);       // 144
