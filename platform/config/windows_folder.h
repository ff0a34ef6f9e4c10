// The Windows folder: where bare INI names ("QZ.INI", "WIN.INI") and the
// registry store's files live. It is a folder of this machine: the one named
// by the environment variable QZ_WINDIR, else a per-user configuration
// folder ($XDG_CONFIG_HOME/qzserver, else ~/.config/qzserver). Tests point it
// into their sandbox. The folder is made when something is first written.
#pragma once

#include <cstdint>
#include <string>

// Overrides the Windows folder with a POSIX path; an empty path goes back to
// the one the environment gives.
void SetWindowsFolder(const std::string& posixPath);
// The Windows folder as a POSIX path, without a trailing slash.
std::string WindowsFolder();

// The POSIX path of a file named in a profile or store call: a bare name (no
// '\', '/' or ':') is looked up in the Windows folder ignoring case; any other
// name is a Windows path mapped through the drives. False for a bad name.
bool ResolveConfigFile(const char* ansiName, std::string* posixPath);

namespace win {
// The Windows folder as a Windows path without a trailing backslash
// ("C:\Users\x\.config\qzserver"). Answers its length when it fits in `size`
// bytes with its terminator, the size needed (terminator included) when it
// does not (the buffer is then untouched), 0 when no drive holds the folder.
uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size);
}  // namespace win
