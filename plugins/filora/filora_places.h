// Filora's commands that name places: drives and their free space and write
// protection, network shares, the Windows folder, the program file, the
// database's files, special folders and the default folder that the
// selection dialogs update.
//
// A volume is a drive written as its letter, a colon and a backslash ("C:\").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace filora {

// The drive of the Windows folder first, then every other present drive
// from A to Z.
std::vector<char> DriveList();
// The root of a volume named by a string: its first letter upper-cased and
// ":\"; empty for an empty string.
std::string DriveRoot(ConstStringPtr volume);

// Command 52: n > 0 the n-th letter when present, n < 0 entry -n of the
// drive list, else empty.
std::string VolumeName(int16_t n);
// Command 53: free bytes in 32 bits; 0 unreadable, -1 no such volume.
int32_t VolumeFreeSpace(const std::string& root);
// Command 54: 1 locked, 0 writable, 255 no such volume.
int32_t VolumeLocked(const std::string& root);
// Command 55.
int16_t ConnectNetworkDrive(ConstStringPtr server, ConstStringPtr share, ConstStringPtr device,
                            ConstStringPtr password);

// Command 31: false when the call fails.
bool WindowsFolderPath(std::string* path);
// Command 34: empty on failure.
std::string ProgramPath();
// Commands 32 and 33: empty on failure.
std::string StructurePath();
std::string DataPath();
// Command 29: false with the error when the lookup fails.
bool SpecialFolder(ConstStringPtr volume, ConstStringPtr code, bool create, std::string* path, int16_t* error);

// Commands 57 and 58 (58 also after a file, new-file or folder dialog).
std::string DefaultFolder();
int16_t SetDefaultFolder(const std::string& path);

}  // namespace filora
