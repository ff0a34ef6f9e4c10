// The shell's folders by number and the machine's and user's names, answered
// from this machine's own folders (XDG base directories and HOME) and written
// as Windows paths through the drive mapping.
//
// Folder numbers served (anything else fails):
//   6  favourites        $XDG_DATA_HOME/qzserver/Favorites
//   7  startup           $XDG_CONFIG_HOME/autostart
//   11 start menu        $XDG_DATA_HOME/applications
//   16 desktop           $XDG_DESKTOP_DIR, else $HOME/Desktop
//   20 fonts             $XDG_DATA_HOME/fonts
//   22 common start menu /usr/share/applications
//   24 common startup    /etc/xdg/autostart
//   26 application data  $XDG_CONFIG_HOME (default $HOME/.config)
//   35 common app data   /var/lib/qzserver
// XDG_DATA_HOME defaults to $HOME/.local/share. A folder that no drive holds
// fails.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fs/win_files.h"

namespace win {

constexpr int32_t kMaxPath = 260;

// Writes the folder (without a trailing backslash, zero-terminated, at most
// 260 bytes) into path; E_FAIL for an unknown number or a path too long.
int32_t SHGetFolderPathA(void* window, int32_t folder, void* token, uint32_t flags, char* path);

// The program files folder: the install prefix of the running program (the
// folder above the one holding it), as a Windows path without a trailing
// backslash; false when none can be made.
bool ProgramFilesFolder(std::string* path);

// The machine's name (gethostname) and the login name of the process's user
// (getpwuid); size counts the terminator and receives the length written.
BOOL GetComputerNameA(char* buffer, uint32_t* size);
BOOL GetUserNameA(char* buffer, uint32_t* size);

}  // namespace win
