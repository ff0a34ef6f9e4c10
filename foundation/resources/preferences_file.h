// The server's preferences file: a resource file of the layer, named by entry
// 1 of string list 2 with the extension "RSR", in the preferences folder.
// Start-up sets PrefsFileSpec (and creates the file when missing); users
// bracket their work with OpenPrefsFile and ReleasePrefsFile.
//
// Contract: the file is opened on the first use and closed when the last user
// releases it, so nested uses open and close it once. Neither call changes
// the current resource file. Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr int16_t kPrefsNameList = 2;
constexpr int16_t kPrefsNameIndex = 1;

extern FileSpec PrefsFileSpec;
extern int16_t PrefsFileRef;  // -1 while closed
extern int16_t PrefsUseCount;

// destination := entry 1 of list 2 followed by ".RSR".
void PrefsFileName(StringPtr destination);
// True when the file is open for use (the use count then counts this one).
bool OpenPrefsFile();
// Extra releases (the count already 0) do nothing.
void ReleasePrefsFile();

// The same file as the auxiliary resource file: true when it is open and
// made current (the use counted); false when it cannot be opened. The caller
// restores the current file and releases the use.
bool AcquireAuxResourceFile();
void ReleaseAuxResourceFile();
