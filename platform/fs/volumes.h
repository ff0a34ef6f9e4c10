// Drives and path texts. The system names files with Windows-style paths in
// the Windows character set ("C:\Data\Base.QZB"); the layer maps each drive
// letter to a root folder of this machine and converts to a POSIX path (UTF-8)
// only here. Existing names are found whatever their case on disk; names that
// do not exist yet keep the case they were given.
//
// ".." never climbs above a drive's root, so a path cannot leave its drive.
// By default "C:" is "/"; other drives exist only once given a root.
#pragma once

#include <string>

#include "platform/base/types.h"

// Gives a drive letter ('A'..'Z', either case) a root folder; an empty root
// removes the drive. Answers 0 or -50 for a bad letter.
OSErr SetDriveRoot(char letter, const std::string& posixRoot);
// The kind of a drive with a root, as GetDriveTypeA answers it: 2 removable
// (a diskette in A: or B:), 3 fixed (the default), 4 remote, 5 CD-ROM; a
// drive loses its kind with its root. -50 for a bad letter or kind.
OSErr SetDriveKind(char letter, uint32_t type);
// 1 for a drive without a root.
uint32_t DriveKind(char letter);
// The root of a drive, empty when the drive does not exist.
std::string DriveRoot(char letter);
// Forgets every drive but "C:" and gives "C:" its default root and kind.
void ResetDrives();

// The layer's current folder, a Windows path ending with a backslash
// ("C:\" at start); relative paths and paths without a drive start there.
OSErr SetCurrentFolder(const char* ansiPath);
std::string CurrentFolder();

// Windows path -> POSIX path. Accepts '\' and '/' as separators, a drive
// ("C:"), a rooted path ("\x" on the current drive) and relative paths.
// Errors: -35 no such drive (also for "\\server\share" names, which this
// machine does not serve), -37 bad name (empty, or a NUL or control
// character inside).
OSErr NativeFromWindowsPath(const char* ansiPath, std::string* posixPath);
// The full Windows path of a name: the drive added, relative names taken from
// the current folder, "." and ".." resolved, '/' made '\\'; names keep the
// case given and need not exist. A final separator stays. Errors as above.
OSErr FullWindowsPath(const char* ansiPath, std::string* full);

// POSIX path -> Windows path under the drive whose root holds it (the longest
// root wins). Errors: -35 when no drive holds the path.
OSErr WindowsFromNativePath(const std::string& posixPath, std::string* ansiPath);

// Volume reference numbers of the Mac-style calls: drive A is -1, B is -2, ...,
// Z is -26. 0 means the default volume (the current folder's drive); other
// values are working-directory numbers (file_locations.h).
int16_t VolumeOfDrive(char letter);  // 0 for a character that is no letter
// The drive letter ('A'..'Z') of a volume number, 0 when it names no drive
// that has a root. Only drive numbers and 0 are taken here.
char DriveOfVolume(int16_t volume);

// Writes every cached change of the volume's files to disk. -35 bad volume.
OSErr FlushVolume(int16_t volume);
// Sizes of the volume in blocks of blockBytes; each count is capped at
// 2147483647 so that callers multiplying in 32 bits see "very large" rather
// than a wrapped number. -35 bad volume, -36 when the system cannot tell.
OSErr GetVolumeBlocks(int16_t volume, uint32_t* blockBytes, uint32_t* totalBlocks,
                      uint32_t* freeBlocks);
